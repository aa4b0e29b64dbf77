// nbl-table: its rows against the interactive dialogue's reports, its option
// faults, its ranges and its plate solver.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <clocale>
#include <cstdlib>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/driver.h"
#include "table/options.h"
#include "table/run.h"
#include "table/columns.h"
#include "table/rows.h"
#include "table/tool_options.h"
#include "support/fake_console.h"
#include "digits/decimal.h"
#include "digits/number_form.h"

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::digits;
using namespace nbl::app;
using namespace nbl::input;

namespace nbl::table {
namespace {

struct Result {
  int status = -1;
  std::string out, err;
};

Result Table(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Result r;
  r.status = RunTable(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) parts.push_back(part);
  if (!text.empty() && text.back() == sep) parts.emplace_back();
  return parts;
}

using CsvRow = std::map<std::string, std::string>;

std::vector<CsvRow> Csv(const std::string& text) {
  std::vector<std::string> lines = Split(text, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::vector<CsvRow> rows;
  if (lines.empty()) return rows;
  const std::vector<std::string> header = Split(lines[0], ',');
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = Split(lines[i], ',');
    EXPECT_EQ(cells.size(), header.size()) << lines[i];
    CsvRow row;
    for (std::size_t k = 0; k < header.size() && k < cells.size(); ++k) row[header[k]] = cells[k];
    rows.push_back(row);
  }
  return rows;
}

// The rows of a call that must succeed.
std::vector<CsvRow> Rows(const std::vector<std::string>& args) {
  const Result r = Table(args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return Csv(r.out);
}

CsvRow OneRow(const std::vector<std::string>& args) {
  const std::vector<CsvRow> rows = Rows(args);
  EXPECT_EQ(rows.size(), 1u);
  return rows.empty() ? CsvRow{} : rows[0];
}

// --- Agreement with the interactive program -------------------------------------

// One impact: the options of nbl-table, which also say what to type at each
// prompt of the dialogue.
struct Impact {
  std::string name;
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> flags;
  std::string verdict;  // the report ending the impact is there for
};

void PrintTo(const Impact& i, std::ostream* os) { *os << i.name; }

std::string Option(const Impact& i, const std::string& name) {
  for (const auto& [n, v] : i.options)
    if (n == name) return v;
  return "";
}

bool Flag(const Impact& i, const std::string& name) {
  for (const std::string& f : i.flags)
    if (f == name) return true;
  return false;
}

bool Fitted(const Impact& i, const std::string& name) {
  const std::string v = Option(i, name);
  return !v.empty() && std::strtod(v.c_str(), nullptr) > 0;
}

std::vector<std::string> Arguments(const Impact& i) {
  std::vector<std::string> args;
  for (const auto& [n, v] : i.options) {
    args.push_back("--" + n);
    args.push_back(v);
  }
  for (const std::string& f : i.flags) args.push_back("--" + f);
  return args;
}

// The key script of one run of the dialogue: a line per numeric prompt (the
// option's value, or ENTER alone), a key per yes/no question, a key for the
// outputs pause; the introduction declined first, another run declined last.
std::string Keys(const Impact& i) {
  std::string k = "n";
  auto line = [&](const std::string& name) { k += Option(i, name) + "\n"; };
  auto answer = [&](bool yes) { k += yes ? 'y' : 'n'; };
  for (const char* name : {"diameter", "weight", "plate", "quality", "elongation", "obliquity", "windscreen"})
    line(name);
  if (Fitted(i, "windscreen")) line("windscreen-mult");
  line("hood");
  if (!Fitted(i, "hood")) {
    line("cap");
    if (Fitted(i, "cap")) {
      line("cap-type");
      const bool soft = Flag(i, "soft-cap");
      answer(soft);
      if (!soft) answer(Flag(i, "notched-cap"));
      line("decap");
      line("shatter-mult");
      // Not given, nbl-table takes the cap's default, which a 0 installs.
      k += Option(i, "shatter-normal").empty() ? "0\n" : Option(i, "shatter-normal") + "\n";
      answer(Flag(i, "intact-cap"));
      if (Flag(i, "intact-cap")) line("intact-mult");
      if (!soft) {
        answer(Flag(i, "edge-effect"));
        if (Flag(i, "edge-effect")) {
          line("edge-drop");
          line("edge-mult");
        }
      }
    }
  }
  line("user-nbl");
  line("velocity");
  return k + "xn";
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

// The numbers of a report text in the standard numeric form: an optional
// minus, digits with a point, an optional exponent (1.5E+07).
std::vector<std::string> Numbers(const std::string& text) {
  std::vector<std::string> found;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t k = i;
    if (text[k] == '-') ++k;
    int digits = 0;
    while (k < text.size() && (Digit(text[k]) || text[k] == '.')) digits += Digit(text[k++]);
    if (digits == 0) {
      ++i;
      continue;
    }
    if (k + 1 < text.size() && text[k] == 'E' && (text[k + 1] == '+' || text[k + 1] == '-')) {
      k += 2;
      while (k < text.size() && Digit(text[k])) ++k;
    }
    found.push_back(text.substr(i, k - i));
    i = k;
  }
  return found;
}

std::string After(const std::string& line, const std::string& label) {
  const std::size_t at = line.find(label);
  return at == std::string::npos ? std::string() : line.substr(at + label.size());
}

std::string FirstNumber(const std::string& text) {
  const std::vector<std::string> n = Numbers(text);
  return n.empty() ? std::string() : n[0];
}

std::string Fate(const std::string& line) {
  for (const char* word : {"destroyed", "attached", "separated", "shattered", "decapped"})
    if (line.find(word) != std::string::npos) return word;
  return "?";
}

// What the report of one run shows, by the column names of nbl-table: numbers
// as printed, fates and answers as the tool words them.
std::map<std::string, std::string> ReportShows(const std::string& transcript) {
  std::map<std::string, std::string> v;
  const std::size_t begin = transcript.rfind("BEGIN OUTPUTS:");
  if (begin == std::string::npos) return v;
  std::istringstream in(transcript.substr(begin));
  std::string line;
  bool summary = false;
  auto numbers = [&](const std::string& label, std::vector<std::string> names) {
    const std::string rest = After(line, label);
    const std::vector<std::string> n = Numbers(rest);
    for (std::size_t k = 0; k < names.size() && k < n.size(); ++k)
      if (!names[k].empty()) v[names[k]] = n[k];
  };
  auto starts = [&](const std::string& label) { return line.rfind(label, 0) == 0; };
  while (std::getline(in, line)) {
    if (starts("Actual Plate Thickness =")) numbers("=", {"plate", "plate_cal"});
    if (starts("% Elongation =")) numbers("% Elongation =", {"elongation", "quality"});
    if (starts("Projectile Diameter =")) numbers("=", {"diameter"});
    if (starts("Projectile Full Weight =")) numbers("=", {"weight", "penetrator_weight"});
    if (starts("Decapping Plate Thickness =")) numbers("=", {"", "decap"});
    if (starts("****>>>> ")) summary = true;
    if (starts("% Windscreen Weight =")) {
      numbers("=", {"windscreen"});
      v["windscreen_fate"] = Fate(line);
    }
    if (starts("Windscreen Effects Multiplier =")) numbers("=", {"windscreen_mult"});
    if (starts("% Hood       Weight =")) {
      numbers("=", {"hood"});
      v["hood_fate"] = Fate(line);
    }
    if (starts("% AP Cap     Weight =")) {
      numbers("=", {"cap"});
      v["cap_fate"] = Fate(line);
    }
    if (starts("AP Cap #: ")) {
      v["cap_type"] = line.substr(10, 1);
      v["soft_cap"] = line.find("SOFT/TOUGH") != std::string::npos ? "yes" : "no";
    }
    if (starts("AP Cap Shatter Plate Thickness =")) numbers("=", {"", "shatter_plate"});
    if (starts("Edge Effect % NBL Drop Entered =")) numbers("Entered =", {"edge_drop"});
    if (starts("Edge Effect Minimum Thickness Used @ OB =") && line.find("UNDEFINED") == std::string::npos)
      numbers("@ OB =", {"", "edge_plate"});
    if (starts("Effect Multiplier: Intact=")) {
      const std::string intact = After(line, "Intact=");
      v["intact_cap"] = intact.rfind("INHBTD", 0) == 0 ? "no" : "yes";
      if (v["intact_cap"] == "yes") v["intact_mult"] = FirstNumber(intact);
      v["shatter_mult"] = FirstNumber(After(line, "--Shattered="));
      const std::string edge = After(line, "--Edge Min Cal Thkns=");
      v["edge_effect"] = edge.rfind("INHBTD", 0) == 0 ? "no" : "yes";
      if (v["edge_effect"] == "yes") v["edge_mult"] = FirstNumber(edge);
    }
    if (starts("Striking Velocity (V) =")) numbers("(V) =", {"velocity", "obliquity"});
    if (starts("***TRUE Navy Ballistic Limit   =")) numbers("=", {"true_nbl"});
    if (starts("***User Navy Ballistic Limit   =")) numbers("=", {"user_nbl"});
    if (starts("***M79  Navy Ballistic Limit   =")) numbers("=", {"m79_nbl"});
    if (starts("***     Navy B.L. (Nose-First) =")) numbers("=", {"nose_first_nbl"});
    if (starts("% NBL Change: ")) {
      const std::pair<const char*, const char*> parts[] = {{"Windscrn=", "windscreen_change"},
                                                           {"Hood=", "hood_change"},
                                                           {"AP Cap=", "cap_change"},
                                                           {"--Edge=", "edge_change"},
                                                           {">TOTAL=", "total_change"}};
      for (const auto& [label, name] : parts)
        if (line.find(label) != std::string::npos) v[name] = FirstNumber(After(line, label));
    }
    if (starts("STRIKING VELOCITY/TRUE NBL (V/TN) Ratio =")) numbers("Ratio =", {"vtn"});
    if (line.find("COMPLETE PENETRATION DID NOT OCCUR") != std::string::npos ||
        line.find("NO PENETRATION POSSIBLE") != std::string::npos)
      v["verdict"] = "none";
    if (starts("STRIKING VELOCITY/TRUE NBL (V/TN) Ratio =")) v["can_penetrate"] = "yes";
    if (line.find("NO PENETRATION POSSIBLE") != std::string::npos) v["can_penetrate"] = "no";
    if (line.find("A NOSE-FIRST PENETRATION OCCURRED") != std::string::npos) v["verdict"] = "nose-first";
    if (line.find("A BASE-FIRST PENETRATION OCCURRED") != std::string::npos) v["verdict"] = "base-first";
    if (line.find("THE MODEL GIVES NO BALLISTIC LIMIT") != std::string::npos) v["verdict"] = "no-limit";
    if (starts("True NBL Energy/Unit Hole Volume =")) numbers("=", {"ked"});
    if (starts("DITTO X [COS(OB)]^2              =")) numbers("              =", {"kedn"});
    if (starts("ENERGY NBL =")) numbers("ENERGY NBL =", {"energy_nbl"});
    if (starts("Exit Angle (EX)              =")) numbers("=", {"exit_angle"});
    if (starts("Deflection Angle (DEF=OB-EX) =")) numbers("OB-EX) =", {"deflection"});
    if (starts("Remaining Velocity (VR)      =")) numbers("=", {"remaining_velocity"});
  }
  // The covering summary line stands for the weights of the absent coverings.
  if (summary) {
    for (const char* w : {"windscreen", "hood", "cap"})
      if (!v.count(w)) v[w] = "0";
  }
  return v;
}

// A cell as the report would print it: the standard numeric form of the
// number it reads as.
std::string AsPrinted(const std::string& cell) {
  if (cell.empty() || !Digit(cell.back())) return cell;
  std::string n = NumberForm(std::strtof(cell.c_str(), nullptr));
  n.erase(0, n.find_first_not_of(' '));
  n.erase(n.find_last_not_of(' ') + 1);
  return n;
}

// Inputs as used that the report does not print.
bool NotInReport(const std::string& column) { return column == "notched_cap" || column == "shatter_normal"; }

const std::vector<Impact> kImpacts = {
    {"bare_no_penetration", {}, {}, "none"},
    {"bare_perforation", {{"velocity", "2000"}}, {}, "nose-first"},
    {"bare_at_the_limit", {{"obliquity", "30"}, {"velocity", "1691"}}, {}, "nose-first"},
    {"windscreen_destroyed", {{"plate", "0.3"}, {"windscreen", "5.1"}, {"velocity", "1000"}}, {}, "nose-first"},
    {"windscreen_no_effect", {{"plate", "0.06"}, {"windscreen", "5.1"}, {"velocity", "1000"}}, {}, "nose-first"},
    {"windscreen_weak", {{"plate", "0.06"}, {"windscreen", "5.1"}, {"windscreen-mult", "0.5"}, {"velocity", "1000"}}, {}, "nose-first"},
    {"hood_destroyed", {{"plate", "0.3"}, {"hood", "5.2"}, {"obliquity", "20"}}, {}, "nose-first"},
    {"hood_separated", {{"plate", "0.27"}, {"hood", "5.2"}}, {}, "nose-first"},
    {"hood_attached_user_nbl", {{"plate", "0.2"}, {"hood", "5.2"}, {"user-nbl", "1200"}, {"velocity", "2500"}}, {}, "nose-first"},
    {"windscreen_and_hood", {{"plate", "0.15"}, {"windscreen", "3"}, {"windscreen-mult", "2"}, {"hood", "5"}, {"velocity", "300"}}, {}, "none"},
    {"cap1_shattered", {{"obliquity", "30"}, {"cap", "20"}, {"cap-type", "1"}, {"velocity", "2500"}}, {}, "nose-first"},
    {"cap1_shattered_above_limit_obliquity", {{"plate", "2"}, {"obliquity", "55"}, {"cap", "10"}, {"cap-type", "1"}, {"velocity", "2600"}}, {}, "nose-first"},
    {"cap2_notched_shattered_edge_on", {{"plate", "1.2"}, {"obliquity", "60"}, {"cap", "20"}, {"cap-type", "2"}, {"shatter-normal", "0"}, {"velocity", "2500"}}, {"notched-cap", "edge-effect"}, "nose-first"},
    {"cap2_edge_on_intact_not_shattered", {{"plate", "0.9"}, {"obliquity", "60"}, {"cap", "13.9"}, {"cap-type", "2"}, {"velocity", "2000"}}, {"intact-cap", "edge-effect"}, "nose-first"},
    {"cap_soft_decapped_intact", {{"plate", "0.3"}, {"obliquity", "55"}, {"cap", "10"}, {"cap-type", "1"}, {"shatter-normal", "0"}, {"intact-mult", "2"}, {"velocity", "1000"}}, {"soft-cap", "intact-cap"}, "nose-first"},
    {"cap_attached_thin_plate", {{"plate", "0.15"}, {"cap", "20"}, {"cap-type", "1"}, {"decap", "0.1"}, {"shatter-mult", "1.5"}, {"velocity", "500"}}, {}, "nose-first"},
    {"cap_edge_below_50_degrees", {{"obliquity", "45"}, {"cap", "20"}, {"cap-type", "2"}, {"shatter-normal", "-1"}, {"edge-drop", "-5"}, {"edge-mult", "1.5"}}, {"edge-effect"}, "none"},
    {"cap_edge_not_occurring", {{"plate", "0.3"}, {"obliquity", "70"}, {"cap", "20"}, {"cap-type", "1"}, {"velocity", "1500"}}, {"edge-effect"}, "nose-first"},
    {"windscreen_and_cap", {{"plate", "2"}, {"obliquity", "20"}, {"windscreen", "5.1"}, {"cap", "20"}, {"cap-type", "2"}, {"velocity", "2000"}}, {}, "nose-first"},
    {"user_nbl_high_obliquity", {{"obliquity", "60"}, {"user-nbl", "1500"}, {"velocity", "1800"}}, {}, "nose-first"},
    {"no_band_no_penetration", {{"obliquity", "60"}}, {}, "none"},
    {"no_band_perforation", {{"obliquity", "50"}, {"velocity", "2500"}}, {}, "nose-first"},
    {"at_or_above_nose_first", {{"plate", "0.3"}, {"obliquity", "70"}, {"velocity", "1000"}}, {}, "nose-first"},
    {"base_first", {{"plate", "0.3"}, {"obliquity", "75"}, {"velocity", "1050"}}, {}, "base-first"},
    {"base_first_band_below_limit", {{"plate", "0.3"}, {"obliquity", "75"}, {"velocity", "1000"}}, {}, "none"},
    {"true_nbl_above_3500", {{"plate", "18"}, {"obliquity", "70"}}, {}, "none"},
    {"no_limit", {{"plate", "1"}, {"obliquity", "60"}, {"cap", "20"}, {"cap-type", "1"}, {"edge-drop", "-150"}}, {"edge-effect"}, "no-limit"},
    {"negative_m79_limit", {{"diameter", "40"}, {"weight", "35555"}, {"plate", "40"}, {"elongation", "10"}, {"obliquity", "60"}, {"cap", "20"}, {"cap-type", "1"}, {"edge-drop", "-300"}, {"velocity", "1500"}}, {"edge-effect"}, "no-limit"},
    {"negative_m79_limit_user_nbl", {{"diameter", "40"}, {"weight", "35555"}, {"plate", "40"}, {"elongation", "10"}, {"obliquity", "60"}, {"cap", "20"}, {"cap-type", "1"}, {"user-nbl", "1200"}, {"velocity", "1500"}}, {"edge-effect"}, "nose-first"},
    {"replacements_and_small_shot", {{"diameter", "0.5"}, {"weight", "0.12345"}, {"plate", "0.1"}, {"quality", "1.2"}, {"elongation", "30"}, {"obliquity", "80"}, {"user-nbl", "-5"}, {"velocity", "3500"}}, {}, "nose-first"},
};

class Agreement : public testing::TestWithParam<Impact> {};

void KeepRecord(const RunState&, const report::ReportValues& v, void* context) {
  *static_cast<report::ReportValues*>(context) = v;
}

TEST_P(Agreement, RowEqualsTheInteractiveReport) {
  const Impact& impact = GetParam();
  FakeConsole console(Keys(impact));
  report::ReportValues record;
  ASSERT_EQ(RunSession(console, KeepRecord, &record), SessionEnd::Finished)
      << "the key script did not fit the dialogue";
  EXPECT_EQ(console.keys_left(), 0u);
  const std::map<std::string, std::string> report = ReportShows(console.transcript());
  ASSERT_EQ(report.count("verdict"), 1u) << console.transcript();
  EXPECT_EQ(report.at("verdict"), impact.verdict) << "the impact no longer reaches its report ending";

  const Result table = Table(Arguments(impact));
  ASSERT_EQ(table.status, 0) << table.err;
  const std::vector<CsvRow> rows = Csv(table.out);
  ASSERT_EQ(rows.size(), 1u);
  const CsvRow& row = rows[0];
  EXPECT_EQ(row.at("verdict"), report.at("verdict"));
  // The columns in output order: the limits and outcome start at the penetrator weight.
  const std::vector<std::string> header = Split(table.out.substr(0, table.out.find('\n')), ',');
  bool outcome = false;
  for (const std::string& column : header) {
    const std::string& cell = row.at(column);
    if (column == "penetrator_weight") outcome = true;
    if (report.at("verdict") == "no-limit") {
      // The report shows nothing but the verdict: every limit and outcome is empty.
      if (outcome && column != "verdict") {
        EXPECT_EQ(cell, "") << column;
      }
      continue;
    }
    if (NotInReport(column)) continue;
    const auto shown = report.find(column);
    if (shown == report.end()) {
      EXPECT_EQ(cell, "") << column << ": the report does not show it";
    } else {
      EXPECT_EQ(AsPrinted(cell), shown->second) << column << " (cell '" << cell << "')";
    }
  }
  // Every cell is the record the dialogue's own report was printed from.
  const std::vector<table::Column>& columns = table::Columns(false);
  ASSERT_EQ(header.size(), columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(header[i], columns[i].name);
    EXPECT_EQ(row.at(header[i]), columns[i].Cell(table::Row{record, false, {}})) << header[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Impacts, Agreement, testing::ValuesIn(kImpacts),
                         [](const testing::TestParamInfo<Impact>& info) { return info.param.name; });

// --- Impacts from a file ----------------------------------------------------------

// nbl-table with --impacts read from memory: the file "guns.csv" holds `file`.
Result TableWithFile(const std::vector<std::string>& args, const std::string& file) {
  std::ostringstream out, err;
  StreamOutput o(out);
  RunOptions options;
  options.read = [&](const std::string& path) -> std::string {
    if (path != "guns.csv") throw TableError{"--impacts " + path + ": No such file or directory"};
    return file;
  };
  Result r;
  r.status = RunTable(args, o, err, options);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The impacts as a file: a name column and a column for every option any of
// them gives but those left out (which the command line sweeps instead); a
// yes/no column says yes or no, an empty cell keeps the start-up value.
std::string ImpactsFile(const std::vector<Impact>& impacts, const std::vector<std::string>& left_out) {
  std::vector<std::string> numeric, flags;
  const auto add = [](std::vector<std::string>& to, const std::string& name) {
    if (std::find(to.begin(), to.end(), name) == to.end()) to.push_back(name);
  };
  const auto out = [&](const std::string& name) {
    return std::find(left_out.begin(), left_out.end(), name) != left_out.end();
  };
  for (const Impact& i : impacts) {
    for (const auto& [name, value] : i.options)
      if (!out(name)) add(numeric, name);
    for (const std::string& f : i.flags) add(flags, f);
  }
  std::string text = "name";
  // Column names in both spellings: option names and the table's own.
  for (std::size_t k = 0; k < numeric.size(); ++k) {
    std::string name = numeric[k];
    if (k % 2 == 1) std::replace(name.begin(), name.end(), '-', '_');
    text += "," + name;
  }
  for (const std::string& f : flags) text += "," + f;
  text += "\n";
  for (const Impact& i : impacts) {
    text += i.name;
    for (const std::string& name : numeric) text += "," + Option(i, name);
    for (const std::string& f : flags) text += Flag(i, f) ? ",yes" : ",no";
    text += "\n";
  }
  return text;
}

// The impact's options, but those the command line sweeps.
std::vector<std::string> ArgumentsWithout(const Impact& i, const std::vector<std::string>& left_out) {
  std::vector<std::string> args;
  for (const auto& [n, v] : i.options) {
    if (std::find(left_out.begin(), left_out.end(), n) != left_out.end()) continue;
    args.push_back("--" + n);
    args.push_back(v);
  }
  for (const std::string& f : i.flags) args.push_back("--" + f);
  return args;
}

// Every line of an impacts file gives the rows the same impact gives as
// options, with the command line's sweeps applied to each; the name column
// comes first. Through every covering path of the agreement impacts above,
// as limits, with sweeps, and solved, on one thread and on several.
TEST(Impacts, EachLineGivesTheRowsOfTheSameImpactAsOptions) {
  struct Call {
    std::vector<std::string> swept;  // options the command line gives instead of the file
    std::vector<std::string> args;
  };
  const std::vector<Call> calls = {
      {{}, {}},
      {{"obliquity", "velocity"}, {"--obliquity", "0,45,70", "--velocity", "800,2500"}},
      {{"plate", "velocity"}, {"--velocity", "1000,2000", "--solve", "plate"}},
  };
  for (const Call& call : calls) {
    const std::string file = ImpactsFile(kImpacts, call.swept);
    std::string expected;
    for (const Impact& i : kImpacts) {
      std::vector<std::string> args = ArgumentsWithout(i, call.swept);
      args.insert(args.end(), call.args.begin(), call.args.end());
      const Result alone = Table(args);
      ASSERT_EQ(alone.status, 0) << i.name << ": " << alone.err;
      std::istringstream lines(alone.out);
      std::string line;
      std::getline(lines, line);  // the header
      if (expected.empty()) expected = "name," + line + "\n";
      while (std::getline(lines, line)) expected += i.name + "," + line + "\n";
    }
    for (const char* jobs : {"1", "5"}) {
      std::vector<std::string> args = {"--impacts", "guns.csv", "--jobs", jobs};
      args.insert(args.end(), call.args.begin(), call.args.end());
      const Result r = TableWithFile(args, file);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.out, expected) << "sweeping " << call.args.size() / 2 << " options, --jobs " << jobs;
    }
  }
}

// A table's own output read back as impacts gives the same table: its input
// columns are read under their names, its results ignored.
TEST(Impacts, ATablesOwnOutputReadBackGivesTheSameTable) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--diameter", "3,8", "--weight", "15,260", "--cap", "0,10", "--cap-type", "2", "--edge-effect", "--plate",
            "1,2.5", "--obliquity", "0,55", "--velocity", "1500,2500"},
           {"--windscreen", "0,5", "--windscreen-mult", "0.5", "--hood", "0,5", "--plate", "0.2,1", "--obliquity", "65"},
           {"--cap", "10", "--cap-type", "1", "--soft-cap", "--intact-cap", "--intact-mult", "0.5,2", "--user-nbl",
            "0,1500", "--plate", "0.5,3"},
       }) {
    const Result table = Table(args);
    ASSERT_EQ(table.status, 0) << table.err;
    const Result again = TableWithFile({"--impacts", "guns.csv"}, table.out);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, table.out);
  }
}

// --- The AP cap's defaults and its number --------------------------------------------

// A row that does not give the shatter plate at normal takes the default of
// its cap and hardness, the value a 0 typed installs (cap #1's 0.66, cap #2's
// 0.528, 0.33 for a soft/tough cap), in options and impacts files alike; a
// value given is kept, 0.66 for cap #2 too.
TEST(ApCap, TheShatterPlateNotGivenIsTheDefaultOfTheRowsCap) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> shatter_normal;  // by row
  } cases[] = {
      {{"--cap", "10", "--cap-type", "1,2"}, {"0.66", "0.528"}},
      {{"--cap", "10", "--cap-type", "1,2", "--soft-cap"}, {"0.33", "0.33"}},
      {{"--cap", "10", "--cap-type", "2", "--notched-cap"}, {"0.528"}},
      {{"--cap", "10", "--cap-type", "2", "--shatter-normal", "0.66,0,-1,0.5"}, {"0.66", "0.528", "0.528", "0.5"}},
      {{"--cap", "0,10", "--cap-type", "2"}, {"", "0.528"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--obliquity", "45", "--columns", "shatter_normal,shatter_plate"});
    const std::vector<CsvRow> rows = Rows(args);
    ASSERT_EQ(rows.size(), c.shatter_normal.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].at("shatter_normal"), c.shatter_normal[i]) << c.args[3] << " row " << i;
    }
  }
  // At 45 degrees cap #1's 0.48 scaled to 0.528 is 0.384, to 0.33 is 0.24.
  EXPECT_EQ(OneRow({"--cap", "10", "--cap-type", "2", "--obliquity", "45"}).at("shatter_plate"), "0.384");
  EXPECT_EQ(OneRow({"--cap", "10", "--cap-type", "1", "--soft-cap", "--obliquity", "45"}).at("shatter_plate"), "0.24");
  const Result file = TableWithFile({"--impacts", "guns.csv", "--columns", "name,shatter_normal"},
                                    "name,cap,cap-type,soft-cap,shatter-normal\n"
                                    "one,10,1,no,\ntwo,10,2,no,\nsoft,10,2,yes,\nkept,10,2,no,0.66\n");
  EXPECT_EQ(file.out, "name,shatter_normal\none,0.66\ntwo,0.528\nsoft,0.33\nkept,0.66\n");
}

// The cap's number is --cap-model, which cannot be taken for the Type 1 or
// Type 2 of how firmly a cap is held; --cap-type, its former name, is the
// same option, in the command line and an impacts file's header.
TEST(ApCap, TheCapModelIsTheOptionOnceCalledTheCapType) {
  const Result model = Table({"--cap", "10", "--cap-model", "1,2", "--plate", "2"});
  const Result type = Table({"--cap", "10", "--cap-type", "1,2", "--plate", "2"});
  ASSERT_EQ(model.status, 0) << model.err;
  EXPECT_EQ(model.out, type.out);
  EXPECT_EQ(TableWithFile({"--impacts", "guns.csv", "--plate", "2"}, "cap,cap-model\n10,1\n10,2\n").out, type.out);
  EXPECT_EQ(Table({"--cap", "10", "--cap-model", "1", "--cap-type", "2"}).err,
            "nbl-table: --cap-type is given twice\n");
  EXPECT_EQ(Table({"--cap", "10"}).err, "nbl-table: --cap 10 needs --cap-model 1 or 2\n");
  EXPECT_EQ(Table({"--cap", "10", "--cap-type", "3"}).err, "nbl-table: --cap-model 3: legal is 1 or 2\n");
  EXPECT_EQ(Table({"--cap-modle", "1"}).err, "nbl-table: --cap-modle: unknown option (did you mean --cap-model?)\n");
  const std::string help = Table({"--help"}).out;
  const std::size_t at = help.find("\n  --cap-model ");
  ASSERT_NE(at, std::string::npos) << help;
  std::string entry = help.substr(at, help.find("\n  --", at + 1) - at);
  std::replace(entry.begin(), entry.end(), '\n', ' ');
  while (entry.find("  ") != std::string::npos) entry.replace(entry.find("  "), 2, " ");
  EXPECT_NE(entry.find("--cap-type, its former name, is the same option"), std::string::npos) << entry;
  EXPECT_NE(entry.find("not how firmly the cap is held"), std::string::npos) << entry;
  const std::size_t shatter = help.find("\n  --shatter-normal ");
  std::string normal = help.substr(shatter, help.find("\n  --", shatter + 1) - shatter);
  std::replace(normal.begin(), normal.end(), '\n', ' ');
  while (normal.find("  ") != std::string::npos) normal.replace(normal.find("  "), 2, " ");
  EXPECT_NE(normal.find("not given: the default of the row's cap and hardness, as 0 gives"), std::string::npos)
      << normal;
}

// --- Values from the model's own worked figures -----------------------------------

TEST(TableRow, BaselineShotHasTheDocumentedLimits) {
  const CsvRow r = OneRow({});
  EXPECT_EQ(r.at("true_nbl"), "1583");
  EXPECT_EQ(r.at("m79_nbl"), "1583");
  EXPECT_EQ(r.at("vtn"), "0.9476");  // plain decimal, a zero before the point
  EXPECT_EQ(r.at("verdict"), "none");
  EXPECT_EQ(r.at("plate_cal"), "1");
  EXPECT_EQ(r.at("nose_first_nbl"), "");
  EXPECT_EQ(r.at("energy_nbl"), "");
  EXPECT_EQ(r.at("exit_angle"), "");
  EXPECT_EQ(r.at("total_change"), "");
}

// Where the report says that no penetration is possible (a True NBL above
// the fastest striking velocity, 3500 ft/sec), the column says no; a limit
// at 3500 itself is one the fastest velocity meets. A row without a limit
// has no answer.
TEST(TableRow, NoPenetrationPossibleIsAColumnOfItsOwn) {
  struct Case {
    std::vector<std::string> args;
    std::string possible, verdict;
  } cases[] = {
      {{"--plate", "18", "--obliquity", "70"}, "no", "none"},
      {{"--user-nbl", "3500", "--velocity", "3500"}, "yes", "nose-first"},
      {{"--user-nbl", "3500", "--plate", "0.3", "--windscreen", "5.1", "--velocity", "3500"}, "no", "none"},
      {{}, "yes", "none"},
      {{"--plate", "1", "--obliquity", "60", "--cap", "20", "--cap-type", "1", "--edge-effect", "--edge-drop", "-150"},
       "", "no-limit"},
  };
  for (const Case& c : cases) {
    const CsvRow r = OneRow(c.args);
    EXPECT_EQ(r.at("can_penetrate"), c.possible) << r.at("true_nbl");
    EXPECT_EQ(r.at("verdict"), c.verdict);
  }
  const Result json = Table({"--plate", "10,10.5", "--format", "jsonl", "--columns", "plate,true_nbl,can_penetrate"});
  EXPECT_EQ(json.out, "{\"plate\":10,\"true_nbl\":3421,\"can_penetrate\":true}\n"
                      "{\"plate\":10.5,\"true_nbl\":3527,\"can_penetrate\":false}\n");
}

TEST(TableRow, ExitAngleDeflectionAndRemainingVelocity) {
  // A user NBL of 1500 with nothing else makes the True NBL exactly 1500.
  const CsvRow r = OneRow({"--user-nbl", "1500", "--obliquity", "30", "--velocity", "2000"});
  EXPECT_EQ(r.at("exit_angle"), "21.5");
  EXPECT_EQ(r.at("deflection"), "8.5");
  EXPECT_EQ(r.at("remaining_velocity"), "1308");
  EXPECT_EQ(OneRow({"--user-nbl", "1500"}).at("ked"), "24724");
}

TEST(TableRow, CoveringChangesAndPenetratorWeights) {
  const CsvRow ws = OneRow({"--plate", "0.3", "--windscreen", "5.1"});
  EXPECT_EQ(ws.at("windscreen_change"), "22.8");
  EXPECT_EQ(ws.at("penetrator_weight"), "14.235");
  EXPECT_EQ(ws.at("windscreen_fate"), "destroyed");
  const CsvRow hood = OneRow({"--plate", "0.3", "--hood", "5.2"});
  EXPECT_EQ(hood.at("hood_change"), "38.2");
  EXPECT_EQ(hood.at("penetrator_weight"), "14.22");
  EXPECT_EQ(hood.at("hood_fate"), "destroyed");
  EXPECT_EQ(hood.at("decap"), "0.0805");
  EXPECT_EQ(hood.at("cap"), "0");
  EXPECT_EQ(hood.at("cap_type"), "");
}

// What the dialogue replaces is replaced, and what it does not ask is ignored.
TEST(TableRow, ReplacementsAndIgnoredOptions) {
  const CsvRow base = OneRow({});
  EXPECT_EQ(OneRow({"--user-nbl", "-5"}), base);
  EXPECT_EQ(OneRow({"--user-nbl", "0"}), base);
  EXPECT_EQ(OneRow({"--windscreen", "0", "--windscreen-mult", "3"}), base);
  EXPECT_EQ(OneRow({"--cap", "0.0004", "--cap-type", "2", "--decap", "0.2", "--soft-cap", "--intact-cap", "--intact-mult", "3"}), base);
  EXPECT_EQ(OneRow({"--elongation", "30"}).at("elongation"), "25");
  EXPECT_EQ(OneRow({"--elongation", "25.0006"}).at("elongation"), "25");

  const CsvRow thick = OneRow({"--plate", "18"});  // 6 calibers: D x 5.99999
  EXPECT_EQ(thick.at("plate"), "18");
  EXPECT_EQ(thick.at("plate_cal"), "6");

  const std::vector<std::string> cap = {"--cap", "20", "--shatter-normal", "0"};
  auto shatter = [&](std::vector<std::string> more) {
    more.insert(more.begin(), cap.begin(), cap.end());
    return OneRow(more).at("shatter_normal");
  };
  EXPECT_EQ(shatter({"--cap-type", "1"}), "0.66");
  EXPECT_EQ(shatter({"--cap-type", "2"}), "0.528");
  EXPECT_EQ(shatter({"--cap-type", "2", "--soft-cap"}), "0.33");
  // 0.528 at 45 degrees is 0.384 calibers.
  EXPECT_EQ(OneRow({"--cap", "20", "--cap-type", "2", "--obliquity", "45", "--shatter-normal", "0.528"}).at("shatter_plate"),
            "0.384");
  EXPECT_EQ(OneRow({"--weight", "0.123456"}).at("weight"), "0.12346");
}

// Beyond 7 significant digits a cell takes the report's exponent form, as
// the report prints such a value, not 25 digits of the single's exact value.
TEST(TableRow, ValuesFromTenMillionOnTakeTheExponentForm) {
  const CsvRow huge = OneRow({"--quality", "1000000000000000000000000"});
  EXPECT_EQ(huge.at("quality"), "1E+24");
  EXPECT_EQ(huge.at("m79_nbl"), "1.175203E+18");
  EXPECT_EQ(huge.at("true_nbl"), huge.at("m79_nbl"));
  EXPECT_EQ(huge.at("ked"), "1.517631E+34");
  EXPECT_EQ(huge.at("vtn"), "0");
  EXPECT_EQ(OneRow({"--quality", "12345678"}).at("quality"), "1.234568E+07");
  EXPECT_EQ(OneRow({"--quality", "10000000"}).at("quality"), "1E+07");
  EXPECT_EQ(OneRow({"--quality", "9999999"}).at("quality"), "9999999");
  EXPECT_EQ(OneRow({"--edge-effect", "--cap", "20", "--cap-type", "1", "--edge-drop", "-12345678"}).at("edge_drop"),
            "-1.234568E+07");
  struct Case {
    float x;
    int places;
    const char* cell;
  } cases[] = {{9999999.0f, 0, "9999999"}, {8388607.5f, 1, "8388607.5"}, {1e7f, 3, "1E+07"},
               {-1.5e7f, 2, "-1.5E+07"},   {3.4028235e38f, 0, "3.402823E+38"}, {0.0001f, 3, "0"}};
  for (const Case& c : cases) EXPECT_EQ(CellText(c.x, c.places), c.cell) << c.x;
}

// A comma separates the values of a list: 2,700 is two weights here, though
// the dialogue takes it as an illegal entry.
TEST(TableRow, CommaInAWeightIsAListOfTwo) {
  const std::vector<CsvRow> rows = Rows({"--weight", "2,700"});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("weight"), "2");
  EXPECT_EQ(rows[1].at("weight"), "700");
}

TEST(TableRow, LastOptionGivenVariesFastest) {
  const std::vector<CsvRow> rows = Rows({"--velocity", "1000,2000", "--obliquity", "0,30"});
  ASSERT_EQ(rows.size(), 4u);
  const char* expected[4][2] = {{"1000", "0"}, {"1000", "30"}, {"2000", "0"}, {"2000", "30"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rows[i].at("velocity"), expected[i][0]);
    EXPECT_EQ(rows[i].at("obliquity"), expected[i][1]);
  }
}

// --- Values, lists and ranges -------------------------------------------------------

TEST(Values, RangesWithInexactStepsEndOnTheirStop) {
  struct Case {
    const char* text;
    std::vector<const char*> values;
  } cases[] = {
      {"0:1:0.1", {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}},
      {"0.1:0.3:0.1", {"0.1", "0.2", "0.3"}},
      {"0.7:1:0.1", {"0.7", "0.8", "0.9", "1"}},
      {"1:2:0.3", {"1", "1.3", "1.6", "1.9"}},
      {"-12:-11:0.25", {"-12", "-11.75", "-11.5", "-11.25", "-11"}},
      {"2.5", {"2.5"}},
      {"1,2:3:0.5,7", {"1", "2", "2.5", "3", "7"}},
      {"3:3:1", {"3"}},
  };
  for (const Case& c : cases) {
    const Values v = ParseValues("plate", c.text, 1000);
    ASSERT_EQ(v.size(), c.values.size()) << c.text;
    for (std::size_t i = 0; i < v.size(); ++i) {
      // Each value reads as the single the same decimal typed at the prompt reads as.
      EXPECT_EQ(v[i].number, std::strtof(c.values[i], nullptr)) << c.text << " item " << i;
    }
  }
  const std::vector<CsvRow> rows = Rows({"--plate", "0.1:0.3:0.1"});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows.back().at("plate"), "0.3");
  EXPECT_EQ(rows.back().at("plate_cal"), "0.1");
}

// --- Faults: one line on standard error, status 2, nothing on standard output ---------

struct Fault {
  std::vector<std::string> args;
  std::vector<std::string> names;  // what the message must mention
};

const Fault kFaults[] = {
    {{"--obliquity", "80.0004"}, {"--obliquity", "80.0004", "0 to 80"}},
    {{"--obliquity", "-1"}, {"--obliquity", "-1"}},
    {{"--diameter", "0.0004"}, {"--diameter", "0.0004", "above 0"}},
    {{"--weight", "0.000004"}, {"--weight", "0.000004"}},
    {{"--quality", "0"}, {"--quality", "0"}},
    {{"--elongation", "9.9999"}, {"--elongation", "9.9999", "10"}},
    {{"--windscreen", "25.0006"}, {"--windscreen", "25.0006", "0 to 25"}},
    {{"--windscreen-mult", "0"}, {"--windscreen-mult", "0"}},
    {{"--hood", "50.0004"}, {"--hood", "50.0004", "0 to 50"}},
    {{"--cap", "-1"}, {"--cap", "-1"}},
    {{"--cap-type", "1.5"}, {"--cap-model", "1.5", "1 or 2"}},
    {{"--decap", "0.2501"}, {"--decap", "0.2501", "0.0301 to 0.25"}},
    {{"--shatter-mult", "-2"}, {"--shatter-mult", "-2"}},
    {{"--shatter-normal", "1.0004"}, {"--shatter-normal", "1.0004", "at most 1"}},
    {{"--edge-effect", "--edge-drop", "0"}, {"--edge-drop", "0", "below 0"}},
    {{"--edge-effect", "--edge-mult", "0.0999"}, {"--edge-mult", "0.0999", "0.1 to 2"}},
    {{"--intact-cap", "--intact-mult", "0"}, {"--intact-mult", "0"}},
    {{"--user-nbl", "-5.5"}, {"--user-nbl", "-5.5", "whole"}},
    {{"--user-nbl", "3501"}, {"--user-nbl", "3501"}},
    {{"--velocity", "1500.5"}, {"--velocity", "1500.5", "1 to 3500"}},
    {{"--velocity", "0"}, {"--velocity", "0"}},
    {{"--plate", "0.001"}, {"--plate", "0.001", ".001 to 6 calibers"}},
    {{"--plate", "18.002"}, {"--plate", "18.002"}},
    // Only one row of the sweep is illegal: the plate against the smaller diameter.
    {{"--diameter", "3,1", "--plate", "7"}, {"--plate", "7", "diameter is 1"}},
    {{"--plate", "abc"}, {"--plate", "abc"}},
    {{"--plate", "1e"}, {"--plate", "1e", "text after its number"}},
    {{"--plate", "3 in"}, {"--plate", "3 in", "text after its number"}},
    {{"--plate", "1:2:0.5x"}, {"--plate", "0.5x", "text after its number"}},
    {{"--plate", "1,,2"}, {"--plate", "1,,2"}},
    {{"--plate", "1:2"}, {"--plate", "1:2"}},
    {{"--plate", "1:2:0"}, {"--plate", "1:2:0", "step"}},
    {{"--plate", "2:1:0.5"}, {"--plate", "2:1:0.5"}},
    {{"--plate", "1:2:x"}, {"--plate", "1:2:x"}},
    {{"--plate", ""}, {"--plate"}},
    {{"--plate"}, {"--plate", "value"}},
    {{"--colour", "red"}, {"--colour", "unknown"}},
    {{"plate", "3"}, {"plate"}},
    {{"--velocity", "1000", "--velocity", "2000"}, {"--velocity", "twice"}},
    {{"--soft-cap=yes"}, {"--soft-cap"}},
    {{"--format", "html"}, {"--format", "html"}},
    {{"--solve", "velocity"}, {"--solve", "velocity"}},
    {{"--solve", "plate", "--plate", "3"}, {"--solve", "--plate"}},
    {{"--max-rows", "-3"}, {"--max-rows", "-3"}},
    // Contradictions, also when only some rows have them.
    {{"--cap", "0,20"}, {"--cap", "20", "--cap-model"}},
    {{"--hood", "5", "--cap", "0,20", "--cap-type", "1"}, {"--hood", "5", "--cap", "20"}},
    {{"--soft-cap", "--notched-cap"}, {"--soft-cap", "--notched-cap"}},
    {{"--soft-cap", "--edge-effect"}, {"--soft-cap", "--edge-effect"}},
    {{"--soft-cap", "--edge-effect", "--edge-drop", "-5"}, {"--soft-cap"}},
    {{"--intact-mult", "2"}, {"--intact-mult", "--intact-cap"}},
    {{"--edge-drop", "-5"}, {"--edge-drop", "--edge-effect"}},
    {{"--edge-mult", "1.5"}, {"--edge-mult", "--edge-effect"}},
    // Too many rows.
    {{"--velocity", "1000:1010:1", "--max-rows", "10"}, {"--velocity", "--max-rows"}},
    {{"--velocity", "1000:1010:1", "--obliquity", "0,10", "--max-rows", "20"}, {"22", "--max-rows"}},
    {{"--plate", "0.002:18:0.001", "--obliquity", "0:80:1"}, {"1457919", "1000000"}},
};

void PrintTo(const Fault& f, std::ostream* os) {
  for (const std::string& a : f.args) *os << a << " ";
}

class Faults : public testing::TestWithParam<Fault> {};

TEST_P(Faults, EachIsOneLineNamingTheOptionWithStatusTwo) {
  const Fault& f = GetParam();
  std::string call;
  for (const std::string& a : f.args) call += a + " ";
  const Result r = Table(f.args);
  EXPECT_EQ(r.status, 2) << call;
  EXPECT_EQ(r.out, "") << call;
  ASSERT_FALSE(r.err.empty()) << call;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << call << ": " << r.err;
  EXPECT_EQ(r.err.rfind("nbl-table: ", 0), 0u) << r.err;
  for (const std::string& name : f.names) EXPECT_NE(r.err.find(name), std::string::npos) << call << ": " << r.err;
}

INSTANTIATE_TEST_SUITE_P(Options, Faults, testing::ValuesIn(kFaults));

// A value quoted in a message keeps the message on one line and sends no
// escape sequence to the terminal; a long one is cut.
TEST(Faults, QuotedValuesAreEscapedAndCut) {
  struct Case {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{"--plate", "1\n2"}, "--plate 1\\n2: '1\\n2'"},
      {{"--diameter", "\x1b[31m3"}, "--diameter \\x1b[31m3"},
      {{"--\abell", "1"}, "--\\x07bell: unknown option"},
      {{"--format", "csv\r"}, "--format csv\\r:"},
      {{"--plate", "0.5,\x7f"}, "'\\x7f'"},
      {{"--plate", "3\\5"}, "--plate 3\\\\5"},
      {{"--plate", "3\xc2\x9b" "5"}, "--plate 3\\xc2\\x9b5"},  // the C1 control CSI, in UTF-8
      {{"--plate", "3\xff"}, "--plate 3\\xff"},                 // not UTF-8
      {{"--plate", "3\xe2\x80\x9a" "5"}, "--plate 3\xe2\x80\x9a" "5"},  // a printable character stays
      {{"--obliquity", std::string(100, '7')}, "--obliquity " + std::string(60, '7') + "...: too large a number"},
      {{"--obliquity", std::string(60, '7')}, "--obliquity " + std::string(60, '7') + ": too large a number"},
      {{"--plate", std::string(59, '1') + "\n2"}, "--plate " + std::string(59, '1') + "\\n...:"},
  };
  for (const Case& c : cases) {
    const Result r = Table(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    for (const char ch : r.err.substr(0, r.err.size() - 1)) {
      const auto b = static_cast<unsigned char>(ch);
      EXPECT_TRUE(b >= 0x20 && b != 0x7f) << "byte " << static_cast<int>(b) << " in " << r.err;
    }
  }
}

// A number too large for its field to hold (beyond the largest single, or
// too large to be rounded to the field's places) is said to be, whatever the
// field's range, in an option, a file's cell and a row of --keep-going; the
// largest that rounds, and a huge number the range refuses first, are not.
TEST(Faults, ANumberTooLargeForItsFieldIsSaidToBe) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--diameter", "3.5e35"}, "--diameter 3.5e35: too large a number; legal is above 0 once rounded to 3 places"},
      {{"--units", "metric", "--diameter", "1e400"},
       "--diameter 1e400 mm: too large a number; legal is above 0 once converted to inches and rounded to 3 places"},
      {{"--units", "metric", "--weight", "1e39"},
       "--weight 1e39 kg: too large a number; legal is above 0 once converted to pounds and rounded to 3 places (5 "
       "places below 1 pound)"},
      {{"--units", "metric", "--diameter", "1e37"},
       "--diameter 1e37 mm: too large a number; legal is above 0 once converted to inches and rounded to 3 places"},
      {{"--velocity", "1e400"}, "--velocity 1e400: too large a number; legal is whole, 1 to 3500"},
      {{"--units", "metric", "--velocity", "1e39"},
       "--velocity 1e39 m/s: too large a number; legal is 0.1524 to 1066.9524 m/s, taken as the nearest whole ft/sec"},
      {{"--edge-effect", "--edge-drop", "-1e39"}, "--edge-drop -1e39: too large a number; legal is below 0, 3 places"},
      {{"--plate", "1e39"},
       "--plate 1e39: too large a number; legal is .001 to 6 calibers as T/D rounded to 3 places (the plate is "
       "rounded to 3 places; 6 calibers is taken as D x 5.99999); the diameter is 3 inches"},
      {{"--obliquity", "1,3.5e35"},
       "--obliquity 3.5e35: too large a number; legal is 0 to 80, 3 places (80 is taken as 79.9999)"},
      // A whole field is not rounded: a finite number is only outside its range.
      {{"--velocity", "1e30"}, "--velocity 1e30: legal is whole, 1 to 3500"},
      {{"--diameter", "-5"}, "--diameter -5: legal is above 0 once rounded to 3 places"},
  };
  for (const Case& c : cases) {
    const Result r = Table(c.args);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.err, "nbl-table: " + c.err + "\n");
  }
  EXPECT_EQ(Table({"--diameter", "3.4e35", "--weight", "3.4e35"}).status, 0) << "the largest that round are taken";

  const Result file = TableWithFile({"--impacts", "guns.csv"}, "name,diameter\nbig,3.5e35\n");
  EXPECT_EQ(file.err, "nbl-table: guns.csv line 2, column 2 (diameter): 3.5e35: too large a number; legal is above 0 "
                      "once rounded to 3 places\n");
  // The row's cell is empty: there is no such single to show.
  const Result kept = Table({"--weight", "15,1e39", "--keep-going", "--columns", "weight,verdict,fault"});
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(kept.out, "weight,verdict,fault\n15,none,\n"
                      ",fault,--weight 1e39: too large a number; legal is above 0 once rounded to 3 places (5 "
                      "places below 1 pound)\n");
}

TEST(LegalEdges, RaisedLimitsAndLegalEdgesPass) {
  EXPECT_EQ(Table({"--velocity", "1000:1010:1", "--max-rows", "11"}).status, 0);
  EXPECT_EQ(Table({"--obliquity", "80", "--hood", "50", "--windscreen", "25.0004", "--plate", "0.002"}).status, 0);
  EXPECT_EQ(Table({"--edge-effect", "--edge-drop", "-0.0004", "--edge-mult", "2", "--cap", "50", "--cap-type", "2"}).status, 0);
}

// --- Help ----------------------------------------------------------------------------

TEST(Help, DocumentsEveryOptionWithUnitAndRange) {
  const Result r = Table({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const NumberInput& o : NumberInputs()) {
    const std::size_t at = r.out.find("  --" + std::string(o.TableOption()) + " ");
    ASSERT_NE(at, std::string::npos) << o.option;
    const std::string entry = r.out.substr(at, r.out.find("\n  --", at + 1) - at);
    EXPECT_NE(entry.find(std::string(o.unit)), std::string::npos) << o.option;
    EXPECT_NE(entry.find("legal:"), std::string::npos) << o.option;
  }
  for (const FlagInput& f : FlagInputs()) EXPECT_NE(r.out.find("  --" + std::string(f.option) + " "), std::string::npos);
  for (const std::string& line : Split(r.out, '\n')) EXPECT_LE(line.size(), 79u) << line;
}

TEST(Help, TheToolsOwnOptionsAreTheTableThatTheParserTakes) {
  const Result help = Table({"--help"});
  std::vector<bool> ranked(ToolOptions().size());
  for (const ToolOption& t : ToolOptions()) {
    // Each option is named in an entry of --help (--version in that of --help).
    EXPECT_NE(help.out.find("--" + std::string(t.name) + (t.help.empty() ? "\n" : "")), std::string::npos) << t.name;
    for (const HelpEntry& e : t.help) EXPECT_NE(help.out.find("\n  " + std::string(e.tag)), std::string::npos) << e.tag;
    ASSERT_LT(static_cast<std::size_t>(t.hint_rank), ranked.size()) << t.name;
    EXPECT_FALSE(ranked[static_cast<std::size_t>(t.hint_rank)]) << t.name;
    ranked[static_cast<std::size_t>(t.hint_rank)] = true;
    // The parser takes it by its name, with a value or without.
    const std::string option = "--" + std::string(t.name);
    const Result r = Table({t.takes_value ? option : option + "=x"});
    EXPECT_EQ(r.status, 2) << t.name;
    EXPECT_EQ(r.err, "nbl-table: " + option + (t.takes_value ? " needs a value\n" : " takes no value\n")) << t.name;
  }
}

// --- Text format -----------------------------------------------------------------------

TEST(TextFormat, ListsFixedColumnsAndAlignsTheRest) {
  const Result r = Table({"--plate", "2,3", "--format", "text"});
  ASSERT_EQ(r.status, 0);
  const std::vector<std::string> lines = Split(r.out, '\n');
  // Fixed inputs first, then a blank line, the header and two rows.
  EXPECT_NE(r.out.find("diameter:"), std::string::npos);
  EXPECT_EQ(r.out.find("windscreen_mult"), std::string::npos) << "an always-empty column is left out";
  std::size_t header = 0;
  while (header < lines.size() && lines[header].find("true_nbl") == std::string::npos) ++header;
  ASSERT_LT(header + 2, lines.size());
  EXPECT_EQ(lines[header - 1], "");
  const std::size_t end = lines[header].find("true_nbl") + std::string("true_nbl").size();
  const std::vector<CsvRow> csv = Rows({"--plate", "2,3"});
  for (int i = 0; i < 2; ++i) {
    const std::string& line = lines[header + 1 + i];
    const std::string& tn = csv[i].at("true_nbl");
    EXPECT_EQ(line.substr(end - tn.size(), tn.size()), tn) << line;  // right-aligned under its name
  }
}

// --- Solving for the plate ----------------------------------------------------------------

std::string Thousandths(long long k) {
  char text[digits::kMaxScaledLength];
  return std::string(text, digits::WriteScaled(text, k, 3));
}

long long ToThousandths(const std::string& inches) { return std::llround(std::strtod(inches.c_str(), nullptr) * 1000.0); }

struct SolveCase {
  const char* name;
  std::vector<std::string> args;  // with the velocity
  double diameter;
  int velocity;
  const char* thinner_above;  // a thinner plate whose limit is above V, or null
};

TEST(SolvePlate, ThickestPerforatedPlateAgreesWithTheLimitRows) {
  const SolveCase cases[] = {
      {"bare", {"--velocity", "1500"}, 3, 1500, nullptr},
      {"small_windscreen", {"--diameter", "0.5", "--weight", "0.25", "--windscreen", "5.1", "--velocity", "2000"}, 0.5, 2000, nullptr},
      // The edge effect switches on at 0.25 calibers at 60 degrees (from
      // 0.749 inch, whose T/D rounds to 0.25) and drops the limit by 12 %:
      // plates from 0.749 inch perforate at 1150 ft/sec although 0.748 does not.
      {"edge_effect_not_monotonic",
       {"--obliquity", "60", "--cap", "20", "--cap-type", "1", "--edge-effect", "--velocity", "1150"},
       3,
       1150,
       "0.748"},
  };
  for (const SolveCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> solve = c.args;
    solve.insert(solve.end(), {"--solve", "plate"});
    const CsvRow found = OneRow(solve);
    ASSERT_NE(found.at("plate"), "");
    const std::string plate = found.at("plate");

    std::vector<std::string> at = c.args;
    at.insert(at.end(), {"--plate", plate});
    const CsvRow limit = OneRow(at);
    EXPECT_EQ(limit.at("true_nbl"), found.at("true_nbl"));
    EXPECT_EQ(limit.at("plate_cal"), found.at("plate_cal"));
    EXPECT_LE(std::stoi(limit.at("true_nbl")), c.velocity);

    const long long top = std::llround(c.diameter * 6000.0);  // 6 calibers
    const long long next = ToThousandths(plate) + 1;
    ASSERT_LE(next, top);
    std::vector<std::string> thicker = c.args;
    thicker.insert(thicker.end(), {"--plate", Thousandths(next) + ":" + Thousandths(top) + ":0.001"});
    const std::vector<CsvRow> rows = Rows(thicker);
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(top - next + 1));
    for (const CsvRow& r : rows) {
      ASSERT_NE(r.at("true_nbl"), "") << r.at("plate");
      ASSERT_GT(std::stoi(r.at("true_nbl")), c.velocity) << "plate " << r.at("plate");
    }
    if (c.thinner_above) {
      std::vector<std::string> thinner = c.args;
      thinner.insert(thinner.end(), {"--plate", c.thinner_above});
      EXPECT_GT(std::stoi(OneRow(thinner).at("true_nbl")), c.velocity);
      EXPECT_LT(ToThousandths(c.thinner_above), ToThousandths(plate));
      // perforated_to stops below the thinner plate that holds: its plate is
      // perforated, the next one is not.
      const std::string to = found.at("perforated_to");
      ASSERT_NE(to, "");
      EXPECT_LT(ToThousandths(to), ToThousandths(c.thinner_above));
      std::vector<std::string> last = c.args, next = c.args;
      last.insert(last.end(), {"--plate", to});
      next.insert(next.end(), {"--plate", Thousandths(ToThousandths(to) + 1)});
      EXPECT_LE(std::stoi(OneRow(last).at("true_nbl")), c.velocity);
      EXPECT_GT(std::stoi(OneRow(next).at("true_nbl")), c.velocity);
    } else {
      EXPECT_EQ(found.at("perforated_to"), plate);
    }
  }
}

// The text table marks the rows whose perforated_to is below their plate,
// and says what the mark means, only when there is such a row.
TEST(SolvePlate, TheTextTableMarksRowsWithAThinnerPlateThatHolds) {
  const Result marked = Table({"--obliquity", "55,60", "--cap", "20", "--cap-type", "1", "--edge-effect", "--velocity",
                               "1150", "--solve", "plate", "--format", "text"});
  ASSERT_EQ(marked.status, 0) << marked.err;
  const std::vector<std::string> lines = Split(marked.out, '\n');
  std::size_t header = 0;
  while (header < lines.size() && lines[header].find("plate_cal") == std::string::npos) ++header;
  ASSERT_LT(header + 2, lines.size());
  EXPECT_EQ(lines[header - 2], "* a thinner plate holds: every plate is perforated only up to perforated_to");
  EXPECT_EQ(lines[header].substr(0, 2), "  ");
  EXPECT_EQ(lines[header + 1].substr(0, 2), "  ") << "55 degrees: every plate up to 0.859 inch is perforated";
  EXPECT_EQ(lines[header + 2].substr(0, 2), "* ") << "60 degrees: 0.748 inch holds at 1150 ft/sec";

  const Result plain = Table({"--obliquity", "0,30", "--velocity", "1500", "--solve", "plate", "--format", "text"});
  ASSERT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out.find('*'), std::string::npos);
  EXPECT_NE(plain.out.find("\nobliquity  plate  plate_cal  perforated_to\n"), std::string::npos)
      << "no mark column:\n" << plain.out;
}

TEST(SolvePlate, EmptyWhenEvenTheThinnestPlateHoldsAndOneRowPerSweepValue) {
  const std::vector<CsvRow> rows = Rows({"--velocity", "5,1500", "--solve", "plate"});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("plate"), "");
  EXPECT_EQ(rows[0].at("plate_cal"), "");
  EXPECT_EQ(rows[0].at("true_nbl"), "");
  EXPECT_EQ(rows[0].at("perforated_to"), "");
  EXPECT_EQ(rows[0].at("velocity"), "5");
  EXPECT_NE(rows[1].at("plate"), "");
  // The thinnest legal plate of a 3-inch shot, .002 inch (.001 caliber), holds at 5 ft/sec.
  EXPECT_GT(std::stoi(OneRow({"--plate", "0.002", "--velocity", "5"}).at("true_nbl")), 5);
}

// --- Locale ------------------------------------------------------------------------

// A program that sets a locale with a decimal comma (as a host program of the
// library may) gets the same table: numbers never go through the C locale.
TEST(Locale, ADecimalCommaLocaleChangesNoCell) {
  const std::vector<std::vector<std::string>> calls = {
      {"--diameter", "8", "--weight", "260", "--cap", "10", "--cap-type", "1", "--edge-effect", "--plate", "2:6:0.5",
       "--obliquity", "0,30,55,70", "--velocity", "1500,2500"},
      {"--obliquity", "0,30", "--plate", "2:4:0.5", "--velocity", "1800", "--format", "text"},
      {"--weight", "0.12345", "--diameter", "0.5", "--plate", "0.1", "--velocity", "1000", "--solve", "plate"},
      {"--help"},
  };
  std::vector<Result> plain;
  for (const auto& args : calls) plain.push_back(Table(args));
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "tools/setup.sh makes the locale de_DE.UTF-8";
  const std::locale before = std::locale::global(std::locale("de_DE.UTF-8"));
  std::vector<Result> german;
  for (const auto& args : calls) german.push_back(Table(args));
  std::locale::global(before);
  std::setlocale(LC_ALL, "C");
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(german[i].status, plain[i].status);
    EXPECT_EQ(german[i].out, plain[i].out) << "call " << i;
  }
  EXPECT_NE(plain[0].out.find(",2.5,"), std::string::npos) << "the sweep has decimal cells";
}

}  // namespace
}  // namespace nbl::table

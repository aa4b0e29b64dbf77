// nbl-table's cells written row after row, each column keeping the text of
// its last value (the digits of a cell: number_cell_test).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include "digits/number_form.h"
#include "table/columns.h"
#include "table/rows.h"
#include "table/run.h"
#include "support/table_run.h"
#include "table/writers.h"
#include "texts/width.h"

using namespace nbl::digits;

namespace nbl::table {
namespace {

// The cells that changed from the row before: a number by its single (the
// same value again is unchanged, -0 is not 0, an empty cell is not 0), an
// answer, a fate, the verdict and a fault; a text column always; and every
// cell of the first row after Forget.
TEST(Cells, TheChangesFromRowToRowAreTheCellsWhoseValuesDiffer) {
  const std::vector<Column>& columns = Columns(false);
  const auto at = [&](std::string_view name) {
    std::size_t i = 0;
    while (columns[i].name != name) ++i;
    return i;
  };
  CellChanges changes(columns);
  const auto changed = [&](const Row& r) {
    std::vector<std::string_view> names;
    const std::vector<std::uint64_t>& set = changes.Of(r);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (CellChanges::Has(set, i)) names.push_back(columns[i].name);
    }
    return names;
  };
  using Names = std::vector<std::string_view>;
  Row r;
  r.v.vtn = 0.9476f;
  r.v.soft_cap = false;
  EXPECT_EQ(changed(r).size(), columns.size());
  EXPECT_EQ(changed(r), Names{});
  r.v.vtn = 1.25f;
  EXPECT_EQ(changed(r), Names{"vtn"});
  r.v.vtn = -0.0f;
  EXPECT_EQ(changed(r), Names{"vtn"});
  r.v.vtn = 0.0f;
  EXPECT_EQ(changed(r), Names{"vtn"});
  r.v.vtn.reset();
  r.v.soft_cap = true;
  r.v.cap_fate = report::Fate::Decapped;
  EXPECT_EQ(changed(r), (Names{"soft_cap", "cap_fate", "vtn"}));
  r.v.cap_fate = report::Fate::Shattered;
  r.v.verdict = report::Verdict::NoseFirst;
  EXPECT_EQ(changed(r), (Names{"cap_fate", "verdict"}));
  r.fault = "a fault";
  EXPECT_EQ(changed(r), Names{"verdict"});
  EXPECT_EQ(changed(r), Names{});
  changes.Forget();
  EXPECT_EQ(changed(r).size(), columns.size());
  // A text column is always written.
  std::vector<Column> named = {columns[at("diameter")], AllColumns().back()};
  ASSERT_TRUE(named.back().IsText());
  CellChanges texts(named);
  texts.Of(r);
  const std::vector<std::uint64_t>& set = texts.Of(r);
  EXPECT_FALSE(CellChanges::Has(set, 0));
  EXPECT_TRUE(CellChanges::Has(set, 1));
}

// The requests the writers are tested on: plain sweeps with numbers whose
// lengths change, the covering paths (answers and fates that change), a
// fault among the rows, solved rows with marks, and impacts with names that
// need quotes or hold characters of several bytes (wide ones, a combining
// mark), in both units; the inputs as given (text cells aligned as numbers).
const std::string kGuns =
    "name,diameter,weight,plate,cap,cap_type,edge_effect\n"
    "\"8-inch, capped \xc3\xa9tude\",8,260,2,20,1,yes\n"
    "\"8-inch, capped \xc3\xa9tude\",8,260,2,20,1,yes\n"
    "\"bare \"\"shot\"\"\",3,15,20,,,\n"
    "16-inch,16,2700,10,10,1,no\n"
    "\xe5\xa4\xa7\xe5\x92\x8c re\xcc\x81" "el,18,3200,10,,,\n";
const std::vector<std::vector<std::string>> kCalls = {
    {"--obliquity", "0:80:5", "--velocity", "500:3500:250", "--plate", "0.5,3,9.5"},
    {"--cap", "0,10", "--cap-type", "1", "--hood", "0", "--edge-effect", "--obliquity", "45:60:5", "--velocity",
     "999,1000,1001,3500"},
    {"--windscreen", "0,5", "--hood", "0,5", "--plate", "0.01,0.2,2", "--velocity", "1800"},
    {"--diameter", "3,1", "--plate", "2,7,3", "--velocity", "900,1800", "--keep-going"},
    {"--obliquity", "0:80:10", "--hood", "5", "--velocity", "1000,2000", "--solve", "plate"},
    {"--cap", "20", "--cap-type", "1", "--edge-effect", "--obliquity", "50:70:5", "--velocity", "1100,1500,2000",
     "--solve", "plate"},
    {"--impacts", "guns.csv", "--obliquity", "0,55", "--velocity", "1500,2500", "--keep-going"},
    {"--impacts", "guns.csv", "--velocity", "1200:2400:600", "--keep-going", "--units", "metric"},
    {"--velocity", "2000"},
    {"--diameter", "3,8", "--weight", "15,260", "--velocity", "1000:2000:500", "--columns",
     "diameter_given,diameter,velocity_given,true_nbl,verdict"},
};

std::string Joined(const std::vector<std::string>& args) {
  std::string call;
  for (const std::string& a : args) call += a + " ";
  return call;
}

// The table of a request as CSV, the file "guns.csv" holding `file`.
std::string Csv(std::vector<std::string> args, unsigned jobs, const std::string& file = {}) {
  args.push_back("--jobs");
  args.push_back(std::to_string(jobs));
  std::ostringstream out, err;
  StreamOutput o(out);
  RunOptions options;
  options.read = [&](const std::string&) { return file; };
  EXPECT_EQ(RunTable(args, o, err, options), 0) << err.str();
  return out.str();
}

// The same, each line made afresh from its row's cells.
std::string CellByCell(const std::vector<std::string>& args, const std::string& file = {}) {
  const Request r = WithImpacts(args, file);
  const std::vector<Column> columns = OutputColumns(r);
  std::string text;
  for (std::size_t i = 0; i < columns.size(); ++i) text += (i ? "," : "") + std::string(columns[i].name);
  text += "\n";
  RowCursor cursor(r);
  const bool given = std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.kind == Column::Kind::Given; });
  RowEvaluator evaluator(r, given);
  do {
    const Row& row = evaluator.Evaluate(cursor.entries(), cursor.changed());
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) text += ',';
      char cell[8 * kMaxCell + 4096];
      const std::string c = columns[i].Cell(row);
      text += columns[i].IsText() ? std::string(cell, CsvText(cell, c)) : c;
    }
    text += '\n';
  } while (cursor.Next());
  return text;
}

// A CSV line is made from the line before it where their cells are the same:
// every line is still its own row's cells, whatever changed from the row
// before (a number's length, an answer, a fate, the verdict, a fault, a
// name), across the blocks of several threads, and with text cells that
// need quotes.
TEST(Cells, EachCsvLineIsItsRowsCellsWhateverTheRowBefore) {
  for (const auto& args : kCalls) {
    SCOPED_TRACE(Joined(args));
    const std::string expected = CellByCell(args, kGuns);
    for (const unsigned jobs : {1u, 3u}) {
      std::istringstream got(Csv(args, jobs, kGuns)), want(expected);
      std::string g, w;
      int line = 0;
      while (std::getline(want, w)) {
        ++line;
        ASSERT_TRUE(std::getline(got, g)) << "line " << line << " missing on " << jobs << " threads";
        ASSERT_EQ(g, w) << "line " << line << " on " << jobs << " threads";
      }
      EXPECT_FALSE(std::getline(got, g)) << "a line too many on " << jobs << " threads";
    }
  }
}

// The text table of a request, the file "guns.csv" holding `file`, with at
// most `memory` bytes of its rows kept in memory between its passes.
std::string Text(std::vector<std::string> args, unsigned jobs, std::size_t memory, const std::string& file) {
  args.insert(args.end(), {"--format", "text", "--jobs", std::to_string(jobs)});
  std::ostringstream out, err;
  StreamOutput o(out);
  RunOptions options;
  options.read = [&](const std::string&) { return file; };
  options.kept_in_memory = memory;
  EXPECT_EQ(RunTable(args, o, err, options), 0) << err.str();
  return out.str();
}

// The same laid out from every row's cells held at once: the columns the
// same in every row listed first, the empty ones left out, the others
// aligned (numbers to the right, texts to the left by their display width), a
// mark column where a solved row's perforated_to is below its plate.
std::string TextAllAtOnce(const std::vector<std::string>& args, const std::string& file) {
  const Request r = WithImpacts(args, file);
  const std::vector<Column> columns = OutputColumns(r);
  const auto width = [](const Column& c, const std::string& text) {
    return c.IsText() ? texts::DisplayWidth(text) : text.size();
  };
  std::vector<std::vector<std::string>> cells;
  std::vector<bool> marked;
  RowCursor cursor(r);
  const bool given = std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.kind == Column::Kind::Given; });
  RowEvaluator evaluator(r, given);
  do {
    const Row& row = evaluator.Evaluate(cursor.entries(), cursor.changed());
    cells.emplace_back();
    for (const Column& c : columns) cells.back().push_back(c.Cell(row));
    marked.push_back(row.solved && row.perforated_to != row.v.plate);
  } while (cursor.Next());
  std::vector<std::size_t> fixed, varying, widths;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    bool empty = true, same = true;
    std::size_t w = columns[i].name.size();
    for (const auto& row : cells) {
      empty = empty && row[i].empty();
      same = same && row[i] == cells[0][i];
      w = std::max(w, width(columns[i], row[i]));
    }
    if (empty) continue;
    if (same) {
      fixed.push_back(i);
    } else {
      varying.push_back(i);
      widths.push_back(w);
    }
  }
  std::size_t name_width = 0;
  for (const std::size_t i : fixed) name_width = std::max(name_width, columns[i].name.size());
  std::string text;
  for (const std::size_t i : fixed) {
    text += std::string(columns[i].name) + ":" + std::string(name_width - columns[i].name.size() + 1, ' ') +
            cells[0][i] + "\n";
  }
  if (varying.empty()) return text;
  if (!fixed.empty()) text += "\n";
  const bool marks = std::find(marked.begin(), marked.end(), true) != marked.end();
  if (marks) text += "* a thinner plate holds: every plate is perforated only up to perforated_to\n\n";
  const auto line = [&](const std::vector<std::string>& row, const std::string& mark) {
    std::string l = marks ? mark : "";
    for (std::size_t k = 0; k < varying.size(); ++k) {
      const Column& c = columns[varying[k]];
      const std::string& cell = row[varying[k]];
      const std::string pad(widths[k] - width(c, cell), ' ');
      l += (k ? "  " : "") + (c.AlignsLeft() ? cell + pad : pad + cell);
    }
    while (!l.empty() && l.back() == ' ') l.pop_back();
    return l + "\n";
  };
  std::vector<std::string> names;
  for (const Column& c : columns) names.emplace_back(c.name);
  text += line(names, "  ");
  for (std::size_t k = 0; k < cells.size(); ++k) text += line(cells[k], marked[k] ? "* " : "  ");
  return text;
}

// The text table evaluates each row once and keeps only the cells that
// change from row to row, in memory or, beyond the bound, in a temporary
// file: what it lays out is what the rows' cells held at once give, for
// plain sweeps, names with characters of several bytes, faults and solved
// rows with marks, on one thread and on three, all in memory, all in the
// file and split between them.
TEST(Cells, TheTextTableIsItsRowsCellsLaidOut) {
  for (const auto& args : kCalls) {
    SCOPED_TRACE(Joined(args));
    const std::string expected = TextAllAtOnce(args, kGuns);
    for (const unsigned jobs : {1u, 3u}) {
      for (const std::size_t memory : {kKeptInMemory, std::size_t{0}, std::size_t{700}}) {
        EXPECT_EQ(Text(args, jobs, memory, kGuns), expected) << jobs << " threads, " << memory << " bytes in memory";
      }
    }
  }
}

// A text table whose rows cannot be kept for its second pass writes nothing
// and says why, with the status of an output that cannot be written.
TEST(Cells, ATextTableWhoseRowsCannotBeKeptFails) {
  ASSERT_EQ(setenv("TMPDIR", "/nonexistent-nbl-folder", 1), 0);
  std::ostringstream out, err;
  StreamOutput o(out);
  RunOptions options;
  options.kept_in_memory = 0;
  EXPECT_EQ(RunTable({"--velocity", "1000,2000", "--format", "text"}, o, err, options), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "nbl-table: the rows of the text table cannot be kept in a temporary file in /nonexistent-nbl-folder: No "
            "such file or directory\n");
  unsetenv("TMPDIR");
}

}  // namespace
}  // namespace nbl::table

// nbl-table's rows entered one after another: the state of each is the one
// a whole fresh pass gives, whatever changed from the row before; another
// plate entered into a row is a whole pass with that plate; and the output
// is the same on any number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/null_console.h"
#include "input/answers.h"
#include "input/entry.h"
#include "input/fields.h"
#include "report/engine.h"
#include "report/values.h"
#include "state/startup.h"
#include "support/table_run.h"
#include "table/columns.h"
#include "table/options.h"
#include "table/run.h"
#include "table/rows.h"
#include "table/fault_text.h"
#include "table/impacts.h"
#include "table/solve.h"

using namespace nbl::state;
using namespace nbl::input;

namespace nbl::table {
namespace {

bool SameState(const RunState& a, const RunState& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A call's arguments on one line, for a failure's trace.
std::string Joined(const std::vector<std::string>& args) {
  std::string call;
  for (const std::string& a : args) call += a + " ";
  return call;
}

// The fault an entry throws, in nbl-table's words, or an empty text.
template <typename Enter>
std::string FaultOf(Enter enter) {
  try {
    enter();
  } catch (const input::Fault& f) {
    return FaultText(f);
  }
  return {};
}

// Sweeps over every covering path, with inputs changing fastest at every
// stage of the dialogue, and rows that are faults among them.
const std::vector<std::vector<std::string>> kSweeps = {
    {"--diameter", "3,8", "--plate", "1,2", "--obliquity", "0,50,70", "--velocity", "1000,2000"},
    {"--velocity", "1000,2000", "--obliquity", "0:70:35", "--plate", "0.5,3"},
    {"--plate", "0.01,0.02,0.05,1", "--windscreen", "0,3", "--windscreen-mult", "0.3,0.6,1", "--hood", "0,5"},
    {"--cap", "0,10,20", "--cap-type", "1,2", "--decap", "0.05,0.1", "--shatter-normal", "0,0.3", "--plate", "0.2,2"},
    {"--cap", "20", "--cap-type", "2", "--edge-effect", "--obliquity", "45,60", "--edge-drop", "-12,-50", "--edge-mult",
     "0.5,2", "--velocity", "1500,2500"},
    {"--cap", "10", "--cap-type", "1", "--soft-cap", "--intact-cap", "--intact-mult", "0.5,2", "--obliquity", "50,60"},
    {"--obliquity", "30,60", "--user-nbl", "0,1500,-3", "--velocity", "1000,1001,1001,2000"},
    {"--hood", "0,5", "--cap", "0,10", "--cap-type", "1", "--velocity", "1500"},  // a hood with a cap: a fault
    {"--diameter", "3,1", "--plate", "2,7,3", "--velocity", "900,1800"},          // 7 inches on 1 inch: a fault
    {"--cap", "0,10", "--velocity", "1500,2500"},                                 // no cap type: a fault
    // The plate fastest, over the cap's and the edge effect's plates, then a
    // change of a later stage; 7 inches on 1 inch is a fault.
    {"--diameter", "3,1", "--cap", "20", "--cap-type", "1", "--edge-effect", "--obliquity", "60", "--edge-mult", "1,2",
     "--plate", "0.05,0.2,0.75,2,7"},
    {"--windscreen", "5", "--velocity", "1000,2000", "--hood", "0,5", "--plate", "0.01,0.02,0.05,1"},
};

TEST(RowEntering, EachRowIsTheStateOfAWholePass) {
  for (const auto& args : kSweeps) {
    SCOPED_TRACE(Joined(args));
    const Request r = ParseArguments(args);
    RowCursor cursor(r);
    RowEntering entering;
    do {
      RunState fresh;
      const std::string fresh_error = FaultOf([&] { EnterRow(cursor.entries(), fresh); });
      const std::string error = FaultOf([&] { entering.Enter(cursor.entries(), cursor.changed()); });
      EXPECT_EQ(error, fresh_error) << "row " << cursor.row();
      if (error.empty()) {
        EXPECT_TRUE(SameState(entering.state(), fresh)) << "row " << cursor.row();
      }
    } while (cursor.Next());
  }
}

// Random rows over every covering path, the model's edges and values far
// beyond the usual, each entered at velocities from 1 to 3500 ft/sec (those
// beside its True NBL among them): the record is the same at every velocity
// but for what report::ChangesWithVelocity names (and the verdict), whether
// it has a limit included; each value named does change in some row. And
// the record that report::WorkOutAtVelocity makes from the row at the
// velocity before, one velocity after another, is the whole engine's.
TEST(Velocity, ChangesOnlyTheOutcomeAtTheVelocity) {
  std::mt19937 rng(61);
  const auto pick = [&](std::initializer_list<float> values) {
    return *(values.begin() + std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(rng));
  };
  const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  std::vector<const Column*> numbers;
  for (const Column& c : Columns(false)) {
    if (c.kind == Column::Kind::Number) numbers.push_back(&c);
  }
  std::vector<bool> changed(numbers.size(), false);
  int rows = 0, with_limit = 0;
  for (int n = 0; n < 20000; ++n) {
    RowEntries e;
    const auto give = [&](Input i, float x) {
      e.given[static_cast<std::size_t>(i)] = true;
      e.number[static_cast<std::size_t>(i)] = x;
    };
    const float d = pick({0.3f, 1.0f, 3.0f, 8.0f, 16.0f, 100000.0f, 12345678.0f});
    give(Input::Diameter, d);
    give(Input::Weight, d * d * d * pick({0.05f, 0.5f, 1.5f, 1e6f}));
    give(Input::Plate, d * uniform(0.0005f, 6.2f));
    give(Input::Obliquity, std::round(uniform(0.0f, 81.0f) * 100.0f) / 100.0f);
    give(Input::Quality, pick({0.5f, 1.0f, 1.3f, 1e20f}));
    give(Input::Elongation, pick({10.0f, 18.0f, 25.0f, 30.0f}));
    give(Input::Windscreen, pick({0.0f, 0.0f, 3.0f, 10.0f}));
    give(Input::WindscreenMult, pick({0.3f, 0.6f, 1.0f}));
    give(Input::Hood, pick({0.0f, 0.0f, 5.0f, 20.0f}));
    give(Input::Cap, pick({0.0f, 10.0f, 20.0f}));
    give(Input::CapType, pick({1.0f, 2.0f}));
    give(Input::Decap, pick({0.0301f, 0.0805f, 0.25f}));
    give(Input::ShatterNormal, pick({0.0f, 0.3f, 1.0f}));
    give(Input::UserNbl, pick({0.0f, 0.0f, 0.0f, 1500.0f, 3400.0f}));
    for (bool& f : e.flags) f = uniform(0.0f, 1.0f) < 0.3f;
    if (e.Has(Flag::EdgeEffect)) give(Input::EdgeDrop, pick({-12.0f, -50.0f, -150.0f}));
    give(Input::Velocity, 1500.0f);
    RunState first;
    try {
      EnterRow(e, first);
    } catch (const input::Fault&) {
      continue;
    }
    ++rows;
    const report::ReportValues at = report::Evaluate(first);
    with_limit += at.limit;
    RunState chain = first;
    report::ReportValues chained = at;
    const float tn = at.true_nbl.value_or(1500.0f);
    for (const float v : {1.0f, 137.0f, tn - 1.0f, tn, tn + 1.0f, 2999.0f, 3500.0f}) {
      if (!(v >= 1.0f && v <= 3500.0f)) continue;
      give(Input::Velocity, v);
      RunState s;
      EnterRow(e, s);
      chain.V = s.V;
      const report::ReportValues other = report::Evaluate(s);
      report::WorkOutAtVelocity(chain, chained);
      ASSERT_EQ(other.limit, at.limit) << "row " << n << " at " << v;
      ASSERT_EQ(chained.limit, other.limit) << "row " << n << " at " << v;
      ASSERT_TRUE(chained.verdict == other.verdict && chained.base_first == other.base_first)
          << "row " << n << " at " << v;
      for (std::size_t k = 0; k < numbers.size(); ++k) {
        const auto same = [&](const report::ReportValues& a, const report::ReportValues& b) {
          const report::Number& x = a.*numbers[k]->number;
          const report::Number& y = b.*numbers[k]->number;
          return x.has_value() == y.has_value() && (!x || std::memcmp(&*x, &*y, sizeof(float)) == 0);
        };
        if (!same(at, other)) changed[k] = true;
        if (!report::ChangesWithVelocity(numbers[k]->number)) {
          ASSERT_TRUE(same(at, other)) << numbers[k]->name << ", row " << n << " at " << v;
        }
        ASSERT_TRUE(same(chained, other)) << numbers[k]->name << " from the velocity before, row " << n << " at " << v;
      }
      ASSERT_TRUE(other.windscreen_fate == at.windscreen_fate && other.hood_fate == at.hood_fate &&
                  other.cap_fate == at.cap_fate)
          << "row " << n << " at " << v;
    }
  }
  EXPECT_GT(rows, 5000);
  EXPECT_GT(with_limit, 2000);
  EXPECT_LT(with_limit, rows);
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    if (report::ChangesWithVelocity(numbers[k]->number)) {
      EXPECT_TRUE(changed[k]) << numbers[k]->name;
    }
  }
}

// The dialogue's stages answered through the console's seam with the row's
// values, as a console would type them (for a value not given, what the
// table of inputs types: ENTER alone, or the shatter plate's 0); a value the
// field refuses ends the pass.
class SeamAnswers final : public Answers {
 public:
  explicit SeamAnswers(const RowEntries& e) : e_(e) {}
  Entry Number(RunState& s, const Field& f) override {
    const Input input = InputOf(f);
    const auto i = static_cast<std::size_t>(input);
    const std::optional<float> entry =
        e_.given[i] ? std::optional<float>(e_.number[i]) : InfoOf(input).not_given_entry;
    if (!ApplyEntry(s, f, entry)) throw Refused{};
    return entry ? Entry::Typed : Entry::Kept;
  }
  bool YesNo(Flag q, std::string_view) override { return e_.flags[static_cast<std::size_t>(q)]; }
  console::Console& Screen() override { return screen_; }
  struct Refused {};

 private:
  const RowEntries& e_;
  console::NullConsole screen_;
};

// The stages built for given values enter every row as the console's build
// of the same stages does: the same state, bit for bit, and the same rows
// refused (a hood with a cap is refused only by the row's own check).
TEST(GivenAnswers, EnterEachRowAsTheDialogueThroughTheSeam) {
  for (const auto& args : kSweeps) {
    SCOPED_TRACE(Joined(args));
    const Request r = ParseArguments(args);
    RowCursor cursor(r);
    do {
      const RowEntries& e = cursor.entries();
      RunState given;
      const bool taken = FaultOf([&] { EnterRow(e, given); }).empty();
      RunState seam;
      LoadStartUpValues(seam);
      SeamAnswers answers(e);
      bool refused = false;
      try {
        EnterRun(seam, answers);
      } catch (const SeamAnswers::Refused&) {
        refused = true;
      }
      const bool hood_with_cap = e.Given(Input::Hood) && e.Number(Input::Hood) > 0.0f && e.Number(Input::Cap) > 0.0f;
      EXPECT_EQ(taken, !refused && !hood_with_cap) << "row " << cursor.row();
      if (taken) {
        EXPECT_TRUE(SameState(given, seam)) << "row " << cursor.row();
      }
    } while (cursor.Next());
  }
}

// The check of every row throws the fault of the first row that has one, as
// the rows entered one at a time find it, on one thread and on several, with
// the velocity varying fastest (where one velocity stands for all) and
// options of one value after it.
TEST(CheckRows, ThrowTheFirstFaultOfTheRowsEnteredOneAtATime) {
  std::vector<std::vector<std::string>> sweeps = kSweeps;
  sweeps.push_back({"--diameter", "3,1", "--plate", "2,7,3", "--velocity", "900,1800", "--obliquity", "10"});
  sweeps.push_back({"--cap", "0,10", "--velocity", "1500:2500:500", "--plate", "2", "--hood", "0"});
  sweeps.push_back({"--hood", "0,5", "--velocity", "1000,2000", "--cap", "10", "--cap-type", "1"});
  for (const auto& args : sweeps) {
    SCOPED_TRACE(Joined(args));
    const Request r = ParseArguments(args);
    std::string first;
    RowCursor cursor(r);
    do {
      RunState s;
      first = FaultOf([&] { EnterRow(cursor.entries(), s); });
    } while (first.empty() && cursor.Next());
    for (const unsigned jobs : {1u, 3u}) {
      EXPECT_EQ(FaultOf([&] { CheckRows(r, jobs); }), first) << jobs << " threads";
    }
  }
}

TEST(RowCursor, SeekGivesTheRowsThatNextGives) {
  const Request r = ParseArguments({"--diameter", "3,8", "--plate", "0.5:2:0.5", "--cap", "0,10", "--velocity", "1,2,3"});
  RowCursor walk(r), jump(r);
  ASSERT_EQ(walk.rows(), 48u);
  do {
    jump.Seek(walk.row());
    EXPECT_EQ(jump.entries().number, walk.entries().number) << walk.row();
    EXPECT_EQ(jump.entries().index, walk.entries().index) << walk.row();
  } while (walk.Next());
  EXPECT_FALSE(walk.Next());
  EXPECT_EQ(walk.row(), 47u);
}

// --- Impacts read again ---------------------------------------------------------

// An impacts file of `count` guns, each on its line, with now and then a
// name in quotes, an ignored cell in quotes over two lines, an empty line, a
// line in CR LF, a value in quotes and an illegal diameter (0), so that the
// lines of the file are not those of the impacts; `lines` gets the line each
// impact begins on.
std::string ManyGuns(int count, std::vector<std::size_t>& lines) {
  std::string file = "name,diameter,weight,obliquity,soft-cap,verdict\n";
  std::size_t line = 2;
  for (int i = 0; i < count; ++i) {
    if (i % 89 == 5) {
      file += "\n";
      ++line;
    }
    lines.push_back(line);
    const std::string name = i % 31 == 3 ? "\"gun, " + std::to_string(i) + "\"" : "gun " + std::to_string(i);
    const std::string diameter = i % 301 == 7 ? "0" : std::to_string(1 + i % 13) + "." + std::to_string(i % 10);
    const std::string weight = i % 53 == 1 ? "\" " + std::to_string(5 + i % 40) + " \"" : std::to_string(5 + i % 40);
    file += name + "," + diameter + "," + weight + "," + std::to_string(i % 7 * 10) + "," + (i % 5 == 0 ? "yes" : "") +
            (i % 97 == 3 ? ",\"two\nlines\"" : ",none");
    file += i % 61 == 2 ? "\r\n" : "\n";
    line += i % 97 == 3 ? 2 : 1;
  }
  return file;
}


// The rows of impacts are read again from any row, as a block of rows on a
// thread begins: the entries at each row are those of the rows read in
// order, the impact's name and line among them.
TEST(RowCursor, SeekGivesTheRowsThatNextGivesOverImpacts) {
  std::vector<std::size_t> lines;
  const std::string file = ManyGuns(2000, lines);
  const Request r = WithImpacts({"--impacts", "guns.csv", "--velocity", "1000,1500,2000", "--keep-going"}, file, 3);
  ASSERT_EQ(r.impacts->count, 2000u);
  RowCursor walk(r), jump(r);
  ASSERT_EQ(walk.rows(), 6000u);
  std::vector<std::uint64_t> seeks;
  do {
    const std::uint64_t row = walk.row();
    const RowEntries& e = walk.entries();
    ASSERT_NE(e.impact, nullptr);
    EXPECT_EQ(e.impact->line, lines[row / 3]) << row;
    // Rows far apart, back and forth, and the next one.
    for (const std::uint64_t to : {row, (row * 7919) % 6000, 5999 - row}) {
      jump.Seek(to);
      if (to != row) jump.Seek(row);
      EXPECT_EQ(jump.entries().number, e.number) << row;
      EXPECT_EQ(jump.entries().given, e.given) << row;
      EXPECT_EQ(jump.entries().flags, e.flags) << row;
      EXPECT_EQ(jump.entries().impact->line, e.impact->line) << row;
      EXPECT_EQ(jump.entries().impact->name, e.impact->name) << row;
      EXPECT_EQ(jump.entries().GivenOf(Input::Weight).value, e.GivenOf(Input::Weight).value) << row;
    }
  } while (walk.Next());
  EXPECT_EQ(walk.row(), 5999u);
}

// Another plate for a row whose entries are in place is the state of a whole
// pass with that plate: for every covering path, thin plates, the edge
// effect band and the 6-caliber clamp among the plates.
TEST(PlateEnteredAgain, IsAWholePassWithThatPlate) {
  const std::vector<std::vector<std::string>> guns = {
      {"--obliquity", "0,47.5,65"},
      {"--windscreen", "5", "--windscreen-mult", "0.3,0.5,1", "--hood", "0,5"},
      {"--cap", "10,20", "--cap-type", "1,2", "--decap", "0.0301,0.1", "--shatter-normal", "0,0.2"},
      {"--cap", "20", "--cap-type", "1", "--edge-effect", "--intact-cap", "--obliquity", "45,55,70", "--edge-mult",
       "0.5,1.5"},
      {"--cap", "15", "--cap-type", "2", "--soft-cap", "--intact-cap", "--obliquity", "50"},
      {"--diameter", "0.5,16", "--weight", "0.2,2700", "--user-nbl", "0,1200"},
  };
  const long long plates[] = {1, 2, 20, 45, 60, 90, 149, 151, 240, 300, 749, 750, 1000, 2500, 9000, 17999, 18000,
                              18002, 96008};
  for (const auto& args : guns) {
    const Request r = ParseArguments(args);
    RowCursor cursor(r);
    do {
      RunState row;
      ASSERT_EQ(FaultOf([&] { EnterRow(cursor.entries(), row); }), "");
      for (const long long k : plates) {
        RowEntries e = cursor.entries();
        e.Type(Input::Plate, PlateOfThousandths(k));
        RunState whole;
        const bool legal = FaultOf([&] { EnterRow(e, whole); }).empty();
        RunState again = row;
        EXPECT_EQ(input::EnterPlateAgain(again, PlateOfThousandths(k)), legal) << k;
        if (legal) {
          EXPECT_TRUE(SameState(again, whole)) << "row " << cursor.row() << ", plate " << k;
        }
      }
    } while (cursor.Next());
  }
}

TEST(Values, ARangeIsNotWrittenOut) {
  // 349,900,001 velocities: none of them is held.
  const Values v = ParseValues("velocity", "1:3500:0.00001", 1000000000000);
  ASSERT_EQ(v.size(), 349900001u);
  EXPECT_EQ(v.TextAt(1), "1.00001");
  EXPECT_EQ(v.TextAt(v.size() - 1), "3500.00000");
  EXPECT_EQ(v.NumberAt(v.size() - 1), 3500.0f);
  const Values list = ParseValues("plate", "1,2:3:0.5,-0.25", 100);
  ASSERT_EQ(list.size(), 5u);
  const char* texts[] = {"1", "2.0", "2.5", "3.0", "-0.25"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(list.TextAt(i), texts[i]);
}

// --- Threads ----------------------------------------------------------------------

struct Result {
  int status;
  std::string out, err;
};

Result RunWithJobs(std::vector<std::string> args, const std::string& jobs) {
  args.push_back("--jobs");
  args.push_back(jobs);
  std::ostringstream out, err;
  const int status = RunTable(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(Jobs, TheOutputIsTheSameOnAnyNumberOfThreads) {
  std::vector<std::vector<std::string>> calls = kSweeps;
  calls.push_back({"--diameter", "16", "--weight", "2700", "--cap", "10", "--cap-type", "1", "--obliquity", "0:60:2",
                   "--velocity", "1000:3000:20", "--plate", "10"});
  calls.push_back({"--plate", "0.5:6:0.5", "--obliquity", "0:75:5", "--velocity", "1000:3000:1000", "--format", "text"});
  calls.push_back({"--cap", "10,20", "--cap-type", "1", "--plate", "1,3", "--obliquity", "0,60", "--edge-effect",
                   "--format", "text"});
  calls.push_back({"--diameter", "3,8", "--weight", "15,260", "--obliquity", "0,45,70", "--velocity", "800:3000:200",
                   "--solve", "plate"});
  calls.push_back({"--obliquity", "55,60", "--cap", "20", "--cap-type", "1", "--edge-effect", "--velocity",
                   "1100:1200:10", "--solve", "plate", "--format", "text"});
  calls.push_back({"--hood", "5", "--windscreen", "3", "--obliquity", "0:80:10", "--velocity", "300:3000:300", "--solve",
                   "plate"});
  for (const auto& args : calls) {
    SCOPED_TRACE(Joined(args));
    const Result one = RunWithJobs(args, "1");
    for (const char* jobs : {"2", "16"}) {
      const Result many = RunWithJobs(args, jobs);
      EXPECT_EQ(many.status, one.status) << jobs;
      EXPECT_EQ(many.err, one.err) << jobs;
      EXPECT_TRUE(many.out == one.out) << jobs << " threads: " << many.out.size() << " bytes, not " << one.out.size();
    }
    EXPECT_TRUE(one.status == 0 || one.status == 2);
    EXPECT_NE(one.out.size() + one.err.size(), 0u);
  }
}

// An impacts file is read in blocks on as many threads: the table, the
// faulty rows' messages with their lines, and the first fault without
// --keep-going are the same on any number of them.
TEST(Jobs, AnImpactsFileGivesTheSameOnAnyNumberOfThreads) {
  std::vector<std::size_t> lines;
  const std::string file = ManyGuns(3000, lines);
  const auto run = [&](std::vector<std::string> args, const char* jobs) {
    args.insert(args.end(), {"--impacts", "guns.csv", "--jobs", jobs});
    std::ostringstream out, err;
    StreamOutput o(out);
    RunOptions options;
    options.read = [&](const std::string&) { return file; };
    const int status = RunTable(args, o, err, options);
    return Result{status, out.str(), err.str()};
  };
  // Rows enough for each impact that the file is read in several blocks.
  const std::vector<std::vector<std::string>> calls = {
      {"--obliquity", "0:80:10", "--plate", "1,4", "--keep-going"},
      {"--obliquity", "0:80:10", "--plate", "1,4", "--velocity", "1000,2000"},
      {"--velocity", "1500,2500", "--keep-going"},
      {"--plate", "1,4", "--keep-going", "--format", "jsonl"},
      {"--keep-going", "--format", "text", "--columns", "name,diameter,weight,true_nbl,fault"},
      {"--velocity", "1500"},
  };
  for (const auto& args : calls) {
    std::string call;
    for (const std::string& a : args) call += a + " ";
    SCOPED_TRACE(call);
    const Result one = run(args, "1");
    for (const char* jobs : {"3", "16"}) {
      const Result many = run(args, jobs);
      EXPECT_EQ(many.status, one.status) << jobs;
      EXPECT_EQ(many.err, one.err) << jobs;
      EXPECT_TRUE(many.out == one.out) << jobs << " threads: " << many.out.size() << " bytes, not " << one.out.size();
    }
  }
  // The faults name the lines of the file: impact 7 (a diameter of 0) is on
  // its line, and without --keep-going it is the fault.
  const Result kept = run({"--keep-going", "--columns", "name,fault"}, "4");
  EXPECT_NE(kept.out.find("guns.csv line " + std::to_string(lines[7]) + ", column 2 (diameter): 0: legal is above 0"),
            std::string::npos);
  EXPECT_NE(kept.out.find("guns.csv line " + std::to_string(lines[2716]) + ", column 2 (diameter)"), std::string::npos);
  EXPECT_EQ(run({}, "4").err,
            "nbl-table: guns.csv line " + std::to_string(lines[7]) +
                ", column 2 (diameter): 0: legal is above 0 once rounded to 3 places\n");
}

TEST(Jobs, OutsideItsRangeIsAFault) {
  for (const char* jobs : {"0", "-1", "1025", "two", ""}) {
    const Result o = RunWithJobs({}, jobs);
    EXPECT_EQ(o.status, 2) << jobs;
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("--jobs"), std::string::npos) << o.err;
  }
}

}  // namespace
}  // namespace nbl::table

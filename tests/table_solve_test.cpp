// --solve plate by pieces and bisection against the scan of every plate:
// random impacts over every covering path, each solved both ways, the cells
// compared. The impacts come from a fixed seed through integer arithmetic
// only, so every build draws the same ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "digits/decimal.h"
#include "digits/number_form.h"
#include "table/options.h"
#include "table/columns.h"
#include "support/table_rows.h"
#include "table/rows.h"
#include "table/solve.h"

using namespace nbl::state;
using namespace nbl::input;

namespace nbl::table {
namespace {

// Draws from a fixed seed: mt19937's numbers are the same on every library,
// unlike the standard distributions.
// A whole number of units of 10^-places written out.
std::string Scaled(long long units, int places) {
  char text[digits::kMaxScaledLength];
  return std::string(text, digits::WriteScaled(text, units, places));
}

class Draw {
 public:
  explicit Draw(std::uint32_t seed) : g_(seed) {}
  // A whole number from lo to hi.
  long long Whole(long long lo, long long hi) {
    return lo + static_cast<long long>(g_() % static_cast<std::uint32_t>(hi - lo + 1));
  }
  // A decimal from lo to hi in steps of 10^-places, written out.
  std::string Decimal(long long lo, long long hi, int places) { return Scaled(Whole(lo, hi), places); }
  bool Chance(int percent) { return Whole(1, 100) <= percent; }

 private:
  std::mt19937 g_;
};

struct Impact {
  std::vector<std::string> args;  // the gun and obliquity, without the velocity
  std::string path;
};

// One gun and obliquity: a diameter up to 20 inches, a weight near its
// cube's, one covering path.
Impact RandomImpact(Draw& d) {
  Impact i;
  auto add = [&](const std::string& name, const std::string& value) {
    i.args.push_back("--" + name);
    i.args.push_back(value);
  };
  const long long diameter_mm = d.Chance(15) ? d.Whole(5, 1000) : d.Whole(1000, 20000);  // thousandths
  add("diameter", Scaled(diameter_mm, 3));
  const double d3 = static_cast<double>(diameter_mm) * diameter_mm * diameter_mm / 1e9;
  const long long weight = static_cast<long long>(d3 * static_cast<double>(d.Whole(250, 900)) / 1000.0 * 1000.0);
  add("weight", weight < 1 ? "0.001" : Scaled(weight, 3));
  // Obliquities on the table grid and between, above 45 degrees often.
  add("obliquity", d.Chance(30) ? std::to_string(d.Whole(0, 16) * 5) : d.Decimal(0, 8000, 2));
  if (d.Chance(20)) add("quality", d.Decimal(500, 1500, 3));
  if (d.Chance(20)) add("elongation", d.Decimal(10, 25, 0));
  switch (d.Whole(0, 8)) {
    case 0:
      i.path = "bare";
      break;
    case 1:
      i.path = "windscreen";
      add("windscreen", d.Decimal(1, 250, 1));
      add("windscreen-mult", d.Decimal(1, 150, 2));  // below 0.4, to 0.75 and above
      break;
    case 2:
      i.path = "hood";
      add("hood", d.Decimal(1, 500, 1));
      if (d.Chance(50)) add("windscreen", d.Decimal(1, 100, 1));
      break;
    case 3:
    case 4: {
      i.path = "hard cap";
      add("cap", d.Decimal(10, 400, 1));
      add("cap-type", d.Chance(50) ? "1" : "2");
      if (d.Chance(40)) i.args.push_back("--notched-cap");
      if (d.Chance(30)) add("decap", d.Decimal(301, 2500, 4));
      if (d.Chance(30)) add("shatter-normal", d.Decimal(0, 100, 2));
      if (d.Chance(30)) add("shatter-mult", d.Decimal(50, 200, 2));
      if (d.Chance(40)) {
        i.args.push_back("--intact-cap");
        if (d.Chance(50)) add("intact-mult", d.Decimal(50, 300, 2));
      }
      if (d.Chance(50)) add("windscreen", d.Decimal(1, 100, 1));
      break;
    }
    case 5:
    case 6: {
      // The edge effect: its plate band, with the 12 % drop and others.
      i.path = "edge effect";
      add("cap", d.Decimal(50, 300, 1));
      add("cap-type", d.Chance(50) ? "1" : "2");
      i.args.push_back("--edge-effect");
      if (d.Chance(50)) add("edge-drop", "-" + d.Decimal(1, 400, 1));
      if (d.Chance(50)) add("edge-mult", d.Decimal(10, 200, 2));
      if (d.Chance(30)) i.args.push_back("--intact-cap");
      // Mostly from 50 degrees, where the edge effect has a plate.
      for (std::size_t k = 0; k < i.args.size(); ++k)
        if (i.args[k] == "--obliquity" && d.Chance(80)) i.args[k + 1] = d.Decimal(5000, 8000, 2);
      break;
    }
    case 7:
      i.path = "soft cap";
      add("cap", d.Decimal(10, 400, 1));
      add("cap-type", d.Chance(50) ? "1" : "2");
      i.args.push_back("--soft-cap");
      if (d.Chance(50)) i.args.push_back("--intact-cap");
      break;
    default:
      i.path = "user NBL";
      add("user-nbl", std::to_string(d.Whole(300, 3000)));
      if (d.Chance(50)) add("hood", d.Decimal(1, 300, 1));
      break;
  }
  return i;
}

// A striking velocity: mostly near the True NBL of a plate drawn from the
// legal ones, where the answer lies inside the plate range, wherever the
// pieces of the curve fall.
long long VelocityFor(const Impact& impact, Draw& d) {
  if (d.Chance(25)) return d.Whole(1, 3500);
  std::vector<std::string> args = impact.args;
  const Request gun = ParseArguments(args);
  RowCursor cursor(gun);
  RunState s;
  EnterRow(cursor.entries(), s);
  const long long steps = PlateSteps(s.D);
  for (int attempt = 0; attempt < 20; ++attempt) {
    RowEntries e = cursor.entries();
    const long long k = d.Whole(1, steps);
    e.Type(Input::Plate, PlateOfThousandths(k));
    RunState plate = s;
    if (!input::EnterPlateAgain(plate, PlateOfThousandths(k))) continue;
    const Row row = EvaluateRow(e);
    if (!row.v.true_nbl) continue;
    const long long v = static_cast<long long>(*row.v.true_nbl) + d.Whole(-3, 3);
    if (v >= 1 && v <= 3500) return v;
  }
  return d.Whole(1, 3500);
}

std::string Cells(const Row& row) {
  std::string line;
  for (const Column& c : Columns(true)) line += c.Cell(row) + ",";
  return line + (row.perforated_to ? digits::PlainFixed(*row.perforated_to, 3) : std::string()) + "|" +
         (row.solved ? "solved" : "none");
}

// A shard of the impacts, so that ctest runs the shards side by side.
class SolveAgainstScan : public testing::TestWithParam<int> {};

constexpr int kShards = 16;
// A quarter as many in the much slower sanitizer builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kImpactsPerShard = 4;
#else
constexpr int kImpactsPerShard = 16;
#endif
constexpr int kVelocitiesPerImpact = 3;

TEST_P(SolveAgainstScan, SamePlateAndPerforatedTo) {
  Draw d(20261224u + static_cast<std::uint32_t>(GetParam()));
  int differing = 0;
  for (int n = 0; n < kImpactsPerShard; ++n) {
    const Impact impact = RandomImpact(d);
    // One evaluator for all the velocities of the gun, as the tool has: the
    // later velocities reuse the curve of the first.
    RowEvaluator fast(true);
    for (int k = 0; k < kVelocitiesPerImpact; ++k) {
      std::vector<std::string> args = impact.args;
      args.push_back("--velocity");
      args.push_back(std::to_string(VelocityFor(impact, d)));
      args.push_back("--solve");
      args.push_back("plate");
      std::string call;
      for (const std::string& a : args) call += a + " ";
      SCOPED_TRACE(impact.path + ": " + call);
      Request r;
      try {
        r = ParseArguments(args);
      } catch (const TableError& e) {
        FAIL() << e.message;
      }
      ASSERT_NO_THROW(CheckRows(r));
      RowCursor cursor(r);
      const std::string scanned = Cells(ScanPlate(cursor.entries()));
      const Row& solved = fast.Evaluate(cursor.entries(), kAllInputs);
      EXPECT_EQ(Cells(solved), scanned);
      if (solved.solved && solved.perforated_to != solved.v.plate) ++differing;
    }
  }
  RecordProperty("perforated_to_differs", differing);
}

// The first shards run in every make test, the rest of the draw in make
// test-long.
constexpr int kQuickShards = 4;
INSTANTIATE_TEST_SUITE_P(Shards, SolveAgainstScan, testing::Range(0, kQuickShards));
INSTANTIATE_TEST_SUITE_P(Long, SolveAgainstScan, testing::Range(kQuickShards, kShards));

// The edge effect drops the limit by 12 % from its plate on: at 60 degrees
// a 3-inch capped shot perforates 0.749 inch and up at 1150 ft/sec, but not
// 0.748. The rows of such bands have a perforated_to below the plate.
TEST(SolvePlate, EdgeBandsHaveThinnerPlatesHeld) {
  const Request r = ParseArguments(
      {"--obliquity", "60", "--cap", "20", "--cap-type", "1", "--edge-effect", "--velocity", "1100:1200:10", "--solve",
       "plate"});
  RowCursor cursor(r);
  RowEvaluator fast(true);
  int differing = 0;
  do {
    const std::string scanned = Cells(ScanPlate(cursor.entries()));
    const Row& solved = fast.Evaluate(cursor.entries(), cursor.changed());
    EXPECT_EQ(Cells(solved), scanned) << "row " << cursor.row();
    if (solved.perforated_to != solved.v.plate) ++differing;
  } while (cursor.Next());
  EXPECT_GT(differing, 3);
}

}  // namespace
}  // namespace nbl::table

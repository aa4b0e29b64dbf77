// The plate bounds mirror the model's branches: at each switch point the
// piece a plate lies in (SampleOf) and the piece ends the plate solve cuts at
// first (PieceEnds, Past) change between the same two plates as the model's
// own branch, over every legal plate of a gun, and nowhere else; where the
// model has no such switch, the bounds have none.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input/entry.h"
#include "model/plate_bounds.h"
#include "model/tables.h"
#include "report/engine.h"
#include "state/run_state.h"
#include "table/options.h"
#include "table/rows.h"
#include "support/table_rows.h"
#include "table/solve.h"

namespace nbl {
namespace {

using model::PieceEnd;
using model::PlateSample;
using state::RunState;

// The gun of nbl-table's options, entered as a row is.
RunState Gun(const std::vector<std::string>& args) {
  const table::Request r = table::ParseArguments(args);
  RunState s;
  table::ForEachRow(r, [&](const table::RowEntries& e) { table::EnterRow(e, s); });
  return s;
}

struct Plate {
  float entered = 0;  // inches, as typed
  RunState s;         // the model run up to the True NBL
  PlateSample sample;
};

// Every legal plate of the gun in thousandths of an inch, thinnest first.
std::vector<Plate> Plates(const RunState& gun) {
  std::vector<Plate> plates;
  for (long long k = 1; k <= table::PlateSteps(gun.D); ++k) {
    Plate p;
    p.entered = table::PlateOfThousandths(k);
    p.s = gun;
    if (!input::EnterPlateAgain(p.s, p.entered)) continue;
    report::TrueLimit(p.s);
    p.sample = model::SampleOf(p.s);
    plates.push_back(p);
  }
  return plates;
}

struct SwitchCase {
  const char* name;
  std::vector<std::string> args;
  // The branch the model took at a plate, read from what it set.
  std::function<int(const Plate&)> branch;
  // The same branch as the bounds' sample of the plate has it.
  std::function<int(const PlateSample&)> piece;
  // Whether a piece end is the one at this switch.
  std::function<bool(const PieceEnd&, const RunState& gun)> end;
  int switches;  // how often the model's branch changes over the plates
};

bool IsEnd(const PieceEnd& e, PieceEnd::Kind kind, float threshold) {
  return e.kind == kind && e.threshold == threshold;
}

using K = PieceEnd::Kind;

const SwitchCase kCases[] = {
    {"the M79 power law's ranges",
     {"--obliquity", "30"},
     [](const Plate& p) { return p.s.M79RANGE; },
     [](const PlateSample& p) { return p.m79_range; },
     [](const PieceEnd& e, const RunState&) { return e.kind == K::ExactAbove; },
     10},
    {"the obliquity table's T/D columns at 45 degrees",
     {"--obliquity", "45"},
     [](const Plate& p) { return p.s.OTDI; },
     [](const PlateSample& p) { return p.obliquity_cell; },
     [](const PieceEnd& e, const RunState&) { return e.kind == K::ExactCell; },
     17},
    {"no T/D columns just below 45 degrees",
     {"--obliquity", "44.999"},
     [](const Plate& p) { return p.s.OTDI; },
     [](const PlateSample& p) { return p.obliquity_cell; },
     [](const PieceEnd& e, const RunState&) { return e.kind == K::ExactCell; },
     0},
    {"the obliquity table's last column from 0.9 caliber",
     {"--obliquity", "60"},
     [](const Plate& p) { return p.s.OTDI == 17 && p.s.OTDF == 1.0f ? 1 : 0; },
     [](const PlateSample& p) { return p.obliquity_column_end ? 1 : 0; },
     [](const PieceEnd& e, const RunState&) { return IsEnd(e, K::ExactAtLeast, model::kObliquityLastColumn); },
     1},
    // Every plate above 1.5 calibers reads the last row alone: the end the
    // bounds also put at 2.5 calibers, the last row's own, is no switch.
    {"the hood table's rows",
     {"--hood", "5", "--obliquity", "30"},
     [](const Plate& p) { return p.s.CVTDI; },
     [](const PlateSample& p) { return p.covering_row; },
     [](const PieceEnd& e, const RunState&) { return e.kind == K::TdAbove; },
     15},
    {"a windscreen kept whole below 0.015 caliber, crushed above",
     {"--windscreen", "10", "--windscreen-mult", "0.5"},
     [](const Plate& p) { return static_cast<int>(p.s.WSGONE); },
     [](const PlateSample& p) { return p.below_015 ? 1 : 0; },
     [](const PieceEnd& e, const RunState&) { return IsEnd(e, K::TdAtLeast, model::kWindscreenKeepingPlate); },
     1},
    {"a crushed windscreen destroyed from 0.03 caliber",
     {"--windscreen", "10", "--windscreen-mult", "0.3"},
     [](const Plate& p) { return p.s.PENWT == p.s.WT ? 1 : 0; },
     [](const PlateSample& p) { return p.below_03 ? 1 : 0; },
     [](const PieceEnd& e, const RunState&) { return IsEnd(e, K::TdAtLeast, model::kWindscreenDestroyingPlate); },
     1},
    {"a whole windscreen destroyed from 0.03 caliber",
     {"--windscreen", "10", "--windscreen-mult", "1"},
     [](const Plate& p) { return static_cast<int>(p.s.WSGONE); },
     [](const PlateSample& p) { return p.below_03 ? 1 : 0; },
     [](const PieceEnd& e, const RunState&) { return IsEnd(e, K::TdAtLeast, model::kWindscreenDestroyingPlate); },
     1},
    {"the cap shatter plate",
     {"--cap", "10", "--cap-type", "1", "--obliquity", "30"},
     [](const Plate& p) { return static_cast<int>(p.s.CAPSHAT); },
     [](const PlateSample& p) { return p.shattered ? 1 : 0; },
     [](const PieceEnd& e, const RunState& gun) { return IsEnd(e, K::TdAtLeast, gun.SHATOB); },
     1},
    {"the decapping plate",
     {"--cap", "10", "--cap-type", "1", "--decap", "0.25", "--obliquity", "30"},
     [](const Plate& p) { return static_cast<int>(p.s.DECAPPED); },
     [](const PlateSample& p) { return p.decapped ? 1 : 0; },
     [](const PieceEnd& e, const RunState& gun) { return IsEnd(e, K::TdAtLeast, gun.DECAPT); },
     1},
    {"the cap edge effect's plate at 50 degrees",
     {"--cap", "10", "--cap-type", "1", "--edge-effect", "--obliquity", "50"},
     [](const Plate& p) { return static_cast<int>(p.s.EDGEON); },
     [](const PlateSample& p) { return p.edge_on ? 1 : 0; },
     [](const PieceEnd& e, const RunState& gun) { return IsEnd(e, K::TdAtLeast, gun.EDGEMINT); },
     1},
    {"no cap edge effect just below 50 degrees",
     {"--cap", "10", "--cap-type", "1", "--edge-effect", "--obliquity", "49.999"},
     [](const Plate& p) { return static_cast<int>(p.s.EDGEON); },
     [](const PlateSample& p) { return p.edge_on ? 1 : 0; },
     [](const PieceEnd& e, const RunState& gun) { return IsEnd(e, K::TdAtLeast, gun.EDGEMINT); },
     0},
    {"the 6-caliber clamp",
     {"--obliquity", "30"},
     [](const Plate& p) { return p.s.T != p.entered ? 1 : 0; },
     [](const PlateSample& p) { return p.clamped ? 1 : 0; },
     [](const PieceEnd& e, const RunState&) { return IsEnd(e, K::TdAtLeast, model::kThickestPlate); },
     1},
};

class SwitchPoints : public testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchPoints, TheBoundsSwitchWhereTheModelDoes) {
  const SwitchCase& c = GetParam();
  const RunState gun = Gun(c.args);
  std::vector<PieceEnd> ends;
  for (const PieceEnd& e : model::PieceEnds(gun)) {
    if (c.end(e, gun)) ends.push_back(e);
  }
  // Where the model has no such switch, the bounds put no end there either.
  EXPECT_EQ(ends.empty(), c.switches == 0) << c.name;
  const std::vector<Plate> plates = Plates(gun);
  ASSERT_GT(plates.size(), 1000u);
  int switches = 0;
  for (std::size_t i = 1; i < plates.size(); ++i) {
    const Plate& a = plates[i - 1];
    const Plate& b = plates[i];
    const bool model_switches = c.branch(a) != c.branch(b);
    const bool piece_switches = c.piece(a.sample) != c.piece(b.sample);
    bool end_passed = false;
    for (const PieceEnd& e : ends) {
      const bool past_a = model::Past(e, a.s), past_b = model::Past(e, b.s);
      EXPECT_FALSE(past_a && !past_b) << c.name << ": a thicker plate lies before the end, " << b.entered;
      end_passed = end_passed || past_a != past_b;
    }
    EXPECT_EQ(piece_switches, model_switches) << c.name << ", between " << a.entered << " and " << b.entered;
    EXPECT_EQ(end_passed, model_switches) << c.name << ", between " << a.entered << " and " << b.entered;
    if (model_switches) {
      EXPECT_FALSE(model::SamePiece(a.sample, b.sample)) << c.name << " at " << b.entered;
      ++switches;
    }
  }
  EXPECT_EQ(switches, c.switches) << c.name;
}

INSTANTIATE_TEST_SUITE_P(EachSwitch, SwitchPoints, testing::ValuesIn(kCases));

}  // namespace
}  // namespace nbl

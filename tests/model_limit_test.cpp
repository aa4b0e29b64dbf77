// Runs for which the model gives no ballistic limit the report could show.
#include <gtest/gtest.h>

#include <limits>

#include "support/layers.h"
#include "model/model.h"
#include "model_fixture.h"
#include "report/values.h"

namespace nbl {
namespace {

using testing::Shot;
using testing::StateFor;
using testing::ThroughTrueNbl;

bool LimitFor(RunState s) {
  ThroughTrueNbl(s);
  return WorkOut(s).limit;
}

TEST(RecordOfALimit, TheBaselineShotHasOne) { EXPECT_TRUE(LimitFor(StateFor({}))); }

// A hard cap whose edge effect occurs, at 60 degrees on half a caliber.
RunState EdgeCapRun(float drop) {
  RunState s = StateFor({.T = 1.5f, .OB = 60.0f});
  s.CAPPCT = 20.0f;
  s.CAPNO = 1.0f;
  s.CAPBASEPCT = CAP1BASEPCT;
  s.SHATOB = 0.6f;
  s.EDGEALLOW = 1.0f;
  s.EDGEON = 1.0f;
  s.EDGEDROP = drop;
  return s;
}

TEST(RecordOfALimit, EdgeDropOf100PercentOrMoreLeavesNone) {
  struct {
    float drop;
    bool limit;
  } cases[] = {
      {-12.0f, true},
      {-99.0f, true},     // about 1 % of the bare limit is left
      {-99.99f, false},   // a True NBL below 1 ft/sec
      {-100.0f, false},   // exactly 0
      {-150.0f, false},   // negative
  };
  for (const auto& c : cases) EXPECT_EQ(LimitFor(EdgeCapRun(c.drop)), c.limit) << "drop " << c.drop;
}

TEST(RecordOfALimit, ElongationFactorAtOrBelowZeroLeavesNone) {
  // At 10 % elongation the factor reaches 0 at a diameter of about 29.8 in.
  const auto shot = [](float d) { return Shot{.D = d, .WT = 0.5f * d * d * d, .T = d, .PE = 10.0f}; };
  EXPECT_TRUE(LimitFor(StateFor(shot(20.0f))));
  EXPECT_FALSE(LimitFor(StateFor(shot(30.0f))));
}

TEST(RecordOfALimit, EnormousProjectilesLeaveNone) {
  // SCALE would be the root of a negative number.
  EXPECT_FALSE(LimitFor(StateFor({.D = 1e12f, .WT = 15.0f, .T = 1e12f})));
  // The weight leaves no limit at all.
  EXPECT_FALSE(LimitFor(StateFor({.WT = 1e30f})));
}

TEST(RecordOfALimit, KeDensityBeyondTheSingleRangeLeavesNone) {
  // A user limit keeps the True NBL in range while the weight grows; the KE
  // density of the hole passes the single range only for the heavier shot.
  for (float wt : {1e30f, 3e33f}) {
    RunState s = StateFor({.WT = wt});
    s.USERNBL = 3500.0f;
    EXPECT_EQ(LimitFor(s), wt < 1e31f) << "WT " << wt;
  }
}

TEST(RecordOfALimit, OverflowingCoveringEffectLeavesNone) {
  RunState s = StateFor({.T = 0.3f});
  s.WSPCT = 5.1f;
  s.WSMULT = 1e30f;
  EXPECT_FALSE(LimitFor(s));
}

TEST(RecordOfALimit, OnlyWhatTheReportPrintsCounts) {
  // A multiplier beyond the range, left over without a windscreen, is neither
  // used nor printed.
  RunState s = StateFor({});
  s.WSPCT = 0.0f;
  s.WSMULT = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(LimitFor(s));
  s.WSPCT = 5.1f;
  EXPECT_FALSE(LimitFor(s));
}

}  // namespace
}  // namespace nbl

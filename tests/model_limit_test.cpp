// Runs for which the model gives no ballistic limit the report could show.
#include <gtest/gtest.h>

#include <limits>

#include "model/model.h"
#include "model_fixture.h"
#include "report/engine.h"
#include "report/values.h"

using namespace nbl::state;
using namespace nbl::report;

namespace nbl {
namespace {

using testing::Shot;
using testing::StateFor;
using report::TrueLimit;

bool LimitFor(RunState s) {
  TrueLimit(s);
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

TEST(RecordOfALimit, M79LimitAtOrBelowZeroLeavesNoneUnlessAUserNblReplacesIt) {
  // 40 inches at 10 % elongation: the elongation factor is below 0, so is the
  // M79 limit. An edge drop beyond 100 % makes the covering factor negative
  // too, and their product a plausible positive True NBL.
  const Shot big{.D = 40.0f, .WT = 35555.0f, .T = 40.0f, .OB = 60.0f, .PE = 10.0f};
  // At 6.25 % elongation the factor is exactly 0 for 24 inches.
  const Shot zero{.D = 24.0f, .WT = 6000.0f, .T = 24.0f, .PE = 6.25f};
  struct {
    const char* name;
    Shot shot;
    float drop;  // 0: no edge effect
    float user_nbl;
    bool limit;
  } cases[] = {
      {"negative M79, drop -300", big, -300.0f, 0.0f, false},
      {"negative M79, drop -12", big, -12.0f, 0.0f, false},
      {"negative M79, no edge effect", big, 0.0f, 0.0f, false},
      {"negative M79, user NBL", big, -12.0f, 1200.0f, true},
      {"M79 exactly 0, user NBL", zero, 0.0f, 1200.0f, true},
      {"M79 exactly 0", zero, 0.0f, 0.0f, false},
      {"positive M79 of a large shot", {.D = 20.0f, .WT = 4000.0f, .T = 20.0f, .PE = 10.0f}, -12.0f, 0.0f, true},
  };
  for (const auto& c : cases) {
    RunState s = StateFor(c.shot);
    if (c.drop != 0.0f) {
      s.CAPPCT = 20.0f;
      s.CAPNO = 1.0f;
      s.CAPBASEPCT = CAP1BASEPCT;
      s.SHATOB = 0.43f;
      s.EDGEALLOW = 1.0f;
      s.EDGEON = 1.0f;
      s.EDGEDROP = c.drop;
    }
    s.USERNBL = c.user_nbl;
    TrueLimit(s);
    if (c.shot.D == 24.0f) {
      EXPECT_EQ(s.M79NBL, 0.0f) << c.name;
    } else {
      EXPECT_EQ(s.M79NBL < 0.0f, c.shot.D == 40.0f) << c.name;
    }
    EXPECT_EQ(WorkOut(s).limit, c.limit) << c.name;
  }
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

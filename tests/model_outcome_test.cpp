// The penetration outcome: nose-first limit and base-first state, KE density,
// ratios, energy limit, exit and deflection angles, remaining velocity.
#include <gtest/gtest.h>

#include <cmath>

#include "state/rounding.h"
#include "model/model.h"
#include "model_fixture.h"

using namespace nbl::state;
using namespace nbl::model;
using namespace nbl::input;

namespace nbl {
namespace {

using testing::StateFor;

TEST(NoseFirstLimit, BlendsThePeakFactorTowardsTheRunsOwn) {
  RunState s = StateFor({.D = 4.0f, .T = 0.7f, .OB = 70.0f});
  // These four values are set by hand in place of a call to ObliquityFactor, so the expected
  // number doesn't depend on the table lookup. TDEXACT agrees with the shot, 0.7 / 4.
  s.TDEXACT = 0.175f;
  s.OBTABV = 1.092f;
  s.OTDI = 3;
  s.OTDF = 0.5f;
  s.TNRAW = 1000.0f;
  s.TN = 1000.0f;
  NoseFirstLimit(s);
  // PEAKF 1.1165, BLENDF 1.09935: NFRAW = 1.006731 x TNRAW.
  EXPECT_NEAR(s.NFRAW, 1006.731f, 0.002f);
  EXPECT_EQ(s.NF, 1007.0f);
}

struct RegionCase {
  float T;  // inches, D = 1: T/D = T
  float OB;
  bool inside;
};

class BaseFirstRegion : public ::testing::TestWithParam<RegionCase> {};

TEST_P(BaseFirstRegion, NoseFirstLimitAboveTheTrueLimitOnlyInside) {
  const RegionCase& c = GetParam();
  RunState s = StateFor({.D = 1.0f, .WT = 0.5f, .T = c.T, .OB = c.OB});
  // NoseFirstLimit reads the table factor and column position this call leaves in the state, so it
  // has to run first.
  ObliquityFactor(s);
  // TNRAW and TN differ on purpose: outside the region the raw limit must come back as 800.4, not
  // as the rounded 800.
  s.TNRAW = 800.4f;
  s.TN = 800.0f;
  NoseFirstLimit(s);
  if (c.inside) {
    EXPECT_GT(s.NFRAW, s.TNRAW);
    EXPECT_EQ(s.NF, RoundPlaces(s.NFRAW, 0));
  } else {
    EXPECT_EQ(s.NFRAW, 800.4f);
    EXPECT_EQ(s.NF, 800.0f);
  }
}

// The obliquity bound depends on the plate: 65.5 degrees is enough at T/D 0.15, while 66 is not at
// 0.1 or 0.08.
INSTANTIATE_TEST_SUITE_P(Bounds, BaseFirstRegion,
                         ::testing::Values(RegionCase{0.175f, 70.0f, true},
                                           RegionCase{0.25f, 70.0f, false},  // T/D 0.25 is outside
                                           RegionCase{0.15f, 65.0f, false},  // 65 degrees is outside
                                           RegionCase{0.15f, 65.5f, true},
                                           RegionCase{0.08f, 66.0f, false},  // needs above 67.5
                                           RegionCase{0.08f, 68.0f, true},
                                           RegionCase{0.1f, 67.5f, false},   // 0.1 takes the 67.5 rule
                                           RegionCase{0.1f, 66.0f, false},
                                           RegionCase{0.1f, 68.0f, true},
                                           RegionCase{0.01f, 79.9999f, true}));

// Earlier tests win over later ones. The first two rows have a band and a velocity below NF, yet
// 45 degrees or a user NBL settles them as NOSE_ONLY. In the third, equal TN and NF mean no band,
// although 900 is below both. A velocity equal to NF counts as above it.
TEST(BaseFirstState, TestsInOrder) {
  struct {
    float OB, USERNBL, TN, NF, VINT;
    BaseFirst state;
  } cases[] = {
      {45.0f, 0.0f, 1000.0f, 1050.0f, 1000.0f, BaseFirst::NOSE_ONLY},
      {70.0f, 1200.0f, 1000.0f, 1050.0f, 1000.0f, BaseFirst::NOSE_ONLY},
      {45.001f, 0.0f, 1000.0f, 1000.0f, 900.0f, BaseFirst::NO_BAND},
      {70.0f, 0.0f, 1000.0f, 1050.0f, 1050.0f, BaseFirst::AT_OR_ABOVE_NF},
      {70.0f, 0.0f, 1000.0f, 1050.0f, 1049.0f, BaseFirst::BELOW_NF},
      {70.0f, 0.0f, 1000.0f, 1050.0f, 900.0f, BaseFirst::BELOW_NF},  // below TN as well
  };
  for (const auto& c : cases) {
    RunState s;
    s.OB = c.OB;
    s.USERNBL = c.USERNBL;
    s.TN = c.TN;
    s.NF = c.NF;
    s.VINT = c.VINT;
    BaseFirstState(s);
    EXPECT_EQ(s.BFSTATE, c.state) << "OB " << c.OB << " VINT " << c.VINT;
  }
}

// The hole is a plain 3 by 3 inch cylinder, about 21.2 cubic inches, not lengthened by the
// obliquity. 15 lb at 1500 ft/sec carry about 524,300 ft-lb, which gives the expected density.
// KEDN is a quarter of it, the square of the cosine of 60 degrees.
TEST(KeDensity, EnergyOverTheHoleVolume) {
  RunState s = StateFor({.OB = 60.0f});
  s.TNRAW = 1500.0f;
  KeDensity(s);
  EXPECT_NEAR(s.KED, 24724.25f, 0.005f);
  EXPECT_EQ(RoundPlaces(s.KED, 0), 24724.0f);
  EXPECT_NEAR(s.KEDN, 24724.25f * 0.25f, 0.005f);
}

// Both ratios are rounded to four places: 1500 / 1583 = 0.94757 and 1662 / 1583 = 1.04991.
TEST(OutcomeRatios, FromTheWholeNumbers) {
  RunState s;
  s.VINT = 1500.0f;
  s.TN = 1583.0f;
  s.NF = 1662.0f;
  s.BFSTATE = BaseFirst::BELOW_NF;
  OutcomeRatios(s);
  EXPECT_EQ(s.VTN, 0.9476f);
  EXPECT_EQ(s.NFTN, 1.0499f);
}

TEST(EnergyLimit, EnergyFactorFallsWithObliquity) {
  struct {
    float OB;
    float EF;
    float ENBL;
    float ENTN;
  } cases[] = {{45.0f, 1.0f, 1000.0f, 1.0f},
               {50.0f, 0.99352f, 994.0f, 0.994f},
               {60.0f, 0.93657f, 937.0f, 0.937f},
               {70.0f, 0.80975f, 810.0f, 0.81f},
               {80.0f, 0.58971f, 590.0f, 0.59f}};
  for (const auto& c : cases) {
    RunState s = StateFor({.OB = c.OB});
    s.OB = c.OB;  // 80 itself, past the entry's 79.9999
    // StateFor derived its angle quantities from the clamped obliquity, so they must be worked out
    // again after OB is overwritten.
    ObliquityAndExactPlate(s);
    s.TNRAW = 1000.0f;
    s.TN = 1000.0f;
    EnergyLimit(s);
    EXPECT_NEAR(s.ENBLRAW, 1000.0f * c.EF, 0.006f) << "OB " << c.OB;
    EXPECT_EQ(s.ENBL, c.ENBL) << "OB " << c.OB;
    EXPECT_EQ(s.ENTN, c.ENTN) << "OB " << c.OB;
    // VREF takes the unrounded energy limit, not ENBL, so it can lie a fraction above a
    // whole-number striking velocity.
    EXPECT_EQ(s.VREF, s.ENBLRAW);
  }
  // The factor must join 1 without a jump where the reduction sets in.
  RunState s = StateFor({.OB = 45.001f});
  s.TNRAW = 1000.0f;
  s.TN = 1000.0f;
  EnergyLimit(s);
  // Just past 45 degrees the factor is 1 less about 2.5e-10: 1 in single precision.
  EXPECT_LE(s.ENBLRAW, 1000.0f);
  EXPECT_GT(s.ENBLRAW, 999.99f);
  EXPECT_EQ(s.ENBL, 1000.0f);
}

// One shot per row: obliquity, striking velocity and reference limit, then deflection, exit angle
// and remaining velocity, unrounded and rounded. Deflection and exit angle add up to the
// obliquity.
struct ExitCase {
  float OB, V, VREF;
  float DEF, EX, VR;   // unrounded, where known
  float tolerance;     // of the unrounded values
  float def1, ex1, vr0;  // as printed
};

class ExitAndRemaining : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitAndRemaining, FromStrikingVelocityAndLimit) {
  const ExitCase& c = GetParam();
  RunState s = StateFor({.OB = c.OB});
  s.V = c.V;
  s.VREF = c.VREF;
  // With no weight lost, the remaining velocity is the root of V squared less VREF squared, times
  // the cosine of the deflection. For 2000 against 1500 at 30 degrees that is 1322.876 x cos
  // 8.5249 = 1308.26.
  s.PENWT = s.WT;
  // The angles come first because the remaining velocity depends on DEF.
  ExitAngles(s);
  RemainingVelocity(s);
  EXPECT_NEAR(s.DEF, c.DEF, c.tolerance);
  EXPECT_NEAR(s.EX, c.EX, c.tolerance);
  // Velocities are in the thousands while the angles are tens of degrees, so their tolerance is a
  // hundred times wider.
  EXPECT_NEAR(s.VR, c.VR, c.tolerance * 100.0f);
  EXPECT_EQ(RoundPlaces(s.DEF, 1), c.def1);
  EXPECT_EQ(RoundPlaces(s.EX, 1), c.ex1);
  EXPECT_EQ(RoundPlaces(s.VR, 0), c.vr0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitAndRemaining,
    ::testing::Values(ExitCase{30.0f, 2000.0f, 1500.0f, 8.5249f, 21.4751f, 1308.26f, 1e-4f, 8.5f, 21.5f, 1308.0f},
                      ExitCase{60.0f, 1500.0f, 1000.0f, 6.37f, 53.63f, 1111.13f, 1e-2f, 6.4f, 53.6f, 1111.0f},
                      // At the limit: the whole obliquity up to 45 degrees, 90 - OB above.
                      ExitCase{70.0f, 1000.0f, 1000.0f, 20.0f, 50.0f, 0.0f, 1e-4f, 20.0f, 50.0f, 0.0f},
                      ExitCase{30.0f, 1500.0f, 1500.0f, 30.0f, 0.0f, 0.0f, 1e-4f, 30.0f, 0.0f, 0.0f},
                      // Normal impact: no deflection, only the energy balance.
                      ExitCase{0.0f, 2000.0f, 1500.0f, 0.0f, 0.0f, 1322.876f, 1e-4f, 0.0f, 0.0f, 1323.0f},
                      ExitCase{0.005f, 2000.0f, 1500.0f, 0.005f, 0.0f, 1322.876f, 1e-4f, 0.0f, 0.0f, 1323.0f},
                      // A fraction below the limit: raised to it, nothing remains.
                      ExitCase{30.0f, 1583.0f, 1583.3f, 30.0f, 0.0f, 0.0f, 1e-4f, 30.0f, 0.0f, 0.0f}));

// At normal impact the deflection plays no part, which isolates the weight ratio: 1,750,000 x 12 /
// 15 gives about 1183 ft/sec, against 1323 for the full weight.
TEST(RemainingVelocity, OnlyThePenetratorKeepsTheExcessEnergy) {
  RunState s = StateFor({});
  s.V = 2000.0f;
  s.VREF = 1500.0f;
  s.PENWT = 12.0f;
  ExitAngles(s);
  RemainingVelocity(s);
  EXPECT_NEAR(s.VR, std::sqrt(1750000.0 * 12.0 / 15.0), 0.01);
}

// Without the adjustment V squared less VREF squared would be about -950, and its root not a
// number. VREF itself is changed in the state, so code that reads it afterwards sees 1583, not
// 1583.3.
TEST(RemainingVelocity, LowersTheLimitToTheStrikingVelocity) {
  RunState s = StateFor({.OB = 30.0f});
  s.V = 1583.0f;
  s.VREF = 1583.3f;
  s.PENWT = s.WT;
  ExitAngles(s);
  RemainingVelocity(s);
  EXPECT_EQ(s.VREF, 1583.0f);
  EXPECT_EQ(s.VR, 0.0f);
}

}  // namespace
}  // namespace nbl

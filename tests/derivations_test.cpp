// Quantities the dialogue derives: shatter plate at the obliquity, the cap
// edge minimum plate, the plate clamp and the start-up and cap-reset values.
#include <cmath>

#include <gtest/gtest.h>

#include "input/derivations.h"
#include "model/elementary.h"

using namespace nbl::state;
using namespace nbl::model;
using namespace nbl::input;

namespace nbl {
namespace {

// One row holds the obliquity in degrees, the shatter thickness at normal and the thickness
// expected at that obliquity, both in calibers.
struct ShatterCase {
  float ob;
  float shatnorm;
  float shatob;
};

class ShatterTest : public testing::TestWithParam<ShatterCase> {};

TEST_P(ShatterTest, ScalesCap1CurveToTheThicknessAtNormal) {
  RunState s;
  LoadStartUpValues(s);
  s.OB = GetParam().ob;
  s.SHATNORM = GetParam().shatnorm;
  ShatterThicknessAtObliquity(s);
  EXPECT_EQ(s.SHATOB, GetParam().shatob) << "OB " << s.OB << " normal " << s.SHATNORM;
}

INSTANTIATE_TEST_SUITE_P(
    Obliquities, ShatterTest,
    testing::Values(ShatterCase{0.0f, 0.66f, 0.66f}, ShatterCase{0.0f, 0.528f, 0.528f},
                    ShatterCase{45.0f, 0.66f, 0.48f}, ShatterCase{45.0f, 0.528f, 0.384f},
                    ShatterCase{55.0f, 0.66f, 0.44f}, ShatterCase{56.0f, 0.66f, 0.438f},
                    ShatterCase{56.0f, 0.528f, 0.35f}, ShatterCase{65.0f, 0.66f, 0.42f},
                    ShatterCase{70.0f, 0.66f, 0.42f}, ShatterCase{70.0f, 0.528f, 0.336f},
                    ShatterCase{79.9999f, 0.33f, 0.21f}));

struct EdgeCase {
  float ob;
  float pe;
  float edgemint;
};

class EdgeMinimumTest : public testing::TestWithParam<EdgeCase> {};

// Elongation scales the table by PE / 25: 0.5 at 50 degrees becomes 0.2 for a PE of 10. Between
// entries the value is linear, so 52.5 degrees lies midway between 0.5 and 0.35, at 0.425.
TEST_P(EdgeMinimumTest, InterpolatesTheTableScaledByElongation) {
  RunState s;
  LoadStartUpValues(s);
  s.OB = GetParam().ob;
  s.PE = GetParam().pe;
  // A multiplier of 1 leaves the table value unscaled.
  s.EDGEMULT = 1.0f;
  EdgeEffectOccurs(s);
  EXPECT_NEAR(s.EDGEMINT, GetParam().edgemint, 1e-6f) << "OB " << s.OB;
}

INSTANTIATE_TEST_SUITE_P(
    Brackets, EdgeMinimumTest,
    testing::Values(EdgeCase{50.0f, 25.0f, 0.5f}, EdgeCase{52.5f, 25.0f, 0.425f},
                    EdgeCase{55.0f, 25.0f, 0.35f}, EdgeCase{60.0f, 25.0f, 0.25f},
                    EdgeCase{62.5f, 25.0f, 0.2175f}, EdgeCase{70.0f, 25.0f, 0.15f},
                    EdgeCase{77.5f, 25.0f, 0.1155f}, EdgeCase{79.9999f, 25.0f, 0.106f},
                    EdgeCase{50.0f, 10.0f, 0.2f}, EdgeCase{62.5f, 10.0f, 0.087f}));

// At 60 degrees the minimum is 0.25, and a plate of exactly that thickness counts. The second call
// also shows that EDGEON is cleared again, not just set. With the multiplier at 0.5 the minimum
// falls to 0.125, which 0.249 exceeds.
TEST(EdgeEffect, OccursOnlyOnPlatesAtLeastTheMinimum) {
  RunState s;
  LoadStartUpValues(s);
  s.OB = 60.0f;
  s.TD = 0.25f;
  EdgeEffectOccurs(s);
  EXPECT_EQ(s.EDGEON, 1.0f);
  s.TD = 0.249f;
  EdgeEffectOccurs(s);
  EXPECT_EQ(s.EDGEON, 0.0f);
  s.EDGEMULT = 0.5f;  // a sharper edge needs half the plate
  EdgeEffectOccurs(s);
  EXPECT_EQ(s.EDGEON, 1.0f);
}

// The fields are first moved off their defaults, so one that the reset misses shows up.
TEST(CapReset, RestoresEveryCapFieldButTheIntactFlag) {
  RunState s;
  LoadStartUpValues(s);
  s.CAPPCT = 20.0f;
  s.CAPNO = 2.0f;
  s.CAPBASEPCT = 13.9f;
  s.SOFTCAP = 1.0f;
  s.CAPMULT = 0.5f;
  s.DECAPT = 0.2f;
  s.DECAPPED = 1.0f;
  s.CAPSHAT = 1.0f;
  s.SHATMULT = 3.0f;
  s.SHATNORM = 0.3f;
  s.SHATOB = 0.3f;
  s.INTACTCAP = 1.0f;
  s.INTMULT = 2.0f;
  s.EDGEDROP = -30.0f;
  s.EDGEMULT = 2.0f;
  s.EDGEON = 1.0f;
  s.EDGEDROPUSED = -30.0f;
  CapReset(s);
  RunState expected;
  LoadStartUpValues(expected);
  EXPECT_EQ(s.CAPPCT, expected.CAPPCT);
  EXPECT_EQ(s.CAPNO, expected.CAPNO);
  // Given as a literal, like the other fields whose reset value is not taken from the start-up
  // state.
  EXPECT_EQ(s.CAPBASEPCT, 20.0f);
  EXPECT_EQ(s.SOFTCAP, expected.SOFTCAP);
  EXPECT_EQ(s.CAPMULT, expected.CAPMULT);
  EXPECT_EQ(s.DECAPT, expected.DECAPT);
  EXPECT_EQ(s.DECAPPED, 0.0f);
  EXPECT_EQ(s.CAPSHAT, 0.0f);
  EXPECT_EQ(s.SHATMULT, expected.SHATMULT);
  EXPECT_EQ(s.SHATNORM, expected.SHATNORM);
  EXPECT_EQ(s.SHATOB, 0.0f);
  EXPECT_EQ(s.INTMULT, expected.INTMULT);
  EXPECT_EQ(s.EDGEALLOW, 1.0f) << "1 after a reset, though 0 at start-up";
  EXPECT_EQ(expected.EDGEALLOW, 0.0f);
  EXPECT_EQ(s.EDGEDROP, -12.0f);
  EXPECT_EQ(s.EDGEMULT, 1.0f);
  EXPECT_EQ(s.EDGEON, 0.0f);
  EXPECT_EQ(s.EDGEDROPUSED, 0.0f);
  EXPECT_EQ(s.INTACTCAP, 1.0f);
}

// With D 3, T 3 and WT 15, TD is 3 / 3 and WD3 is 15 / 3^3. SCALE is exactly 1 because the
// logarithm of D / 3 is 0.
TEST(DerivedQuantities, BaselineShot) {
  RunState s;
  LoadStartUpValues(s);
  PlateCalibers(s);
  WeightAndScale(s);
  ObliquityAndExactPlate(s);
  EXPECT_EQ(s.TD, 1.0f);
  EXPECT_EQ(s.TDEXACT, 1.0f);
  EXPECT_EQ(s.WD3, 15.0f / 27.0f);
  EXPECT_EQ(s.SCALE, 1.0f);
  EXPECT_EQ(s.COSOB, 1.0f);
  s.OB = 60.0f;
  ObliquityAndExactPlate(s);
  // Sixty degrees in radians is not exact in single precision, hence a tolerance here.
  EXPECT_NEAR(s.COSOB, 0.5f, 1e-7f);
  EXPECT_EQ(s.COS2OB, s.COSOB * s.COSOB);
}

// Exact equality needs the same single precision steps as the code under test; a double 0.04 could
// change the last bit.
TEST(DerivedQuantities, ScaleUsesSingleConstants) {
  RunState s;
  LoadStartUpValues(s);
  s.D = 16.0f;
  WeightAndScale(s);
  const float d3 = 16.0f / 3.0f;
  EXPECT_EQ(s.SCALE, std::sqrt(1.0f - 0.04f * Log(d3)));
  EXPECT_NEAR(s.SCALE, 0.96594, 1e-5);  // sqrt(1 - 0.04 ln 5.333)
}

}  // namespace
}  // namespace nbl

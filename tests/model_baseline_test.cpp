// The bare-nosed M79 limit: obliquity factor, range lookup with its sine
// correction, and the limit with its elongation scaling.
#include <gtest/gtest.h>

#include <cmath>

#include "model/model.h"
#include "model/tables.h"
#include "model_fixture.h"

using namespace nbl::state;
using namespace nbl::model;

namespace nbl {
namespace {

using testing::Shot;
using testing::StateFor;

TEST(BaselineLimit, TheBaselineShot) {
  RunState s = StateFor({});
  BaselineLimit(s);
  EXPECT_EQ(s.M79RANGE, 7);
  EXPECT_EQ(s.SINFAC, 1.0f);
  EXPECT_EQ(s.OBFAC, 1.0f);
  EXPECT_EQ(s.SCALE, 1.0f);
  EXPECT_EQ(s.ACOEF, 1179.9418f);
  EXPECT_EQ(s.BEXP, 0.619609f);
  // 1179.9418 / SQRT(15/27) = 1583.058 in exact arithmetic.
  EXPECT_NEAR(s.M79NBL, 1583.058f, 0.002f);
}

struct RangeCase {
  float T;
  float D;
  int range;
};

// A T/D equal to a breakpoint belongs to the lower range.
class M79Range : public ::testing::TestWithParam<RangeCase> {};

TEST_P(M79Range, FirstRangeWhoseBoundIsAtOrAboveTheThickness) {
  const RangeCase& c = GetParam();
  RunState s = StateFor({.D = c.D, .T = c.T});
  M79RangeLookup(s);
  EXPECT_EQ(s.M79RANGE, c.range) << "T/D " << s.TDEXACT;
  EXPECT_EQ(s.ACOEF, Tables().M79A[c.range]);
  EXPECT_EQ(s.BEXP, Tables().M79B[c.range]);
}

INSTANTIATE_TEST_SUITE_P(Breakpoints, M79Range,
                         ::testing::Values(RangeCase{0.001f, 1.0f, 1},   // thinnest plate
                                           RangeCase{0.05f, 1.0f, 2},    // exactly 0.05
                                           RangeCase{0.051f, 1.0f, 3},
                                           RangeCase{0.1f, 1.0f, 4},     // exactly 0.1
                                           RangeCase{0.4f, 1.0f, 6},
                                           RangeCase{3.0f, 3.0f, 7},     // exactly 1
                                           RangeCase{1.001f, 1.0f, 8},
                                           RangeCase{6.0f, 3.0f, 8},     // exactly 2
                                           RangeCase{9.0f, 3.0f, 9},     // exactly 3
                                           RangeCase{12.0f, 3.0f, 10},   // exactly 4
                                           RangeCase{17.99997f, 3.0f, 11}));  // 5.99999 calibers

TEST(M79Range, SineCorrectionOfRange2) {
  // T/D 0.03: SINFAC = 1 - 0.02 SIN(4682.622 x 0.03 - 54.13111 degrees), just above 0.98.
  RunState s = StateFor({.T = 0.09f});
  M79RangeLookup(s);
  EXPECT_EQ(s.M79RANGE, 2);
  EXPECT_NEAR(s.SINFAC, 1.0 - 0.02 * std::sin((4682.622 * 0.03 - 54.13111) * M_PI / 180.0), 1e-6);
  EXPECT_GT(s.SINFAC, 0.98f);
}

TEST(M79Range, SineCorrectionOfRange3AtMidRange) {
  // T/D 0.0625: the argument is 90 degrees, so the full -1 %.
  RunState s = StateFor({.D = 1.0f, .T = 0.0625f});
  M79RangeLookup(s);
  EXPECT_EQ(s.M79RANGE, 3);
  EXPECT_NEAR(s.SINFAC, 0.99f, 1e-6f);
}

TEST(M79Range, SineCorrectionOfRange6IsAnIncrease) {
  // T/D 0.36711 puts the argument of range 6 at 90 degrees: +2 %.
  RunState s = StateFor({.D = 1.0f, .T = 0.36711f});
  M79RangeLookup(s);
  EXPECT_EQ(s.M79RANGE, 6);
  EXPECT_NEAR(s.SINFAC, 1.02f, 1e-6f);
}

TEST(M79Range, NoSineCorrectionOutsideRanges2_3And6) {
  for (float t : {0.01f, 0.09f, 0.2f, 0.5f, 1.5f, 5.0f}) {
    RunState s = StateFor({.D = 1.0f, .T = t});
    M79RangeLookup(s);
    EXPECT_EQ(s.SINFAC, 1.0f) << "T/D " << t;
  }
}

TEST(ObliquityFactor, ObliquityAloneBelow45Degrees) {
  // OB 30 reads OBFAC1[12] whatever the plate.
  for (float t : {0.3f, 3.0f, 12.0f}) {
    RunState s = StateFor({.T = t, .OB = 30.0f});
    s.OTDI = -7;
    s.OTDF = -7.0f;
    ObliquityFactor(s);
    EXPECT_EQ(s.OBTABV, 0.925f);
    EXPECT_FLOAT_EQ(s.OBFAC, 0.925f / std::cos(0.5235988f));
    // The T/D cell is left as an earlier run left it.
    EXPECT_EQ(s.OTDI, -7);
    EXPECT_EQ(s.OTDF, -7.0f);
  }
  // Between two steps: OB 31.25 lies half way from 30 to 32.5.
  RunState s = StateFor({.OB = 31.25f});
  ObliquityFactor(s);
  EXPECT_FLOAT_EQ(s.OBTABV, (0.925f + 0.912f) / 2.0f);
}

TEST(ObliquityFactor, Exactly45DegreesTakesTheTwoDimensionalPath) {
  struct {
    float T;
    int cell;
  } cases[] = {{0.2f, 1}, {1.6f, 10}, {3.0f, 17}};
  for (const auto& c : cases) {
    RunState s = StateFor({.T = c.T, .OB = 45.0f});
    ObliquityFactor(s);
    EXPECT_EQ(s.OBTABV, 0.885f) << "T " << c.T;
    EXPECT_EQ(s.OTDI, c.cell) << "T " << c.T;
  }
}

TEST(ObliquityFactor, SixtyDegreesOnATenthCaliber) {
  RunState s = StateFor({.D = 1.0f, .T = 0.1f, .OB = 60.0f});
  ObliquityFactor(s);
  EXPECT_EQ(s.OTDI, 2);
  EXPECT_EQ(s.OTDF, 0.0f);
  EXPECT_EQ(s.OBTABV, 1.178f);
  EXPECT_NEAR(s.OBFAC, 2.356f, 2e-6f);
}

TEST(ObliquityFactor, InterpolatesAlongThicknessAndObliquity) {
  // OB 68.75 (K 9, FK 0.5) on T/D 0.175 (cell 3, fraction 0.5): the mean of
  // the four corners 1.13, 1.098 (67.5 deg) and 1.109, 1.075 (70 deg).
  RunState s = StateFor({.D = 4.0f, .T = 0.7f, .OB = 68.75f});
  ObliquityFactor(s);
  EXPECT_EQ(s.OTDI, 3);
  EXPECT_NEAR(s.OTDF, 0.5f, 1e-5f);
  EXPECT_NEAR(s.OBTABV, (1.13f + 1.098f + 1.109f + 1.075f) / 4.0f, 1e-5f);
}

TEST(ObliquityFactor, PlatesOf0Point9CaliberOrMoreReadThe0Point9Column) {
  for (float t : {2.7f, 4.5f, 15.0f}) {
    RunState s = StateFor({.T = t, .OB = 70.0f});
    ObliquityFactor(s);
    EXPECT_EQ(s.OTDI, 17);
    EXPECT_EQ(s.OTDF, 1.0f);
    EXPECT_FLOAT_EQ(s.OBTABV, 1.349f) << "T " << t;
  }
  // Just below 0.9 the 0.85..0.9 cell is interpolated.
  RunState s = StateFor({.T = 2.649f, .OB = 70.0f});
  ObliquityFactor(s);
  EXPECT_EQ(s.OTDI, 17);
  EXPECT_LT(s.OTDF, 1.0f);
  EXPECT_GT(s.OBTABV, 1.344f);
  EXPECT_LT(s.OBTABV, 1.349f);
}

TEST(BaselineLimit, PlateQualityEntersThePowerLawOnly) {
  RunState plain = StateFor({});
  RunState better = StateFor({.PQF = 1.2f});
  BaselineLimit(plain);
  BaselineLimit(better);
  EXPECT_EQ(better.M79RANGE, 7);
  EXPECT_EQ(better.OBFAC, plain.OBFAC);
  EXPECT_NEAR(better.M79NBL / plain.M79NBL, std::pow(1.2, 0.619609), 1e-6);
}

struct ElongationCase {
  float PE;
  float D;
  double factor;  // against the same shot of 25 % elongation
};

class Elongation : public ::testing::TestWithParam<ElongationCase> {};

TEST_P(Elongation, ScalesOnlyBelow25PercentAndAbove8Inches) {
  const ElongationCase& c = GetParam();
  // One caliber of plate, 0.5 lb per cubic inch of caliber.
  RunState tested = StateFor({.D = c.D, .WT = 0.5f * c.D * c.D * c.D, .T = c.D, .PE = c.PE});
  RunState reference = StateFor({.D = c.D, .WT = 0.5f * c.D * c.D * c.D, .T = c.D});
  BaselineLimit(tested);
  BaselineLimit(reference);
  EXPECT_NEAR(tested.M79NBL / reference.M79NBL, c.factor, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, Elongation,
                         ::testing::Values(ElongationCase{20.0f, 16.0f, std::sqrt(0.8)},
                                           ElongationCase{20.0f, 12.0f, 1.0 - (1.0 - std::sqrt(0.8)) / 2.0},
                                           ElongationCase{20.0f, 8.0f, 1.0},
                                           ElongationCase{25.0f, 16.0f, 1.0},
                                           ElongationCase{10.0f, 3.0f, 1.0}));

}  // namespace
}  // namespace nbl

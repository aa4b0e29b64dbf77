// The drag functions and atmospheres as data: the lookups between their
// points, their names, and spot checks of the figures against the published
// tables they were carried from.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "trajectory/atmosphere.h"
#include "trajectory/drag.h"

namespace nbl::trajectory {
namespace {

// Looks up one figure with a new curve, so no earlier lookup can influence it. It is meant for
// Mach numbers up to the last point, and a higher one fails the test. ASSERT macros cannot be used
// here, as they return without a value.
double Kd(DragFunction f, double mach) {
  DragCurve curve(f);
  bool above = false;
  const double kd = curve.At(mach, above);
  EXPECT_FALSE(above) << NameOf(f) << " at Mach " << mach;
  return kd;
}

// Figures read off the published listing: first and last points, a point in
// the middle, the point count.
struct Listing {
  // The middle point is any point inside the table, not the one at half the count.
  DragFunction f;
  std::size_t points;
  DragPoint first, middle, last;
};

TEST(DragFunctions, CarryThePublishedPoints) {
  const Listing listings[] = {
      {DragFunction::KD1, 48, {0.5, 0.0795}, {1.4, 0.2605}, {3.2, 0.2}},
      {DragFunction::KD2, 53, {0.0, 0.09}, {1.15, 0.161}, {4.4, 0.0685}},
      {DragFunction::KD6, 40, {0.1, 0.098}, {1.2, 0.175}, {2.7, 0.104}},
      {DragFunction::KD7, 24, {0.5, 0.046}, {0.94, 0.0675}, {4.5, 0.0603}},
      {DragFunction::KD8, 47, {0.3, 0.0825}, {1.1, 0.175}, {4.4, 0.0735}},
      {DragFunction::F1938, 35, {0.5, 0.052}, {1.4, 0.138074}, {3.5, 0.0865}},
      {DragFunction::F1940, 35, {0.5, 0.085}, {1.1, 0.182}, {3.5, 0.0865}},
  };
  for (const Listing& l : listings) {
    const auto points = DragPoints(l.f);
    // Must stop the test on a mismatch, because front() and back() are undefined for an empty
    // table.
    ASSERT_EQ(points.size(), l.points) << NameOf(l.f);
    // Figures are compared exactly: they are table entries, not results of a calculation, so no
    // rounding is allowed for.
    EXPECT_EQ(points.front().mach, l.first.mach) << NameOf(l.f);
    EXPECT_EQ(points.front().kd, l.first.kd) << NameOf(l.f);
    EXPECT_EQ(points.back().mach, l.last.mach) << NameOf(l.f);
    EXPECT_EQ(points.back().kd, l.last.kd) << NameOf(l.f);
    // The tests below take LastMach() as the upper end of a curve, so it has to agree with the
    // table's last point.
    EXPECT_EQ(LastMach(l.f), l.last.mach) << NameOf(l.f);
    bool found = false;
    // Mach number and coefficient must match in the same point. Finding them in two different
    // points is not enough.
    for (const DragPoint& p : points) found = found || (p.mach == l.middle.mach && p.kd == l.middle.kd);
    EXPECT_TRUE(found) << NameOf(l.f) << " has no point " << l.middle.mach << ", " << l.middle.kd;
  }
}

// The lookup walks the points in order: they must rise.
TEST(DragFunctions, MachNumbersRise) {
  // Strictly rising also rules out two points at the same Mach number, which would leave an
  // interval of no width to interpolate across.
  for (const DragFunction f : DragFunctions()) {
    const auto points = DragPoints(f);
    for (std::size_t k = 1; k < points.size(); ++k)
      EXPECT_LT(points[k - 1].mach, points[k].mach) << NameOf(f) << " point " << k;
  }
}

// The expected values are worked out by hand from neighbouring points. For KD8, Mach 0.975 lies
// halfway between 0.094 and 0.14, giving 0.117. Mach 3.0 lies 0.2 into an interval 0.45 wide,
// giving 0.103 - 0.013 * 0.2 / 0.45, about 0.0972.
TEST(DragCurve, LinearBetweenPointsAndTheFirstValueBelowThem) {
  struct Case {
    DragFunction f;
    double mach, kd;
  } cases[] = {
      {DragFunction::KD8, 0.0, 0.0825},              // below the first point
      {DragFunction::KD8, 0.3, 0.0825},              // on it
      {DragFunction::KD8, 0.975, (0.094 + 0.14) / 2},  // halfway
      {DragFunction::KD8, 1.0, 0.14},
      {DragFunction::KD8, 3.0, 0.103 + (0.090 - 0.103) * 0.2 / 0.45},  // a wide interval
      {DragFunction::KD8, 4.4, 0.0735},              // the last point
      {DragFunction::KD2, 0.05, (0.09 + 0.089) / 2},
      {DragFunction::KD7, 0.809, 0.0482},
      {DragFunction::KD6, 0.05, 0.098},
  };
  for (const Case& c : cases) EXPECT_NEAR(Kd(c.f, c.mach), c.kd, 1e-15) << NameOf(c.f) << " at " << c.mach;
}

// A curve is used along a path, its Mach number moving either way: the
// lookup from the last interval agrees with a fresh one everywhere.
TEST(DragCurve, SameFiguresWhicheverWayTheMachNumberMoves) {
  for (const DragFunction f : DragFunctions()) {
    // Kept through both passes, so the way down begins from the interval where the way up ended.
    DragCurve walking(f);
    const double last = LastMach(f);
    for (int pass = 0; pass < 2; ++pass) {
      for (int k = 0; k <= 400; ++k) {
        // Goes from 0 to the last point in 400 equal steps, then back. For KD8 that is a step of
        // 0.011, and the steps below Mach 0.3 also cover the range before the first point.
        const double mach = (pass == 0 ? k : 400 - k) * last / 400;
        bool above = false;
        // Equality is exact: the interval remembered from the last call may save searching but
        // must not alter a single bit of the result.
        EXPECT_EQ(walking.At(mach, above), Kd(f, mach)) << NameOf(f) << " at " << mach;
        EXPECT_FALSE(above);
      }
    }
  }
}

TEST(DragCurve, AboveTheLastPointIsFlagged) {
  for (const DragFunction f : DragFunctions()) {
    DragCurve curve(f);
    bool above = false;
    // The factor is tiny but far above the rounding of a double, so the product is truly greater
    // than the last point.
    curve.At(LastMach(f) * (1 + 1e-12), above);
    EXPECT_TRUE(above) << NameOf(f);
    // Reset first, or the flag left from the lookup above would satisfy the next check by itself.
    above = false;
    // Comparisons such as mach > last are false for NaN, so the lookup has to flag it in some
    // other way.
    curve.At(NAN, above);
    EXPECT_TRUE(above) << NameOf(f) << " for no number";
  }
}

TEST(DragFunctions, NamedWithoutRegardToCase) {
  EXPECT_EQ(DragFunctionNamed("KD8"), DragFunction::KD8);
  EXPECT_EQ(DragFunctionNamed("kd8"), DragFunction::KD8);
  EXPECT_EQ(DragFunctionNamed("Kd1"), DragFunction::KD1);
  EXPECT_EQ(DragFunctionNamed("1938"), DragFunction::F1938);
  EXPECT_EQ(DragFunctionNamed("1940"), DragFunction::F1940);
  // A name must match as a whole: a missing digit, an extra one or a leading blank makes it
  // unknown.
  for (const char* unknown : {"", "KD", "KD9", "KD88", " KD8", "1939", "best"})
    EXPECT_FALSE(DragFunctionNamed(unknown).has_value()) << unknown;
  // The lists of functions and names run in parallel, and a name leads back to the function it
  // came from.
  for (std::size_t k = 0; k < kDragFunctionCount; ++k) {
    EXPECT_EQ(NameOf(DragFunctions()[k]), DragFunctionNames()[k]);
    EXPECT_EQ(DragFunctionNamed(DragFunctionNames()[k]), DragFunctions()[k]);
  }
  EXPECT_EQ(NameOf(kDefaultDrag), "KD8");
  EXPECT_EQ(DragFunctionOf("kd6").value(), DragFunction::KD6);
  const auto unknown = DragFunctionOf("KD9");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.fault().kind, FaultKind::UnknownDragFunction);
  // The fault carries the name as it was given, so a message can repeat it.
  EXPECT_EQ(unknown.fault().name, "KD9");
}

TEST(Atmospheres, NamedWithoutRegardToCase) {
  EXPECT_EQ(AtmosphereNamed("US"), Atmosphere::US);
  EXPECT_EQ(AtmosphereNamed("british"), Atmosphere::British);
  EXPECT_EQ(AtmosphereNamed("icao"), Atmosphere::ICAO);
  for (const char* unknown : {"", "UK", "ISA", "standard"}) EXPECT_FALSE(AtmosphereNamed(unknown).has_value()) << unknown;
  for (std::size_t k = 0; k < kAtmosphereCount; ++k) {
    EXPECT_EQ(NameOf(Atmospheres()[k]), AtmosphereNames()[k]);
    EXPECT_EQ(AtmosphereNamed(AtmosphereNames()[k]), Atmospheres()[k]);
  }
  EXPECT_EQ(NameOf(kDefaultAtmosphere), "US");
  EXPECT_EQ(AtmosphereOf("British").value(), Atmosphere::British);
  const auto unknown = AtmosphereOf("Mars");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.fault().kind, FaultKind::UnknownAtmosphere);
  EXPECT_EQ(unknown.fault().name, "Mars");
}

TEST(Atmospheres, DensityRatiosAsTheFormulasGiveThem) {
  // The ICAO terms scale with powers of the height: at 5000 m the four terms for 10000 m are
  // divided by 2, 4, 8 and 16. At -100 m the odd terms turn positive, so the ratio is above 1.
  struct Case {
    Atmosphere a;
    double h, ratio;
  } cases[] = {
      {Atmosphere::US, 0, 1},
      {Atmosphere::US, 10000, std::pow(10.0, -0.45)},
      {Atmosphere::US, 1234.5, std::pow(10.0, -0.000045 * 1234.5)},
      {Atmosphere::British, 0, 1},
      {Atmosphere::British, 3048, std::pow(0.1, 0.141)},
      {Atmosphere::British, 9000, std::pow(0.1, 0.141 * 9000 / 3048)},
      {Atmosphere::ICAO, 0, 1},
      {Atmosphere::ICAO, 10000, 1 - 0.969888 + 0.390849 - 0.0987941 + 0.0134279},
      {Atmosphere::ICAO, 5000, 1 - 0.484944 + 0.09771225 - 0.0123492625 + 0.00083924375},
      {Atmosphere::ICAO, -100, 1 + 9.69888e-3 + 3.90849e-5 + 9.87941e-8 + 1.34279e-10},
  };
  for (const Case& c : cases) {
    // The tolerance is relative, so thin air is checked as strictly as air near the ground.
    EXPECT_NEAR(DensityRatio(c.a, c.h), c.ratio, 1e-13 * c.ratio) << NameOf(c.a) << " at " << c.h << " m";
  }
}

// The ICAO polynomial turns negative near 24,689 m and then climbs again:
// the air above its first zero has no density, never a negative one.
TEST(Atmospheres, NoIcaoDensityAboveThePolynomialsZero) {
  EXPECT_GT(DensityRatio(Atmosphere::ICAO, 24600), 0.0);
  // Turning negative results into zero would not be enough. At 45000 m the bare polynomial is
  // positive again, about 1.05, and the density must still be zero.
  for (const double h : {24700.0, 25000.0, 30000.0, 45000.0, 1e6}) {
    EXPECT_EQ(DensityRatio(Atmosphere::ICAO, h), 0.0) << h;
  }
  // Falling all the way up to it.
  double last = 2;
  // The starting value of 2 lets the ratio of 1 at height 0 pass as a fall. The last height tried
  // is 24650 m, just short of the zero.
  for (double h = 0; h < 24688; h += 50) {
    const double d = DensityRatio(Atmosphere::ICAO, h);
    EXPECT_LT(d, last) << h;
    last = d;
  }
}

TEST(Atmospheres, SoundAndGravity) {
  // At height 0 nothing is subtracted, so the values must be exact. At 10000 m EXPECT_DOUBLE_EQ
  // leaves room for rounding.
  EXPECT_EQ(SpeedOfSound(0), 344.0);
  EXPECT_DOUBLE_EQ(SpeedOfSound(10000), 304.0);
  EXPECT_EQ(Gravity(0), 9.80665);
  EXPECT_DOUBLE_EQ(Gravity(10000), 9.80665 - 0.0307);
}

}  // namespace
}  // namespace nbl::trajectory

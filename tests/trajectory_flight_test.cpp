// The flight of a shell: against a plain integration of the same equations
// written out here, against the flight without air, at the ends of the
// elevations, with the step halved, and the faults of a gun and of a form
// factor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "trajectory/flight.h"

namespace nbl::trajectory {
namespace {

constexpr double kPi = 3.14159265358979323846;

// --- A plain integration, from the formulas as published -------------------

double ReferenceKd(DragFunction f, double mach) {
  const auto points = DragPoints(f);
  if (mach <= points.front().mach) return points.front().kd;
  const auto b = std::upper_bound(points.begin(), points.end(), mach,
                                  [](double m, const DragPoint& p) { return m < p.mach; });
  const auto a = b - 1;
  return a->kd + (b->kd - a->kd) * (mach - a->mach) / (b->mach - a->mach);
}

double ReferenceDensity(Atmosphere a, double h) {
  switch (a) {
    case Atmosphere::US: return 1.2250 * std::pow(10.0, -0.000045 * h);
    case Atmosphere::British: return 1.2250 * std::pow(0.1, 0.141 * h / 3048);
    case Atmosphere::ICAO:
      return 1.2250 * (1 - 9.69888e-5 * h + 3.90849e-9 * h * h - 9.87941e-14 * std::pow(h, 3) +
                       1.34279e-18 * std::pow(h, 4));
  }
  return 0;
}

// Classical Runge-Kutta at a millisecond, the fall point by a straight line
// between the last two steps.
Flight Reference(const Gun& g, double i, double elevation) {
  const double d = g.diameter * 0.0254, m = g.weight * 0.45359237;
  auto rate = [&](const std::array<double, 4>& s) {
    const double v = std::hypot(s[2], s[3]);
    const double h = s[1];
    const double a = i * ReferenceKd(g.drag, v / (344 - 0.004 * h)) * ReferenceDensity(g.atmosphere, h) * d * d * v * v / m;
    return std::array<double, 4>{s[2], s[3], -a * s[2] / v, -a * s[3] / v - (9.80665 - 3.07e-6 * h)};
  };
  const double v0 = g.muzzle_velocity * 0.3048, e = elevation * kPi / 180, dt = 0.001;
  std::array<double, 4> s{0, 0, v0 * std::cos(e), v0 * std::sin(e)};
  double t = 0, top = 0;
  for (long n = 0;; ++n) {
    auto along = [&](const std::array<double, 4>& k, double f) {
      std::array<double, 4> r = s;
      for (int j = 0; j < 4; ++j) r[j] += f * k[j];
      return r;
    };
    const auto k1 = rate(s), k2 = rate(along(k1, dt / 2)), k3 = rate(along(k2, dt / 2)), k4 = rate(along(k3, dt));
    std::array<double, 4> next;
    for (int j = 0; j < 4; ++j) next[j] = s[j] + dt / 6 * (k1[j] + 2 * k2[j] + 2 * k3[j] + k4[j]);
    top = std::max(top, next[1]);
    if (next[1] <= 0 && n > 0) {
      const double f = s[1] / (s[1] - next[1]);
      std::array<double, 4> at;
      for (int j = 0; j < 4; ++j) at[j] = s[j] + f * (next[j] - s[j]);
      Flight out;
      out.range = at[0] / 0.9144;
      out.time = t + f * dt;
      out.striking_velocity = std::hypot(at[2], at[3]) / 0.3048;
      out.fall = std::atan2(-at[3], at[2]) * 180 / kPi;
      out.max_height = top / 0.3048;
      return out;
    }
    s = next;
    t += dt;
  }
}

struct Case {
  const char* name;
  Gun gun;
  double form_factor, elevation;
};

const Case kCases[] = {
    {"16-inch, British air, 12.5 deg", {16, 2048, 2525, DragFunction::KD8, Atmosphere::British}, 0.95, 12.5},
    {"16-inch, British air, 45 deg", {16, 2048, 2525, DragFunction::KD8, Atmosphere::British}, 1.0, 45},
    {"16-inch, US air, KD1, 30 deg", {16, 2100, 2600, DragFunction::KD1, Atmosphere::US}, 0.61, 30},
    {"6-inch, ICAO, KD6, 20 deg", {6, 105, 2800, DragFunction::KD6, Atmosphere::ICAO}, 1.1, 20},
    {"5-inch, US air, KD2, 40 deg", {5, 55, 2600, DragFunction::KD2, Atmosphere::US}, 1.3, 40},
    {"8-inch, 1938, 5 deg", {8, 335, 2500, DragFunction::F1938, Atmosphere::US}, 1.15, 5},
    {"14-inch, 1940, 60 deg", {14, 1500, 2700, DragFunction::F1940, Atmosphere::ICAO}, 1.05, 60},
    {"3-inch, KD7, subsonic at the fall", {3, 13, 1800, DragFunction::KD7, Atmosphere::US}, 1.0, 35},
    // Flights of one step and of two.
    {"16-inch at 0.01 deg", {16, 2048, 2525, DragFunction::KD8, Atmosphere::British}, 1.0, 0.01},
    {"16-inch at 0.03 deg", {16, 2048, 2525, DragFunction::KD8, Atmosphere::British}, 1.0, 0.03},
};

TEST(Flight, AgreesWithAPlainIntegrationOfTheSameEquations) {
  for (const Case& c : kCases) {
    const auto f = Fly(c.gun, c.form_factor, c.elevation);
    ASSERT_TRUE(f.ok()) << c.name;
    const Flight r = Reference(c.gun, c.form_factor, c.elevation);
    EXPECT_NEAR(f->range, r.range, 0.01) << c.name;
    EXPECT_NEAR(f->time, r.time, 1e-4) << c.name;
    EXPECT_NEAR(f->striking_velocity, r.striking_velocity, 1e-3) << c.name;
    EXPECT_NEAR(f->fall, r.fall, 1e-4) << c.name;
    // The reference's greatest height is that of its nearest step.
    EXPECT_NEAR(f->max_height, r.max_height, 0.01) << c.name;
    EXPECT_EQ(f->elevation, c.elevation);
    EXPECT_EQ(f->form_factor, c.form_factor);
  }
}

// Figures as the front ends print them: range and greatest height whole,
// time to 0.01 s, velocity to 0.1 ft/sec, the angle of fall to 0.01 degree.
std::string Printed(const Flight& f) {
  char text[160];
  std::snprintf(text, sizeof text, "%.0f yd %.2f s %.1f ft/s %.2f deg %.0f ft", f.range, f.time,
                f.striking_velocity, f.fall, f.max_height);
  return text;
}

TEST(Flight, HalvingTheStepChangesNoPrintedFigure) {
  for (const Case& c : kCases) {
    const auto a = Fly(c.gun, c.form_factor, c.elevation, kStep);
    const auto b = Fly(c.gun, c.form_factor, c.elevation, kStep / 2);
    ASSERT_TRUE(a.ok() && b.ok()) << c.name;
    EXPECT_EQ(Printed(*a), Printed(*b)) << c.name;
    // Well inside the last printed place, not by luck of the rounding.
    EXPECT_NEAR(a->range, b->range, 0.01) << c.name;
    EXPECT_NEAR(a->striking_velocity, b->striking_velocity, 0.001) << c.name;
    EXPECT_NEAR(a->fall, b->fall, 1e-4) << c.name;
  }
}

// With next to no drag, low and slow (gravity as at the muzzle within a few
// parts in a million), the flight is the parabola of the textbook.
TEST(Flight, WithoutAirTheParabola) {
  const double g0 = 9.80665;
  for (const double elevation : {0.5, 1.0, 3.0}) {
    const Gun gun{1, 1, 800, DragFunction::KD8, Atmosphere::US};
    const auto f = Fly(gun, 1e-12, elevation);
    ASSERT_TRUE(f.ok());
    const double v = 800 * 0.3048, e = elevation * kPi / 180;
    EXPECT_NEAR(f->range, v * v * std::sin(2 * e) / g0 / 0.9144, 2e-5 * f->range) << elevation;
    EXPECT_NEAR(f->time, 2 * v * std::sin(e) / g0, 2e-5 * f->time) << elevation;
    EXPECT_NEAR(f->striking_velocity, 800, 1e-3) << elevation;
    EXPECT_NEAR(f->fall, elevation, 1e-4) << elevation;
    EXPECT_NEAR(f->max_height, std::pow(v * std::sin(e), 2) / (2 * g0) / 0.3048, 1e-4 * f->max_height) << elevation;
  }
}

TEST(Flight, AtTheEndsOfTheElevations) {
  const Gun gun{16, 2048, 2525, DragFunction::KD8, Atmosphere::British};
  const auto level = Fly(gun, 1.0, 0.0);
  ASSERT_TRUE(level.ok());
  EXPECT_EQ(level->range, 0.0);
  EXPECT_EQ(level->time, 0.0);
  EXPECT_EQ(level->striking_velocity, 2525.0);
  EXPECT_EQ(level->fall, 0.0);
  EXPECT_EQ(level->max_height, 0.0);

  const auto up = Fly(gun, 1.0, 90.0);
  ASSERT_TRUE(up.ok());
  EXPECT_NEAR(up->range, 0.0, 1e-6);
  EXPECT_NEAR(up->fall, 90.0, 1e-6);
  EXPECT_GT(up->max_height, 40000.0);
  EXPECT_GT(up->time, 100.0);
}

TEST(Flight, AboveTheDragTableInFlightIsAFault) {
  // At the greatest muzzle velocity KD8 covers, thin air and a falling speed
  // of sound carry the Mach number past 4.4 on the way up.
  const Gun gun{16, 2048, GreatestMuzzleVelocity(DragFunction::KD8), DragFunction::KD8, Atmosphere::US};
  const auto f = Fly(gun, 0.01, 60.0);
  ASSERT_FALSE(f.ok());
  EXPECT_EQ(f.fault().kind, FaultKind::MachAboveTable);
  EXPECT_GT(f.fault().value, 4.4);
  EXPECT_EQ(f.fault().high, 4.4);
  // A shell of the period, at a muzzle velocity of the period, stays within.
  EXPECT_TRUE(Fly({16, 2048, 3500, DragFunction::KD8, Atmosphere::US}, 1.0, 60.0).ok());
}

TEST(Gun, TheGreatestMuzzleVelocityIsTheLastMachNumberAtTheMuzzle) {
  EXPECT_NEAR(GreatestMuzzleVelocity(DragFunction::KD8), 4.4 * 344 / 0.3048, 1e-9);
  EXPECT_NEAR(GreatestMuzzleVelocity(DragFunction::KD6), 2.7 * 344 / 0.3048, 1e-9);
  EXPECT_NEAR(GreatestMuzzleVelocity(DragFunction::KD7), 4.5 * 344 / 0.3048, 1e-9);
}

TEST(Gun, Faults) {
  const Gun good{16, 2048, 2525, DragFunction::KD8, Atmosphere::US};
  EXPECT_FALSE(CheckGun(good).has_value());
  const double kd6 = GreatestMuzzleVelocity(DragFunction::KD6);
  struct Bad {
    Gun gun;
    FaultKind kind;
    double value;
  } bad[] = {
      {{0, 2048, 2525}, FaultKind::DiameterNotPositive, 0},
      {{-16, 2048, 2525}, FaultKind::DiameterNotPositive, -16},
      {{16, 0, 2525}, FaultKind::WeightNotPositive, 0},
      {{16, -1, 2525}, FaultKind::WeightNotPositive, -1},
      {{16, 2048, 0}, FaultKind::MuzzleVelocityNotPositive, 0},
      {{16, 2048, -2525}, FaultKind::MuzzleVelocityNotPositive, -2525},
      {{16, 2048, 5000}, FaultKind::MuzzleVelocityAboveTable, 5000},
      {{16, 2048, 3100, DragFunction::KD6}, FaultKind::MuzzleVelocityAboveTable, 3100},
      {{16, 2048, std::nextafter(kd6, 1e9), DragFunction::KD6}, FaultKind::MuzzleVelocityAboveTable,
       std::nextafter(kd6, 1e9)},
  };
  for (const Bad& b : bad) {
    const auto fault = CheckGun(b.gun);
    ASSERT_TRUE(fault.has_value()) << b.value;
    EXPECT_EQ(fault->kind, b.kind) << b.value;
    EXPECT_EQ(fault->value, b.value);
    if (b.kind == FaultKind::MuzzleVelocityAboveTable) {
      EXPECT_EQ(fault->high, GreatestMuzzleVelocity(b.gun.drag));
    }
  }
  // The greatest itself is covered.
  EXPECT_FALSE(CheckGun({16, 2048, kd6, DragFunction::KD6}).has_value());
  EXPECT_TRUE(CheckGun({std::nan(""), 2048, 2525}).has_value());
  EXPECT_TRUE(CheckGun({16, 2048, std::nan("")}).has_value());
}

TEST(FormFactor, OneValueOrStraightLinesBetweenFittedElevations) {
  EXPECT_EQ(FormFactor().At(30), 1.0);
  const auto constant = FormFactor::Constant(0.8);
  ASSERT_TRUE(constant.ok());
  EXPECT_TRUE(constant->constant());
  for (const double e : {0.0, 10.0, 45.0, 90.0}) EXPECT_EQ(constant->At(e), 0.8);

  const FormFactor law = FormFactor::ByElevation({{10, 0.9}, {20, 1.1}, {40, 1.0}});
  EXPECT_FALSE(law.constant());
  struct {
    double elevation, form_factor;
  } cases[] = {{0, 0.9}, {10, 0.9}, {15, 1.0}, {20, 1.1}, {25, 1.075}, {40, 1.0}, {60, 1.0}};
  for (const auto& c : cases) EXPECT_NEAR(law.At(c.elevation), c.form_factor, 1e-15) << c.elevation;
}

TEST(FormFactor, ZeroOrLessIsAFault) {
  for (const double bad : {0.0, -0.5, -0.0, std::nan(""), HUGE_VAL}) {
    const auto f = FormFactor::Constant(bad);
    ASSERT_FALSE(f.ok()) << bad;
    EXPECT_EQ(f.fault().kind, FaultKind::FormFactorNotPositive);
  }
}

}  // namespace
}  // namespace nbl::trajectory

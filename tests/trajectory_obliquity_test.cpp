// The obliquity on a belt and on a deck against a construction with vectors
// in the ship's axes, over a table of angles; the signs of inclination and
// slope; the strikes outside the model; the faults.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "trajectory/obliquity.h"

namespace nbl::trajectory {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kModel = 80.0;
double Radians(double degrees) { return degrees * kPi / 180; }

// The ship's axes: x forward, y outboard (towards the gun's side), z up.
using Vector = std::array<double, 3>;

double Dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A turn about the fore-and-aft axis carrying y towards z by `a`.
Vector TurnAboutX(const Vector& v, double a) {
  return {v[0], v[1] * std::cos(a) - v[2] * std::sin(a), v[1] * std::sin(a) + v[2] * std::cos(a)};
}

// The shell's path: from the gun, on a bearing `target_angle` from the bow on
// the outboard side, down at the angle of fall.
Vector Path(double fall, double target_angle) {
  const double f = Radians(fall), t = Radians(target_angle);
  return {-std::cos(f) * std::cos(t), -std::cos(f) * std::sin(t), -std::sin(f)};
}

// The angle between the path, reversed, and the plate's outward normal.
double Between(const Vector& path, const Vector& normal) {
  const Vector back{-path[0], -path[1], -path[2]};
  return std::acos(std::clamp(Dot(back, normal), -1.0, 1.0)) * 180 / kPi;
}

// An upright belt faces outboard; leaning its top outboard by `inclination`
// turns its up direction from z towards y, and its normal with it.
Vector BeltNormal(double inclination) {
  const double a = -Radians(inclination);
  const Vector up = TurnAboutX({0, 0, 1}, a);
  EXPECT_NEAR(up[1], std::sin(Radians(inclination)), 1e-15);  // the top is outboard for a positive one
  return TurnAboutX({0, 1, 0}, a);
}

// A flat deck faces up; sloping it down outboard by `slope` carries its
// outboard edge from y down towards -z, and its normal with it.
Vector DeckNormal(double slope) {
  const double a = -Radians(slope);
  const Vector outboard_edge = TurnAboutX({0, 1, 0}, a);
  EXPECT_NEAR(outboard_edge[2], -std::sin(Radians(slope)), 1e-15);  // lower for a positive slope
  return TurnAboutX({0, 0, 1}, a);
}

const double kFalls[] = {0, 0.5, 2.5, 10, 17.25, 33.5, 45, 56, 70, 89, 90};
const double kTargetAngles[] = {0, 5, 30, 45, 60, 75, 89, 90, 91, 120, 150, 180};
const double kInclinations[] = {-90, -45, -19, -10, -1, 0, 1, 10, 19, 30, 60, 90};

TEST(Obliquity, OnABeltAsTheVectorsGiveIt) {
  for (const double fall : kFalls) {
    for (const double target : kTargetAngles) {
      for (const double inclination : kInclinations) {
        const auto strike = OnBelt(fall, target, inclination, kModel);
        ASSERT_TRUE(strike.ok());
        const double expected = Between(Path(fall, target), BeltNormal(inclination));
        EXPECT_NEAR(strike->obliquity, expected, 1e-6) << fall << " " << target << " " << inclination;
        EXPECT_EQ(strike->outside_model, strike->obliquity > kModel);
      }
    }
  }
}

TEST(Obliquity, OnADeckAsTheVectorsGiveIt) {
  for (const double fall : kFalls) {
    for (const double target : kTargetAngles) {
      for (const double slope : kInclinations) {
        const auto strike = OnDeck(fall, target, slope, kModel);
        ASSERT_TRUE(strike.ok());
        const double expected = Between(Path(fall, target), DeckNormal(slope));
        EXPECT_NEAR(strike->obliquity, expected, 1e-6) << fall << " " << target << " " << slope;
        // A deck of slope s is a belt of inclination s - 90.
        if (slope >= 0) {
          EXPECT_NEAR(strike->obliquity, OnBelt(fall, target, slope - 90, kModel)->obliquity, 1e-6);
        }
      }
    }
  }
}

TEST(Obliquity, BeamOnAndUprightTheAngleOfFallItself) {
  for (const double fall : kFalls) {
    EXPECT_EQ(OnBelt(fall, 90, 0, kModel)->obliquity, fall);
    EXPECT_EQ(OnDeck(fall, 90, 0, kModel)->obliquity, 90 - fall);
    EXPECT_EQ(OnDeck(fall, 30, 0, kModel)->obliquity, 90 - fall);  // a flat deck has no bearing
    // Next to upright, next to the angle of fall.
    EXPECT_NEAR(OnBelt(fall, 90, 1e-9, kModel)->obliquity, fall, 1e-6);
  }
}

// Which way the signs go, in words: a belt whose top leans outboard meets a
// falling shell less squarely; a deck sloping down outboard faces the shell
// and meets it more squarely; turning the ship off the beam makes the belt
// more oblique, the same either side of the beam.
TEST(Obliquity, TheSignsOfInclinationSlopeAndTargetAngle) {
  const double fall = 20;
  EXPECT_NEAR(OnBelt(fall, 90, 10, kModel)->obliquity, 30, 1e-9);
  EXPECT_NEAR(OnBelt(fall, 90, -10, kModel)->obliquity, 10, 1e-9);
  EXPECT_NEAR(OnBelt(fall, 90, -20, kModel)->obliquity, 0, 1e-6);
  EXPECT_NEAR(OnDeck(fall, 90, 10, kModel)->obliquity, 60, 1e-9);
  EXPECT_NEAR(OnDeck(fall, 90, -10, kModel)->obliquity, 80, 1e-9);
  EXPECT_GT(OnBelt(fall, 60, 0, kModel)->obliquity, fall);
  EXPECT_NEAR(OnBelt(fall, 60, 0, kModel)->obliquity, OnBelt(fall, 120, 0, kModel)->obliquity, 1e-9);
  // cos(OB) = cos(fall) cos(30): an upright belt at 60 degrees off the bow.
  EXPECT_NEAR(OnBelt(fall, 60, 0, kModel)->obliquity,
              std::acos(std::cos(Radians(fall)) * std::cos(Radians(30))) * 180 / kPi, 1e-9);
}

TEST(Obliquity, BeyondTheModelsGreatestTheStrikeIsOutsideIt) {
  struct Case {
    Result<Strike> strike;
    bool outside;
    const char* what;
  } cases[] = {
      {OnDeck(5, 90, 0, kModel), true, "a flat deck at short range: 85 degrees, the shell glances"},
      {OnDeck(10, 90, 0, kModel), false, "a flat deck at 80 degrees: within"},
      {OnDeck(9.99, 90, 0, kModel), true, "just past 80"},
      {OnBelt(5, 8, 0, kModel), true, "a belt nearly bow on"},
      {OnBelt(45, 90, 40, kModel), true, "a steep fall on a belt leaning out"},
      {OnBelt(50, 90, 50, kModel), true, "along the face of the belt: 100 degrees"},
      {OnDeck(20, 90, -80, kModel), true, "a slope facing away: the shell meets its back"},
      {OnBelt(30, 90, 0, kModel), false, "an upright belt beam on"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.strike.ok()) << c.what;
    EXPECT_EQ(c.strike->outside_model, c.outside) << c.what << ": " << c.strike->obliquity;
  }
  EXPECT_NEAR(OnBelt(50, 90, 50, kModel)->obliquity, 100, 1e-9);
  // The limit is the front end's: the same strike within a wider one.
  EXPECT_FALSE(OnDeck(5, 90, 0, 85.5)->outside_model);
}

TEST(Obliquity, AnglesOutsideTheirRangesAreFaults) {
  struct Case {
    Result<Strike> strike;
    FaultKind kind;
    double value, low, high;
  } cases[] = {
      {OnBelt(10, -1, 0, kModel), FaultKind::TargetAngleOutOfRange, -1, 0, 180},
      {OnBelt(10, 180.5, 0, kModel), FaultKind::TargetAngleOutOfRange, 180.5, 0, 180},
      {OnBelt(10, 90, 91, kModel), FaultKind::InclinationOutOfRange, 91, -90, 90},
      {OnBelt(10, 90, -90.5, kModel), FaultKind::InclinationOutOfRange, -90.5, -90, 90},
      {OnDeck(10, 200, 0, kModel), FaultKind::TargetAngleOutOfRange, 200, 0, 180},
      {OnDeck(10, 90, 95, kModel), FaultKind::DeckSlopeOutOfRange, 95, -90, 90},
      {OnDeck(10, 90, -95, kModel), FaultKind::DeckSlopeOutOfRange, -95, -90, 90},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.strike.ok()) << c.value;
    EXPECT_EQ(c.strike.fault().kind, c.kind) << c.value;
    EXPECT_EQ(c.strike.fault().value, c.value);
    EXPECT_EQ(c.strike.fault().low, c.low);
    EXPECT_EQ(c.strike.fault().high, c.high);
  }
  EXPECT_FALSE(OnBelt(10, std::nan(""), 0, kModel).ok());
  EXPECT_FALSE(OnDeck(10, 90, std::nan(""), kModel).ok());
  // The ends themselves are legal.
  EXPECT_TRUE(OnBelt(10, 0, -90, kModel).ok());
  EXPECT_TRUE(OnBelt(10, 180, 90, kModel).ok());
  EXPECT_TRUE(OnDeck(10, 0, 90, kModel).ok());
}

}  // namespace
}  // namespace nbl::trajectory

// The obliquity on a belt and on a deck.
#include "trajectory/obliquity.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "trajectory/units.h"

namespace nbl::trajectory {

namespace {

std::optional<Fault> Outside(FaultKind kind, double value, double low, double high) {
  if (value >= low && value <= high) return std::nullopt;
  return FaultOf(kind, value, low, high);
}

Strike StrikeOf(double cosine, double model_limit) {
  Strike s;
  s.obliquity = std::acos(std::clamp(cosine, -1.0, 1.0)) / kRadiansPerDegree;
  s.outside_model = !(s.obliquity <= model_limit);
  return s;
}

}  // namespace

Result<Strike> OnBelt(double fall, double target_angle, double inclination, double model_limit) {
  if (auto f = Outside(FaultKind::TargetAngleOutOfRange, target_angle, kLeastTargetAngle, kMostTargetAngle)) return *f;
  if (auto f = Outside(FaultKind::InclinationOutOfRange, inclination, kLeastInclination, kMostInclination)) return *f;
  const double a = fall * kRadiansPerDegree;
  const double t = target_angle * kRadiansPerDegree;
  const double i = inclination * kRadiansPerDegree;
  if (target_angle == kBeamOn && inclination == 0.0) {
    // Exactly the angle of fall, with no rounding of the cosine's.
    Strike s;
    s.obliquity = fall;
    s.outside_model = !(fall <= model_limit);
    return s;
  }
  return StrikeOf(std::cos(a) * std::sin(t) * std::cos(i) - std::sin(a) * std::sin(i), model_limit);
}

Result<Strike> OnDeck(double fall, double target_angle, double slope, double model_limit) {
  if (auto f = Outside(FaultKind::TargetAngleOutOfRange, target_angle, kLeastTargetAngle, kMostTargetAngle)) return *f;
  if (auto f = Outside(FaultKind::DeckSlopeOutOfRange, slope, kLeastDeckSlope, kMostDeckSlope)) return *f;
  const double a = fall * kRadiansPerDegree;
  const double t = target_angle * kRadiansPerDegree;
  const double s = slope * kRadiansPerDegree;
  if (slope == 0.0) {
    Strike flat;
    flat.obliquity = 90.0 - fall;
    flat.outside_model = !(flat.obliquity <= model_limit);
    return flat;
  }
  return StrikeOf(std::sin(a) * std::cos(s) + std::cos(a) * std::sin(t) * std::sin(s), model_limit);
}

}  // namespace nbl::trajectory

// The obliquity on a belt and on a deck.
#include "trajectory/obliquity.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "trajectory/units.h"

namespace nbl::trajectory {

namespace {

// Turns an angle of fall and a plate's attitude into a Strike. OnBelt and OnDeck pass their angles
// through Outside and return its fault before any trigonometry; a NaN fails both comparisons there
// and is a fault too. What passes goes either straight to At or by a cosine through FromCosine,
// which ends in At, so the model's limit is applied in one place.
std::optional<Fault> Outside(FaultKind kind, double value, double low, double high) {
  if (value >= low && value <= high) return std::nullopt;
  return FaultOf(kind, value, low, high);
}

Strike At(double obliquity, double model_limit) {
  Strike s;
  s.obliquity = obliquity;
  // Negated so that a NaN obliquity counts as outside; one equal to the limit is inside.
  s.outside_model = !(obliquity <= model_limit);
  return s;
}

Strike FromCosine(double cosine, double model_limit) {
  // Rounding can carry a cosine just past 1, where acos gives NaN.
  return At(std::acos(std::clamp(cosine, -1.0, 1.0)) / kRadiansPerDegree, model_limit);
}

}  // namespace

// Upright beam on, and a flat deck, exactly: the angle of fall and its
// complement, with no rounding of a cosine's.
Result<Strike> OnBelt(double fall, double target_angle, double inclination, double model_limit) {
  if (auto f = Outside(FaultKind::TargetAngleOutOfRange, target_angle, kLeastTargetAngle, kMostTargetAngle)) return *f;
  if (auto f = Outside(FaultKind::InclinationOutOfRange, inclination, kLeastInclination, kMostInclination)) return *f;
  if (target_angle == kBeamOn && inclination == 0.0) return At(fall, model_limit);
  const double a = fall * kRadiansPerDegree;
  const double t = target_angle * kRadiansPerDegree;
  const double i = inclination * kRadiansPerDegree;
  // Beam on, fall 30 and inclination 10 give cos 40, an obliquity of 40.
  return FromCosine(std::cos(a) * std::sin(t) * std::cos(i) - std::sin(a) * std::sin(i), model_limit);
}

Result<Strike> OnDeck(double fall, double target_angle, double slope, double model_limit) {
  if (auto f = Outside(FaultKind::TargetAngleOutOfRange, target_angle, kLeastTargetAngle, kMostTargetAngle)) return *f;
  if (auto f = Outside(FaultKind::DeckSlopeOutOfRange, slope, kLeastDeckSlope, kMostDeckSlope)) return *f;
  if (slope == 0.0) return At(90.0 - fall, model_limit);
  const double a = fall * kRadiansPerDegree;
  const double t = target_angle * kRadiansPerDegree;
  const double s = slope * kRadiansPerDegree;
  // Beam on, fall 30 and slope 20 give sin 50, an obliquity of 40 against 60 when flat.
  return FromCosine(std::sin(a) * std::cos(s) + std::cos(a) * std::sin(t) * std::sin(s), model_limit);
}

}  // namespace nbl::trajectory

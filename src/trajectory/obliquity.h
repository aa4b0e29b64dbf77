#pragma once
// From the angle of fall to the obliquity on the plate: the angle between
// the shell's path and the plate's normal (0 = square to the plate).
//
// The ship's axes: fore and aft, athwartships towards the side the shell
// comes from (outboard), and up. The target angle is the bearing of the gun
// from the ship's bow, in degrees: 90 is beam on, 0 bow on, 180 stern on
// (the figures on either side of 90 are alike).
//
// A belt stands on the side. Its inclination, in degrees, leans its top
// outboard when positive (towards the shell's side), inboard when negative;
// the shell falling from above then meets a positive inclination less
// squarely:
//   cos(OB) = cos(fall) sin(target angle) cos(inclination)
//             - sin(fall) sin(inclination)
// (sin(target angle) = cos(90 - target angle)). Beam on and upright, the
// obliquity is the angle of fall.
//
// A deck lies flat or sloped about the fore-and-aft axis. Its slope, in
// degrees, runs down outboard when positive (as the slopes of an armoured
// deck do, facing the shell's side); a negative slope runs down inboard. Its
// normal leans outboard by the slope, (0, sin(slope), cos(slope)), and the
// shell's path runs back up towards the gun, (cos(fall) cos(target angle),
// cos(fall) sin(target angle), sin(fall)), so
//   cos(OB) = sin(fall) cos(slope) + cos(fall) sin(target angle) sin(slope).
// Flat, the obliquity is 90 - fall. A deck of slope s is a belt of
// inclination s - 90.
//
// Where the obliquity is above the model's greatest (80 degrees: the front
// end passes it), the strike is outside the model: no verdict of the model
// holds for it (a shell falling at a few degrees on a deck glances off). At
// 90 degrees and above the path runs along or away from the plate's face.
#include "trajectory/fault.h"

namespace nbl::trajectory {

inline constexpr double kLeastInclination = -90.0, kMostInclination = 90.0;
inline constexpr double kLeastTargetAngle = 0.0, kMostTargetAngle = 180.0;
inline constexpr double kLeastDeckSlope = -90.0, kMostDeckSlope = 90.0;
inline constexpr double kBeamOn = 90.0;

struct Strike {
  double obliquity = 0;        // degrees, from 0 to 180
  bool outside_model = false;  // above the model's greatest obliquity
};

// The strike on a belt, for an angle of fall from 0 to 90 degrees. Faults:
// a target angle outside 0 to 180 or an inclination outside -90 to 90.
Result<Strike> OnBelt(double fall, double target_angle, double inclination, double model_limit);

// The strike on a deck. Faults: the target angle's, a slope outside -90 to
// 90.
Result<Strike> OnDeck(double fall, double target_angle, double slope, double model_limit);

}  // namespace nbl::trajectory

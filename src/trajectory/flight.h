#pragma once
// The flight of a shell: a point mass in a vertical plane, under gravity and
// a drag along its path,
//   a = i * KD(M) * rho(h) * d^2 * v^2 / m,   M = v / c(h)
// (SI units, i the form factor), integrated in double precision by the
// classical fourth-order Runge-Kutta method with a fixed step of 0.05 s. The
// fall point is where the path comes back to the muzzle's height, between the
// last two steps by the cubic that meets both steps' heights and climb rates;
// the time, range and velocity there come from the same kind of cubic.
#include <optional>
#include <vector>

#include "trajectory/atmosphere.h"
#include "trajectory/drag.h"
#include "trajectory/fault.h"

namespace nbl::trajectory {

// A gun and its shell, in the model's units.
struct Gun {
  double diameter = 0;         // inches
  double weight = 0;           // pounds
  double muzzle_velocity = 0;  // ft/sec
  DragFunction drag = kDefaultDrag;
  Atmosphere atmosphere = kDefaultAtmosphere;
  bool operator==(const Gun&) const = default;
};

// The greatest muzzle velocity a drag function covers: its last Mach number
// at the muzzle's speed of sound, ft/sec.
double GreatestMuzzleVelocity(DragFunction f);

// The faults of a gun: a diameter or weight of 0 or less, a muzzle velocity
// of 0 or less or above the drag function's last point. None when it can
// fly.
std::optional<Fault> CheckGun(const Gun& gun);

// The form factor, as a function of the elevation: one value for every
// elevation, or the values fitted at a few elevations with straight lines
// between them and the nearest value held beyond the first and the last.
struct FormFactorPoint {
  double elevation;  // degrees
  double form_factor;
  bool operator==(const FormFactorPoint&) const = default;
};

class FormFactor {
 public:
  FormFactor() = default;  // 1 at every elevation
  // One value: a fault for 0 or less (or no number).
  static Result<FormFactor> Constant(double form_factor);
  // Values by elevation: the points in rising elevation, no two at one
  // elevation, every form factor above 0 (the fit gives them so).
  static FormFactor ByElevation(std::vector<FormFactorPoint> points);

  double At(double elevation) const;
  bool constant() const { return points_.size() == 1; }
  const std::vector<FormFactorPoint>& points() const { return points_; }
  bool operator==(const FormFactor&) const = default;

 private:
  std::vector<FormFactorPoint> points_{{0.0, 1.0}};
};

// The fixed step, seconds.
inline constexpr double kStep = 0.05;

// One flight from the muzzle back to its height.
struct Flight {
  double elevation = 0;          // degrees
  double form_factor = 0;
  double range = 0;              // yards
  double time = 0;               // time of flight, seconds
  double striking_velocity = 0;  // ft/sec
  double fall = 0;               // angle of fall, degrees below the horizontal
  double max_height = 0;         // greatest height above the muzzle, feet
};

// The flight at an elevation from 0 to 90 degrees, for a gun that CheckGun
// passes and a form factor above 0. A fault (MachAboveTable) only where the
// path needs the drag function above its last point. At 0 degrees the shell
// falls where it leaves: range and time 0, the muzzle velocity, no fall.
Result<Flight> Fly(const Gun& gun, double form_factor, double elevation, double step = kStep);
inline Result<Flight> Fly(const Gun& gun, const FormFactor& law, double elevation, double step = kStep) {
  return Fly(gun, law.At(elevation), elevation, step);
}

}  // namespace nbl::trajectory

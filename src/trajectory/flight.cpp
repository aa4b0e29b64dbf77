// The point-mass flight and the form factor by elevation.
#include "trajectory/flight.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "trajectory/units.h"

namespace nbl::trajectory {

namespace {

// The shell's state in the plane of fire: x downrange and y up from the
// muzzle, metres; vx and vy, m/s.
struct State {
  double x, y, vx, vy;
};

// Its rate of change: the velocity and the acceleration.
struct Rate {
  double vx, vy, ax, ay;
};

State Advance(const State& s, const Rate& r, double dt) {
  return {s.x + dt * r.vx, s.y + dt * r.vy, s.vx + dt * r.ax, s.vy + dt * r.ay};
}

// The acceleration of one shell with one form factor.
class Shell {
 public:
  Shell(const Gun& gun, double form_factor)
      : curve_(gun.drag), atmosphere_(gun.atmosphere) {
    const double d = gun.diameter * kMetresPerInch;
    const double m = gun.weight * kKilogramsPerPound;
    drag_ = form_factor * d * d / m * kSeaLevelDensity;
  }

  Rate At(const State& s) {
    const double v = std::sqrt(s.vx * s.vx + s.vy * s.vy);
    const double h = s.y;
    const double c = SpeedOfSound(h);
    const double mach = c > 0.0 ? v / c : HUGE_VAL;
    bool above = false;
    const double kd = curve_.At(mach, above);
    if (above && !(mach <= worst_)) worst_ = mach;
    // The deceleration over the speed, so that each component is this
    // times the velocity's component.
    const double q = drag_ * kd * DensityRatio(atmosphere_, h) * v;
    return {s.vx, s.vy, -q * s.vx, -q * s.vy - Gravity(h)};
  }

  // Above the drag function's last point: the highest Mach number met, or 0.
  double worst() const { return worst_; }
  double last_mach() const { return curve_.last_mach(); }

 private:
  DragCurve curve_;
  Atmosphere atmosphere_;
  double drag_ = 0;  // i * d^2 / m * the sea-level density
  double worst_ = 0;
};

// The cubic on a step of length h (theta from 0 to 1) with the values a, b
// and the rates da, db at its ends.
double Hermite(double a, double da, double b, double db, double h, double theta) {
  const double t2 = theta * theta;
  const double t3 = t2 * theta;
  return (2 * t3 - 3 * t2 + 1) * a + (t3 - 2 * t2 + theta) * h * da + (-2 * t3 + 3 * t2) * b +
         (t3 - t2) * h * db;
}

// A root of f between 0 (f positive) and 1 (f at or below 0), by bisection
// to the last bits.
template <class F>
double Root(F f) {
  double lo = 0.0, hi = 1.0;
  for (int k = 0; k < 60 && hi - lo > 1e-15; ++k) {
    const double mid = 0.5 * (lo + hi);
    (f(mid) > 0.0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

}  // namespace

double GreatestMuzzleVelocity(DragFunction f) { return LastMach(f) * SpeedOfSound(0.0) / kMetresPerFoot; }

std::optional<Fault> CheckGun(const Gun& gun) {
  if (!(gun.diameter > 0.0) || !std::isfinite(gun.diameter))
    return FaultOf(FaultKind::DiameterNotPositive, gun.diameter);
  if (!(gun.weight > 0.0) || !std::isfinite(gun.weight))
    return FaultOf(FaultKind::WeightNotPositive, gun.weight);
  if (!(gun.muzzle_velocity > 0.0))
    return FaultOf(FaultKind::MuzzleVelocityNotPositive, gun.muzzle_velocity);
  const double greatest = GreatestMuzzleVelocity(gun.drag);
  if (!(gun.muzzle_velocity <= greatest))
    return FaultOf(FaultKind::MuzzleVelocityAboveTable, gun.muzzle_velocity, 0.0, greatest);
  return std::nullopt;
}

Result<FormFactor> FormFactor::Constant(double form_factor) {
  if (!(form_factor > 0.0) || !std::isfinite(form_factor))
    return FaultOf(FaultKind::FormFactorNotPositive, form_factor);
  FormFactor law;
  law.points_ = {{0.0, form_factor}};
  return law;
}

FormFactor FormFactor::ByElevation(std::vector<FormFactorPoint> points) {
  FormFactor law;
  if (!points.empty()) law.points_ = std::move(points);
  return law;
}

double FormFactor::At(double elevation) const {
  if (points_.size() == 1 || !(elevation > points_.front().elevation)) return points_.front().form_factor;
  if (!(elevation < points_.back().elevation)) return points_.back().form_factor;
  std::size_t k = 1;
  while (points_[k].elevation < elevation) ++k;
  const FormFactorPoint& a = points_[k - 1];
  const FormFactorPoint& b = points_[k];
  return a.form_factor + (b.form_factor - a.form_factor) * (elevation - a.elevation) / (b.elevation - a.elevation);
}

Result<Flight> Fly(const Gun& gun, double form_factor, double elevation, double step) {
  const double v0 = gun.muzzle_velocity * kMetresPerFoot;
  Flight f{.elevation = elevation, .form_factor = form_factor, .striking_velocity = gun.muzzle_velocity};
  if (!(elevation > 0.0)) return f;

  Shell shell(gun, form_factor);
  const double e = elevation * kRadiansPerDegree;
  State s{0.0, 0.0, v0 * std::cos(e), v0 * std::sin(e)};
  Rate r = shell.At(s);
  long steps = 0;  // whole steps flown
  double top = 0.0;
  const double h = step;
  // Below the speed of sound's zero (86 km) gravity is above 9.5 m/s^2, so a
  // shell of any muzzle velocity the drag functions cover comes down within
  // a few hundred seconds; above it the Mach number leaves every table.
  for (;;) {
    const Rate k1 = r;
    const Rate k2 = shell.At(Advance(s, k1, h / 2));
    const Rate k3 = shell.At(Advance(s, k2, h / 2));
    const Rate k4 = shell.At(Advance(s, k3, h));
    const State n{s.x + h / 6 * (k1.vx + 2 * k2.vx + 2 * k3.vx + k4.vx),
                  s.y + h / 6 * (k1.vy + 2 * k2.vy + 2 * k3.vy + k4.vy),
                  s.vx + h / 6 * (k1.ax + 2 * k2.ax + 2 * k3.ax + k4.ax),
                  s.vy + h / 6 * (k1.ay + 2 * k2.ay + 2 * k3.ay + k4.ay)};
    const Rate rn = shell.At(n);
    if (shell.worst() > 0.0)
      return FaultOf(FaultKind::MachAboveTable, shell.worst(), 0.0, shell.last_mach());

    if (s.vy > 0.0 && !(n.vy > 0.0)) {
      // The summit lies in this step: where the climb rate's cubic is 0.
      const double at = Root([&](double u) { return Hermite(s.vy, r.ay, n.vy, rn.ay, h, u); });
      top = Hermite(s.y, s.vy, n.y, n.vy, h, at);
    }
    if (!(n.y > 0.0)) {
      // The fall point: where the height's cubic comes back to 0. In the
      // first step the cubic is 0 at the muzzle too, so its root there is
      // divided out.
      double at;
      if (s.y > 0.0) {
        at = Root([&](double u) { return Hermite(s.y, s.vy, n.y, n.vy, h, u); });
      } else {
        at = Root([&](double u) {
          return h * s.vy * (u - 1) * (u - 1) + n.y * u * (3 - 2 * u) + h * n.vy * u * (u - 1);
        });
      }
      const double x = Hermite(s.x, s.vx, n.x, n.vx, h, at);
      const double vx = Hermite(s.vx, r.ax, n.vx, rn.ax, h, at);
      const double vy = Hermite(s.vy, r.ay, n.vy, rn.ay, h, at);
      f.range = x / kMetresPerYard;
      f.time = (static_cast<double>(steps) + at) * h;
      f.striking_velocity = std::sqrt(vx * vx + vy * vy) / kMetresPerFoot;
      f.fall = std::atan2(-vy, vx) / kRadiansPerDegree;
      f.max_height = top / kMetresPerFoot;
      return f;
    }
    s = n;
    r = rn;
    ++steps;
  }
}

}  // namespace nbl::trajectory

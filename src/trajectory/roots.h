#pragma once
// One-dimensional searches for the trajectory layer: a root in a bracket
// and the top of a single hump.
#include <cmath>
#include <optional>

namespace nbl::trajectory {

// A root of f between a and b, where fa = f(a) and fb = f(b) lie on either
// side of 0 (or one is 0), by false position with the Illinois rule (the
// end that stays has its value halved, so both ends close in), down to
// |f| <= ftol or a bracket of xtol. f may return an infinity of the side's
// sign where it is not defined; the step is then a bisection.
template <class F>
double RootBetween(F f, double a, double fa, double b, double fb, double xtol, double ftol) {
  if (fa == 0.0) return a;
  if (fb == 0.0) return b;
  int side = 0;
  for (int k = 0; k < 200; ++k) {
    double x;
    if (std::isfinite(fa) && std::isfinite(fb)) {
      x = b - fb * (b - a) / (fb - fa);
      if (!(x > std::fmin(a, b) && x < std::fmax(a, b))) x = 0.5 * (a + b);
    } else {
      x = 0.5 * (a + b);
    }
    const double fx = f(x);
    if (std::fabs(fx) <= ftol) return x;
    if ((fx > 0.0) == (fb > 0.0)) {
      b = x;
      fb = fx;
      if (side == -1 && std::isfinite(fa)) fa /= 2;
      side = -1;
    } else {
      a = x;
      fa = fx;
      if (side == 1 && std::isfinite(fb)) fb /= 2;
      side = 1;
    }
    if (std::fabs(b - a) <= xtol) break;
  }
  return std::fabs(fa) < std::fabs(fb) ? a : b;
}

// The x between a and b where f, rising then falling there, is greatest, by
// golden sections down to xtol.
template <class F>
double TopBetween(F f, double a, double b, double xtol) {
  const double shrink = 0.6180339887498949;
  double x1 = b - shrink * (b - a), x2 = a + shrink * (b - a);
  double f1 = f(x1), f2 = f(x2);
  while (b - a > xtol) {
    if (f1 < f2) {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + shrink * (b - a);
      f2 = f(x2);
    } else {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = b - shrink * (b - a);
      f1 = f(x1);
    }
  }
  return f1 < f2 ? x2 : x1;
}

// A root of f near x0 by the secant method, from x0 and x0 + dx, while its
// steps stay within (lo, hi) and f keeps rising (or, with rising false,
// falling); none when it leaves or does not settle to |f| <= ftol within a
// dozen steps. Fast where f is smooth and the start good; a bracketing
// search stands behind it.
template <class F>
std::optional<double> SecantNear(F f, double x0, double dx, double lo, double hi, bool rising, double ftol) {
  double a = x0, fa = f(a);
  if (!std::isfinite(fa)) return std::nullopt;
  if (std::fabs(fa) <= ftol) return a;
  double b = x0 + dx < hi ? x0 + dx : x0 - dx;
  double fb = f(b);
  for (int k = 0; k < 12; ++k) {
    if (!std::isfinite(fb)) return std::nullopt;
    if (std::fabs(fb) <= ftol) return b;
    const double slope = (fb - fa) / (b - a);
    if (!(rising ? slope > 0.0 : slope < 0.0)) return std::nullopt;
    const double c = b - fb / slope;
    if (!(c > lo && c < hi)) return std::nullopt;
    a = b;
    fa = fb;
    b = c;
    fb = f(b);
  }
  return std::nullopt;
}

}  // namespace nbl::trajectory

#pragma once
// The drag functions, as data: KD against the Mach number, where the
// deceleration along the path is a = i * KD(M) * rho * d^2 * v^2 / m (SI
// units, i the form factor) and KD = pi * Cd / 8. Between two points KD is
// linear in the Mach number; below the first point the first value holds.
// Above the last point a function says nothing: a flight that would need it
// is a fault, and so is a muzzle velocity above it.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "trajectory/fault.h"

namespace nbl::trajectory {

enum class DragFunction { KD1, KD2, KD6, KD7, KD8, F1938, F1940 };
inline constexpr DragFunction kDefaultDrag = DragFunction::KD8;
inline constexpr std::size_t kDragFunctionCount = 7;

struct DragPoint {
  double mach;
  double kd;
};

// The points of a function, in rising Mach number.
std::span<const DragPoint> DragPoints(DragFunction f);

// Every function, in the order of DragFunctionNames.
const std::array<DragFunction, kDragFunctionCount>& DragFunctions();
// The names a user gives ("KD1", "KD2", "KD6", "KD7", "KD8", "1938",
// "1940"), for a list or a "did you mean".
const std::array<std::string_view, kDragFunctionCount>& DragFunctionNames();
std::string_view NameOf(DragFunction f);
// The function of a name, matched without regard to case; none for any
// other name.
std::optional<DragFunction> DragFunctionNamed(std::string_view name);
// The same, with the fault UnknownDragFunction (and the name as given) for
// any other name.
Result<DragFunction> DragFunctionOf(std::string_view name);

// The highest Mach number a function covers.
double LastMach(DragFunction f);

// KD at Mach numbers, from the points of one function, for one flight: the
// Mach number moves slowly along a path, so each lookup starts in the
// interval where the last one stopped.
class DragCurve {
 public:
  explicit DragCurve(DragFunction f);

  // KD at a Mach number; above the last point, the last value with `above`
  // set (a fault for the caller).
  double At(double mach, bool& above) {
    const Segment* s = segments_.data();
    if (!(mach > s[0].mach)) {
      if (!(mach <= s[0].mach)) above = true;  // no number
      hint_ = 0;
      return s[0].kd;
    }
    if (!(mach <= last_mach_)) {
      above = true;
      return s[last_].kd;
    }
    std::size_t k = hint_;
    while (mach < s[k].mach) --k;
    while (mach > s[k + 1].mach) ++k;
    hint_ = k;
    return s[k].kd + s[k].slope * (mach - s[k].mach);
  }
  double last_mach() const { return last_mach_; }

 private:
  // A point and the slope of KD from it to the next.
  struct Segment {
    double mach = 0, kd = 0, slope = 0;
  };
  static constexpr std::size_t kMostPoints = 64;
  std::array<Segment, kMostPoints> segments_{};
  std::size_t last_ = 0;
  double last_mach_ = 0;
  std::size_t hint_ = 0;
};

}  // namespace nbl::trajectory

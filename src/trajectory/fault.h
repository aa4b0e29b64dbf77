#pragma once
// The trajectory layer's faults, as data: a kind and the values that go with
// it, in the layer's units (inches, pounds, ft/sec, yards, degrees, seconds).
// No words: each front end says a fault in its own terms (its option or
// keyword, its units). A function that can fail returns a Result, the value
// or the fault; the layer throws nothing.
#include <limits>
#include <string>
#include <utility>
#include <variant>

namespace nbl::trajectory {

enum class FaultKind {
  DiameterNotPositive,        // value: the diameter, inches
  WeightNotPositive,          // value: the weight, pounds
  MuzzleVelocityNotPositive,  // value: ft/sec
  MuzzleVelocityAboveTable,   // value; high: the greatest muzzle velocity the drag table covers at sea level
  MachAboveTable,             // in flight, above the drag table (value: the Mach number; high: the table's last)
  FormFactorNotPositive,      // value
  RangeNotPositive,           // value: yards
  RangeBeyondMaximum,         // value; high: the maximum range, yards; elevation: its elevation
  UnknownDragFunction,        // name
  UnknownAtmosphere,          // name
  NoFitRows,                  // a fit asked with no published row
  FitValueOutOfRange,         // row; value; low and high: the legal bounds (exclusive)
  FitRowUnreachable,          // row; low and high: the band of form factors searched
  FitFigureRepeated,          // row and other_row: two figures of one kind at one range
  FitRowsAtOneElevation,      // row and other_row: two ranges whose points fall at one elevation
  InclinationOutOfRange,      // value; low and high: the legal bounds (inclusive)
  TargetAngleOutOfRange,      // value; low, high
  DeckSlopeOutOfRange,        // value; low, high
};

struct Fault {
  FaultKind kind = FaultKind::RangeNotPositive;
  double value = 0;
  double low = 0;
  double high = 0;
  double elevation = 0;  // RangeBeyondMaximum: the elevation of the maximum range, degrees
  int row = -1;          // the fit row (from 0), where the fault is about one
  int other_row = -1;
  std::string name;      // the unknown name as given
};

// A fault of a kind with its value and bounds.
inline Fault FaultOf(FaultKind kind, double value = 0, double low = 0, double high = 0) {
  Fault f;
  f.kind = kind;
  f.value = value;
  f.low = low;
  f.high = high;
  return f;
}

template <class T>
class Result {
 public:
  // Implicit on purpose: a function returns its value or its fault as is.
  // cppcheck-suppress noExplicitConstructor
  Result(T value) : held_(std::move(value)) {}
  // cppcheck-suppress noExplicitConstructor
  Result(Fault fault) : held_(std::move(fault)) {}

  bool ok() const { return held_.index() == 0; }
  explicit operator bool() const { return ok(); }
  // The value; only when ok().
  const T& value() const { return std::get<0>(held_); }
  T& value() { return std::get<0>(held_); }
  const T& operator*() const { return value(); }
  const T* operator->() const { return &value(); }
  // The fault; only when !ok().
  const Fault& fault() const { return std::get<1>(held_); }

 private:
  std::variant<T, Fault> held_;
};

inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

}  // namespace nbl::trajectory

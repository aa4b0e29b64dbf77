// Metric units: the conversions of inputs into the dialogue's units, in
// double, and of printed values out of them, in exact decimal arithmetic.
#include "input/units.h"

#include <cmath>
#include <cstdint>

#include "digits/decimal.h"
#include "digits/number_form.h"

namespace nbl::input {

namespace {

// The exact factor from the dialogue's unit to the metric one, as whole
// numbers (the product of multiply, divided by divide and by 10^tens), and
// the same in double for inputs.
struct Factor {
  digits::Ratio ratio;
  double metric_per_unit;
};

// 1 inch = 25.4 mm; 1 pound = 0.45359237 kg; 1 foot = 0.3048 m. A KE density
// of 1 ft-lbf/in^3 is 0.3048 * 0.45359237 * 9.80665 J per 2.54^3 cm^3, which
// reduces to 3 * 45359237 * 980665 / (16129 * 10^11) J/cm^3.
constexpr Factor kLength{{{254, 1, 1}, 1, 1}, 25.4};
constexpr Factor kWeight{{{45359237, 1, 1}, 1, 8}, 0.45359237};
constexpr Factor kVelocity{{{3048, 1, 1}, 1, 4}, 0.3048};
constexpr Factor kDistance{{{9144, 1, 1}, 1, 4}, 0.9144};
constexpr Factor kKeDensity{{{3, 45359237, 980665}, 16129, 11}, 0.3048 * 0.45359237 * 9.80665 / (2.54 * 2.54 * 2.54)};

const Factor* FactorOf(Quantity q) {
  switch (q) {
    case Quantity::Length:
      return &kLength;
    case Quantity::Weight:
      return &kWeight;
    case Quantity::Velocity:
    case Quantity::Speed:
    case Quantity::Height:
      return &kVelocity;
    case Quantity::Distance:
      return &kDistance;
    case Quantity::KeDensity:
      return &kKeDensity;
    case Quantity::None:
      break;
  }
  return nullptr;
}

}  // namespace

float FromMetric(Quantity q, double metric) {
  const Factor* f = FactorOf(q);
  if (f == nullptr) return static_cast<float>(metric);
  const double converted = metric / f->metric_per_unit;
  if (q == Quantity::Velocity) {
    const double whole = std::round(converted);
    return whole == 0.0 ? 0.0f : static_cast<float>(whole);
  }
  return static_cast<float>(converted);
}

float FromMetricText(Quantity q, std::string_view text) { return FromMetric(q, digits::DoubleFromText(text)); }

char* ToMetric(char* out, Quantity q, std::string_view imperial, int places, bool all_places) {
  const Factor* f = FactorOf(q);
  // The table writes no plus sign; a value it writes in the exponent form is
  // converted to it, with the standard form's 7 digits.
  if (f == nullptr || places < 0 || places > 12 || imperial.starts_with('+')) return out;
  return digits::WriteTimes(out, kMaxMetricLength, imperial, f->ratio, places, all_places, 7);
}

std::string ToMetric(Quantity q, std::string_view imperial, int places, bool all_places) {
  char text[kMaxMetricLength];
  return std::string(text, ToMetric(text, q, imperial, places, all_places));
}

}  // namespace nbl::input

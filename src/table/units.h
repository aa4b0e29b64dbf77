#pragma once
// Metric units for nbl-table and the front ends over it (the web page, the
// Python module): millimetres, kilograms and metres per second, and the KE
// densities in J/cm^3. Percentages, calibers, multipliers and angles have no
// unit to change.
//
// A metric input converts in double with the exact factors (25.4 mm to the
// inch, 0.45359237 kg to the pound, 0.3048 m to the foot) to the dialogue's
// unit, and is stored once as a single, which then takes the dialogue's
// rounding; a velocity converts to the nearest whole ft/sec, as the dialogue
// takes whole velocities only. An output converts the decimal the table
// prints in the dialogue's unit, exactly, rounded half away from zero to the
// places asked for.
#include <cstddef>
#include <string>
#include <string_view>

#include "input/inputs.h"

namespace nbl::table {

// A metric value as the single the dialogue is given in its own unit: the
// value divided by the factor in double, then the nearest single; for a
// velocity the nearest whole number of ft/sec (halves away from zero).
float FromMetric(input::Quantity q, double metric);

// The same for a number written as the dialogue reads it (NumberFromText),
// read to the nearest double first.
float FromMetricText(input::Quantity q, std::string_view text);

// The longest text ToMetric writes.
inline constexpr std::size_t kMaxMetricLength = 64;

// A decimal in the dialogue's unit as nbl-table writes it ([-]digits[.digits],
// or d[.ddd]E+XX) converted exactly to metric and rounded half away from zero
// to `places` places: with every place written (305.00) when all_places is
// set, else without trailing zeros (548.6, 305). A value in the exponent form
// is written in it, with 7 significant digits (1E+24 ft/sec is 3.048E+23 m/s).
// Nothing for a text that is not such a decimal. Writes at most
// kMaxMetricLength characters.
char* ToMetric(char* out, input::Quantity q, std::string_view imperial, int places, bool all_places);
std::string ToMetric(input::Quantity q, std::string_view imperial, int places, bool all_places);

}  // namespace nbl::table

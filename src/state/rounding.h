#pragma once
// Rounding to n decimal places, as the dialogue and the report use it:
// floor(x * 10^n + 0.5) / 10^n, with the sum formed in double precision and
// held as a single before the floor, the quotient held as a single.
// 3 places for most inputs, 4 for the decapping thickness, 5 for weights
// below 1 pound, 0 for whole velocities. Inline: the entries of a row and its
// record round some thirty values.
#include <cmath>

namespace nbl::state {

inline constexpr double kPowersOfTen[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0};

inline float RoundPlaces(float x, int n) {
  const double scale = kPowersOfTen[n];
  const float s = static_cast<float>(static_cast<double>(x) * scale + 0.5);
  return static_cast<float>(static_cast<double>(std::floor(s)) / scale);
}

// The same rounding with the scale already held as a single (the shatter
// thickness uses 1515.1515 = 1000/0.66): floor(sum + 0.5) / 1000 in single.
inline float RoundThousandths(float scaled) {
  const float s = static_cast<float>(static_cast<double>(scaled) + 0.5);
  return static_cast<float>(static_cast<double>(std::floor(s)) / 1000.0);
}

}  // namespace nbl::state

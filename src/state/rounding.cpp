/*
 * Rounds halves up by taking the floor of x * 10^n + 0.5: with n = 3, 1.4567 gives 1457.2, then
 * 1457, then 1.457; n must lie from 0 to 5.
 */
#include "state/rounding.h"

#include <cmath>

namespace nbl::state {

namespace {
constexpr double kPowersOfTen[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0};
}

float RoundPlaces(float x, int n) {
  const double scale = kPowersOfTen[n];
  const float s = static_cast<float>(static_cast<double>(x) * scale + 0.5);
  return static_cast<float>(static_cast<double>(std::floor(s)) / scale);
}

float RoundThousandths(float scaled) {
  const float s = static_cast<float>(static_cast<double>(scaled) + 0.5);
  return static_cast<float>(static_cast<double>(std::floor(s)) / 1000.0);
}

}  // namespace nbl::state

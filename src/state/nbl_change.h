#pragma once
// The percentage change of the NBL that the report shows for a covering
// effect (a fraction of the NBL), to 2 places; an effect of 0 or below shows 0.
// Worked out in single precision: floor(10000 * effect + 0.5) / 100.
#include <cmath>

namespace nbl::state {

inline float NblChangePercent(float effect) {
  if (!(effect > 0.0f)) return 0.0f;
  const float scaled = 10000.0f * effect + 0.5f;
  return std::floor(scaled) / 100.0f;
}

}  // namespace nbl::state

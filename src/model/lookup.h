#pragma once
// Small helpers shared by the model's table lookups.
#include <cmath>

namespace nbl::model {

// INT(x) as a table index, kept within 0..last. Every index the model forms
// from accepted inputs already lies in that range; the bound only keeps a
// result that is no number (from inputs beyond the single range) from reading
// outside a table. Such a run is reported as having no ballistic limit.
inline int TableIndex(float x, int last) {
  if (!(x >= 0.0f)) return 0;
  if (x >= static_cast<float>(last)) return last;
  return static_cast<int>(std::floor(x));
}

// Linear interpolation between two table entries: a + (b - a) * f.
inline float Between(float a, float b, float f) { return a + (b - a) * f; }

}  // namespace nbl::model

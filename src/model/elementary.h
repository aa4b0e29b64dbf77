#pragma once
// The model's elementary functions of single arguments: sine, cosine, arc
// tangent, natural logarithm and power.
//
// The C libraries' float functions differ from one another in the last bit
// for many arguments, so the model's singles would depend on the library it
// is built with. Each function here is evaluated in double on the single
// argument and rounded once to single. The mainstream double functions are
// accurate to within a unit in their last place, 2^29 times finer than the
// single's, so the one rounding gives the correctly rounded single, the same
// on every library. Only an exact value within a hair of halfway between two
// singles can round the other way: a search against a correctly rounding
// reference found one logarithm among the 268 million singles from 2^-12 to
// 2^20, and no sine, cosine, arc tangent or power over the model's ranges.
// The square root needs none of this: the single square root is exact to the
// last bit everywhere (std::sqrt of a float).
#include <cmath>

namespace nbl::model {

inline float Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }

inline float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }

inline float Atan(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }

// Natural logarithm.
inline float Log(float x) { return static_cast<float>(std::log(static_cast<double>(x))); }

// x to the power y.
inline float Pow(float x, float y) {
  return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}

}  // namespace nbl::model

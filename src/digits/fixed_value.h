#pragma once
// The value of a number rounded to places, as the single its text reads back
// as, without the text: inline, as a table is made of many of them.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace nbl::digits {

namespace fixed_value {

inline std::uint32_t BitsOf(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

inline float FromBits(std::uint32_t bits) {
  float x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// v rounded to a whole number, halves to even (as nearbyint in the default
// rounding mode): adding and taking away 2^52 leaves no bits below the point.
inline double RoundToEven(double v) {
  constexpr double k = 4503599627370496.0;  // 2^52
  if (!(std::fabs(v) < k)) return v;         // whole already, or not finite
  return v >= 0.0 ? (v + k) - k : (v - k) + k;
}

}  // namespace fixed_value

// x rounded to `places` places (0 to 12), ties to even, as the nearest
// single: the single that PlainFixed(x, places) reads back as
// (NumberFromText), worked out without the text; NaN for a NaN or an
// infinity. A table cell's value below 10,000,000, where it has no exponent
// form.
inline float FixedValue(float x, int places) {
  using fixed_value::BitsOf;
  using fixed_value::FromBits;
  // The text is x rounded to the places (correctly, ties to even as printf
  // rounds in the default rounding mode), read back as a single. For up to 12
  // places x * 10^places is exact in double (24 bits times the at most 28
  // bits of 5^places), so the rounding to the places is exact; the single
  // nearest to n / 10^places is then found among the single nearest to the
  // double quotient and its two neighbours, whose distances to n are exact as
  // well.
  static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
  if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
  if (places < 0) places = 0;
  if (places > 12) places = 12;
  const double scale = kScale[places];
  const double xs = static_cast<double>(x) * scale;
  const double n = fixed_value::RoundToEven(xs);
  if (n == 0.0) return 0.0f;  // "-0" is written "0"
  // Mostly x is already the single nearest to n / 10^places (the values a
  // table holds are rounded as the report prints them): so it is when it
  // lies closer to it than half the gap to its neighbour on that side.
  const std::uint32_t xbits = BitsOf(x);
  const double error = xs - n;
  if (error == 0.0) return x;
  if (std::isfinite(FromBits(xbits + 1))) {
    // Away from zero is xbits + 1, towards zero xbits - 1 (x is not 0 here).
    const bool away = (error > 0.0) != (x > 0.0f);
    const float neighbour = FromBits(away ? xbits + 1 : xbits - 1);
    const double half_gap = std::fabs(static_cast<double>(neighbour) - static_cast<double>(x)) * 0.5;
    if (std::fabs(error) < half_gap * scale) return x;
  }
  const auto f = static_cast<float>(n / scale);
  const double fe = std::fabs(static_cast<double>(f) * scale - n);
  if (fe == 0.0 || !std::isfinite(f)) return f;
  const std::uint32_t bits = BitsOf(f);
  float best = f;
  double best_error = fe;
  for (const std::uint32_t b : {bits + 1, bits - 1}) {
    const float c = FromBits(b);
    if (!std::isfinite(c)) continue;
    const double e = std::fabs(static_cast<double>(c) * scale - n);
    if (e < best_error || (e == best_error && (b & 1u) == 0)) {
      best = c;
      best_error = e;
    }
  }
  return best;
}

}  // namespace nbl::digits

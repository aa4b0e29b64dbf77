// Metric units: the conversions of inputs into the dialogue's units, in
// double, and of printed values out of them, in exact decimal arithmetic.
#include "table/units.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "console/number_form.h"

namespace nbl::table {

using input::Quantity;

namespace {

// The exact factor from the dialogue's unit to the metric one, as whole
// numbers: the product of `multiply`, divided by `divide` and by 10^tens.
struct Factor {
  std::uint32_t multiply[3];
  std::uint32_t divide;
  int tens;
  double metric_per_unit;  // for inputs: the same factor in double
};

// 1 inch = 25.4 mm; 1 pound = 0.45359237 kg; 1 foot = 0.3048 m. A KE density
// of 1 ft-lbf/in^3 is 0.3048 * 0.45359237 * 9.80665 J per 2.54^3 cm^3, which
// reduces to 3 * 45359237 * 980665 / (16129 * 10^11) J/cm^3.
constexpr Factor kLength{{254, 1, 1}, 1, 1, 25.4};
constexpr Factor kWeight{{45359237, 1, 1}, 1, 8, 0.45359237};
constexpr Factor kVelocity{{3048, 1, 1}, 1, 4, 0.3048};
constexpr Factor kKeDensity{{3, 45359237, 980665}, 16129, 11, 0.3048 * 0.45359237 * 9.80665 / (2.54 * 2.54 * 2.54)};

const Factor* FactorOf(Quantity q) {
  switch (q) {
    case Quantity::Length:
      return &kLength;
    case Quantity::Weight:
      return &kWeight;
    case Quantity::Velocity:
      return &kVelocity;
    case Quantity::KeDensity:
      return &kKeDensity;
    case Quantity::None:
      break;
  }
  return nullptr;
}

// A whole number of up to 16 * 9 decimal digits, in pieces of 10^9 from the
// lowest.
class Decimal {
 public:
  static constexpr int kPieces = 16;
  static constexpr std::uint32_t kBase = 1000000000u;

  // False when the number would not fit.
  bool MulAdd(std::uint32_t factor, std::uint32_t add) {
    std::uint64_t carry = add;
    for (int i = 0; i < used_; ++i) {
      const std::uint64_t t = std::uint64_t{piece_[i]} * factor + carry;
      piece_[i] = static_cast<std::uint32_t>(t % kBase);
      carry = t / kBase;
    }
    while (carry != 0) {
      if (used_ == kPieces) return false;
      piece_[used_++] = static_cast<std::uint32_t>(carry % kBase);
      carry /= kBase;
    }
    return true;
  }

  bool MulPow10(int tens) {
    static constexpr std::uint32_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    for (; tens >= 9; tens -= 9) {
      if (!MulAdd(kBase, 0)) return false;
    }
    return MulAdd(kPow10[tens], 0);
  }

  // Divides by d (0 < d < 2^32); returns the remainder.
  std::uint32_t Divide(std::uint32_t d) {
    std::uint64_t rest = 0;
    for (int i = used_ - 1; i >= 0; --i) {
      const std::uint64_t t = rest * kBase + piece_[i];
      piece_[i] = static_cast<std::uint32_t>(t / d);
      rest = t % d;
    }
    while (used_ > 0 && piece_[used_ - 1] == 0) --used_;
    return static_cast<std::uint32_t>(rest);
  }

  bool IsZero() const { return used_ == 0; }

  // The digits, no leading zeros ("" for zero), into out; returns the end.
  char* Digits(char* out) const {
    if (used_ == 0) return out;
    char top[10];
    int n = 0;
    for (std::uint32_t v = piece_[used_ - 1]; v != 0; v /= 10) top[n++] = static_cast<char>('0' + v % 10);
    while (n > 0) *out++ = top[--n];
    for (int i = used_ - 2; i >= 0; --i) {
      std::uint32_t v = piece_[i];
      for (int k = 8; k >= 0; --k) {
        out[k] = static_cast<char>('0' + v % 10);
        v /= 10;
      }
      out += 9;
    }
    return out;
  }

 private:
  std::uint32_t piece_[kPieces] = {};
  int used_ = 0;
};

// A decimal as the table writes it: its digits as a whole number and the
// power of ten they are scaled by (value = digits * 10^-scale).
bool ReadCell(std::string_view text, bool& negative, Decimal& digits, int& scale, bool& exponent_form) {
  exponent_form = false;
  std::size_t i = 0;
  const std::size_t n = text.size();
  negative = i < n && text[i] == '-';
  if (negative) ++i;
  int count = 0, significant = 0;
  bool point = false;
  scale = 0;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    ++count;
    if (point) ++scale;
    if (significant > 0 || c != '0') {
      if (++significant > 60) return false;
      digits.MulAdd(10, static_cast<std::uint32_t>(c - '0'));
    }
  }
  if (count == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool down = i < n && text[i] == '-';
    if (down || (i < n && text[i] == '+')) ++i;
    int exponent = 0, exponent_digits = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++exponent_digits) {
      exponent = exponent * 10 + (text[i] - '0');
      if (exponent > 60) return false;
    }
    if (exponent_digits == 0) return false;
    scale += down ? exponent : -exponent;
    exponent_form = true;
  }
  return i == n;
}

// v * 10^-tens / divide in the report's exponent form, 7 significant digits
// rounded half away from zero: d[.dddddd]E+XX, no trailing zeros.
char* ExponentForm(char* out, bool negative, Decimal v, int tens, std::uint32_t divide) {
  // Twelve more digits leave at least eight in the quotient.
  constexpr int kMore = 12;
  if (!v.MulPow10(kMore)) return out;
  v.Divide(divide);
  char digits[Decimal::kPieces * 9];
  const std::size_t n = static_cast<std::size_t>(v.Digits(digits) - digits);
  if (n < 8) return out;
  int exponent = static_cast<int>(n) - 1 - kMore - tens;
  // The seven digits kept, up by one when the first one dropped is 5 or more.
  int last = 6;
  if (digits[7] >= '5') {
    while (last >= 0 && digits[last] == '9') digits[last--] = '0';
    if (last < 0) {
      digits[0] = '1';
      ++exponent;
    } else {
      ++digits[last];
    }
  }
  last = 6;
  while (last > 0 && digits[last] == '0') --last;
  if (negative) *out++ = '-';
  *out++ = digits[0];
  if (last > 0) {
    *out++ = '.';
    std::memcpy(out, digits + 1, static_cast<std::size_t>(last));
    out += last;
  }
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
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

float FromMetricText(Quantity q, std::string_view text) { return FromMetric(q, console::DoubleFromText(text)); }

char* ToMetric(char* out, Quantity q, std::string_view imperial, int places, bool all_places) {
  const Factor* f = FactorOf(q);
  bool negative = false, exponent_form = false;
  Decimal v;
  int scale = 0;
  if (f == nullptr || places < 0 || places > 12 || !ReadCell(imperial, negative, v, scale, exponent_form)) return out;
  for (const std::uint32_t m : f->multiply) {
    if (!v.MulAdd(m, 0)) return out;
  }
  // A value the table writes in the exponent form is converted to it.
  if (exponent_form) return v.IsZero() ? out : ExponentForm(out, negative, v, scale + f->tens, f->divide);
  // The result times 10^places is v * 10^tens / divide, with tens below 0
  // meaning a division by 10^-tens.
  const int tens = places - scale - f->tens;
  if (tens >= 0) {
    if (!v.MulPow10(tens)) return out;
    const std::uint32_t rest = v.Divide(f->divide);
    if (std::uint64_t{rest} * 2 >= f->divide) v.MulAdd(1, 1);
  } else {
    v.Divide(f->divide);
    // Halves away from zero: whatever the division left, the result rounds
    // up exactly when the first digit taken off is 5 or more.
    std::uint32_t first_off = 0;
    for (int k = 0; k < -tens; ++k) first_off = v.Divide(10);
    if (first_off >= 5) v.MulAdd(1, 1);
  }
  char digits[Decimal::kPieces * 9 + 16];
  char* end = v.Digits(digits);
  std::size_t n = static_cast<std::size_t>(end - digits);
  // At least one digit before the point.
  const std::size_t least = static_cast<std::size_t>(places) + 1;
  if (n < least) {
    std::memmove(digits + (least - n), digits, n);
    std::memset(digits, '0', least - n);
    n = least;
  }
  if (n + 2 > kMaxMetricLength) return out;
  std::size_t whole = n - static_cast<std::size_t>(places);
  std::size_t last = n;  // one past the last fraction digit written
  if (!all_places) {
    while (last > whole && digits[last - 1] == '0') --last;
  }
  if (negative && !v.IsZero()) *out++ = '-';
  std::memcpy(out, digits, whole);
  out += whole;
  if (last > whole) {
    *out++ = '.';
    std::memcpy(out, digits + whole, last - whole);
    out += last - whole;
  }
  return out;
}

std::string ToMetric(Quantity q, std::string_view imperial, int places, bool all_places) {
  char text[kMaxMetricLength];
  return std::string(text, ToMetric(text, q, imperial, places, all_places));
}

}  // namespace nbl::table

// Exact decimal numbers, their coefficient in pieces of nine digits.
#include "digits/decimal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "digits/digit_pairs.h"
#include "digits/number_form.h"

namespace nbl::digits {

namespace {

// 10^k for 0 <= k <= 9.
std::uint32_t Pow10(int k) { return static_cast<std::uint32_t>(pieces::kPow10[k]); }

}  // namespace

char* WriteScaled(char* out, long long units, int places) {
  places = std::clamp(places, 0, kMostScaledPlaces);
  const bool negative = units < 0;
  unsigned long long m =
      negative ? 0ULL - static_cast<unsigned long long>(units) : static_cast<unsigned long long>(units);
  // The digits from the lowest, two at a time, to the end of the buffer.
  char digits[kMaxScaledLength];
  char* first = digits + sizeof digits;
  while (m >= 100) {
    first -= 2;
    std::memcpy(first, pieces::kPairs + 2 * (m % 100), 2);
    m /= 100;
  }
  if (m >= 10) {
    first -= 2;
    std::memcpy(first, pieces::kPairs + 2 * m, 2);
  } else {
    *--first = static_cast<char>('0' + m);
  }
  // A zero before the point.
  while (digits + sizeof digits - first <= places) *--first = '0';
  if (negative) *out++ = '-';
  const auto whole = static_cast<std::size_t>(digits + sizeof digits - first - places);
  std::memcpy(out, first, whole);
  out += whole;
  if (places > 0) {
    *out++ = '.';
    std::memcpy(out, first + whole, static_cast<std::size_t>(places));
    out += places;
  }
  return out;
}

float ScaledSingle(long long units, int places) {
  // Below 2^53 units and to 22 places, the units and the power of ten are
  // doubles and their quotient is the exact value rounded once, which lies
  // in the single range's normal part. Rounded again to a single, it gives
  // the single nearest to the exact value, unless the double fell exactly
  // on the midpoint between two singles (the 29 bits a single drops are
  // then 1 and 28 zeros): the exact value may lie on either side of it.
  constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // A whole number of at most 24 bits is a single as it is.
  constexpr long long kWhole = 1LL << 24;
  if (places == 0 && units >= -kWhole && units <= kWhole) return static_cast<float>(units);
  constexpr long long kExact = 1LL << 53;
  if (places >= 0 && places <= 22 && units > -kExact && units < kExact) {
    const double q = static_cast<double>(units) / kPowers[places];
    std::uint64_t bits;
    std::memcpy(&bits, &q, sizeof bits);
    constexpr std::uint64_t kDropped = (std::uint64_t{1} << 29) - 1;
    if ((bits & kDropped) != std::uint64_t{1} << 28) return static_cast<float>(q);
  }
  char text[kMaxScaledLength];
  const char* end = WriteScaled(text, units, places);
  return NumberFromText(std::string_view(text, static_cast<std::size_t>(end - text)));
}

[[gnu::always_inline]] inline bool Decimal::Parse(std::string_view text, Decimal& d) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) d.negative_ = text[i++] == '-';
  long long exponent = 0;  // minus the places written
  int mantissa_digits = 0;
  int significant = 0;
  std::uint32_t piece = 0;  // up to nine digits not yet in the coefficient
  int piece_digits = 0;
  // A digit of the mantissa: false when there are too many.
  const auto take = [&](char c) {
    ++mantissa_digits;
    if (significant == 0 && c == '0') return true;  // a leading zero
    if (++significant > kMostDigits) return false;
    piece = piece * 10 + static_cast<std::uint32_t>(c - '0');
    if (++piece_digits == 9) {
      d.MultiplyAdd(kBase, piece);
      piece = 0;
      piece_digits = 0;
    }
    return true;
  };
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (!take(text[i])) return false;
  }
  if (i < n && text[i] == '.') {
    for (++i; i < n && text[i] >= '0' && text[i] <= '9'; ++i, --exponent) {
      if (!take(text[i])) return false;
    }
  }
  const bool any_digit = mantissa_digits > 0;
  if (!any_digit) return false;
  d.MultiplyAdd(Pow10(piece_digits), piece);
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool down = i < n && text[i] == '-';
    if (down || (i < n && text[i] == '+')) ++i;
    long e = 0;
    int exponent_digits = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++exponent_digits) {
      e = std::min(e * 10 + (text[i] - '0'), kMostExponent);
    }
    if (exponent_digits == 0) return false;
    exponent += down ? -e : e;
    d.exponent_form_ = true;
  }
  if (i != n) return false;
  constexpr long long kMostPower = std::numeric_limits<int>::max() / 2;
  d.exponent_ = static_cast<int>(std::clamp(exponent, -kMostPower, kMostPower));
  return true;
}

std::optional<Decimal> Decimal::Read(std::string_view text) {
  Decimal d;
  if (!Parse(text, d)) return std::nullopt;
  return d;
}

std::optional<long long> Decimal::Units(int places) const {
  const long long tens = static_cast<long long>(exponent_) + places;
  if (tens < 0) return std::nullopt;  // a fraction of a unit
  if (used_ == 0) return 0;
  constexpr unsigned long long kMost = std::numeric_limits<long long>::max();
  unsigned long long v = 0;
  for (int i = used_ - 1; i >= 0; --i) {
    if (v > (kMost - piece_[i]) / kBase) return std::nullopt;
    v = v * kBase + piece_[i];
  }
  for (long long k = 0; k < tens; ++k) {
    if (v > kMost / 10) return std::nullopt;
    v *= 10;
  }
  const auto magnitude = static_cast<long long>(v);
  return negative_ ? -magnitude : magnitude;
}

bool Decimal::MultiplyAdd(std::uint32_t factor, std::uint32_t add) {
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

bool Decimal::Multiply(std::uint32_t factor) { return factor == 1 || MultiplyAdd(factor, 0); }

bool Decimal::MultiplyPow10(int tens) {
  if (used_ == 0) return true;
  for (; tens >= 9; tens -= 9) {
    if (!MultiplyAdd(kBase, 0)) return false;
  }
  return MultiplyAdd(Pow10(tens), 0);
}

std::uint32_t Decimal::DivideCoefficient(std::uint32_t d) {
  std::uint64_t rest = 0;
  for (int i = used_ - 1; i >= 0; --i) {
    const std::uint64_t t = rest * kBase + piece_[i];
    piece_[i] = static_cast<std::uint32_t>(t / d);
    rest = t % d;
  }
  while (used_ > 0 && piece_[used_ - 1] == 0) --used_;
  return static_cast<std::uint32_t>(rest);
}

bool Decimal::DivideRounded(std::uint32_t divisor, int places) {
  // The result times 10^places is the coefficient times 10^tens over the
  // divisor, tens below 0 meaning a division by 10^-tens.
  const long long tens = static_cast<long long>(exponent_) + places;
  if (tens >= 0) {
    if (tens > kMostDigits || !MultiplyPow10(static_cast<int>(tens))) return false;
    if (divisor != 1) {
      const std::uint32_t rest = DivideCoefficient(divisor);
      if (std::uint64_t{rest} * 2 >= divisor && !MultiplyAdd(1, 1)) return false;
    }
  } else {
    if (divisor != 1) DivideCoefficient(divisor);
    // Halves away from zero: whatever the division left, the result rounds
    // up exactly when the first digit taken off is 5 or more. The digits go
    // nine at a time, the first of them being the last taken off.
    std::uint32_t first_off = 0;
    for (long long k = -tens; k > 0;) {
      if (used_ == 0) {  // zeros only from here on
        first_off = 0;
        break;
      }
      const int count = k > 9 ? 9 : static_cast<int>(k);
      first_off = DivideCoefficient(Pow10(count)) / Pow10(count - 1);
      k -= count;
    }
    if (first_off >= 5 && !MultiplyAdd(1, 1)) return false;
  }
  exponent_ = -places;
  return true;
}

bool Decimal::DivideRoundedToDigits(std::uint32_t divisor, int digits) {
  digits = std::clamp(digits, 1, kMostRoundedDigits);
  if (used_ == 0) return true;
  // Ten more digits than are kept leave at least one more in the quotient,
  // the divisor being below 10^10; the first of those taken off says how
  // the rest stands to a half.
  const int more = digits + 10;
  if (!MultiplyPow10(more)) return false;
  DivideCoefficient(divisor);
  exponent_ -= more;
  char text[kMostDigits];
  const int n = Digits(text);
  int last = digits - 1;
  bool carry_out = false;
  if (text[digits] >= '5') {
    while (last >= 0 && text[last] == '9') text[last--] = '0';
    if (last < 0) {
      text[0] = '1';
      carry_out = true;
    } else {
      ++text[last];
    }
  }
  std::uint64_t kept = 0;  // below 10^18
  for (int k = 0; k < digits; ++k) kept = kept * 10 + static_cast<std::uint64_t>(text[k] - '0');
  exponent_ += n - digits + (carry_out ? 1 : 0);
  piece_[0] = static_cast<std::uint32_t>(kept % kBase);
  piece_[1] = static_cast<std::uint32_t>(kept / kBase);
  used_ = piece_[1] != 0 ? 2 : 1;
  return true;
}

int Decimal::Digits(char* out) const {
  if (used_ == 0) return 0;
  const std::uint32_t top = piece_[used_ - 1];
  const int first = pieces::DigitCount(top);
  pieces::WriteDigits(out, top, first);
  int n = first;
  for (int i = used_ - 2; i >= 0; --i) {
    pieces::WriteDigits(out + n, piece_[i], 9);
    n += 9;
  }
  return n;
}

int Decimal::DigitTotal() const { return used_ == 0 ? 0 : 9 * (used_ - 1) + pieces::DigitCount(piece_[used_ - 1]); }

std::size_t Decimal::PlainLength(int places) const {
  const int digits = DigitTotal();
  const long long written = digits + std::max(0LL, static_cast<long long>(exponent_) + places);
  return static_cast<std::size_t>(std::max(written, static_cast<long long>(places) + 1)) + 2;
}

char* Decimal::WritePlain(char* out, int places, bool all_places) const {
  // The value times 10^places, a whole number of at least places + 1
  // digits: zeros, the coefficient's digits and zeros; then the point moved
  // in before the last `places` of them. Short loops: the zeros are few.
  if (negative_ && used_ != 0) *out++ = '-';
  const int digits = DigitTotal();
  const long long zeros = std::max(0LL, static_cast<long long>(exponent_) + places);
  const long long whole = std::max(digits + zeros - places, 1LL);
  char* const start = out;
  for (long long k = digits + zeros; k <= places; ++k) *out++ = '0';
  out += Digits(out);
  for (long long k = 0; k < zeros; ++k) *out++ = '0';
  if (places == 0) return out;
  char* const point = start + whole;
  for (char* p = out; p > point; --p) *p = p[-1];
  *point = '.';
  ++out;
  if (!all_places) {
    while (out[-1] == '0') --out;
    if (out[-1] == '.') --out;
  }
  return out;
}

std::string Decimal::Plain() const {
  std::string text(PlainLength(places()) + 1, '\0');
  char* out = text.data();
  if (negative_ && used_ == 0) *out++ = '-';  // WritePlain signs only a value that is not zero
  text.resize(static_cast<std::size_t>(WritePlain(out, places(), true) - text.data()));
  return text;
}

char* Decimal::WriteExponent(char* out) const {
  if (used_ == 0) return out;
  char text[kMostDigits];
  const int digits = Digits(text);
  int last = digits - 1;
  while (last > 0 && text[last] == '0') --last;
  if (negative_) *out++ = '-';
  *out++ = text[0];
  if (last > 0) {
    *out++ = '.';
    std::memcpy(out, text + 1, static_cast<std::size_t>(last));
    out += last;
  }
  const long long exponent = static_cast<long long>(exponent_) + digits - 1;
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  unsigned long long magnitude = static_cast<unsigned long long>(exponent < 0 ? -exponent : exponent);
  char reversed[24];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0 || count < 2);
  while (count > 0) *out++ = reversed[--count];
  return out;
}

char* WriteTimes(char* out, std::size_t room, std::string_view text, const Ratio& ratio, int places,
                 bool all_places, int digits) {
  Decimal v;
  if (!Decimal::Parse(text, v)) return out;
  for (const std::uint32_t m : ratio.multiply) {
    if (!v.Multiply(m)) return out;
  }
  v.DivideByPow10(ratio.tens);
  if (v.exponent_form()) {
    if (v.IsZero() || !v.DivideRoundedToDigits(ratio.divide, digits)) return out;
    return v.WriteExponent(out);
  }
  if (!v.DivideRounded(ratio.divide, places) || v.PlainLength(places) > room) return out;
  return v.WritePlain(out, places, all_places);
}

}  // namespace nbl::digits

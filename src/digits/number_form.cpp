#include "digits/number_form.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "digits/digit_pairs.h"

// The C++ library's floating-point to_chars and from_chars where it has them
// (the WebAssembly toolchain's has neither); the project's exact fallbacks
// otherwise, and also when NBL_NO_LIBRARY_FLOAT_CHARS is defined, so that the
// fallback build is tested natively.
#if defined(__cpp_lib_to_chars) && !defined(NBL_NO_LIBRARY_FLOAT_CHARS)
#define NBL_LIBRARY_FLOAT_CHARS 1
#endif

namespace nbl::digits {

namespace {

using pieces::kPow10;
using pieces::WriteDigits;

// The digits of v with no leading zeros ("0" for 0).
char* WriteInteger(char* out, std::uint64_t v) {
  const int count = pieces::DigitCount(v);
  WriteDigits(out, v, count);
  return out + count;
}

// The digits of v (below 10^8) with no leading zeros ("0" for 0), counted
// without a loop.
char* WriteSmallInteger(char* out, std::uint32_t v) {
  const int count = v < 10u         ? 1
                    : v < 100u      ? 2
                    : v < 1000u     ? 3
                    : v < 10000u    ? 4
                    : v < 100000u   ? 5
                    : v < 1000000u  ? 6
                    : v < 10000000u ? 7
                                    : 8;
  WriteDigits(out, v, count);
  return out + count;
}

int BitLength(std::uint64_t v) {
  int bits = 0;
  for (; v != 0; v >>= 1) ++bits;
  return bits;
}

// A single's exact value: m * 2^e, m below 2^24.
struct Binary {
  bool negative;
  bool finite;
  bool nan;
  std::uint64_t m;
  int e;
};

Binary Decompose(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const std::uint32_t biased = bits >> 23 & 0xffu;
  const std::uint32_t fraction = bits & 0x7fffffu;
  Binary b{(bits >> 31) != 0, biased != 0xffu, biased == 0xffu && fraction != 0, fraction, -149};
  if (biased != 0) {  // normal; subnormals keep the smallest exponent
    b.m = fraction | 0x800000u;
    b.e = static_cast<int>(biased) - 150;
  }
  return b;
}

// An unsigned integer of up to 32 * kWords bits, in 32-bit words from the
// lowest: as much as exact decimal conversion of a single needs.
template <int kWords>
class Wide {
 public:
  explicit Wide(std::uint64_t v) {
    word_[0] = static_cast<std::uint32_t>(v);
    word_[1] = static_cast<std::uint32_t>(v >> 32);
    used_ = word_[1] != 0 ? 2 : word_[0] != 0 ? 1 : 0;
  }

  bool IsZero() const { return used_ == 0; }

  int BitLength() const {
    if (used_ == 0) return 0;
    return 32 * (used_ - 1) + digits::BitLength(word_[used_ - 1]);
  }

  bool Bit(int i) const {
    const int w = i / 32;
    return w < used_ && (word_[w] >> (i % 32) & 1u) != 0;
  }

  // Whether any bit below bit i is set.
  bool AnyBitBelow(int i) const {
    const int whole = i / 32;
    for (int w = 0; w < whole && w < used_; ++w) {
      if (word_[w] != 0) return true;
    }
    return whole < used_ && i % 32 != 0 && (word_[whole] & ((1u << (i % 32)) - 1u)) != 0;
  }

  // The value shifted right by `bits`, which must fit 64 bits.
  std::uint64_t ShiftedDown(int bits) const {
    std::uint64_t v = 0;
    for (int i = 63; i >= 0; --i) v = v << 1 | (Bit(bits + i) ? 1u : 0u);
    return v;
  }

  void MulAdd(std::uint32_t factor, std::uint32_t add) {
    std::uint64_t carry = add;
    for (int w = 0; w < used_; ++w) {
      const std::uint64_t t = std::uint64_t{word_[w]} * factor + carry;
      word_[w] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) word_[used_++] = static_cast<std::uint32_t>(carry);
  }

  void MulPow10(int exponent) {
    for (; exponent >= 9; exponent -= 9) MulAdd(1000000000u, 0);
    if (exponent > 0) MulAdd(static_cast<std::uint32_t>(kPow10[exponent]), 0);
  }

  void ShiftUp(int bits) {
    if (used_ == 0 || bits == 0) return;
    const int whole = bits / 32;
    const int part = bits % 32;
    // From the top word down, so that no source word is overwritten before
    // it is read.
    word_[used_ + whole] = 0;
    for (int w = used_ - 1; w >= 0; --w) {
      const std::uint64_t t = std::uint64_t{word_[w]} << part;
      word_[w + whole + 1] |= static_cast<std::uint32_t>(t >> 32);
      word_[w + whole] = static_cast<std::uint32_t>(t);
    }
    for (int w = 0; w < whole; ++w) word_[w] = 0;
    used_ += whole + 1;
    Trim();
  }

  void ShiftDownOne() {
    for (int w = 0; w < used_; ++w) {
      const std::uint32_t above = w + 1 < used_ ? word_[w + 1] : 0u;
      word_[w] = word_[w] >> 1 | above << 31;
    }
    Trim();
  }

  // Divides by d (0 < d < 2^32); returns the remainder.
  std::uint32_t Divide(std::uint32_t d) {
    std::uint64_t rest = 0;
    for (int w = used_ - 1; w >= 0; --w) {
      const std::uint64_t t = rest << 32 | word_[w];
      word_[w] = static_cast<std::uint32_t>(t / d);
      rest = t % d;
    }
    Trim();
    return static_cast<std::uint32_t>(rest);
  }

  bool AtLeast(const Wide& other) const {
    if (used_ != other.used_) return used_ > other.used_;
    for (int w = used_ - 1; w >= 0; --w) {
      if (word_[w] != other.word_[w]) return word_[w] > other.word_[w];
    }
    return true;
  }

  // Subtracts other, which is at most this value.
  void Subtract(const Wide& other) {
    std::uint64_t borrow = 0;
    for (int w = 0; w < used_; ++w) {
      const std::uint64_t o = (w < other.used_ ? other.word_[w] : 0u) + borrow;
      borrow = word_[w] < o ? 1u : 0u;
      word_[w] = static_cast<std::uint32_t>((borrow << 32) + word_[w] - o);
    }
    Trim();
  }

 private:
  void Trim() {
    while (used_ > 0 && word_[used_ - 1] == 0) --used_;
  }

  // One word to spare for the carry out of a shift.
  std::uint32_t word_[kWords + 1] = {};
  int used_ = 0;
};

// Room for m * 10^52 (a subnormal scaled to 7 digits) and for 2^128.
using Wide256 = Wide<8>;

// How a value's fraction f (0 <= f < 1) stands to one half.
enum class Half { Below, At, Above };

// Rounding to nearest, ties to even, of q + f.
std::uint64_t RoundedUp(std::uint64_t q, Half f) {
  return f == Half::Above || (f == Half::At && (q & 1u) != 0) ? q + 1 : q;
}

// m * 2^e * 10^k = q + f, for a result q below 2^64.
struct Scaled {
  std::uint64_t q;
  Half f;
};

Scaled ScaleByPow10(std::uint64_t m, int e, int k) {
  Wide256 v(m);
  if (k >= 0) {
    v.MulPow10(k);
    if (e >= 0) {
      v.ShiftUp(e);
      return {v.ShiftedDown(0), Half::Below};
    }
    const int s = -e;
    const Half f = !v.Bit(s - 1) ? Half::Below : v.AnyBitBelow(s - 1) ? Half::Above : Half::At;
    return {v.ShiftedDown(s), f};
  }
  // Dividing by 10^-k: the value is then a whole number (at least 10^7,
  // above 2^23, so e > 0). All digits but the last removed only say whether
  // anything was removed; the last one says how the rest stands to a half.
  v.ShiftUp(e);
  bool removed = false;
  int left = -k - 1;
  for (; left >= 9; left -= 9) removed = v.Divide(1000000000u) != 0 || removed;
  if (left > 0) removed = v.Divide(static_cast<std::uint32_t>(kPow10[left])) != 0 || removed;
  const std::uint32_t last = v.Divide(10);
  const Half f = last < 5 ? Half::Below : last > 5 || removed ? Half::Above : Half::At;
  return {v.ShiftedDown(0), f};
}

// The significant digits of a positive finite single and the decimal
// exponent of the first.
struct SignificantDigits {
  char digit[7];
  int exponent;
};

// The digits of q, from 1000000 to 9999999.
void SevenDigitsOf(std::uint32_t q, char* digit) {
  digit[0] = static_cast<char>('0' + q / 1000000);
  WriteDigits(digit + 1, q % 1000000, 6);
}

SignificantDigits DigitsOf(float magnitude) {
  SignificantDigits out;
  std::uint32_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int binary_exponent = static_cast<int>(bits >> 23) - 127;  // floor(log2 x), normals
  const std::uint64_t m = (bits & 0x7fffffu) | 0x800000u;           // x = m * 2^(be - 23)
  if (binary_exponent >= -16 && binary_exponent <= 23 && (binary_exponent < 23 || m < 10000000u)) {
    // From 2^-16 to below 10^7 the digits come exactly from integers:
    // q = m * 10^k / 2^shift, with k chosen so that 10^6 <= q < 10^7.
    // floor(be * log10 2) is at most the decimal exponent and at most 1 below.
    const int shift = 23 - binary_exponent;
    // An arithmetic shift: the floor also for a negative product (defined
    // since C++20).
    // cppcheck-suppress shiftNegativeLHS
    int exponent = (binary_exponent * 1233) >> 12;
    if (exponent < 6 && (m * kPow10[6 - exponent - 1]) >> shift >= 1000000u) ++exponent;
    const std::uint64_t scaled = m * kPow10[6 - exponent];
    std::uint64_t q = scaled >> shift;
    if (shift > 0) {
      const std::uint64_t rest = scaled - (q << shift);
      const std::uint64_t half = std::uint64_t{1} << (shift - 1);
      if (rest > half || (rest == half && (q & 1u) != 0)) ++q;
    }
    if (q == 10000000u) {  // rounded up to the next power of ten
      q = 1000000u;
      ++exponent;
    }
    SevenDigitsOf(static_cast<std::uint32_t>(q), out.digit);
    out.exponent = exponent;
    return out;
  }
  // Elsewhere (exponent forms, subnormals): "d.dddddde+XX" from the library
  // where it has it, else from wide integers.
#ifdef NBL_LIBRARY_FLOAT_CHARS
  char sci[32];
  const char* end = std::to_chars(sci, sci + sizeof sci, static_cast<double>(magnitude),
                                  std::chars_format::scientific, 6)
                        .ptr;
  out.digit[0] = sci[0];
  std::memcpy(out.digit + 1, sci + 2, 6);
  int exponent = 0;
  for (const char* p = sci + 10; p < end; ++p) exponent = exponent * 10 + (*p - '0');
  out.exponent = sci[9] == '-' ? -exponent : exponent;
#else
  out.exponent = exact::SevenDigits(magnitude, out.digit);
#endif
  return out;
}

// x * 10^kPlaces = n for a single below 2^23 (e < 0), printed with the point
// before the last kPlaces digits. The divisor is a constant for each count of
// places.
template <int kPlaces>
char* WriteFixed(char* out, std::uint64_t n) {
  out = WriteInteger(out, n / kPow10[kPlaces]);
  if constexpr (kPlaces > 0) {
    *out++ = '.';
    WriteDigits(out, n % kPow10[kPlaces], kPlaces);
    out += kPlaces;
  }
  return out;
}

// The same without trailing zeros in the fraction, and "0" for zero.
template <int kPlaces>
char* WritePlain(char* out, std::uint64_t n, bool negative) {
  if (n == 0) {
    *out = '0';
    return out + 1;
  }
  if (negative) *out++ = '-';
  out = WriteInteger(out, n / kPow10[kPlaces]);
  std::uint64_t fraction = n % kPow10[kPlaces];
  if (fraction != 0) {
    int count = kPlaces;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --count;
    }
    *out++ = '.';
    WriteDigits(out, fraction, count);
    out += count;
  }
  return out;
}

// The digits of a whole single m * 2^e (e >= 0) with no leading zeros.
char* WriteWhole(char* out, std::uint64_t m, int e) {
  if (e <= 40) return WriteInteger(out, m << e);
  // Up to 2^128: 39 digits, in pieces of nine.
  Wide256 v(m);
  v.ShiftUp(e);
  std::uint32_t piece[5] = {};
  int pieces = 0;
  do {
    piece[pieces++] = v.Divide(1000000000u);
  } while (!v.IsZero());
  out = WriteInteger(out, piece[pieces - 1]);
  for (int i = pieces - 2; i >= 0; --i) {
    WriteDigits(out, piece[i], 9);
    out += 9;
  }
  return out;
}

// m * 2^e * 10^places rounded to nearest, ties to even, for e < 0: below
// 2^23 * 10^9, well inside 64 bits.
std::uint64_t ScaledToPlaces(std::uint64_t m, int e, int places) {
  const std::uint64_t scaled = m * kPow10[places];  // below 2^54
  const int s = -e;
  if (s >= 64) return 0;  // scaled is below 2^63, half of 2^s
  const std::uint64_t n = scaled >> s;
  const std::uint64_t rest = scaled - (n << s);
  const std::uint64_t half = std::uint64_t{1} << (s - 1);
  return RoundedUp(n, rest > half ? Half::Above : rest == half ? Half::At : Half::Below);
}

int ClampPlaces(int places) { return std::clamp(places, 0, kMaxFixedPlaces); }

// PlainFixed of the values a table cell holds most, below 2^23 with at most
// kMostShortPlaces places, in fewer instructions: the same exact rounding of
// the single's binary value (m * 10^places / 2^s, ties to even), then the
// whole part (at most 7 digits) and the fraction two digits at a time in 32
// bits, with a constant divisor for each count of places. number_cell_test
// compares it with the general path (exact::PlainFixed) and with printf.
constexpr int kMostShortPlaces = 5;

// n / 10^kPlaces (n above 0, below 2^41) without trailing zeros in the
// fraction.
template <int kPlaces>
[[gnu::always_inline]] inline char* WriteShortPlain(char* out, std::uint64_t n) {
  constexpr std::uint64_t kScale = kPow10[kPlaces];
  out = WriteSmallInteger(out, static_cast<std::uint32_t>(n / kScale));
  if constexpr (kPlaces > 0) {
    auto fraction = static_cast<std::uint32_t>(n % kScale);
    if (fraction != 0) {
      int count = kPlaces;
      while (fraction % 10u == 0) {
        fraction /= 10u;
        --count;
      }
      *out++ = '.';
      WriteDigits(out, fraction, count);
      out += count;
    }
  }
  return out;
}

// The short path of PlainFixed, for a single of biased exponent below 150
// (below 2^23) and 0 to kMostShortPlaces places.
[[gnu::always_inline]] inline char* ShortPlain(char* out, std::uint32_t bits, int biased, int places) {
  std::uint64_t m = bits & 0x7fffffu;
  int e = -149;
  if (biased != 0) {
    m |= 0x800000u;
    e = biased - 150;
  }
  const int s = -e;  // 1 to 149
  std::uint64_t n = 0;
  if (s < 64) {
    const std::uint64_t scaled = m * kPow10[places];  // below 2^41
    n = scaled >> s;
    const std::uint64_t rest = scaled - (n << s);
    const std::uint64_t half = std::uint64_t{1} << (s - 1);
    if (rest > half || (rest == half && (n & 1u) != 0)) ++n;
  }  // else below 2^41 / 2^64: zero
  if (n == 0) {
    *out = '0';
    return out + 1;
  }
  if ((bits >> 31) != 0) *out++ = '-';
  switch (places) {
    case 0: return WriteShortPlain<0>(out, n);
    case 1: return WriteShortPlain<1>(out, n);
    case 2: return WriteShortPlain<2>(out, n);
    case 3: return WriteShortPlain<3>(out, n);
    case 4: return WriteShortPlain<4>(out, n);
    default: return WriteShortPlain<5>(out, n);
  }
}

// The standard numeric form into text (room for 24 characters); returns the
// end. The longest text (sign place, 7 digits, point, exponent, blank) is 14
// characters. Digits are laid out in full and the text then cut after the
// last one that counts.
char* WriteNumberForm(char* text, float x) {
  text[0] = std::signbit(x) && x != 0.0f ? '-' : ' ';
  const auto finish = [&](std::string_view tail) {
    std::memcpy(text + 1, tail.data(), tail.size());
    return text + 1 + tail.size();
  };
  if (std::isnan(x)) return finish("NAN ");
  if (std::isinf(x)) return finish("INF ");
  if (x == 0.0f) return finish("0 ");

  const SignificantDigits seven = DigitsOf(std::fabs(x));
  const char* digit = seven.digit;
  const int exponent = seven.exponent;
  // The last digit that is not a trailing zero.
  int last = 6;
  while (last > 0 && digit[last] == '0') --last;

  char* p = text + 1;
  std::size_t n;
  if (exponent >= 7 || exponent < -3) {
    // d[.ddd]E+XX, the fraction without trailing zeros.
    p[0] = digit[0];
    p[1] = '.';
    for (int i = 1; i < 7; ++i) p[1 + i] = digit[i];
    n = last > 0 ? static_cast<std::size_t>(last) + 2 : 1;
    const int magnitude_of_exponent = exponent < 0 ? -exponent : exponent;
    p[n] = 'E';
    p[n + 1] = exponent < 0 ? '-' : '+';
    p[n + 2] = static_cast<char>('0' + magnitude_of_exponent / 10);
    p[n + 3] = static_cast<char>('0' + magnitude_of_exponent % 10);
    n += 4;
  } else if (exponent >= 0) {
    // Plain decimal, the point after digit `exponent`, no trailing zeros
    // after it (nor the point alone).
    for (int i = 0; i < 7; ++i) p[i + (i > exponent ? 1 : 0)] = digit[i];
    p[exponent + 1] = '.';
    n = static_cast<std::size_t>(last > exponent ? last + 2 : exponent + 1);
  } else {
    // Below 1: no zero before the point, 0 to 2 zeros after it.
    const int zeros = -exponent - 1;
    p[0] = '.';
    p[1] = '0';
    p[2] = '0';
    for (int i = 0; i < 7; ++i) p[1 + zeros + i] = digit[i];
    const int length = 1 + zeros + last + 1;
    n = static_cast<std::size_t>(length);
  }
  p[n] = ' ';
  return text + n + 2;
}

}  // namespace

std::string NumberForm(float x) {
  // A short string: no allocation.
  char text[24];
  return std::string(text, WriteNumberForm(text, x));
}

namespace {

// Where the number at the start of a text lies: [start, end), with the count
// of its mantissa's digits (0: no number).
struct NumberSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t digits = 0;
};

NumberSpan FindNumber(std::string_view text) {
  NumberSpan span;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  span.start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++span.digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++span.digits;
  }
  // An exponent counts only when digits follow the letter (and its sign).
  if (span.digits > 0 && i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    std::size_t exp_digits = 0;
    while (j < n && text[j] >= '0' && text[j] <= '9') ++j, ++exp_digits;
    if (exp_digits > 0) i = j;
  }
  span.end = i;
  return span;
}

// The exact powers of ten of a single: 10^7 is below 2^24.
constexpr float kSinglePowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};

// The single nearest to the number of a span that has a mantissa.
float SpanValue(std::string_view text, const NumberSpan& span) {
  const char* first = text.data() + span.start;
  const char* last = text.data() + span.end;
  const bool negative = *first == '-';
  if (*first == '+' || negative) ++first;
  // The usual number typed: at most 7 digits and no exponent, so the
  // mantissa m is below 2^24 and the value m / 10^k with 10^k a single too:
  // one division of two exact singles rounds it correctly to the nearest, as
  // the readings below do.
  if (span.digits <= 7) {
    std::uint32_t m = 0;
    std::size_t places = 0;
    bool point = false;
    const char* p = first;
    for (; p < last; ++p) {
      if (*p == '.') {
        point = true;
        continue;
      }
      if (*p < '0' || *p > '9') break;  // an exponent
      m = m * 10 + static_cast<std::uint32_t>(*p - '0');
      places += point ? 1 : 0;
    }
    if (p == last) {
      const float v = static_cast<float>(m) / kSinglePowersOfTen[places];
      return negative ? -v : v;
    }
  }
  if (negative) --first;
  // The validated characters only, so no hexadecimal, "inf" or "nan"
  // spellings. from_chars rounds the decimal correctly to the nearest single
  // and needs no copy; it takes no plus sign. Beyond its range (an infinity,
  // or a subnormal or zero from a non-zero text), and where the library has
  // no from_chars for floats, the project's own exact reading decides.
#ifdef NBL_LIBRARY_FLOAT_CHARS
  float value = 0.0f;
  const std::from_chars_result read = std::from_chars(first, last, value);
  if (read.ec == std::errc{} && read.ptr == last) return value;
#endif
  return exact::ReadDecimal(std::string_view(first, static_cast<std::size_t>(last - first)));
}

}  // namespace

float NumberFromText(std::string_view text) {
  const NumberSpan span = FindNumber(text);
  if (span.digits == 0) return 0.0f;
  return SpanValue(text, span);
}

bool WholeNumberFromText(std::string_view text, float& value) {
  // The usual number read at once.
  const char* p = text.data();
  const char* const end = p + text.size();
  float x = 0.0f;
  if (ShortNumber(p, end, x) && p == end) {
    value = x;
    return true;
  }
  const NumberSpan span = FindNumber(text);
  if (span.digits == 0 || span.start != 0 || span.end != text.size()) return false;
  value = SpanValue(text, span);
  return true;
}

bool NumberRunsOnPastAComma(std::string_view text) {
  if (text.find(',') == std::string_view::npos) return false;  // the common case
  const NumberSpan span = FindNumber(text);
  return span.digits > 0 && span.end + 1 < text.size() && text[span.end] == ',' &&
         text[span.end + 1] >= '0' && text[span.end + 1] <= '9';
}

std::size_t NumberLength(std::string_view text) {
  const NumberSpan span = FindNumber(text);
  return span.digits == 0 ? 0 : span.end;
}

double DoubleFromText(std::string_view text) {
  const NumberSpan span = FindNumber(text);
  if (span.digits == 0) return 0.0;
  const char* first = text.data() + span.start;
  const char* last = text.data() + span.end;
  if (*first == '+') ++first;
#ifdef NBL_LIBRARY_FLOAT_CHARS
  double value = 0.0;
  const std::from_chars_result read = std::from_chars(first, last, value);
  if (read.ec == std::errc{} && read.ptr == last) return value;
#endif
  return exact::ReadDecimalDouble(std::string_view(first, static_cast<std::size_t>(last - first)));
}

char* FixedDigits(char* out, float x, int places) {
  const Binary b = Decompose(x);
  if (b.negative) *out++ = '-';
  if (!b.finite) {
    for (const char c : std::string_view(b.nan ? "nan" : "inf")) *out++ = c;
    return out;
  }
  places = ClampPlaces(places);
  if (b.e >= 0) {  // a whole number: the places are all zeros
    out = WriteWhole(out, b.m, b.e);
    if (places > 0) {
      *out++ = '.';
      std::memset(out, '0', static_cast<std::size_t>(places));
      out += places;
    }
    return out;
  }
  const std::uint64_t n = ScaledToPlaces(b.m, b.e, places);
  switch (places) {
    case 0: return WriteFixed<0>(out, n);
    case 1: return WriteFixed<1>(out, n);
    case 2: return WriteFixed<2>(out, n);
    case 3: return WriteFixed<3>(out, n);
    case 4: return WriteFixed<4>(out, n);
    case 5: return WriteFixed<5>(out, n);
    case 6: return WriteFixed<6>(out, n);
    case 7: return WriteFixed<7>(out, n);
    case 8: return WriteFixed<8>(out, n);
    default: return WriteFixed<9>(out, n);
  }
}

std::string FixedDigits(float x, int places) {
  char text[kMaxFixedLength];
  return std::string(text, FixedDigits(text, x, places));
}

char* PlainFixed(char* out, float x, int places) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int biased = static_cast<int>(bits >> 23 & 0xffu);
  if (biased < 150 && places >= 0 && places <= kMostShortPlaces) return ShortPlain(out, bits, biased, places);
  return exact::PlainFixed(out, x, places);
}

std::string PlainFixed(float x, int places) {
  char text[kMaxFixedLength];
  return std::string(text, PlainFixed(text, x, places));
}

char* NumberCell(char* out, float x, int places) {
  // Below 2^23 first, where most cells lie: never the exponent form.
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int biased = static_cast<int>(bits >> 23 & 0xffu);
  if (biased < 150 && places >= 0 && places <= kMostShortPlaces) return ShortPlain(out, bits, biased, places);
  if (std::fabs(x) >= 1e7f && std::isfinite(x)) {
    // The standard form without its sign place and trailing blank.
    char form[24];
    const char* end = WriteNumberForm(form, x) - 1;
    const char* begin = form[0] == ' ' ? form + 1 : form;
    const auto n = static_cast<std::size_t>(end - begin);
    std::memcpy(out, begin, n);
    return out + n;
  }
  return exact::PlainFixed(out, x, places);
}

std::string CellText(float x, int places) {
  char text[kMaxFixedLength];
  return std::string(text, NumberCell(text, x, places));
}


namespace exact {

char* PlainFixed(char* out, float x, int places) {
  const Binary b = Decompose(x);
  if (!b.finite) return out;
  places = ClampPlaces(places);
  if (b.e >= 0) {  // a whole number, at least 2^23
    if (b.negative) *out++ = '-';
    return WriteWhole(out, b.m, b.e);
  }
  const std::uint64_t n = ScaledToPlaces(b.m, b.e, places);
  switch (places) {
    case 0: return WritePlain<0>(out, n, b.negative);
    case 1: return WritePlain<1>(out, n, b.negative);
    case 2: return WritePlain<2>(out, n, b.negative);
    case 3: return WritePlain<3>(out, n, b.negative);
    case 4: return WritePlain<4>(out, n, b.negative);
    case 5: return WritePlain<5>(out, n, b.negative);
    case 6: return WritePlain<6>(out, n, b.negative);
    case 7: return WritePlain<7>(out, n, b.negative);
    case 8: return WritePlain<8>(out, n, b.negative);
    default: return WritePlain<9>(out, n, b.negative);
  }
}

int SevenDigits(float magnitude, char digit[7]) {
  const Binary b = Decompose(magnitude);
  // floor(log2 x), then floor(log2 x * log10 2) as a first guess of the
  // decimal exponent, corrected by the digits it gives.
  const int binary_exponent = BitLength(b.m) - 1 + b.e;
  // cppcheck-suppress shiftNegativeLHS
  int exponent = (binary_exponent * 1233) >> 12;
  Scaled s = ScaleByPow10(b.m, b.e, 6 - exponent);
  while (s.q >= 10000000u) s = ScaleByPow10(b.m, b.e, 6 - ++exponent);
  while (s.q < 1000000u) s = ScaleByPow10(b.m, b.e, 6 - --exponent);
  std::uint64_t q = RoundedUp(s.q, s.f);
  if (q == 10000000u) {  // rounded up to the next power of ten
    q = 1000000u;
    ++exponent;
  }
  SevenDigitsOf(static_cast<std::uint32_t>(q), digit);
  return exponent;
}

namespace {

// The Real (float or double, Bits its unsigned integer of the same size)
// nearest to (q + f) * 2^b, q above 0, f a fraction that is not zero when
// `more` is set; ties to even, an infinity above the range.
template <typename Real, typename Bits>
Real RoundToNearest(std::uint64_t q, int b, bool more, bool negative) {
  static_assert(sizeof(Real) == sizeof(Bits) && std::numeric_limits<Real>::is_iec559);
  // The significant bits (24, 53), the bits of the fraction field (23, 52),
  // the weight of a subnormal's last bit (2^-149, 2^-1074) and the biased
  // exponent of an infinity (255, 2047).
  constexpr int kPrecision = std::numeric_limits<Real>::digits;
  constexpr int kFraction = kPrecision - 1;
  constexpr int kLowest = std::numeric_limits<Real>::min_exponent - kPrecision;
  constexpr int kInfinite = 2 * std::numeric_limits<Real>::max_exponent - 1;
  // The lowest bit the type keeps: kPrecision significant bits, or 2^kLowest
  // for a subnormal.
  int lowest = b + BitLength(q) - kPrecision;
  if (lowest < kLowest) lowest = kLowest;
  const int shift = lowest - b;
  std::uint64_t m = 0;
  if (shift <= 0) {
    m = q << -shift;  // q has at most kPrecision bits and no fraction
  } else if (shift < 64) {
    m = q >> shift;
    const std::uint64_t rest = q - (m << shift);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    m = RoundedUp(m, rest > half || (rest == half && more) ? Half::Above
                     : rest == half                        ? Half::At
                                                           : Half::Below);
  }  // else: q * 2^b is below half of 2^kLowest (q < 2^63 <= 2^(shift - 1))
  if (m == std::uint64_t{1} << kPrecision) {  // rounded up to the next power of two
    m >>= 1;
    ++lowest;
  }
  Bits bits = negative ? Bits{1} << (8 * sizeof(Bits) - 1) : Bits{0};
  if (m >= std::uint64_t{1} << kFraction) {
    const int biased = lowest - kLowest + 1;  // lowest + 150 for a single, + 1075 for a double
    bits |= biased >= kInfinite ? Bits{kInfinite} << kFraction
                                : static_cast<Bits>(biased) << kFraction |
                                      static_cast<Bits>(m & ((std::uint64_t{1} << kFraction) - 1));
  } else {
    bits |= static_cast<Bits>(m);  // a subnormal or zero, at 2^kLowest
  }
  Real value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

namespace {

// What reading a decimal exactly takes for each type. Every half-way point
// between two singles has at most 113 significant digits, between two
// doubles at most 767: with kKept digits kept (and whether any digit beyond
// them is not zero) the rounding is exact. The wide number holds the largest
// divisor needed shifted up by the 63 bits of the quotient: 10^167 for a
// single (768 bits), 10^1124 for a double (below 2^3800). From 10^kAbove on
// a value is above the type's largest; at or below 10^kBelow it is below half
// of its smallest subnormal (2^-150, about 7e-46; 2^-1075, about 2.5e-324).
struct SingleReading {
  using Real = float;
  using Number = Wide<24>;
  static constexpr int kKept = 120;
  static constexpr long kAbove = 39;
  static constexpr long kBelow = -46;
  static float Round(std::uint64_t q, int b, bool more, bool negative) {
    return RoundToNearest<float, std::uint32_t>(q, b, more, negative);
  }
};

struct DoubleReading {
  using Real = double;
  using Number = Wide<128>;
  static constexpr int kKept = 800;
  static constexpr long kAbove = 309;
  static constexpr long kBelow = -324;
  static double Round(std::uint64_t q, int b, bool more, bool negative) {
    return RoundToNearest<double, std::uint64_t>(q, b, more, negative);
  }
};

// The nearest value of the reading's type to a decimal
// [-|+]DIGITS[.DIGITS][(e|E)[+|-]DIGITS], ties to even.
template <typename R>
typename R::Real ReadExactly(std::string_view text) {
  // The value is (digits + more) * 10^power: up to R::kKept significant
  // digits are kept, and beyond them only whether any is not zero.
  using Real = typename R::Real;
  constexpr int kKept = R::kKept;
  std::size_t i = 0;
  const std::size_t n = text.size();
  const bool negative = i < n && text[i] == '-';
  if (negative || (i < n && text[i] == '+')) ++i;
  typename R::Number digits(0);
  int kept = 0;
  bool more = false;
  long power = 0;
  std::uint32_t piece = 0;  // up to nine digits not yet in `digits`
  int piece_digits = 0;
  bool point = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    if (kept == 0 && c == '0') {  // a leading zero
      if (point) --power;
      continue;
    }
    if (kept < kKept) {
      piece = piece * 10 + static_cast<std::uint32_t>(c - '0');
      if (++piece_digits == 9) {
        digits.MulAdd(1000000000u, piece);
        piece = 0;
        piece_digits = 0;
      }
      ++kept;
      if (point) --power;
    } else {
      more = more || c != '0';
      if (!point) ++power;
    }
  }
  digits.MulAdd(static_cast<std::uint32_t>(kPow10[piece_digits]), piece);
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool down = i < n && text[i] == '-';
    if (down || (i < n && text[i] == '+')) ++i;
    long exponent = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    }
    power += down ? -exponent : exponent;
  }
  const Real zero = negative ? -Real(0) : Real(0);
  if (kept == 0) return zero;
  if (more) {  // a digit beyond the kept ones: just above the kept number
    digits.MulAdd(10, 1);
    ++kept;
    --power;
  }
  // The value lies from 10^(kept - 1 + power) to below 10^(kept + power).
  constexpr Real kInfinity = std::numeric_limits<Real>::infinity();
  if (kept - 1 + power >= R::kAbove) return negative ? -kInfinity : kInfinity;
  if (kept + power <= R::kBelow) return zero;
  if (power >= 0) {
    digits.MulPow10(static_cast<int>(power));  // below 10^kAbove
    const int length = digits.BitLength();
    const int shift = length > 63 ? length - 63 : 0;
    return R::Round(digits.ShiftedDown(shift), shift, digits.AnyBitBelow(shift), negative);
  }
  // digits / 10^-power: 63 quotient bits by long division, from
  // digits * 2^t / 10^-power with t chosen so that the quotient lies from
  // 2^61 to below 2^63.
  typename R::Number divisor(1);
  divisor.MulPow10(static_cast<int>(-power));
  const int t = 62 - (digits.BitLength() - divisor.BitLength());
  if (t >= 0) {
    digits.ShiftUp(t);
  } else {
    divisor.ShiftUp(-t);
  }
  divisor.ShiftUp(62);
  std::uint64_t q = 0;
  for (int bit = 62; bit >= 0; --bit) {
    if (digits.AtLeast(divisor)) {
      digits.Subtract(divisor);
      q |= std::uint64_t{1} << bit;
    }
    divisor.ShiftDownOne();
  }
  return R::Round(q, -t, more || !digits.IsZero(), negative);
}

}  // namespace

float ReadDecimal(std::string_view text) { return ReadExactly<SingleReading>(text); }

double ReadDecimalDouble(std::string_view text) { return ReadExactly<DoubleReading>(text); }

}  // namespace exact

}  // namespace nbl::digits

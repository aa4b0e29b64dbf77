#include "console/number_form.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace nbl::console {

namespace {

// The seven significant digits of a positive finite single, rounded once to
// nearest with ties to even (as printf's "%.6e" rounds), and the decimal
// exponent of the first digit.
struct SevenDigits {
  char digit[7];
  int exponent;
};

constexpr std::uint64_t kPow10[] = {1,           10,           100,        1000,
                                    10000,       100000,       1000000,    10000000,
                                    100000000,   1000000000,   10000000000, 100000000000,
                                    1000000000000};

// The digits of q, from 1000000 to 9999999.
void SevenDigitsOf(std::uint32_t q, char* digit) {
  const std::uint32_t high = q / 10000;  // 100..999
  const std::uint32_t low = q % 10000;
  digit[0] = static_cast<char>('0' + high / 100);
  digit[1] = static_cast<char>('0' + high / 10 % 10);
  digit[2] = static_cast<char>('0' + high % 10);
  digit[3] = static_cast<char>('0' + low / 1000);
  digit[4] = static_cast<char>('0' + low / 100 % 10);
  digit[5] = static_cast<char>('0' + low / 10 % 10);
  digit[6] = static_cast<char>('0' + low % 10);
}

SevenDigits DigitsOf(float magnitude) {
  SevenDigits out;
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
  // Elsewhere (exponent forms, subnormals): "d.dddddde+XX" from the library.
  char sci[32];
#if defined(__cpp_lib_to_chars)
  const char* end = std::to_chars(sci, sci + sizeof sci, static_cast<double>(magnitude),
                                  std::chars_format::scientific, 6)
                        .ptr;
#else
  // A C++ library without the floating-point to_chars (emscripten's): the
  // same correctly rounded digits from printf.
  const int length = std::snprintf(sci, sizeof sci, "%.6e", static_cast<double>(magnitude));
  const char* end = sci + length;
#endif
  out.digit[0] = sci[0];
  std::memcpy(out.digit + 1, sci + 2, 6);
  int exponent = 0;
  for (const char* p = sci + 10; p < end; ++p) exponent = exponent * 10 + (*p - '0');
  out.exponent = sci[9] == '-' ? -exponent : exponent;
  return out;
}

}  // namespace

std::string NumberForm(float x) {
  // The longest text (sign place, 7 digits, point, exponent, blank) is 14
  // characters: it fits a short string, with no allocation. Digits are laid
  // out in full and the text then cut after the last one that counts.
  char text[24];
  text[0] = std::signbit(x) && x != 0.0f ? '-' : ' ';
  const auto finish = [&](std::string_view tail) {
    std::memcpy(text + 1, tail.data(), tail.size());
    return std::string(text, 1 + tail.size());
  };
  if (std::isnan(x)) return finish("NAN ");
  if (std::isinf(x)) return finish("INF ");
  if (x == 0.0f) return finish("0 ");

  const SevenDigits seven = DigitsOf(std::fabs(x));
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
  return std::string(text, n + 2);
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

}  // namespace

float NumberFromText(std::string_view text) {
  const NumberSpan span = FindNumber(text);
  if (span.digits == 0) return 0.0f;
  // The validated characters only, so no hexadecimal, "inf" or "nan"
  // spellings. from_chars rounds the decimal correctly to the nearest single,
  // as strtof does, and needs no copy; it takes no plus sign. Beyond its range
  // (an infinity, or a subnormal or zero from a non-zero text) strtof decides.
#if defined(__cpp_lib_to_chars)
  const char* first = text.data() + span.start;
  const char* last = text.data() + span.end;
  if (*first == '+') ++first;
  float value = 0.0f;
  const std::from_chars_result read = std::from_chars(first, last, value);
  if (read.ec == std::errc{} && read.ptr == last) return value;
#endif
  const std::string number(text.substr(span.start, span.end - span.start));
  return std::strtof(number.c_str(), nullptr);
}

bool NumberRunsOnPastAComma(std::string_view text) {
  if (text.find(',') == std::string_view::npos) return false;  // the common case
  const NumberSpan span = FindNumber(text);
  return span.digits > 0 && span.end + 1 < text.size() && text[span.end] == ',' &&
         text[span.end + 1] >= '0' && text[span.end + 1] <= '9';
}

}  // namespace nbl::console

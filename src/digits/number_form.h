#pragma once
// The standard numeric form of printed numbers, numbers to a fixed count of
// places, and the reading of typed numbers. All of it is exact integer
// arithmetic on the single's binary value: no printf, no C locale.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nbl::digits {

// A single-precision value in the standard numeric form: a sign place (blank or
// "-"), the magnitude rounded to 7 significant digits, then one trailing blank.
// From .001 up to below 10,000,000 the magnitude is plain decimal with no
// trailing zeros and no zero before the point (.5, 13.9, 1500); outside that
// range it takes an exponent form such as 1.5E+07 or 2E-04.
std::string NumberForm(float x);

// The value of the number at the start of a text, converted to the nearest
// single; 0 when the text does not begin with a number. Leading blanks are
// skipped; characters after the number are ignored. A number beyond the single
// range reads as an infinity, which every field rejects.
float NumberFromText(std::string_view text);

// The text as one number, read as NumberFromText reads it, when it is one
// number and nothing else (no blanks around it); else false, and value
// untouched.
bool WholeNumberFromText(std::string_view text, float& value);

// The usual number typed, at the start of [p, end): a sign, then at most 7
// digits with at most one point among them, and no exponent. Its mantissa m
// is then below 2^24 and the value m / 10^k, with 10^k a single too: one
// division of two exact singles rounds it to the nearest, as NumberFromText
// does. Moves p past its digits and returns true when the text begins so
// (what follows is the caller's to judge: an exponent, another point); else
// false, p and value untouched.
inline bool ShortNumber(const char*& p, const char* end, float& value) {
  constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
  const char* q = p;
  const bool negative = q < end && *q == '-';
  if (q < end && (*q == '+' || negative)) ++q;
  // The digits before and after the point; m wraps beyond 9 of them, which
  // are refused below.
  std::uint32_t m = 0;
  const char* const first = q;
  for (; q < end && static_cast<unsigned>(*q - '0') <= 9; ++q) m = m * 10 + static_cast<unsigned>(*q - '0');
  std::size_t digits = static_cast<std::size_t>(q - first), places = 0;
  if (q < end && *q == '.') {
    const char* const fraction = ++q;
    for (; q < end && static_cast<unsigned>(*q - '0') <= 9; ++q) m = m * 10 + static_cast<unsigned>(*q - '0');
    places = static_cast<std::size_t>(q - fraction);
    digits += places;
  }
  if (digits == 0 || digits > 7) return false;
  const float v = static_cast<float>(m) / kPowersOfTen[places];
  value = negative ? -v : v;
  p = q;
  return true;
}

// The length of the number NumberFromText reads at the start of a text,
// leading blanks included; 0 when the text does not begin with a number. A
// text is one number and nothing else when this is its whole length.
std::size_t NumberLength(std::string_view text);

// The number at the start of a text as NumberFromText reads it, converted to
// the nearest double (0 when there is none; an infinity beyond the range).
double DoubleFromText(std::string_view text);

// Whether the number at the start of a text is followed directly by a comma
// and a digit, as in 2,700: a thousands separator, or a decimal comma, of which
// NumberFromText would read only the part before the comma.
bool NumberRunsOnPastAComma(std::string_view text);

// The most places FixedDigits and PlainFixed take, and the longest text they
// write: a sign, the 39 digits of the largest single, a point and 9 places.
constexpr int kMaxFixedPlaces = 9;
constexpr std::size_t kMaxFixedLength = 50;

// x with `places` digits after the point (0 to kMaxFixedPlaces), the single's
// exact binary value rounded to nearest with ties to even: a zero before the
// point, "-" for every negative value (also -0 and values that round to zero,
// "-0.000"), no point for 0 places. This is what printf("%.*f", places, x)
// prints, "inf", "-inf", "nan" and "-nan" included. Writes at most
// kMaxFixedLength characters from `out` (no terminating NUL) and returns the
// end of the text.
char* FixedDigits(char* out, float x, int places);
std::string FixedDigits(float x, int places);

// FixedDigits without the trailing zeros of the fraction, and without the
// point when no fraction digit is left: 1.5, 0.125, 80, 0. A value that shows
// as zero is "0", never "-0". A NaN or an infinity writes nothing.
char* PlainFixed(char* out, float x, int places);
std::string PlainFixed(float x, int places);

// A number as a table cell shows it: PlainFixed, but from 10,000,000 on in
// magnitude (beyond 7 significant digits) the standard form's exponent form
// without its sign place and trailing blank (1.234568E+07, -1E+24). Nothing
// for a NaN or an infinity. At most kMaxFixedLength characters.
char* NumberCell(char* out, float x, int places);
std::string CellText(float x, int places);

// The value of a cell below 10,000,000 without its text: FixedValue
// (digits/fixed_value.h).

// The digit code behind NumberForm and NumberFromText where the C++ library
// has no floating-point std::to_chars/std::from_chars (the library's are used
// where it has them). Callable on their own so that the tests compare them
// with printf and strtof on every build, not only where they are used.
namespace exact {

// The 7 significant digits of a positive finite single, rounded to nearest
// with ties to even (as printf's "%.6e" rounds), in digit[0..6]; returns the
// decimal exponent of the first digit.
int SevenDigits(float magnitude, char digit[7]);

// The nearest single to a decimal [-]DIGITS[.DIGITS][(e|E)[+|-]DIGITS] (at
// least one mantissa digit; reading stops at anything else), ties to even: an
// infinity above the single range, a subnormal or a zero below it, as a
// correctly rounding strtof gives in the C locale.
float ReadDecimal(std::string_view text);

// The nearest double to such a decimal, ties to even, as a correctly
// rounding strtod gives in the C locale.
double ReadDecimalDouble(std::string_view text);

// PlainFixed by its general path alone, for every single and count of places:
// what its short path for the values below 2^23 at up to 5 places must
// equal.
char* PlainFixed(char* out, float x, int places);

}  // namespace exact

}  // namespace nbl::digits

#pragma once
// Exact decimal numbers: a number as it is written (its digits and its places
// kept), worked on without rounding but where a rounding is asked for, and
// written out again. For the conversion of printed values into other units,
// the values of a range and the texts a number is named by.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nbl::digits {

// A whole number of units of 10^-places (0 to kMostScaledPlaces) written out
// as a decimal with every place: a "-" before a negative one, at least one
// digit before the point, no point for 0 places (1234 at 3 places is 1.234, 5
// at 2 is 0.05, -12 at 0 is -12). Writes at most kMaxScaledLength characters
// and returns the end of the text.
inline constexpr int kMostScaledPlaces = 20;
inline constexpr std::size_t kMaxScaledLength = 1 + kMostScaledPlaces + 1 + 1;
char* WriteScaled(char* out, long long units, int places);

// The single nearest to units x 10^-places, as NumberFromText reads the text
// WriteScaled writes, without the text where the nearest single is plain.
float ScaledSingle(long long units, int places);

// An exact ratio of whole numbers: the product of `multiply` over divide x
// 10^tens.
struct Ratio {
  std::uint32_t multiply[3];
  std::uint32_t divide;
  int tens;
};

// A decimal number: a sign, a whole number of up to kMostDigits digits (its
// coefficient) and a power of ten, the value being coefficient x 10^exponent.
// Read keeps the digits as written, so that 1.50 has two places and 1500 none;
// a zero keeps its sign and places too. A value, not a text: the text it was
// read from is gone but for whether it had an exponent.
class Decimal {
 public:
  static constexpr int kMostDigits = 144;

  // Zero.
  Decimal() = default;

  // The number a whole text is, written [+|-]DIGITS[.DIGITS][(e|E)[+|-]DIGITS]
  // with at least one digit before the exponent (".5", "5.", "-1.5E+07"), as
  // the dialogue reads it but with nothing before or after it. Nothing when
  // the text is no such number, or when it has more than kMostDigits
  // significant digits. An exponent above kMostExponent counts as
  // kMostExponent, which leaves the value of a zero alone and makes any
  // other too large or too small to work with.
  static constexpr long kMostExponent = 100000;
  static std::optional<Decimal> Read(std::string_view text);

  bool negative() const { return negative_; }
  bool IsZero() const { return used_ == 0; }
  // Whether the text it was read from had an exponent (1.5E+07).
  bool exponent_form() const { return exponent_form_; }
  // The places of the last digit: 2 for 1.50 and for 150E-2, 0 for 15 and
  // for 1.5E+07.
  int places() const { return exponent_ < 0 ? -exponent_ : 0; }

  // The value as a whole number of units of 10^-places (places not below
  // places()), when it fits a long long.
  std::optional<long long> Units(int places) const;

  // The value times a whole number; false (the value then undefined) when
  // the coefficient would have more than kMostDigits digits.
  bool Multiply(std::uint32_t factor);
  // The value divided by 10^tens (above 0), or multiplied by 10^-tens: exact.
  void DivideByPow10(int tens) { exponent_ -= tens; }
  // The value divided by a whole number above 0 and rounded half away from
  // zero to `places` places, which it then has; false (the value undefined)
  // when it would not fit.
  bool DivideRounded(std::uint32_t divisor, int places);
  // The same rounded half away from zero to `digits` significant digits (1
  // to kMostRoundedDigits), which it then has (a zero stays zero).
  static constexpr int kMostRoundedDigits = 18;
  bool DivideRoundedToDigits(std::uint32_t divisor, int digits);

  // The longest text WritePlain writes at `places` places (at least
  // places()): a sign, every digit and a point.
  std::size_t PlainLength(int places) const;
  // The value written as a plain decimal at `places` places (at least
  // places()): a zero before the point; every place when all_places, else
  // no trailing zero in the fraction and no point alone (305.00 or 305); a
  // "-" only before a value that is not zero. Returns the end of the text.
  char* WritePlain(char* out, int places, bool all_places) const;
  // The value as it was read, written out without an exponent: every digit
  // and place it has, and its sign, a zero's too (-0 stays -0; 1.2345e-05 is
  // 0.000012345, 3e+10 is 30000000000).
  std::string Plain() const;
  // The value in the exponent form of the standard numeric form: the first
  // digit, the point and the others without trailing zeros (and no point
  // when none is left), "E", the exponent's sign and at least two of its
  // digits (-3.048E+23, 1E-05). Nothing for zero. Returns the end of the
  // text, at most 26 + kMostDigits characters on.
  char* WriteExponent(char* out) const;

 private:
  friend char* WriteTimes(char* out, std::size_t room, std::string_view text, const Ratio& ratio, int places,
                          bool all_places, int digits);
  static bool Parse(std::string_view text, Decimal& d);

  static constexpr int kPieces = kMostDigits / 9;
  static constexpr std::uint32_t kBase = 1000000000u;

  // The digits of the coefficient into out, no leading zeros ("" for zero);
  // returns their count, DigitTotal().
  int Digits(char* out) const;
  int DigitTotal() const;
  // The coefficient times 10^tens (at least 0); false when it would not fit.
  bool MultiplyPow10(int tens);
  // The coefficient divided by d (above 0), truncated; returns the remainder.
  std::uint32_t DivideCoefficient(std::uint32_t d);
  bool MultiplyAdd(std::uint32_t factor, std::uint32_t add);

  bool negative_ = false;
  bool exponent_form_ = false;
  int exponent_ = 0;
  int used_ = 0;                   // pieces of the coefficient in use
  std::uint32_t piece_[kPieces] = {};  // base 10^9, the lowest first
};

// A decimal written as Decimal::Read reads it, times a ratio, exactly: rounded
// half away from zero to `places` places and written as WritePlain writes
// it, or, for a text with an exponent, rounded to `digits` significant digits
// (1 to Decimal::kMostRoundedDigits) and written as WriteExponent writes it.
// Nothing for a text that is no such decimal, a zero with an exponent, a
// result beyond kMostDigits digits, or a plain one of more than room
// characters (PlainLength). Returns the end of the text.
char* WriteTimes(char* out, std::size_t room, std::string_view text, const Ratio& ratio, int places,
                 bool all_places, int digits);

}  // namespace nbl::digits

// The reading of a number to the nearest double (DoubleFromText, and the
// exact fallback behind it) against glibc's strtod, which rounds correctly:
// on the half-way points between neighbouring doubles and just beside them,
// on a fixed-seed sample, at the edges of the range and on the forms a user
// types. Built twice, like number_form_sample_test: against the library, and
// into number_form_fallback_test with the library's from_chars turned off.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "digits/number_form.h"

namespace nbl {
using namespace digits;
namespace {

std::uint64_t BitsOf(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

double Strtod(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

void ExpectSame(const std::string& text) {
  const double want = Strtod(text);
  EXPECT_EQ(BitsOf(exact::ReadDecimalDouble(text)), BitsOf(want)) << text;
  EXPECT_EQ(BitsOf(DoubleFromText(text)), BitsOf(want)) << text;
}

// The exact decimal of the point half-way between a positive double and the
// next one up (the long double holds it exactly), and the same with a digit
// 1 put after its last digit, which is no longer a tie.
std::vector<std::string> HalfWay(double x) {
  const long double mid = (static_cast<long double>(x) + std::nextafter(x, INFINITY)) / 2;
  std::vector<char> text(1200);
  std::snprintf(text.data(), text.size(), "%.1100Le", mid);
  std::string exact = text.data();
  const std::size_t e = exact.find('e');
  std::string mantissa = exact.substr(0, e);
  while (mantissa.back() == '0') mantissa.pop_back();
  const std::string exponent = exact.substr(e);
  return {mantissa + exponent, mantissa + "1" + exponent};
}

TEST(DoubleReading, MatchesStrtodHalfWayBetweenDoubles) {
  std::mt19937_64 random(20261224);
  std::vector<double> values = {1.0, 0.1, 1e300, 1e-300, 2.2250738585072014e-308, 5e-324, 4.9e-324,
                                1.7976931348623157e308, 25.4, 0.3048, 0.45359237, 305.0 / 25.4};
  for (int i = 0; i < 300; ++i) {
    std::uint64_t bits = random() & 0x7fefffffffffffffULL;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    values.push_back(x);
  }
  for (const double x : values) {
    if (!(x > 0) || std::isinf(std::nextafter(x, INFINITY))) continue;
    for (const std::string& text : HalfWay(x)) ExpectSame(text);
  }
}

TEST(DoubleReading, MatchesStrtodOnASampleAndTypedForms) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 2000; ++i) {
    std::uint64_t bits = random() & 0x7fffffffffffffffULL;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    for (const int digits : {6, 15, 17, 25}) {
      char text[64];
      std::snprintf(text, sizeof text, "%.*g", digits, x);
      ExpectSame(text);
      ExpectSame(std::string("-") + text);
    }
  }
  for (const char* text : {"0", "-0", "1e3", "1E3", "+12.5", ".5", "5.", "305", "406.4", "1224.7", "550",
                           "1e309", "-1e309", "1e-400", "2.4703282292062328e-324", "2.4703282292062327e-324",
                           "0.000000000000000000000000000000000000000000001", "123456789012345678901234567890"}) {
    ExpectSame(text);
  }
  // 900 significant digits, beyond the 800 kept: the digits after them still
  // decide a tie.
  std::string tie = HalfWay(1.0)[0];
  const std::size_t e = tie.find('e');
  std::string longer = tie.substr(0, e) + std::string(900, '0') + "1" + tie.substr(e);
  ExpectSame(longer);
  ExpectSame(tie.substr(0, e) + std::string(900, '0') + tie.substr(e));
}

TEST(DoubleReading, ReadsTheNumberTheDialogueReads) {
  // Blanks before it, text after it: as NumberFromText.
  EXPECT_EQ(DoubleFromText("  305 mm"), 305.0);
  EXPECT_EQ(DoubleFromText("1e"), 1.0);
  EXPECT_EQ(DoubleFromText("abc"), 0.0);
  EXPECT_EQ(NumberLength("  305 mm"), 5u);
  EXPECT_EQ(NumberLength("1e3"), 3u);
  EXPECT_EQ(NumberLength("1e"), 1u);
  EXPECT_EQ(NumberLength("1e+"), 1u);
  EXPECT_EQ(NumberLength("-.5e-2x"), 6u);
  EXPECT_EQ(NumberLength("."), 0u);
  EXPECT_EQ(NumberLength("inf"), 0u);
  EXPECT_EQ(NumberLength("0x10"), 1u);
}

}  // namespace
}  // namespace nbl

// The digit code against printf on every exponent boundary and on a fixed-seed
// sample: the fixed places (FixedDigits, PlainFixed) against "%.*f", the
// standard numeric form against its printf formulation, the exact fallbacks
// against "%.6e" and strtof (all in the C locale). bench/ has the checkers that
// do the same for every single; this is the part that runs on every build.
// Built twice: against the library, and as number_form_fallback_test with
// number_form.cpp compiled as for a C++ library without floating-point
// to_chars/from_chars.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "digits/number_form.h"
#include "printf_forms.h"

namespace nbl {
using namespace digits;
namespace {

float FromBits(std::uint32_t bits) {
  float x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

std::uint32_t BitsOf(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// x and its two neighbours on each side, both signs (finite only).
void AddWithNeighbours(std::vector<float>& out, float x) {
  const std::uint32_t bits = BitsOf(std::fabs(x));
  for (std::uint32_t d = 0; d <= 4; ++d) {
    const std::uint32_t b = bits + d - 2;
    if (b > 0x7f7fffffu) continue;  // below 0 or beyond the largest single
    out.push_back(FromBits(b));
    out.push_back(-FromBits(b));
  }
}

float NearestSingle(const char* decimal) { return std::strtof(decimal, nullptr); }

// Every exponent boundary: each power of two (subnormal ones included), the
// singles nearest each power of ten, and at each count of places the singles
// nearest the half-way decimals n.5 * 10^-places (those that are ties exactly,
// odd multiples of 2^-(places + 1), and those that are not); each with its
// neighbours. Zero, the largest single, infinities and NaNs as well.
const std::vector<float>& Boundaries() {
  static const std::vector<float> values = [] {
    std::vector<float> v;
    for (int e = -149; e <= 127; ++e) AddWithNeighbours(v, std::ldexp(1.0f, e));
    for (int k = -45; k <= 38; ++k) {
      char decimal[16];
      std::snprintf(decimal, sizeof decimal, "1e%d", k);
      AddWithNeighbours(v, NearestSingle(decimal));
    }
    std::vector<long long> whole;  // n of n.5
    for (long long n = 0; n < 100; ++n) whole.push_back(n);
    for (long long p = 100; p <= 100000000000LL; p *= 10) {
      whole.push_back(p - 1);
      whole.push_back(p);
    }
    for (int places = 0; places <= kMaxFixedPlaces; ++places) {
      for (const long long n : whole) {
        char decimal[48];
        std::snprintf(decimal, sizeof decimal, "%lld5e-%d", n, places + 1);
        AddWithNeighbours(v, NearestSingle(decimal));
      }
      for (std::uint32_t odd = 1; odd < (1u << 24); odd = odd < 200 ? odd + 2 : odd * 2 + 1) {
        AddWithNeighbours(v, std::ldexp(static_cast<float>(odd), -(places + 1)));
      }
    }
    AddWithNeighbours(v, std::numeric_limits<float>::max());
    v.push_back(0.0f);
    v.push_back(-0.0f);
    v.push_back(std::numeric_limits<float>::infinity());
    v.push_back(-std::numeric_limits<float>::infinity());
    v.push_back(std::numeric_limits<float>::quiet_NaN());
    v.push_back(-std::numeric_limits<float>::quiet_NaN());
    return v;
  }();
  return values;
}

// A fixed-seed sample: bit patterns over the whole range, and as many again
// from 2^-20 to 2^21, where the program's numbers lie. (mt19937's sequence is
// fixed by the standard; its raw output is used, not a distribution.)
const std::vector<float>& Sample() {
  static const std::vector<float> values = [] {
    std::vector<float> v;
    std::mt19937 random(20240611u);
    for (int i = 0; i < 100000; ++i) v.push_back(FromBits(static_cast<std::uint32_t>(random())));
    for (int i = 0; i < 100000; ++i) {
      const auto bits = static_cast<std::uint32_t>(random());
      v.push_back(FromBits((bits & 0x807fffffu) | (107u + bits % 42u) << 23));
    }
    return v;
  }();
  return values;
}

// Gathers the differences of a run, printing the first few.
class Differences {
 public:
  void Check(const std::string& got, const std::string& expected, float x, const char* what,
             int places = -1) {
    if (got == expected) return;
    if (++count_ <= 10) {
      ADD_FAILURE() << what << " of " << std::hexfloat << x << " (bits " << std::hex << BitsOf(x)
                    << std::dec << ")" << (places >= 0 ? " at " + std::to_string(places) + " places" : "")
                    << ": '" << got << "', printf gives '" << expected << "'";
    }
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

void CheckFixedPlaces(const std::vector<float>& values) {
  Differences d;
  for (const float x : values) {
    for (int places = 0; places <= kMaxFixedPlaces; ++places) {
      d.Check(FixedDigits(x, places), printf_forms::Fixed(x, places), x, "FixedDigits", places);
      d.Check(PlainFixed(x, places), printf_forms::Plain(x, places), x, "PlainFixed", places);
    }
  }
  EXPECT_EQ(d.count(), 0) << "of " << values.size() << " values at 0 to " << kMaxFixedPlaces << " places";
}

TEST(FixedPlaces, MatchPrintfOnEveryExponentBoundary) { CheckFixedPlaces(Boundaries()); }
TEST(FixedPlaces, MatchPrintfOnASample) { CheckFixedPlaces(Sample()); }

void CheckNumberForm(const std::vector<float>& values) {
  Differences d;
  for (const float x : values) {
    d.Check(NumberForm(x), printf_forms::NumberForm(x), x, "NumberForm");
    if (!std::isfinite(x) || x == 0.0f) continue;
    char digit[7];
    const int exponent = exact::SevenDigits(std::fabs(x), digit);
    char sci[32];
    std::snprintf(sci, sizeof sci, "%c.%.6se%c%02d", digit[0], digit + 1, exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    d.Check(sci, printf_forms::Scientific(std::fabs(x)), x, "exact::SevenDigits");
  }
  EXPECT_EQ(d.count(), 0) << "of " << values.size() << " values";
}

TEST(NumberForm, MatchesPrintfOnEveryExponentBoundary) { CheckNumberForm(Boundaries()); }
TEST(NumberForm, MatchesPrintfOnASample) { CheckNumberForm(Sample()); }

// Reading: the exact reading and NumberFromText against strtof, bit for bit
// (the sign of a zero included).
void CheckReading(const std::vector<std::string>& texts) {
  int differences = 0;
  for (const std::string& text : texts) {
    const std::uint32_t expected = BitsOf(std::strtof(text.c_str(), nullptr));
    const std::uint32_t exact_bits = BitsOf(exact::ReadDecimal(text));
    const std::uint32_t read_bits = BitsOf(NumberFromText(text));
    // Each text is one number and nothing else.
    float whole = -1.0f;
    const bool is_whole = WholeNumberFromText(text, whole);
    const std::uint32_t whole_bits = BitsOf(whole);
    if ((exact_bits != expected || read_bits != expected || !is_whole || whole_bits != expected) &&
        ++differences <= 10) {
      ADD_FAILURE() << '"' << text << "\": strtof gives bits " << std::hex << expected
                    << ", exact::ReadDecimal " << exact_bits << ", NumberFromText " << read_bits
                    << ", WholeNumberFromText " << (is_whole ? "" : "(not whole) ") << whole_bits;
    }
  }
  EXPECT_EQ(differences, 0) << "of " << texts.size() << " texts";
}

// The exact decimal of the point half-way from x to the next single up (a
// double holds it exactly), and of the doubles just below and above it.
void AddHalfWayTexts(std::vector<std::string>& texts, float x) {
  if (!std::isfinite(x) || x < 0.0f || x == std::numeric_limits<float>::max()) return;
  const double next = static_cast<double>(std::nextafter(x, std::numeric_limits<float>::infinity()));
  const double half_way = (static_cast<double>(x) + next) / 2;
  for (const double v : {std::nextafter(half_way, 0.0), half_way, std::nextafter(half_way, 1.0e300)}) {
    char text[256];
    std::snprintf(text, sizeof text, "%.130e", v);
    texts.emplace_back(text);
    std::snprintf(text, sizeof text, "-%.9g", v);
    texts.emplace_back(text);
  }
}

TEST(Reading, MatchesStrtofHalfWayBetweenSingles) {
  std::vector<std::string> texts;
  for (const float x : Boundaries()) AddHalfWayTexts(texts, x);
  for (std::size_t i = 0; i < Sample().size(); i += 4) AddHalfWayTexts(texts, Sample()[i]);
  // Half-way above the largest single rounds to the infinity, just below it not.
  texts.emplace_back("3.40282356779733661637539395458142568448e38");
  texts.emplace_back("3.40282356779733661637539395458142568447999e38");
  CheckReading(texts);
}

TEST(Reading, MatchesStrtofOnTypedForms) {
  std::vector<std::string> texts = {
      "0", "-0", "000.000", "-0e5", ".5", "5.", "-.5e1", "1e-46", "1e-45", "7e-46", "8e-46",
      "1e38", "1e39", "-1e39", "1e-999999999", "1e999999999", "0.0805", "1.0005", "0.0301",
      "123456789012345678901234567890", "0.000000000000000000000000000000000000000000001401298",
      // More digits than are kept, the rest deciding the rounding.
      "1.000000059604644775390625000000000000000000000000000000000000000000000000000000000"
      "000000000000000000000000000000000000000000000001",
      "1.000000059604644775390624999999999999999999999999999999999999999999999999999999999"
      "999999999999999999999999999999999999999999999999",
      "1.000000059604644775390625"};
  std::mt19937 random(7u);
  for (int i = 0; i < 20000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    const auto digits = static_cast<int>(1 + random() % 30);
    const auto point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
    for (int k = 0; k < digits; ++k) {
      if (k == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (random() % 2) text += "e" + std::to_string(static_cast<int>(random() % 100) - 60);
    texts.push_back(text);
  }
  CheckReading(texts);
}

// The numbers of up to 7 digits without an exponent, which the reading takes
// by one division: every 31st mantissa up to 9,999,999, each with
// its point at another place and its digits padded with zeros, against strtof.
TEST(Reading, MatchesStrtofOnShortDecimals) {
  std::vector<std::string> texts = {"9999999", "0.9999999", ".0000001", "-.0000001", "1677721.5", "1677721.6",
                                    "8388608", "-0.000", "+.5", "00000001", "0000000.1"};
  for (std::uint32_t m = 0, k = 0; m < 10000000; m += 31, ++k) {
    std::string digits = std::to_string(m);
    const std::size_t width = 1 + k % 7;
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    const std::size_t point = k % (digits.size() + 1);
    std::string text = (k % 3 == 0 ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point);
    if (point == digits.size() && k % 2 == 0) text.pop_back();  // no point at all
    texts.push_back(std::move(text));
  }
  CheckReading(texts);
}

// A few results written out, beside the printf comparison: rounding of the
// exact binary value with ties to even, signs, the widest value, the special
// values.
struct FixedCase {
  float x;
  int places;
  const char* fixed;
  const char* plain;
};

void PrintTo(const FixedCase& c, std::ostream* os) {
  *os << c.x << " at " << c.places << " places";
}

class FixedCases : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedCases, WriteTheExactValueRounded) {
  const FixedCase& c = GetParam();
  EXPECT_EQ(FixedDigits(c.x, c.places), c.fixed);
  EXPECT_EQ(PlainFixed(c.x, c.places), c.plain);
  char text[kMaxFixedLength];
  EXPECT_EQ(std::string(text, FixedDigits(text, c.x, c.places)), c.fixed);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FixedCases,
    testing::Values(
        FixedCase{0.125f, 2, "0.12", "0.12"}, FixedCase{0.375f, 2, "0.38", "0.38"},
        FixedCase{2.5f, 0, "2", "2"}, FixedCase{3.5f, 0, "4", "4"},
        // 0.15 as a single is 0.1500000059604645, above the tie.
        FixedCase{0.15f, 1, "0.2", "0.2"}, FixedCase{1.0005f, 3, "1.000", "1"},
        FixedCase{80.0f, 3, "80.000", "80"}, FixedCase{0.5f, 5, "0.50000", "0.5"},
        FixedCase{-0.0f, 3, "-0.000", "0"}, FixedCase{-0.0001f, 3, "-0.000", "0"},
        FixedCase{-0.4f, 0, "-0", "0"}, FixedCase{-1.25f, 1, "-1.2", "-1.2"},
        FixedCase{1500.0f, 0, "1500", "1500"}, FixedCase{0.0805f, 5, "0.08050", "0.0805"},
        FixedCase{16777216.0f, 2, "16777216.00", "16777216"},
        FixedCase{3.4028235e38f, 0, "340282346638528859811704183484516925440",
                  "340282346638528859811704183484516925440"},
        FixedCase{-3.4028235e38f, 1, "-340282346638528859811704183484516925440.0",
                  "-340282346638528859811704183484516925440"},
        FixedCase{1.0e-45f, 5, "0.00000", "0"},
        FixedCase{std::numeric_limits<float>::infinity(), 2, "inf", ""},
        FixedCase{-std::numeric_limits<float>::infinity(), 2, "-inf", ""},
        FixedCase{std::numeric_limits<float>::quiet_NaN(), 2, "nan", ""}));

}  // namespace
}  // namespace nbl

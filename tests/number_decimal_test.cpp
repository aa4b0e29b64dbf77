// The exact decimal numbers: read as written, whole units at a count of
// places, divisions rounded half away from zero (against 128-bit integer
// arithmetic), and the plain and exponent forms written out.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "digits/decimal.h"
#include "digits/number_form.h"

namespace nbl::digits {
namespace {

std::string Plain(const Decimal& d, int places, bool all_places) {
  std::string text(d.PlainLength(places), '\0');
  text.resize(static_cast<std::size_t>(d.WritePlain(text.data(), places, all_places) - text.data()));
  return text;
}

std::string Exponent(const Decimal& d) {
  char text[40 + Decimal::kMostDigits];
  return std::string(text, d.WriteExponent(text));
}

std::string Scaled(long long units, int places) {
  char text[kMaxScaledLength];
  return std::string(text, WriteScaled(text, units, places));
}

Decimal Read(const std::string& text) {
  const std::optional<Decimal> d = Decimal::Read(text);
  EXPECT_TRUE(d.has_value()) << text;
  return d.value_or(Decimal());
}

TEST(Decimal, ReadsAWholeTextKeepingItsPlaces) {
  struct Case {
    const char* text;
    int places;
    bool negative;
    bool exponent_form;
    const char* plain;  // at its own places, every place written
  };
  const Case cases[] = {
      {"0", 0, false, false, "0"},
      {"1.50", 2, false, false, "1.50"},
      {"-12", 0, true, false, "-12"},
      {"+4", 0, false, false, "4"},
      {".5", 1, false, false, "0.5"},
      {"5.", 0, false, false, "5"},
      {"0.0500", 4, false, false, "0.0500"},
      {"007", 0, false, false, "7"},
      {"1e3", 0, false, true, "1000"},
      {"1.5E+07", 0, false, true, "15000000"},
      {"150E-2", 2, false, true, "1.50"},
      {"2.5e-1", 2, false, true, "0.25"},
      {"-0.0", 1, true, false, "0.0"},  // a zero keeps its sign, shown without it
      {"1E+00", 0, false, true, "1"},
  };
  for (const Case& c : cases) {
    const Decimal d = Read(c.text);
    EXPECT_EQ(d.places(), c.places) << c.text;
    EXPECT_EQ(d.negative(), c.negative) << c.text;
    EXPECT_EQ(d.exponent_form(), c.exponent_form) << c.text;
    EXPECT_EQ(Plain(d, d.places(), true), c.plain) << c.text;
  }
  for (const char* text : {"", "-", "+", ".", "-.", "e5", "1e", "1e+", "1E-", " 1", "1 ", "1.2.3", "1x", "0x10",
                           "inf", "nan", "1,5", "--1", "1e5.5"}) {
    EXPECT_FALSE(Decimal::Read(text).has_value()) << '"' << text << '"';
  }
  // Up to kMostDigits significant digits; leading zeros are not counted.
  EXPECT_TRUE(Decimal::Read(std::string(Decimal::kMostDigits, '9')).has_value());
  EXPECT_FALSE(Decimal::Read(std::string(Decimal::kMostDigits + 1, '9')).has_value());
  EXPECT_TRUE(Decimal::Read(std::string(300, '0') + std::string(Decimal::kMostDigits, '9')).has_value());
  EXPECT_TRUE(Decimal::Read("0." + std::string(300, '0') + "1").has_value());
  // A larger exponent counts as the largest: a zero stays zero.
  EXPECT_EQ(Read("0e999999999999").Units(0), 0);
  EXPECT_FALSE(Read("1e999999999999").Units(0).has_value());
  EXPECT_EQ(Read("5e-999999999999").places(), static_cast<int>(Decimal::kMostExponent));
}

TEST(Decimal, UnitsAtACountOfPlaces) {
  EXPECT_EQ(Read("1.5").Units(1), 15);
  EXPECT_EQ(Read("1.5").Units(3), 1500);
  EXPECT_EQ(Read("-0.25").Units(2), -25);
  EXPECT_EQ(Read("1e3").Units(2), 100000);
  EXPECT_EQ(Read("0e50").Units(0), 0);
  EXPECT_EQ(Read("9223372036854775807").Units(0), 9223372036854775807LL);
  EXPECT_EQ(Read("-9223372036854775807").Units(0), -9223372036854775807LL);
  EXPECT_FALSE(Read("9223372036854775808").Units(0).has_value());
  EXPECT_FALSE(Read("922337203685477580.8").Units(2).has_value());
  EXPECT_FALSE(Read("1e19").Units(0).has_value());
  EXPECT_FALSE(Read(std::string(30, '1')).Units(0).has_value());
  // Not a whole number of units: no value.
  EXPECT_FALSE(Read("1.25").Units(1).has_value());
  EXPECT_FALSE(Read("1e-3").Units(2).has_value());
}

TEST(Decimal, WritesWholeUnitsAtTheirPlaces) {
  EXPECT_EQ(Scaled(1234, 3), "1.234");
  EXPECT_EQ(Scaled(5, 2), "0.05");
  EXPECT_EQ(Scaled(-5, 2), "-0.05");
  EXPECT_EQ(Scaled(0, 2), "0.00");
  EXPECT_EQ(Scaled(-12, 0), "-12");
  EXPECT_EQ(Scaled(0, 0), "0");
  EXPECT_EQ(Scaled(350000000, 5), "3500.00000");
  EXPECT_EQ(Scaled(1, kMostScaledPlaces), "0." + std::string(kMostScaledPlaces - 1, '0') + "1");
  const std::string most = Scaled(-9223372036854775807LL - 1, kMostScaledPlaces);
  EXPECT_EQ(most, "-0.09223372036854775808");
  EXPECT_LE(most.size(), kMaxScaledLength);
}

// The single of whole units at a count of places, worked out without the text
// where it can be, is the single its text reads as: on a fixed-seed sample of
// every size of units at every count of places, at the edges of the exact
// doubles, and on and beside the midpoints between two singles, where a
// double rounded again could miss.
TEST(Decimal, ScaledUnitsReadAsTheirText) {
  const auto bits = [](float x) {
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
  };
  const auto check = [&](long long units, int places) {
    const std::string text = Scaled(units, places);
    ASSERT_EQ(bits(ScaledSingle(units, places)), bits(NumberFromText(text))) << text;
  };
  constexpr long long kExact = 1LL << 53;
  const long long edges[] = {0, 1, -1, 7, 16777216, 16777217, -16777217, 16777218, kExact - 1, kExact, kExact + 1,
                             -kExact + 1, -kExact, 8388608LL * 10 + 5, 83886085000000001LL, 34359740416000001LL,
                             16777217000001LL, 16777216999999LL, 9223372036854775807LL, -9223372036854775807LL};
  for (const long long units : edges) {
    for (int places = 0; places <= kMostScaledPlaces; ++places) check(units, places);
  }
  // A midpoint written exactly: 2^24 + 1, and 2^40 + 2^16, at every count of
  // places that leaves its units below 2^53.
  for (long long m : {16777217LL, 1099511693312LL}) {
    for (int places = 0; m < kExact; ++places, m *= 10) check(m, places);
  }
  std::mt19937_64 random(20250325);
  for (int n = 0; n < 200000; ++n) {
    const int length = static_cast<int>(random() % 63) + 1;
    auto units = static_cast<long long>(random() >> (64 - length));
    if (random() % 2 == 1) units = -units;
    check(units, static_cast<int>(random() % (kMostScaledPlaces + 1)));
  }
}

TEST(Decimal, WritesPlainAndExponentForms) {
  const Decimal d = Read("305.0");
  EXPECT_EQ(Plain(d, 2, true), "305.00");
  EXPECT_EQ(Plain(d, 2, false), "305");
  EXPECT_EQ(Plain(Read("548.60"), 2, false), "548.6");
  EXPECT_EQ(Plain(Read("-0.000"), 3, false), "0");
  EXPECT_EQ(Plain(Read("12e3"), 1, true), "12000.0");
  EXPECT_EQ(Plain(Read("0.007"), 3, true), "0.007");
  EXPECT_EQ(Plain(Read("0.007"), 3, false), "0.007");
  EXPECT_EQ(Read("12.5").PlainLength(2), 6u);  // sign, 4 digits, point
  // As read: every digit and place, and a zero's sign.
  EXPECT_EQ(Read("1.2345e-05").Plain(), "0.000012345");
  EXPECT_EQ(Read("3e+10").Plain(), "30000000000");
  EXPECT_EQ(Read("-1.50").Plain(), "-1.50");
  EXPECT_EQ(Read("-0e+00").Plain(), "-0");
  EXPECT_EQ(Read("0.000").Plain(), "0.000");
  EXPECT_EQ(Read("1.7976931348623157e+308").Plain(), "17976931348623157" + std::string(292, '0'));
  EXPECT_EQ(Read("4.9e-324").Plain(), "0." + std::string(323, '0') + "49");
  EXPECT_EQ(Exponent(Read("3048E+20")), "3.048E+23");
  EXPECT_EQ(Exponent(Read("-1000000")), "-1E+06");
  EXPECT_EQ(Exponent(Read("0.00001")), "1E-05");
  EXPECT_EQ(Exponent(Read("1.5e-150")), "1.5E-150");
  EXPECT_EQ(Exponent(Read("0")), "");
}

// v / d rounded half away from zero, in 128-bit integers.
__int128 RoundedQuotient(__int128 v, __int128 d) {
  const bool negative = v < 0;
  const __int128 m = negative ? -v : v;
  const __int128 q = m / d + (2 * (m % d) >= d ? 1 : 0);
  return negative ? -q : q;
}

std::string Text(__int128 v) {
  if (v == 0) return "0";
  std::string s;
  const bool negative = v < 0;
  for (__int128 m = negative ? -v : v; m != 0; m /= 10) s.insert(s.begin(), static_cast<char>('0' + m % 10));
  return negative ? "-" + s : s;
}

__int128 Pow10(int k) {
  __int128 p = 1;
  for (int i = 0; i < k; ++i) p *= 10;
  return p;
}

TEST(Decimal, DividesRoundingHalfAwayFromZero) {
  // Ties, both signs.
  Decimal tie = Read("0.635");
  ASSERT_TRUE(tie.DivideRounded(1, 2));
  EXPECT_EQ(Plain(tie, 2, true), "0.64");
  Decimal negative_tie = Read("-0.635");
  ASSERT_TRUE(negative_tie.DivideRounded(1, 2));
  EXPECT_EQ(Plain(negative_tie, 2, true), "-0.64");
  Decimal below = Read("-0.004");
  ASSERT_TRUE(below.DivideRounded(1, 2));
  EXPECT_EQ(Plain(below, 2, true), "0.00");

  std::mt19937_64 random(21);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t r = random();
    const long long coefficient = static_cast<long long>(r % 1000000000000ULL) * ((r >> 63) != 0 ? -1 : 1);
    const int places_written = static_cast<int>((r >> 40) % 8);
    const auto divisor = static_cast<std::uint32_t>(1 + random() % ((r >> 50) % 2 != 0 ? 20000u : 4000000000u));
    const int places = static_cast<int>((r >> 44) % 7);
    std::string text = Text(coefficient);
    if (places_written > 0) text += "e-" + std::to_string(places_written);
    Decimal d = Read(text);
    ASSERT_TRUE(d.DivideRounded(divisor, places)) << text;
    // coefficient x 10^(places - written) / divisor
    const int tens = places - places_written;
    const __int128 want = tens >= 0 ? RoundedQuotient(coefficient * Pow10(tens), divisor)
                                    : RoundedQuotient(coefficient, Pow10(-tens) * divisor);
    const __int128 got_units = *d.Units(places);
    ASSERT_EQ(Text(got_units), Text(want)) << text << " / " << divisor << " at " << places;
  }
}

TEST(Decimal, DividesToSignificantDigits) {
  std::mt19937_64 random(22);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t r = random();
    const auto coefficient = static_cast<long long>(1 + r % 1000000000000ULL);
    const auto divisor = static_cast<std::uint32_t>(1 + random() % 4000000000u);
    const int digits = 1 + static_cast<int>((r >> 50) % 12);
    Decimal d = Read(Text(coefficient) + "e-3");
    ASSERT_TRUE(d.DivideRoundedToDigits(divisor, digits));
    // The reference: V = coefficient x 10^-3 / divisor, as Q = V x 10^27,
    // whose whole part has L digits (L above 12): kept is Q / 10^(L - digits)
    // rounded, over again when the rounding carried into one digit more.
    const __int128 scaled = coefficient * Pow10(24);
    const auto digits_of = [](__int128 v) { return static_cast<int>(Text(v).size()); };
    int k = digits_of(scaled / divisor) - digits;
    __int128 kept = RoundedQuotient(scaled, divisor * Pow10(k));
    if (digits_of(kept) > digits) {
      ++k;
      kept /= 10;
    }
    const long long exponent = -3 - 24 + k + digits - 1;  // of the first digit
    std::string mantissa = Text(kept);
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    std::string want = mantissa.substr(0, 1);
    if (mantissa.size() > 1) want += "." + mantissa.substr(1);
    want += exponent < 0 ? "E-" : "E+";
    const std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
    want += (e.size() < 2 ? "0" : "") + e;
    ASSERT_EQ(Exponent(d), want) << coefficient << "e-3 / " << divisor << " to " << digits;
  }
  // A carry into a new digit: 9999995 to 6 digits is 1.00000E+07.
  Decimal carry = Read("9999995");
  ASSERT_TRUE(carry.DivideRoundedToDigits(1, 6));
  EXPECT_EQ(Exponent(carry), "1E+07");
  Decimal zero = Read("0");
  ASSERT_TRUE(zero.DivideRoundedToDigits(7, 7));
  EXPECT_TRUE(zero.IsZero());
}

TEST(Decimal, MultipliesWithinItsDigits) {
  Decimal d = Read("45359237");
  ASSERT_TRUE(d.Multiply(3));
  ASSERT_TRUE(d.Multiply(980665));
  EXPECT_EQ(Plain(d, 0, true), "133446648457815");
  Decimal full = Read(std::string(Decimal::kMostDigits - 1, '9'));
  EXPECT_TRUE(full.Multiply(10));
  EXPECT_FALSE(full.Multiply(10));
}

std::string Times(std::string_view text, const Ratio& r, int places, bool all_places, std::size_t room = 64) {
  char out[64 + Decimal::kMostDigits];
  return std::string(out, WriteTimes(out, room, text, r, places, all_places, 7));
}

TEST(Decimal, WritesATextTimesARatio) {
  constexpr Ratio kInches{{254, 1, 1}, 1, 1};          // to mm
  constexpr Ratio kDensity{{3, 45359237, 980665}, 16129, 11};  // ft-lbf/in^3 to J/cm^3
  EXPECT_EQ(Times("12.008", kInches, 2, true), "305.00");  // 305.0032
  EXPECT_EQ(Times("12", kInches, 2, false), "304.8");
  EXPECT_EQ(Times("0.025", kInches, 2, true), "0.64");  // a tie
  EXPECT_EQ(Times("-0.0001", kInches, 2, true), "0.00");
  EXPECT_EQ(Times("24993", kDensity, 1, false), "2067.8");
  // The exponent form stays, to 7 digits; a zero in it is nothing.
  EXPECT_EQ(Times("1E+24", kInches, 2, true), "2.54E+25");
  EXPECT_EQ(Times("1.517631E+34", kDensity, 1, false), "1.255644E+33");
  EXPECT_EQ(Times("0E+00", kInches, 2, true), "");
  // No decimal, or too long for the room: the room holds a sign, every
  // digit and the point (PlainLength).
  EXPECT_EQ(Times("abc", kInches, 2, true), "");
  EXPECT_EQ(Times("12 ", kInches, 2, true), "");
  EXPECT_EQ(Times("123456", kInches, 2, true, 11), "3135782.40");
  EXPECT_EQ(Times("123456", kInches, 2, true, 10), "");
}

}  // namespace
}  // namespace nbl::digits

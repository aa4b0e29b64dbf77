// The standard numeric form, the reading of typed numbers and the rounding
// of entries: the single-precision corners the dialogue and report rely on.
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "digits/number_form.h"
#include "state/rounding.h"

using namespace nbl::state;
using namespace nbl::digits;

namespace nbl {
namespace {

struct FormCase {
  float value;
  const char* form;
};

class NumberFormTest : public testing::TestWithParam<FormCase> {};

TEST_P(NumberFormTest, PrintsSignPlaceSevenDigitsAndTrailingBlank) {
  EXPECT_EQ(NumberForm(GetParam().value), GetParam().form);
}

INSTANTIATE_TEST_SUITE_P(
    Values, NumberFormTest,
    testing::Values(FormCase{3.0f, " 3 "}, FormCase{1500.0f, " 1500 "}, FormCase{0.5f, " .5 "},
                    FormCase{0.001f, " .001 "}, FormCase{13.9f, " 13.9 "},
                    FormCase{79.9999f, " 79.9999 "}, FormCase{5.99999f, " 5.99999 "},
                    FormCase{1.0f / 3.0f, " .3333333 "}, FormCase{0.0805f, " .0805 "},
                    FormCase{-12.0f, "-12 "}, FormCase{0.0f, " 0 "}, FormCase{-0.0f, " 0 "},
                    FormCase{0.12345f, " .12345 "}, FormCase{17.99997f, " 17.99997 "},
                    FormCase{.9476f, " .9476 "}, FormCase{-0.5f, "-.5 "},
                    FormCase{1583.0f, " 1583 "}, FormCase{24724.0f, " 24724 "},
                    FormCase{9999999.0f, " 9999999 "}, FormCase{10000000.0f, " 1E+07 "},
                    FormCase{15000000.0f, " 1.5E+07 "}, FormCase{-2.5e9f, "-2.5E+09 "},
                    FormCase{3.4e38f, " 3.4E+38 "}, FormCase{0.0001f, " 1E-04 "},
                    FormCase{0.00012345f, " 1.2345E-04 "},
                    // 2/3 rounds up in the seventh digit; 0.1 as a single is 0.100000001.
                    FormCase{2.0f / 3.0f, " .6666667 "}, FormCase{0.1f, " .1 "},
                    FormCase{123.456f, " 123.456 "}, FormCase{-11999.9f, "-11999.9 "}));

struct TextCase {
  const char* text;
  float value;
};

class NumberFromTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(NumberFromTextTest, ReadsTheNumberAtTheStart) {
  EXPECT_EQ(NumberFromText(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberFromTextTest,
    testing::Values(TextCase{"abc", 0.0f}, TextCase{"", 0.0f}, TextCase{"-", 0.0f},
                    TextCase{".", 0.0f}, TextCase{"-.", 0.0f}, TextCase{"2.5E1", 25.0f},
                    TextCase{"2.5e1", 25.0f}, TextCase{" 7", 7.0f}, TextCase{"\t7", 7.0f},
                    TextCase{"3.5 inches", 3.5f}, TextCase{"-12", -12.0f}, TextCase{"+4", 4.0f},
                    TextCase{".5", 0.5f}, TextCase{"5.", 5.0f}, TextCase{"1.2.3", 1.2f},
                    TextCase{"2E", 2.0f}, TextCase{"2E+", 2.0f}, TextCase{"2Ex", 2.0f},
                    TextCase{"1e-2", 0.01f}, TextCase{"0x10", 0.0f}, TextCase{"inf", 0.0f},
                    TextCase{"nan", 0.0f}, TextCase{"1,5", 1.0f}, TextCase{"- 5", 0.0f},
                    // The nearest single to the decimal, not a double rounded twice.
                    TextCase{"0.0301", 0.0301f}, TextCase{"1.0005", 1.0005f}));

// A text that is one number and nothing else, read as NumberFromText reads
// it; anything more or less is none.
TEST_P(NumberFromTextTest, IsAWholeNumberOnlyWhenNothingElseIsThere) {
  const std::string text = GetParam().text;
  float value = -99.0f;
  const bool whole = WholeNumberFromText(text, value);
  EXPECT_EQ(whole, NumberLength(text) == text.size() && !text.empty() && text[0] != ' ' && text[0] != '\t')
      << '"' << text << '"';
  EXPECT_EQ(value, whole ? GetParam().value : -99.0f) << '"' << text << '"';
}

// The usual number of a cell read where it starts: at most 7 digits, read up
// to what follows them (an exponent, another point, a comma), which is left
// to the caller; anything else is refused, the place unmoved.
TEST(ShortNumber, ReadsUpToSevenDigitsAndStopsBeforeWhatFollows) {
  struct Case {
    const char* text;
    std::size_t length;  // 0: refused
    float value;
  };
  for (const Case& c : {Case{"1.23,4", 4, 1.23f}, Case{"45.6\n", 4, 45.6f}, Case{"2.5E1", 3, 2.5f},
                        Case{"1.2.3", 3, 1.2f}, Case{"1234567", 7, 1234567.0f}, Case{"123456.7", 8, 123456.7f},
                        Case{"0.0301", 6, 0.0301f}, Case{".5", 2, 0.5f}, Case{"5.", 2, 5.0f}, Case{"+4 ", 2, 4.0f},
                        Case{"-12", 3, -12.0f}, Case{"12345678", 0, 0}, Case{"1234.5678", 0, 0}, Case{".", 0, 0},
                        Case{"-", 0, 0}, Case{"-.", 0, 0}, Case{" 7", 0, 0}, Case{"", 0, 0}, Case{"x1", 0, 0}}) {
    const std::string_view text = c.text;
    const char* p = text.data();
    float value = -99.0f;
    const bool read = ShortNumber(p, text.data() + text.size(), value);
    EXPECT_EQ(read, c.length > 0) << '"' << c.text << '"';
    EXPECT_EQ(static_cast<std::size_t>(p - text.data()), c.length) << '"' << c.text << '"';
    EXPECT_EQ(value, read ? c.value : -99.0f) << '"' << c.text << '"';
    // What it reads is what NumberFromText reads of the same digits.
    if (read) {
      EXPECT_EQ(value, NumberFromText(text.substr(0, c.length))) << '"' << c.text << '"';
    }
  }
  // A negative zero keeps its sign, as the reading of a typed -0 does.
  const std::string_view zero = "-0";
  const char* p = zero.data();
  float value = 1.0f;
  ASSERT_TRUE(ShortNumber(p, zero.data() + zero.size(), value));
  EXPECT_TRUE(std::signbit(value));
  EXPECT_EQ(std::signbit(value), std::signbit(NumberFromText(zero)));
}

TEST(NumberFromText, BeyondTheSingleRangeIsInfinite) {
  EXPECT_TRUE(std::isinf(NumberFromText("1e39")));
  EXPECT_TRUE(std::isinf(NumberFromText("-1e39")));
  EXPECT_EQ(NumberFromText("1e-50"), 0.0f);
}

struct RoundCase {
  float x;
  int places;
  float rounded;
};

class RoundPlacesTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundPlacesTest, FloorOfScaledPlusHalfHeldAsSingle) {
  const auto& c = GetParam();
  EXPECT_EQ(RoundPlaces(c.x, c.places), c.rounded) << c.x << " to " << c.places;
}

INSTANTIATE_TEST_SUITE_P(
    Corners, RoundPlacesTest,
    testing::Values(RoundCase{3.14159f, 3, 3.142f}, RoundCase{0.0005f, 3, 0.001f},
                    RoundCase{0.0004f, 3, 0.0f},
                    // 1.0005 as a single lies just below 1.0005: the sum stays below 1001.
                    RoundCase{1.0005f, 3, 1.0f}, RoundCase{2.0005f, 3, 2.001f},
                    RoundCase{-11999.9f, 0, -12000.0f}, RoundCase{0.123456f, 5, 0.12346f},
                    RoundCase{1.2345f, 3, 1.235f}, RoundCase{0.000004f, 5, 0.0f},
                    RoundCase{25.0004f, 3, 25.0f}, RoundCase{25.0006f, 3, 25.001f},
                    RoundCase{79.9996f, 3, 80.0f}, RoundCase{0.03014f, 4, 0.0301f},
                    RoundCase{-0.0004f, 3, 0.0f}, RoundCase{1583.06f, 0, 1583.0f},
                    RoundCase{0.94755f, 4, 0.9476f}));

TEST(RoundPlaces, LeavesTheSingleRangeForHugeValues) {
  EXPECT_TRUE(std::isinf(RoundPlaces(1e37f, 3)));
  EXPECT_TRUE(std::isfinite(RoundPlaces(1e34f, 3)));
}

TEST(RoundThousandths, RoundsTheShatterThickness) {
  // 1000/0.66 held as a single, times the thickness at normal and cap #1's
  // value at the obliquity: 0.66 at 45 degrees gives 0.48, 0.528 gives 0.384.
  EXPECT_EQ(RoundThousandths(1515.1515f * 0.66f * 0.48f), 0.48f);
  EXPECT_EQ(RoundThousandths(1515.1515f * 0.528f * 0.48f), 0.384f);
  EXPECT_EQ(RoundThousandths(1515.1515f * 0.33f * 0.42f), 0.21f);
}

}  // namespace
}  // namespace nbl

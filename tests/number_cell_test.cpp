// A table cell's digits (NumberCell, PlainFixed's short path for the values
// cells hold most) against printf's "%.*f" without trailing zeros, and from
// 10,000,000 on against the printf formulation of the standard form's
// exponent form; the value of a cell without its text (FixedValue) against
// the text read back by strtof. Built twice, like number_form_sample_test: against the
// library, and into number_form_fallback_test with the library's
// floating-point to_chars turned off.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "digits/fixed_value.h"
#include "digits/number_form.h"
#include "printf_forms.h"

namespace nbl::digits {
namespace {

// What a cell must hold: printf's digits without trailing zeros (no "-0"),
// or the standard form without its sign place and trailing blank.
std::string ByPrintf(float x, int places) {
  if (std::isfinite(x) && std::fabs(x) >= 1e7f) {
    std::string form = printf_forms::NumberForm(x);
    if (form.front() == ' ') form.erase(0, 1);
    form.pop_back();
    return form;
  }
  return printf_forms::Plain(x, places);
}

// PlainFixed by its general path alone.
std::string General(float x, int places) {
  char text[kMaxFixedLength];
  return std::string(text, exact::PlainFixed(text, x, places));
}

TEST(NumberCell, TiesGoToEven) {
  struct Case {
    float x;
    int places;
    const char* text;
  };
  const Case cases[] = {
      {0.5f, 0, "0"},        {1.5f, 0, "2"},      {2.5f, 0, "2"},     {-2.5f, 0, "-2"},
      {0.125f, 2, "0.12"},   {0.375f, 2, "0.38"}, {0.0625f, 3, "0.062"}, {1.0625f, 3, "1.062"},
      {0.03125f, 4, "0.0312"}, {-0.0001f, 3, "0"}, {-0.0f, 2, "0"},   {1583.0f, 0, "1583"},
      {0.9476f, 4, "0.9476"}, {21.5f, 1, "21.5"}, {16777216.0f, 0, "16777216"},
      {1e30f, 0, "1000000015047466219876688855040"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlainFixed(c.x, c.places), c.text) << c.x << " at " << c.places << " places";
  }
  // From 10,000,000 on, the cell takes the exponent form.
  EXPECT_EQ(CellText(9999999.0f, 0), "9999999");
  EXPECT_EQ(CellText(1e7f, 0), "1E+07");
  EXPECT_EQ(CellText(16777216.0f, 0), "1.677722E+07");
  EXPECT_EQ(CellText(-1e24f, 3), "-1E+24");
  EXPECT_EQ(CellText(1e30f, 0), "1E+30");
}

// The short path of PlainFixed against its general path, on singles spread
// over the whole range, both signs, every count of places the columns use and
// a few beyond (the short path ends at 5); the cell against printf on fewer
// of them.
TEST(NumberCell, ShortPathIsTheGeneralPathOverTheSingleRange) {
  int failures = 0;
  for (std::uint32_t bits = 0; bits < 0x7f800000u && failures < 20; bits += 997) {
    for (const std::uint32_t sign : {0u, 0x80000000u}) {
      const float x = std::bit_cast<float>(bits | sign);
      for (int places = 0; places <= 7; ++places) {
        const std::string got = PlainFixed(x, places);
        if (got != General(x, places)) {
          ADD_FAILURE() << "bits " << (bits | sign) << " at " << places << ": " << got << " not "
                        << General(x, places);
          ++failures;
        }
      }
    }
  }
}

TEST(NumberCell, SameAsPrintfOverTheSingleRange) {
  int failures = 0;
  for (std::uint32_t bits = 0; bits < 0x7f800000u && failures < 20; bits += 8191) {
    for (const std::uint32_t sign : {0u, 0x80000000u}) {
      const float x = std::bit_cast<float>(bits | sign);
      for (int places = 0; places <= 7; ++places) {
        const std::string got = CellText(x, places);
        if (got != ByPrintf(x, places)) {
          ADD_FAILURE() << "bits " << (bits | sign) << " at " << places << ": " << got << " not "
                        << ByPrintf(x, places);
          ++failures;
        }
      }
    }
  }
}

// Every single from 0 to 2048 in 256ths, the values tables print most, with
// every tie of 0 to 5 places among them, against printf; the values in
// 1024ths up to 8192 against the general path; the largest values below
// 2^23, and the smallest that round to a last place, against both.
TEST(NumberCell, SameAtTiesAndEdges) {
  for (int k = 0; k <= 2048 * 256; ++k) {
    const float x = static_cast<float>(k) / 256.0f;
    for (int places = 0; places <= 5; ++places) ASSERT_EQ(CellText(x, places), ByPrintf(x, places)) << x;
  }
  for (int k = 0; k <= 8192 * 1024; k += 7) {
    const float x = static_cast<float>(k) / 1024.0f;
    for (int places = 0; places <= 5; ++places) ASSERT_EQ(CellText(x, places), General(x, places)) << x;
  }
  for (const float x : {8388607.5f, 8388607.0f, 8388608.0f, 9999999.0f, 1e7f, -9999999.0f, 0.5f, 1.5f, 2.5f, -0.5f,
                        0.00049999997f, 0.0005f, 0.00050000002f, 1e-40f, -1e-40f, 0.0f, -0.0f}) {
    for (int places = 0; places <= 5; ++places) {
      EXPECT_EQ(CellText(x, places), ByPrintf(x, places)) << x;
      if (std::fabs(x) < 1e7f) {
        EXPECT_EQ(CellText(x, places), General(x, places)) << x;
      }
    }
  }
  EXPECT_EQ(CellText(NAN, 3), "");
  EXPECT_EQ(CellText(-INFINITY, 0), "");
  EXPECT_EQ(CellText(INFINITY, 9), "");
}

// What PlainFixed's text of x with the places reads back as (strtof).
float CellReadBack(float x, int places) {
  const std::string cell = PlainFixed(x, places);
  if (cell.empty()) return std::nanf("");
  return std::strtof(cell.c_str(), nullptr);
}

void ExpectSameValue(float x, int places) {
  const float want = CellReadBack(x, places);
  const float got = FixedValue(x, places);
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << x;
    return;
  }
  EXPECT_EQ(std::bit_cast<std::uint32_t>(want), std::bit_cast<std::uint32_t>(got))
      << "x=" << x << " places=" << places << " text " << PlainFixed(x, places) << " got " << got;
}

TEST(FixedValue, IsTheTextReadBackForRandomSingles) {
  std::mt19937 rng(17);
  std::uniform_int_distribution<std::uint32_t> bits;
  std::uniform_real_distribution<float> near(-4000.0f, 4000.0f);
  for (int places = 0; places <= 5; ++places) {
    for (int i = 0; i < 300000; ++i) {
      // Any bit pattern (NaN, infinities, huge and tiny values), and values
      // of the sizes the columns hold.
      ExpectSameValue(std::bit_cast<float>(bits(rng)), places);
      ExpectSameValue(near(rng), places);
      if (HasFailure()) return;
    }
  }
}

TEST(FixedValue, IsTheTextReadBackAtTiesAndBoundaries) {
  // Exact halves round to even, as printf does; around powers of two the
  // gaps below and above differ; -0 and values rounding to 0 are "0".
  const float cases[] = {0.5f, 1.5f, 2.5f, -2.5f, 0.125f, 0.375f, 1.0625f, 16777217.0f, 33554434.0f,
                         -0.0f, -0.0004f, 0.00049f, 1.0f, 2.0f, 1024.0f, 0.25f, 3.4e38f, -3.4e38f,
                         1e-40f, 0.9999995f, 1.0000005f, 1583.4999f, 0.94764996f, 1.46225f};
  for (int places = 0; places <= kMaxFixedPlaces; ++places) {
    for (float x : cases) {
      ExpectSameValue(x, places);
      ExpectSameValue(std::nextafter(x, INFINITY), places);
      ExpectSameValue(std::nextafter(x, -INFINITY), places);
    }
  }
}

}  // namespace
}  // namespace nbl::digits

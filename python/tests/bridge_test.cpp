// The module's cells against the table's own: a number is the single its
// cell's text reads back as, and a value named in an option reads back as
// the same single.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "digits/number_form.h"
#include "table/columns.h"
#include "table/rows.h"
#include "input/units.h"
#include "table_bridge.h"

namespace nbl::python {
namespace {

// What nbl-table's cell of x with the places reads back as.
float CellReadBack(float x, int places) {
  const std::string cell = digits::PlainFixed(x, places);
  if (cell.empty()) return std::nanf("");
  return std::strtof(cell.c_str(), nullptr);
}

void ExpectSameCell(float x, int places) {
  const float want = CellReadBack(x, places);
  const float got = CellValue(x, places);
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << x;
    return;
  }
  EXPECT_EQ(std::bit_cast<std::uint32_t>(want), std::bit_cast<std::uint32_t>(got))
      << "x=" << x << " places=" << places << " cell " << digits::PlainFixed(x, places) << " got " << got;
}

TEST(CellValue, EqualsTheCellReadBackForRandomSingles) {
  std::mt19937 rng(17);
  std::uniform_int_distribution<std::uint32_t> bits;
  std::uniform_real_distribution<float> near(-4000.0f, 4000.0f);
  for (int places = 0; places <= 5; ++places) {
    for (int i = 0; i < 300000; ++i) {
      // Any bit pattern (NaN, infinities, huge and tiny values), and values
      // of the sizes the columns hold.
      ExpectSameCell(std::bit_cast<float>(bits(rng)), places);
      ExpectSameCell(near(rng), places);
      if (HasFailure()) return;
    }
  }
}

TEST(CellValue, EqualsTheCellReadBackAtTiesAndBoundaries) {
  // Exact halves round to even, as printf does; around powers of two the
  // gaps below and above differ; -0 and values rounding to 0 are "0".
  const float cases[] = {0.5f, 1.5f, 2.5f, -2.5f, 0.125f, 0.375f, 1.0625f, 16777217.0f, 33554434.0f,
                         -0.0f, -0.0004f, 0.00049f, 1.0f, 2.0f, 1024.0f, 0.25f, 3.4e38f, -3.4e38f,
                         1e-40f, 0.9999995f, 1.0000005f, 1583.4999f, 0.94764996f, 1.46225f};
  for (int places = 0; places <= 5; ++places) {
    for (float x : cases) {
      ExpectSameCell(x, places);
      ExpectSameCell(std::nextafter(x, INFINITY), places);
      ExpectSameCell(std::nextafter(x, -INFINITY), places);
    }
  }
}

TEST(OptionText, ReadsBackAsTheSameSingle) {
  std::mt19937 rng(16);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 200000; ++i) {
    const float x = std::bit_cast<float>(bits(rng));
    if (!std::isfinite(x)) continue;
    const std::string text = OptionText(x, x);
    ASSERT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << text;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(std::strtof(text.c_str(), nullptr)), std::bit_cast<std::uint32_t>(x))
        << text;
  }
  EXPECT_EQ(OptionText(0.1f, 0.1), "0.1");
  EXPECT_EQ(OptionText(1800.0f, 1800.0), "1800");
  // Beyond the single range: the double as given, which reads as infinity.
  EXPECT_EQ(OptionText(0.0001f, 0.0001), "0.0001");
  EXPECT_EQ(OptionText(-12.5f, -12.5), "-12.5");
  EXPECT_EQ(OptionText(0.0f, 0.0), "0");
  EXPECT_EQ(OptionText(3e10f, 3e10), "30000000000");
  const std::string huge = OptionText(INFINITY, 1e39);
  EXPECT_EQ(huge, "1" + std::string(39, '0'));
  EXPECT_TRUE(std::isinf(std::strtof(huge.c_str(), nullptr)));
  EXPECT_EQ(OptionText(-INFINITY, -INFINITY), "-inf");
}

TEST(InputText, AMetricValueConvertsBackToTheSameSingle) {
  // The text a metric value is named by in the table's options converts, as
  // the table converts it, to the single the row uses.
  std::mt19937 rng(18);
  std::uniform_real_distribution<double> wide(0.0, 5000.0);
  const int metric_inputs[] = {static_cast<int>(input::Input::Diameter), static_cast<int>(input::Input::Weight),
                               static_cast<int>(input::Input::Plate), static_cast<int>(input::Input::Velocity)};
  for (int n = 0; n < 100000; ++n) {
    for (const int i : metric_inputs) {
      RowInputs in;
      in.metric = true;
      const double x = wide(rng);
      if (n % 2 == 0) {
        SetInput(in, i, static_cast<float>(x));
      } else {
        SetInput(in, i, x);
      }
      const std::string text = InputText(in, i);
      ASSERT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << text;
      const float back = input::FromMetricText(input::InfoOf(static_cast<input::Input>(i)).quantity, text);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(in.number[i])) << text;
    }
  }
  RowInputs in;
  in.metric = true;
  SetInput(in, static_cast<int>(input::Input::Plate), 305.0);
  EXPECT_EQ(InputText(in, static_cast<int>(input::Input::Plate)), "305");
  SetInput(in, static_cast<int>(input::Input::Plate), 0.1);
  EXPECT_EQ(InputText(in, static_cast<int>(input::Input::Plate)), "0.1");
  // A single by its own digits where they convert the same (50.8 mm and the
  // single nearest it are both 2 inches), else by the double's: the single
  // nearest 76.2 is used as 2.9999998 inches, 76.2 as 3.
  SetInput(in, static_cast<int>(input::Input::Plate), 50.8f);
  EXPECT_EQ(InputText(in, static_cast<int>(input::Input::Plate)), "50.8");
  SetInput(in, static_cast<int>(input::Input::Plate), 76.2f);
  EXPECT_EQ(InputText(in, static_cast<int>(input::Input::Plate)), "76.19999694824219");
  // An input without a unit to change is named as in nbl's units.
  SetInput(in, static_cast<int>(input::Input::Obliquity), 30.5);
  EXPECT_EQ(InputText(in, static_cast<int>(input::Input::Obliquity)), "30.5");
}

TEST(ReadCell, ReadsTheTablesCellsIncludingTheExponentForm) {
  EXPECT_TRUE(std::isnan(ReadCell("")));
  EXPECT_EQ(ReadCell("305.00"), 305.0f);
  EXPECT_EQ(ReadCell("1.234568E+07"), 12345680.0f);
  EXPECT_EQ(ReadCell("-12"), -12.0f);
  EXPECT_EQ(ReadCell("3.048E+23"), 3.048e23f);
}

}  // namespace
}  // namespace nbl::python

// The module's texts against the table's: a value named in an option reads
// back as the same single, and a cell reads back as the table's (the number
// cells' values: number_cell_test).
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
  EXPECT_EQ(OptionText(-0.0f, -0.0), "-0");
  EXPECT_EQ(OptionText(1.2345e-5f, 1.2345e-5), "0.000012345");
  EXPECT_EQ(OptionText(INFINITY, 1.7976931348623157e308), "17976931348623157" + std::string(292, '0'));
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

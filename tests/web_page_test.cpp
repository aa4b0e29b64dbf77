// The web page's side of the library (web/page.cpp), natively: the sweeps it
// writes in metric units are the impacts of the sweeps in nbl's units, a
// switch of the units keeps the values, and its refusals are worded with the
// field's label in the user's units.
#include <gtest/gtest.h>

#include <string>

#include "digits/number_form.h"
#include "input/units.h"
#include "page.h"
#include "state/rounding.h"

namespace nbl::web {
namespace {

using input::Input;
using input::Units;

TEST(SweepIn, EveryMetricValueIsTheImpactOfItsValueInNblsUnits) {
  // A plate of k thousandths of an inch written in millimetres is used as the
  // same plate; a whole velocity in metres per second as the same velocity.
  for (long long k = 1; k <= 200000; k += 7) {
    const std::string inches = std::to_string(k / 1000) + "." + std::to_string(1000 + k % 1000).substr(1);
    const std::string mm = SweepIn(Input::Plate, inches, Units::Metric);
    const float plate = input::FromMetricText(input::Quantity::Length, mm);
    ASSERT_EQ(state::RoundPlaces(plate, 3), state::RoundPlaces(digits::NumberFromText(inches), 3)) << inches << " " << mm;
  }
  for (int v = 1; v <= 3500; ++v) {
    const std::string mps = SweepIn(Input::Velocity, std::to_string(v), Units::Metric);
    ASSERT_EQ(input::FromMetricText(input::Quantity::Velocity, mps), static_cast<float>(v)) << mps;
  }
  EXPECT_EQ(SweepIn(Input::Velocity, "1:3500:4,3500", Units::Metric), "0.3048:1066.8:1.2192,1066.8");
  EXPECT_EQ(SweepIn(Input::Plate, "0.003:18.003:0.022", Units::Metric), "0.0762:457.2762:0.5588");
  EXPECT_EQ(SweepIn(Input::Obliquity, "0:80:0.1", Units::Metric), "0:80:0.1");
  EXPECT_EQ(SweepIn(Input::Velocity, "1:3500:4", Units::Imperial), "1:3500:4");
}

TEST(PlateSweep, FromTheThinnestToTheThickestLegalPlate) {
  Entries e;
  EXPECT_EQ(PlateSweep(e, 800), "0.002:18.001:0.022,18.001");
  e.units = Units::Metric;
  e.text[static_cast<int>(Input::Diameter)] = "76.2";
  EXPECT_EQ(PlateSweep(e, 800), SweepIn(Input::Plate, "0.002:18.001:0.022,18.001", Units::Metric));
  e.text[static_cast<int>(Input::Diameter)] = "0";
  EXPECT_EQ(PlateSweep(e, 800), "");
}

TEST(InOtherUnits, EachValueAsUsedOrAsTypedWhereTheRowIsRefused) {
  Entries e;
  e.text[static_cast<int>(Input::Plate)] = "12";
  e.text[static_cast<int>(Input::Velocity)] = "1800";
  e.text[static_cast<int>(Input::Obliquity)] = "30";
  Entries m = InOtherUnits(e);
  EXPECT_EQ(m.units, Units::Metric);
  EXPECT_EQ(m.text[static_cast<int>(Input::Plate)], "304.80");
  EXPECT_EQ(m.text[static_cast<int>(Input::Velocity)], "548.64");
  EXPECT_EQ(m.text[static_cast<int>(Input::Obliquity)], "30");
  const Entries back = InOtherUnits(m);
  EXPECT_EQ(back.text[static_cast<int>(Input::Plate)], "12");
  EXPECT_EQ(back.text[static_cast<int>(Input::Velocity)], "1800");
  // A plate too thick for the diameter: no row, the typed value converted.
  e.text[static_cast<int>(Input::Plate)] = "20";
  EXPECT_EQ(InOtherUnits(e).text[static_cast<int>(Input::Plate)], "508.00");
  m.text[static_cast<int>(Input::Plate)] = "600";
  EXPECT_EQ(InOtherUnits(m).text[static_cast<int>(Input::Plate)], "23.622047");
  m.text[static_cast<int>(Input::Plate)] = "six";
  EXPECT_EQ(InOtherUnits(m).text[static_cast<int>(Input::Plate)], "six");
}

TEST(Check, RefusesInThePagesWordsAndNamesTheFields) {
  struct Case {
    std::vector<std::pair<Input, std::string>> values;
    Units units;
    std::string message;
    std::vector<std::string_view> fields;
  };
  const Case cases[] = {
      {{{Input::Velocity, "1100"}}, Units::Metric,
       "Striking velocity 1100 m/s: legal is 0.1524 to 1066.9524 m/s, taken as the nearest whole ft/sec",
       {"velocity"}},
      {{{Input::Velocity, "4000"}}, Units::Imperial, "Striking velocity 4000 ft/sec: legal is whole, 1 to 3500",
       {"velocity"}},
      {{{Input::Velocity, "1,800"}}, Units::Imperial, "Striking velocity 1,800: not a number", {"velocity"}},
      {{{Input::Diameter, "37"}, {Input::Plate, "300"}}, Units::Metric,
       "Plate thickness 300 mm: legal is .001 to 6 calibers as T/D rounded to 3 places (the plate is converted to "
       "inches and rounded to 3 places; 6 calibers is taken as D x 5.99999); the diameter is 37.01 mm",
       {"plate"}},
      {{{Input::Cap, "10"}}, Units::Imperial, "AP cap weight 10 needs AP cap # 1 or 2", {"cap", "cap-type"}},
      {{{Input::Hood, "5"}, {Input::Cap, "10"}, {Input::CapType, "1"}}, Units::Imperial,
       "Hood weight 5 with AP cap weight 10: a hood and an AP cap exclude each other (one of them must be 0)",
       {"hood", "cap"}},
      {{{Input::EdgeDrop, "-5"}}, Units::Metric,
       "Edge effect % NBL drop without Cap edge effect: the drop applies only to an allowed edge effect",
       {"edge-drop", "edge-effect"}},
  };
  for (const Case& c : cases) {
    Entries e;
    e.units = c.units;
    for (const auto& [i, text] : c.values) e.text[static_cast<int>(i)] = text;
    const std::optional<Refusal> r = Check(e);
    ASSERT_TRUE(r) << c.message;
    EXPECT_EQ(r->message, c.message);
    EXPECT_EQ(r->fields, c.fields) << c.message;
  }
  Entries legal;
  legal.units = Units::Metric;
  legal.text[static_cast<int>(Input::Velocity)] = "1066.9524";
  EXPECT_FALSE(Check(legal));
}

}  // namespace
}  // namespace nbl::web

// The web page's side of the library (web/page.cpp), natively: the sweeps it
// writes in metric units are the impacts of the sweeps in nbl's units, a
// value keeps its own units whatever units the page shows, the headline
// figures are nbl-table's rows, the charts' numbers are its cells, and its
// refusals are worded with the field's label in the user's units.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "digits/number_form.h"
#include "input/units.h"
#include "page.h"
#include "support/table_run.h"
#include "state/rounding.h"
#include "texts/screens.h"

namespace nbl::web {
namespace {

using input::Input;
using input::RangeInput;
using input::Units;

// A gun for the charts against range: the US 16-inch shell, capped.
Entries Gun16(Units units = Units::Imperial) {
  Entries e;
  // The units are set before any text goes in, so that the metric texts below are taken as typed
  // in millimetres, kilograms and metres per second. Assigning units alone, as a later test does,
  // changes what the page shows but not how a value was typed.
  e.SetUnits(units);
  const bool metric = units == Units::Metric;
  // Diameter, weight and muzzle velocity are the same gun in either system: 16 x 25.4 = 406.4,
  // 2700 x 0.45359237 = 1224.6994 and 2500 x 0.3048 = 762. The range tests rely on this when they
  // expect one gun's behaviour from both.
  e.Set(Input::Diameter, metric ? "406.4" : "16");
  e.Set(Input::Weight, metric ? "1224.6994" : "2700");
  e.Set(Input::Cap, "10");
  e.Set(Input::CapType, "1");
  // The impact's own plate, obliquity and velocity are not the range's.
  e.Set(Input::Plate, metric ? "300" : "12");
  e.Set(Input::Obliquity, "30");
  // 500 m/s is not 1800 ft/sec (548.64), nor is 300 mm equal to 12 inches (304.8). These need no
  // exact match, because the charts against range leave the impact's own values out.
  e.Set(Input::Velocity, metric ? "500" : "1800");
  e.gun_text[static_cast<std::size_t>(RangeInput::MuzzleVelocity)] = metric ? "762" : "2500";
  return e;
}

// Writes the text alone and leaves the units it counts as typed in untouched, so SetUnits has to
// come first.
void SetGun(Entries& e, RangeInput r, const std::string& text) { e.gun_text[static_cast<std::size_t>(r)] = text; }

// A cell as the page holds it: the double nearest to its decimal, NaN empty.
double Number(const std::string& cell) {
  return cell.empty() ? std::nan("") : digits::DoubleFromText(cell);
}

// NaN is unequal to itself, so a plain comparison would fail where both sides have an empty cell.
// An empty cell against a number is still a mismatch, and numbers must agree exactly, with no
// tolerance.
bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

TEST(SweepIn, EveryMetricValueIsTheImpactOfItsValueInNblsUnits) {
  // A plate of k thousandths of an inch written in millimetres is used as the
  // same plate; a whole velocity in metres per second as the same velocity.
  for (long long k = 1; k <= 200000; k += 7) {
    // Adding 1000 and dropping the first digit keeps the leading zeros of the thousandths: k =
    // 1002 gives 1002, then "002", so "1.002". Without the padding it would come out as "1.2".
    const std::string inches = std::to_string(k / 1000) + "." + std::to_string(1000 + k % 1000).substr(1);
    const std::string mm = SweepIn(Input::Plate, inches, Units::Metric);
    const float plate = input::FromMetricText(input::Quantity::Length, mm);
    // Both sides are rounded to the 3 places a plate is used at, so the millimetre text has only
    // to land on the same thousandth of an inch.
    ASSERT_EQ(state::RoundPlaces(plate, 3), state::RoundPlaces(digits::NumberFromText(inches), 3)) << inches << " " << mm;
  }
  for (int v = 1; v <= 3500; ++v) {
    const std::string mps = SweepIn(Input::Velocity, std::to_string(v), Units::Metric);
    // Nothing is rounded here: FromMetricText itself must return the whole velocity.
    ASSERT_EQ(input::FromMetricText(input::Quantity::Velocity, mps), static_cast<float>(v)) << mps;
  }
  // A sweep is first:last:step, with single values added after commas, and each number is
  // converted on its own: 3500 x 0.3048 = 1066.8 and the step 4 x 0.3048 = 1.2192. The added 3500
  // matters because steps of 4 from 1 stop at 3497.
  EXPECT_EQ(SweepIn(Input::Velocity, "1:3500:4,3500", Units::Metric), "0.3048:1066.8:1.2192,1066.8");
  EXPECT_EQ(SweepIn(Input::Plate, "0.003:18.003:0.022", Units::Metric), "0.0762:457.2762:0.5588");
  // Obliquity has no metric form, so its sweep passes through unchanged, as does a velocity sweep
  // when the page is in nbl's own units.
  EXPECT_EQ(SweepIn(Input::Obliquity, "0:80:0.1", Units::Metric), "0:80:0.1");
  EXPECT_EQ(SweepIn(Input::Velocity, "1:3500:4", Units::Imperial), "1:3500:4");
}

TEST(PlateSweep, FromTheThinnestPlateToALittlePastTheFastestVelocitysOrAll) {
  Entries e;
  // The last argument asks for every legal plate instead of the interesting part. From 0.002 in
  // steps of 0.022 the sweep reaches 17.998 after 818 steps, and the next step would pass the end,
  // so 18.001 is added after the comma.
  EXPECT_EQ(PlateSweep(e, 800, true), "0.002:18.001:0.022,18.001");
  // Where the limit leaves the velocity range: the thickest plate perforated
  // at 3500 ft/sec (nbl-table --velocity 3500 --solve plate), and a fifth more.
  const std::string view = PlateSweep(e, 800);
  Entries fastest;
  fastest.Set(Input::Velocity, "3500");
  const Evaluation at3500 = Evaluate(fastest);
  const float edge = digits::NumberFromText(at3500.thickest.imperial.at("perforated_to"));
  ASSERT_GT(edge, 0.1f);
  const std::string hi = view.substr(view.rfind(view.find(',') == std::string::npos ? ':' : ',') + 1);
  // The text after the first colon begins with the sweep's end but still carries the step, so this
  // counts on NumberFromText stopping at the next colon.
  const float to = digits::NumberFromText(view.substr(view.find(':') + 1));
  EXPECT_EQ(view.substr(0, 6), "0.002:");
  // The end should be 1.2 times the edge, with a hundredth of the edge allowed either way and
  // 0.002 more at the top. An edge of 5 inches would accept 5.95 to 6.052.
  EXPECT_GE(to, edge * 1.19f) << view;
  EXPECT_LE(to, edge * 1.21f + 0.002f) << view;
  EXPECT_LT(to, 18.0f);
  e.SetUnits(Units::Metric);
  e.Set(Input::Diameter, "76.2");
  // 76.2 mm is 3 inches, and 6 calibers of that are 18 inches, so the metric sweep must be the
  // conversion of the one expected at the start of this test.
  EXPECT_EQ(PlateSweep(e, 800, true), SweepIn(Input::Plate, "0.002:18.001:0.022,18.001", Units::Metric));
  e.Set(Input::Diameter, "0");
  // With no diameter there is no legal plate, and the empty text says so. Charts in
  // web/binding.cpp turns it into a fault instead of running a sweep.
  EXPECT_EQ(PlateSweep(e, 800), "");
}

TEST(Entries, AValueStaysInItsOwnUnitsWhenThePageShowsTheOther) {
  Entries e;
  e.Set(Input::Weight, "1500");
  e.Set(Input::Diameter, "12");
  e.Set(Input::Plate, "12");
  e.Set(Input::Velocity, "1800");
  const Evaluation imperial = Evaluate(e);
  e.units = Units::Metric;  // typed in pounds, inches and ft/sec, shown in metric
  const Evaluation metric = Evaluate(e);
  ASSERT_FALSE(metric.refusal);
  // The report has to be identical, not merely close: changing the page's units must not send the
  // typed values through a conversion and back.
  EXPECT_EQ(metric.report, imperial.report);
  EXPECT_EQ(metric.row.imperial.at("weight"), "1500");
  // (680.389 kg would read back as 1500.001 pounds: the cell has the place
  // more it needs to read back as 1500.)
  EXPECT_EQ(metric.shown.at("weight"), "680.3886");
  EXPECT_EQ(metric.shown.at("plate"), "304.80");
  EXPECT_EQ(metric.shown.at("velocity"), "548.64");
  EXPECT_EQ(metric.shown.count("obliquity"), 0u);
  // The same value typed in kilograms is another value.
  Entries kg = e;
  // Units are kept for each value, so marking the weight alone as kilograms leaves the copied
  // plate, diameter and velocity in inches and ft/sec.
  kg.typed_in[static_cast<int>(Input::Weight)] = Units::Metric;
  kg.Set(Input::Weight, "680.389");
  // (1500.001 pounds once rounded, a single that the weight's cell writes to
  // its 5 places.)
  EXPECT_EQ(Evaluate(kg).row.imperial.at("weight"), "1500.00098");
  // A refused row shows its values typed in the other units converted.
  e.Set(Input::Plate, "99");
  const Evaluation refused = Evaluate(e);
  ASSERT_TRUE(refused.refusal);
  // The message keeps the inches the value was typed in although the page is metric, while the
  // shown cell is converted: 99 x 25.4 = 2514.6. Only the first 29 characters are compared, which
  // leaves the wording of the rule to the Check test.
  EXPECT_EQ(refused.refusal->message.substr(0, 29), "Plate thickness 99 inches: le");
  EXPECT_EQ(refused.shown.at("plate"), "2514.6");
}

TEST(SameValueIn, ReadsAsTheSameSingleInTheOtherUnits) {
  struct Case {
    Input input;
    std::string text;
    Units from;
    std::string want;
  };
  // The wanted text need not be the exact product, only one that reads back as the same value.
  // 1800 ft/sec is 548.64 m/s, but 548.6 is enough: 548.6 / 0.3048 = 1799.87, taken as the whole
  // 1800. Text that is not a number, such as "six", comes back as it was.
  const Case cases[] = {
      {Input::Weight, "1500", Units::Imperial, "680.38856"},
      {Input::Velocity, "1800", Units::Imperial, "548.6"},
      {Input::Plate, "12", Units::Imperial, "304.8"},
      {Input::Weight, "680.389", Units::Metric, "1500.001"},
      {Input::Velocity, "550", Units::Metric, "1804"},
      {Input::Obliquity, "30", Units::Metric, "30"},
      {Input::Plate, "six", Units::Imperial, "six"},
  };
  for (const Case& c : cases) {
    const Units to = c.from == Units::Metric ? Units::Imperial : Units::Metric;
    EXPECT_EQ(SameValueIn(c.input, c.text, c.from, to), c.want) << c.text;
  }
  // Every value read the same way in both: weights of 5 places below a pound
  // (from a thousandth: the metric text has at most 12 places) and 3 above,
  // plates and diameters of 3 places, whole velocities.
  const auto same = [](Input i, const std::string& text) {
    const input::NumberInput& n = input::InfoOf(i);
    const float x = digits::NumberFromText(text);
    const std::string metric = SameValueIn(i, text, Units::Imperial, Units::Metric);
    // The metric text is checked by itself before it is converted back, so a failure tells which
    // direction lost the value. A failed ASSERT returns from the lambda only, so the loops below
    // go on to the next value.
    ASSERT_EQ(input::FromMetricText(n.quantity, metric), x) << text << " " << metric;
    const std::string back = SameValueIn(i, metric, Units::Metric, Units::Imperial);
    ASSERT_EQ(digits::NumberFromText(back), x) << text << " " << metric << " " << back;
  };
  // Starts at k = 100, which is 0.00100 pounds, then 0.00137 and so on to just under a pound. The
  // strides in these loops share no factor with 10, so the last digit varies from one value to the
  // next.
  for (long long k = 100; k < 100000; k += 37) same(Input::Weight, digits::PlainFixed(static_cast<float>(k) / 100000.0f, 5));
  for (long long k = 1000; k < 5000000; k += 997) same(Input::Weight, digits::PlainFixed(static_cast<float>(k) / 1000.0f, 3));
  for (long long k = 1; k < 200000; k += 13) same(Input::Plate, digits::PlainFixed(static_cast<float>(k) / 1000.0f, 3));
  for (int v = 1; v <= 3500; ++v) same(Input::Velocity, std::to_string(v));
}

TEST(Headlines, TheThickestPlateIsNblTablesSolveAndTheSteepestObliquityItsLastPerforatedRow) {
  Entries e;
  e.Set(Input::Diameter, "8");
  e.Set(Input::Weight, "260");
  e.Set(Input::Plate, "5");
  e.Set(Input::Cap, "15");
  e.Set(Input::CapType, "1");
  e.Set(Input::Velocity, "1900");
  const Evaluation ev = Evaluate(e);
  ASSERT_FALSE(ev.refusal);
  // The solve's plate is perforated, the next thousandth is not.
  const std::string thickest = ev.thickest.imperial.at("perforated_to");
  // Evaluates a copy of the entries with a single value replaced, so the probes do not affect each
  // other. The lambda refers to e itself and would see later changes to it.
  const auto verdict = [&](Input input, const std::string& value) {
    Entries at = e;
    at.Set(input, value);
    return Evaluate(at).row.imperial.at("verdict");
  };
  const float t = digits::NumberFromText(thickest);
  EXPECT_NE(verdict(Input::Plate, thickest), "none");
  // A thousandth is the smallest step a plate is used at, so perforation at one value and none at
  // the next pins the edge exactly.
  EXPECT_EQ(verdict(Input::Plate, digits::PlainFixed(t + 0.001f, 3)), "none");
  // The metric headline must be the imperial figure's text converted, so that both columns
  // describe the same plate.
  EXPECT_EQ(ev.thickest.metric.at("perforated_to"), input::ToMetric(input::Quantity::Length, thickest, 2, true));
  // No columns are asked for, since only the verdict of each row is needed. The rows are 0.1
  // degree apart while the checks below want the edge to 0.01, so SteepestPerforated has to search
  // between the last perforated row and the next.
  const Sweep oblique = SweepOf(e, Input::Obliquity, "0:80:0.1", {});
  const std::string steepest = SteepestPerforated(e, oblique);
  ASSERT_FALSE(steepest.empty());
  const float o = digits::NumberFromText(steepest);
  EXPECT_NE(verdict(Input::Obliquity, steepest), "none");
  EXPECT_EQ(verdict(Input::Obliquity, digits::PlainFixed(o + 0.01f, 2)), "none") << steepest;
  // The hundredth just above shows only the nearest edge. Probing on to 80 in half degrees, from
  // 41.3, 41.8 and so on if the edge were 41.23, would reveal a second band of perforation further
  // up, which would make the figure wrong.
  for (float above = std::ceil(o * 10.0f) / 10.0f; above <= 80.0f; above += 0.5f) {
    EXPECT_EQ(verdict(Input::Obliquity, digits::PlainFixed(above, 1)), "none") << above;
  }
  // A plate no obliquity lets through at this velocity.
  e.Set(Input::Plate, "24");
  e.Set(Input::Velocity, "500");
  // The empty text keeps "no obliquity at all" apart from 0, which would mean perforated at right
  // angles only.
  EXPECT_EQ(SteepestPerforated(e, SweepOf(e, Input::Obliquity, "0:80:0.1", {})), "");
}

TEST(SweepOf, TheCellsOfEveryRowAsNumbersInThePagesUnits) {
  Entries e;
  e.Set(Input::Plate, "2");
  e.Set(Input::Velocity, "1800");
  // "nosuch" is no column of the table. It must yield a column of NaN in its own place and no
  // fault, so that the other columns keep the positions they were asked in.
  const std::vector<std::string> columns = {"obliquity", "true_nbl", "remaining_velocity", "exit_angle", "nosuch"};
  for (const Units u : {Units::Imperial, Units::Metric}) {
    e.units = u;
    const Sweep s = SweepOf(e, Input::Obliquity, "0:80:5", columns);
    ASSERT_EQ(s.fault, "");
    // 0 to 80 in steps of 5, both ends included, makes 17 rows.
    ASSERT_EQ(s.swept.size(), 17u);
    for (std::size_t i = 0; i < s.swept.size(); ++i) {
      Entries at = e;
      at.Set(Input::Obliquity, std::to_string(5 * i));
      const Evaluation row = Evaluate(at);
      const auto& cells = u == Units::Metric ? row.row.metric : row.row.imperial;
      // Stops before "nosuch", because at() would throw for a name the row does not have. That
      // column is checked separately after the loop.
      for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
        const std::string& cell = cells.at(columns[c]);
        if (cell.empty()) {
          EXPECT_TRUE(std::isnan(s.columns[c][i])) << columns[c] << " " << i;
        } else {
          EXPECT_EQ(s.columns[c][i], digits::DoubleFromText(cell)) << columns[c] << " " << i << " " << cell;
        }
      }
      EXPECT_TRUE(std::isnan(s.columns.back()[i]));
      // Perforation means passing through whole, nose first or base first, and the flag must be
      // clear for any other verdict.
      EXPECT_EQ(s.perforated[i] != 0, cells.at("verdict") == "nose-first" || cells.at("verdict") == "base-first");
    }
  }
  // A row that cannot be entered is the sweep's fault, in the page's words.
  e.units = Units::Imperial;
  // The default projectile allows plates up to about 18 inches, so of the rows 1 to 20 the fault
  // must name 19, the first one refused, and not the last.
  EXPECT_EQ(SweepOf(e, Input::Plate, "1:20:1", columns).fault.substr(0, 27), "Plate thickness 19 inches: ");
}

TEST(ImpactsFile, ANameColumnAndEveryInputGivenInTheUnits) {
  // The name holds both a comma and quotation marks, so it has to be written in quotes with each
  // inner quote doubled to remain one CSV field.
  NamedEntries a{"16-inch, \"super-heavy\"", {}};
  a.entries.Set(Input::Diameter, "16");
  a.entries.Set(Input::Weight, "2700");
  a.entries.yes[static_cast<int>(input::Flag::SoftCap)] = true;
  a.entries.Set(Input::Cap, "10");
  a.entries.Set(Input::CapType, "1");
  NamedEntries b{"metric", {}};
  b.entries.SetUnits(Units::Metric);
  b.entries.Set(Input::Plate, "305");
  const std::vector<NamedEntries> both = {a, b};
  // The columns are the inputs that at least one impact gives, and an impact leaves its cell empty
  // where it gives none. 305 mm is 12.007874 inches; the file writes the nearest single,
  // 12.0078745, so that reading it back gives the same plate.
  EXPECT_EQ(ImpactsFile(both, Units::Imperial),
            "name,diameter,weight,plate,cap,cap-type,soft-cap\n"
            "\"16-inch, \"\"super-heavy\"\"\",16,2700,,10,1,yes\n"
            "\"metric\",,,12.0078745,,,\n");
  // Now the 16-inch shell is the one converted, and 305 returns just as it was typed. The column
  // names do not change with the units.
  EXPECT_EQ(ImpactsFile(both, Units::Metric),
            "name,diameter,weight,plate,cap,cap-type,soft-cap\n"
            "\"16-inch, \"\"super-heavy\"\"\",406.4,1224.6994,,10,1,yes\n"
            "\"metric\",,,305,,,\n");
}

TEST(WordsOf, EveryInputHasPlainWordsAndItsHelpIsTheDialoguesScreens) {
  std::set<std::string_view> screens;
  for (const texts::Screen& s : texts::AllScreens()) screens.insert(s.name);
  int helped = 0;
  for (const input::InputRef& ref : input::DialogueOrder()) {
    const FieldWords w = WordsOf(ref.Name());
    EXPECT_FALSE(w.plain.empty()) << ref.Name().option;
    // The page receives these names from Inputs and the texts from Screens, matched by name, so a
    // help name without a screen would lead nowhere.
    for (const std::string_view h : w.help) EXPECT_TRUE(screens.count(h)) << ref.Name().option << " " << h;
    helped += !w.help.empty();
  }
  // A lower bound, so that adding help does not break the test but losing much of it does.
  EXPECT_GE(helped, 12);
  EXPECT_EQ(WordsOf(input::InfoOf(Input::WindscreenMult)).help, std::vector<std::string_view>{"HelpWindscreenVariants"});
}

TEST(Check, RefusesInThePagesWordsAndNamesTheFields) {
  struct Case {
    std::vector<std::pair<Input, std::string>> values;
    Units units;
    std::string message;
    std::vector<std::string_view> fields;
  };
  // The messages quote values as the program uses them. A diameter of 37 mm is 1.4567 inches,
  // rounded to 1.457, which is 37.01 mm, and a 300 mm plate is then over 8 calibers. The velocity
  // limits 0.1524 and 1066.9524 m/s are 0.5 and 3500.5 ft/sec, the ends of what rounds into 1 to
  // 3500.
  const Case cases[] = {
      {{{Input::Velocity, "1100"}}, Units::Metric,
       "Striking velocity 1100 m/s: legal is 0.1524 to 1066.9524 m/s, taken as the nearest whole ft/sec",
       {"velocity"}},
      {{{Input::Velocity, "4000"}}, Units::Imperial, "Striking velocity 4000 ft/sec: legal is whole, 1 to 3500",
       {"velocity"}},
      {{{Input::Velocity, "1,800"}}, Units::Imperial, "Striking velocity 1,800: not a number", {"velocity"}},
      {{{Input::Weight, "1e39"}}, Units::Metric,
       "Projectile total weight 1e39 kg: too large a number; legal is above 0 once converted to pounds and rounded "
       "to 3 places (5 places below 1 pound)",
       {"weight"}},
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
    e.SetUnits(c.units);
    for (const auto& [i, text] : c.values) e.text[static_cast<int>(i)] = text;
    const std::optional<Refusal> r = Check(e);
    // The refusal is read just below, so the test must stop here if there is none: reading an
    // empty optional is undefined.
    ASSERT_TRUE(r) << c.message;
    EXPECT_EQ(r->message, c.message);
    // The order counts as well as the names, since the vectors are compared element by element.
    EXPECT_EQ(r->fields, c.fields) << c.message;
  }
  Entries legal;
  legal.SetUnits(Units::Metric);
  // The very end of the metric range quoted in the first case, 3500.5 ft/sec, must still be
  // accepted.
  legal.text[static_cast<int>(Input::Velocity)] = "1066.9524";
  EXPECT_FALSE(Check(legal));
}

}  // namespace
}  // namespace nbl::web

namespace nbl::web {
namespace {

// The charts against range are nbl-table's rows: the thickest belt and deck
// perforated by --solve plate given by range (the impacts file of a belt row
// and a deck row), the striking velocity and the angle of fall by
// --trajectory, and the immune zone by --immune-zone; in both units, the
// impact's own plate, obliquity and velocity left out.
TEST(RangeOf, TheChartsAgainstRangeAreNblTablesRows) {
  for (const Units units : {Units::Imperial, Units::Metric}) {
    const bool metric = units == Units::Metric;
    Entries e = Gun16(units);
    SetGun(e, RangeInput::TargetAngle, "60");
    SetGun(e, RangeInput::BeltInclination, "10");
    SetGun(e, RangeInput::DeckSlope, "-5");
    SetGun(e, RangeInput::Belt, metric ? "355.6" : "14");
    SetGun(e, RangeInput::Deck, metric ? "177.8" : "7");
    table::GunTables guns;
    // 120 is the most points allowed, and the chart may choose fewer to get round ranges, hence
    // the bounds checked below. The ranges it chose come back as text in c.ranges, which the runs
    // of nbl-table reuse so that the rows line up.
    const RangeCharts c = RangeOf(e, guns, 120);
    ASSERT_FALSE(c.refusal) << c.refusal->message;
    ASSERT_EQ(c.fault, "");
    ASSERT_GT(c.range.size(), 60u);
    ASSERT_LE(c.range.size(), 120u);
    EXPECT_EQ(c.drag, "KD8");
    const table::TableResult solved =
        table::RunTableHere(RangeArguments(e, c.ranges, false), ThicknessImpacts(e), "armour.csv");
    ASSERT_EQ(solved.status, 0) << solved.err;
    const table::CsvTable t = table::ReadCsv(solved.out);
    // Two rows for each range: all the belt's first, then all the deck's. Row i is therefore the
    // belt at range i, and the deck at the same range lies c.range.size() rows further on.
    ASSERT_EQ(t.rows.size(), 2 * c.range.size());
    const std::string plate = metric ? "plate_mm" : "plate";
    const std::string range = metric ? "range_m" : "range";
    bool outside = false;
    for (std::size_t i = 0; i < c.range.size(); ++i) {
      const table::CsvRow& belt = t.rows[i];
      const table::CsvRow& deck = t.rows[c.range.size() + i];
      ASSERT_EQ(belt.at("name"), "belt");
      ASSERT_EQ(deck.at("name"), "deck");
      EXPECT_EQ(c.range[i], Number(belt.at(range))) << i;
      // Unlike the range, a thickness can be an empty cell, which the chart holds as NaN, so these
      // two go through Same.
      EXPECT_TRUE(Same(c.belt[i], Number(belt.at(plate)))) << belt.at(range) << ": " << c.belt[i];
      EXPECT_TRUE(Same(c.deck[i], Number(deck.at(plate)))) << deck.at(range) << ": " << c.deck[i];
      outside = outside || deck.at("outside_model") == "yes";
    }
    // At least one deck row must lie outside the model, or the comparison above would not have
    // covered such rows.
    EXPECT_TRUE(outside);
    // With the last argument true the run gives the trajectory instead, one row for each range, as
    // belt and deck do not enter into it.
    const table::TableResult flown = table::RunTableHere(RangeArguments(e, c.ranges, true));
    ASSERT_EQ(flown.status, 0) << flown.err;
    const table::CsvTable f = table::ReadCsv(flown.out);
    ASSERT_EQ(f.rows.size(), c.range.size());
    for (std::size_t i = 0; i < c.range.size(); ++i) {
      EXPECT_EQ(c.velocity[i], Number(f.rows[i].at(metric ? "striking_velocity_mps" : "striking_velocity"))) << i;
      EXPECT_EQ(c.fall[i], Number(f.rows[i].at("angle_of_fall"))) << i;
    }
    // The zone.
    std::vector<std::string> zone_args = {"--immune-zone", "--diameter", metric ? "406.4" : "16", "--weight",
                                          metric ? "1224.6994" : "2700", "--cap", "10", "--cap-type", "1",
                                          "--muzzle-velocity", metric ? "762" : "2500", "--target-angle", "60",
                                          "--belt-inclination", "10", "--deck-slope", "-5", "--belt",
                                          metric ? "355.6" : "14", "--deck", metric ? "177.8" : "7"};
    // These arguments are written out by hand rather than built by RangeArguments, so the zone is
    // also checked against a run that does not depend on how the entries are turned into
    // arguments.
    if (metric) zone_args.insert(zone_args.end(), {"--units", "metric"});
    const table::TableResult z = table::RunTableHere(zone_args);
    ASSERT_EQ(z.status, 0) << z.err;
    const table::CsvRow zone = table::ReadCsv(z.out).rows.at(0);
    EXPECT_EQ(c.zone, zone.at("zone"));
    // Stops the test unless there is a zone, since the edges compared next have a meaning only
    // then.
    ASSERT_EQ(c.zone, "zone");
    EXPECT_EQ(c.inner, Number(zone.at(metric ? "inner_edge_m" : "inner_edge")));
    EXPECT_EQ(c.outer, Number(zone.at(metric ? "outer_edge_m" : "outer_edge")));
  }
}

TEST(RangeOf, AGunKeepsItsFitUntilItsInputsChange) {
  Entries e = Gun16();
  SetGun(e, RangeInput::FitRange, "30000");
  SetGun(e, RangeInput::FitElevation, "23.7");
  SetGun(e, RangeInput::FitFall, "33.5");
  e.choice[static_cast<std::size_t>(input::Choice::Drag)] = "best";
  // This object is what keeps guns between calls, so the same one is passed each time; a new one
  // would fit the gun again at every call.
  table::GunTables guns;
  const RangeCharts first = RangeOf(e, guns, 50);
  ASSERT_FALSE(first.refusal) << first.refusal->message;
  // The chart must name the drag function that the search settled on, not the word that asked for
  // the search.
  EXPECT_NE(first.drag, "best");
  EXPECT_EQ(guns.made(), 1u);
  // Another plate or covering is the same gun: nothing is fitted again.
  e.Set(Input::Cap, "12");
  RangeOf(e, guns, 50);
  EXPECT_EQ(guns.made(), 1u);
  // A tenth of a degree in the published angle of fall changes what the fit has to meet, so this
  // is another gun and the count goes up.
  SetGun(e, RangeInput::FitFall, "33.6");
  RangeOf(e, guns, 50);
  EXPECT_EQ(guns.made(), 2u);
}

TEST(RangeOf, RefusesTheGunsAndTargetsFieldsInThePagesWords) {
  struct Case {
    std::vector<std::pair<RangeInput, std::string>> gun;
    std::string drag;
    Units units;
    std::string message;
    std::vector<std::string_view> fields;
  };
  // The belt case works out as 120 / 16 = 7.5 calibers against a limit of 6, or 96 inches. Where
  // two fields are at fault together, both are named, in the order the page is to receive them.
  const std::vector<Case> cases = {
      {{{RangeInput::MuzzleVelocity, "0"}}, "", Units::Imperial,
       "Muzzle velocity 0 ft/sec: legal is above 0 and no faster than the drag function covers at the muzzle",
       {"muzzle-velocity"}},
      {{{RangeInput::MuzzleVelocity, "1600"}}, "", Units::Metric,
       "Muzzle velocity 1600 m/s: legal is above 0 and at most 1513.6 m/s, the fastest the drag function KD8 "
       "covers at the muzzle",
       {"muzzle-velocity"}},
      {{{RangeInput::MuzzleVelocity, "fast"}}, "", Units::Imperial, "Muzzle velocity fast: not a number", {"muzzle-velocity"}},
      {{{RangeInput::FormFactor, "-1"}}, "", Units::Imperial, "Form factor -1: legal is above 0", {"form-factor"}},
      {{{RangeInput::TargetAngle, "200"}}, "", Units::Imperial, "Target angle 200: legal is 0 to 180",
       {"target-angle"}},
      {{{RangeInput::BeltInclination, "-95"}}, "", Units::Imperial, "Belt inclination -95: legal is -90 to 90",
       {"belt-inclination"}},
      {{}, "KD9", Units::Imperial,
       "Drag function KD9: legal is KD1, KD2, KD6, KD7, KD8, 1938, 1940 or best (did you mean KD1, KD2, KD6, KD7 "
       "or KD8?)",
       {"drag"}},
      {{{RangeInput::FitRange, "1000"}, {RangeInput::FitElevation, "60"}}, "", Units::Imperial,
       "Published elevation 60 at Published range 1000 yards: no form factor from 0.3 to 3 meets this published "
       "row",
       {"fit-elevation", "fit-range"}},
      {{{RangeInput::FitRange, "1000"}}, "", Units::Imperial,
       "Published range without Published elevation: a published range needs its elevation, time of flight or "
       "angle of fall",
       {"fit-range", "fit-elevation"}},
      {{{RangeInput::Belt, "120"}, {RangeInput::Deck, "5"}}, "", Units::Imperial,
       "Belt thickness 120 inches: legal is .001 to 6 calibers as T/D rounded to 3 places (the thickness is rounded "
       "to 3 places; 6 calibers is taken as D x 5.99999); the diameter is 16 inches",
       {"belt"}},
  };
  // Each case starts from a complete legal gun and changes only what it lists, so the refusal can
  // come only from that. An empty drag name leaves the default function.
  for (const Case& c : cases) {
    Entries e = Gun16(c.units);
    for (const auto& [r, text] : c.gun) SetGun(e, r, text);
    e.choice[static_cast<std::size_t>(input::Choice::Drag)] = c.drag;
    // A fresh set for each case, so that no gun made for an earlier case can take part in the
    // answer.
    table::GunTables guns;
    const RangeCharts r = RangeOf(e, guns, 50);
    ASSERT_TRUE(r.refusal) << c.message;
    EXPECT_EQ(r.refusal->message, c.message);
    EXPECT_EQ(r.refusal->fields, c.fields) << c.message;
    // A refusal must come without chart data, so that nothing drawn could belong to refused
    // entries.
    EXPECT_TRUE(r.range.empty());
  }
}

}  // namespace
}  // namespace nbl::web

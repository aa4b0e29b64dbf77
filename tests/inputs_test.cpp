// The table of inputs against the dialogue it describes: every field and
// question is in it once, in the order the dialogue asks them, with the
// column its keyword names; and its "asked when" tests say what the
// dialogue's stages ask, both when an input's turn comes and on the state a
// whole pass leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "console/null_console.h"
#include "input/answers.h"
#include "input/entry.h"
#include "input/inputs.h"
#include "input/units.h"
#include "digits/number_form.h"
#include "model/tables.h"
#include "state/startup.h"
#include "table/columns.h"

namespace nbl::input {
namespace {

using state::RunState;

// The dialogue answered from a row of values (ENTER alone for the others),
// recording what it asks, in order, and whether the table's test held at
// each turn.
class Recorder final : public Answers {
 public:
  Recorder(const std::vector<std::pair<Input, float>>& values, const std::set<Flag>& yes)
      : values_(values), yes_(yes) {}

  Entry Number(RunState& s, const Field& f) override {
    const Input input = InputOf(f);
    asked.push_back(InfoOf(input).option);
    if (!Asked(input, s)) wrong_turn.push_back(InfoOf(input).option);
    for (const auto& [i, x] : values_) {
      if (i == input && ApplyEntry(s, f, x)) return Entry::Typed;
    }
    EXPECT_TRUE(ApplyEntry(s, f, std::nullopt)) << InfoOf(input).option;
    return Entry::Kept;
  }
  bool YesNo(Flag q, std::string_view) override {
    asked.push_back(InfoOf(q).option);
    return yes_.count(q) > 0;
  }
  console::Console& Screen() override { return screen_; }

  std::vector<std::string_view> asked;
  std::vector<std::string_view> wrong_turn;

 private:
  const std::vector<std::pair<Input, float>>& values_;
  const std::set<Flag>& yes_;
  console::NullConsole screen_;
};

struct Row {
  std::vector<std::pair<Input, float>> values;
  std::set<Flag> yes;
};

// Every covering path: no covering, windscreen, hood, each cap with each
// combination of answers, and a hood with a cap; on a fresh state and on the
// state another row left (the dialogue keeps what a pass leaves).
std::vector<Row> Rows() {
  std::vector<Row> rows;
  const std::vector<std::vector<std::pair<Input, float>>> coverings = {
      {},
      {{Input::Windscreen, 5.0f}, {Input::WindscreenMult, 2.0f}},
      {{Input::Windscreen, 0.0004f}},
      {{Input::Hood, 5.0f}},
      {{Input::Hood, 5.0f}, {Input::Cap, 10.0f}, {Input::CapType, 1.0f}},
      {{Input::Cap, 10.0f}, {Input::CapType, 1.0f}},
      {{Input::Cap, 13.9f}, {Input::CapType, 2.0f}, {Input::Obliquity, 60.0f}, {Input::IntactMult, 2.0f},
       {Input::EdgeDrop, -20.0f}, {Input::EdgeMult, 1.5f}},
  };
  for (const auto& c : coverings) {
    for (int answers = 0; answers < 16; ++answers) {
      Row r{c, {}};
      for (int f = 0; f < kFlagCount; ++f) {
        if ((answers >> f & 1) != 0) r.yes.insert(static_cast<Flag>(f));
      }
      rows.push_back(r);
    }
  }
  return rows;
}

TEST(Inputs, AskedWhenTheTableSays) {
  RunState kept;
  state::LoadStartUpValues(kept);
  for (const bool fresh : {true, false}) {
    for (const Row& row : Rows()) {
      RunState s;
      if (fresh) {
        state::LoadStartUpValues(s);
      } else {
        s = kept;
      }
      Recorder r(row.values, row.yes);
      EnterRun(s, r);
      kept = s;
      std::string shown;
      for (auto a : r.asked) shown += std::string(a) + " ";
      EXPECT_TRUE(r.wrong_turn.empty()) << "asked against the table: " << r.wrong_turn.front() << " in " << shown;
      const std::set<std::string_view> asked(r.asked.begin(), r.asked.end());
      for (const NumberInput& n : NumberInputs()) {
        EXPECT_EQ(Asked(n.input, s), asked.count(n.option) > 0) << n.option << " after " << shown;
      }
      for (const FlagInput& f : FlagInputs()) {
        EXPECT_EQ(Asked(f.flag, s), asked.count(f.option) > 0) << f.option << " after " << shown;
      }
      // The dialogue asks in the table's order.
      std::vector<std::string_view> order;
      for (const InputRef& ref : DialogueOrder()) {
        if (asked.count(ref.Name().option) > 0) order.push_back(ref.Name().option);
      }
      EXPECT_EQ(order, r.asked);
      if (HasFailure()) return;
    }
  }
}

TEST(Inputs, EachInputOnceWithItsFieldAndColumn) {
  std::set<std::string_view> options, keywords, columns;
  for (const table::Column& c : table::Columns(false)) columns.insert(c.name);
  std::set<const Field*> fields;
  for (int i = 0; i < kInputCount; ++i) {
    const NumberInput& n = NumberInputs()[static_cast<std::size_t>(i)];
    EXPECT_EQ(static_cast<int>(n.input), i);
    EXPECT_EQ(&InfoOf(n.input), &n);
    EXPECT_EQ(InputOf(*n.field), n.input) << n.option;
    EXPECT_TRUE(fields.insert(n.field).second) << n.option;
    EXPECT_TRUE(options.insert(n.option).second) << n.option;
    EXPECT_TRUE(keywords.insert(n.keyword).second) << n.keyword;
    EXPECT_EQ(columns.count(n.keyword), 1u) << n.keyword << " is no column";
    EXPECT_FALSE(n.label.empty() || n.group.empty() || n.unit.empty() || n.legal.empty()) << n.option;
    // A metric unit and places where the unit changes, and only there.
    EXPECT_EQ(n.Unit(Units::Metric) == n.unit, n.quantity == Quantity::None) << n.option;
    EXPECT_EQ(n.Legal(Units::Metric) == n.legal, n.quantity == Quantity::None) << n.option;
  }
  for (int f = 0; f < kFlagCount; ++f) {
    const FlagInput& a = FlagInputs()[static_cast<std::size_t>(f)];
    EXPECT_EQ(static_cast<int>(a.flag), f);
    EXPECT_TRUE(options.insert(a.option).second) << a.option;
    EXPECT_TRUE(keywords.insert(a.keyword).second) << a.keyword;
    EXPECT_EQ(columns.count(a.keyword), 1u) << a.keyword << " is no column";
    EXPECT_FALSE(a.label.empty() || a.meaning.empty()) << a.option;
  }
  std::set<std::string_view> ordered;
  for (const InputRef& ref : DialogueOrder()) EXPECT_TRUE(ordered.insert(ref.Name().option).second);
  EXPECT_EQ(ordered, options);
}

// The numbers a legal sentence says.
std::vector<double> NumbersIn(std::string_view text) {
  std::vector<double> out;
  for (std::size_t i = 0; i < text.size();) {
    const bool start = (text[i] >= '0' && text[i] <= '9') ||
                       (text[i] == '.' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9');
    if (!start) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) ++end;
    if (text[end - 1] == '.') --end;  // the full stop of a sentence
    out.push_back(std::stod(std::string(text.substr(i, end - i))));
    i = end;
  }
  return out;
}

// The legal sentences say the model's own switch points where the fields
// test them, in both units: a change of a name shows here.
TEST(Inputs, TheLegalSentencesSayTheModelsSwitchPoints) {
  const auto mps = [](double ft_per_sec) {
    return std::stod(ToMetric(Quantity::Velocity, digits::PlainFixed(static_cast<float>(ft_per_sec), 1), 4, false));
  };
  // A velocity in m/s is used as the nearest whole ft/sec: legal from half a
  // ft/sec to half a ft/sec above the fastest.
  const double fastest = model::kFastestVelocity;
  const struct {
    Input input;
    Units units;
    std::vector<double> said;
  } cases[] = {
      {Input::Plate, Units::Imperial, {model::kThinnestPlate, model::kThickestPlate, model::kThickestPlateUsed}},
      {Input::Plate, Units::Metric, {model::kThinnestPlate, model::kThickestPlate, model::kThickestPlateUsed}},
      {Input::Elongation, Units::Imperial, {model::kFullElongation}},
      {Input::Obliquity, Units::Imperial, {model::kSteepestObliquity, model::kSteepestObliquityUsed}},
      {Input::UserNbl, Units::Imperial, {fastest}},
      {Input::UserNbl, Units::Metric, {mps(fastest + 0.5), mps(0.5)}},
      {Input::Velocity, Units::Imperial, {1.0, fastest}},
      {Input::Velocity, Units::Metric, {mps(0.5), mps(fastest + 0.5)}},
  };
  for (const auto& c : cases) {
    const std::string_view sentence = InfoOf(c.input).Legal(c.units);
    const std::vector<double> numbers = NumbersIn(sentence);
    for (const double x : c.said) {
      const bool found = std::any_of(numbers.begin(), numbers.end(), [&](double n) {
        return std::fabs(n - x) <= 1e-6 * std::max(1.0, std::fabs(x));
      });
      EXPECT_TRUE(found) << sentence << " does not say " << x;
    }
  }
}

}  // namespace
}  // namespace nbl::input

// The web page's side of the library: entries, refusals in the page's words,
// the fields asked, the row in both units, the report, and the sweeps.
#include "page.h"

#include <algorithm>
#include <cstdint>

#include "console/null_console.h"
#include "digits/decimal.h"
#include "digits/number_form.h"
#include "input/answers.h"
#include "input/entry.h"
#include "input/fields.h"
#include "input/units.h"
#include "report/engine.h"
#include "report/report.h"
#include "state/startup.h"
#include "table/columns.h"
#include "table/fault_text.h"
#include "table/options.h"
#include "table/rows.h"
#include "table/solve.h"

namespace nbl::web {

using input::Flag;
using input::Input;
using input::kFlagCount;
using input::kInputCount;
using input::Units;

namespace {

// The entries as a row of nbl-table: each number read as the dialogue reads
// it (a metric one converted as the table converts it), its text kept for a
// message.
struct Row {
  table::RowEntries e;
  std::array<std::string, kInputCount> texts;
};

// Throws the NotANumber fault of a text that is no number.
void Fill(const Entries& in, Row& row) {
  for (int i = 0; i < kInputCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const std::string_view text = table::Trimmed(in.text[k]);
    if (text.empty()) continue;
    const input::NumberInput& n = input::InfoOf(static_cast<Input>(i));
    const bool metric = n.Metric(in.units);
    if (!table::IsNumber(text)) {
      input::Fault f;
      f.kind = input::FaultKind::NotANumber;
      f.subject = input::Given::Number(n.input, std::string(text), in.units);
      throw f;
    }
    row.texts[k] = std::string(text);
    row.e.given[k] = true;
    row.e.number[k] = metric ? input::FromMetricText(n.quantity, text) : digits::NumberFromText(text);
    row.e.written[k] = &row.texts[k];
    row.e.metric[k] = metric;
  }
  for (int f = 0; f < kFlagCount; ++f) row.e.flags[static_cast<std::size_t>(f)] = in.yes[static_cast<std::size_t>(f)];
}

// "Striking velocity 1100 m/s", "Soft/tough cap"
std::string Named(const input::Given& g, bool unit = true) {
  std::string text(g.Name().label);
  if (g.flag || g.value.empty()) return text;
  text += " " + g.value;
  const input::NumberInput& n = input::InfoOf(g.input);
  if (unit && n.quantity != input::Quantity::None) text += " " + std::string(n.Unit(g.units));
  return text;
}

std::string Legal(const input::Given& g) { return std::string(input::InfoOf(g.input).Legal(g.units)); }

// The dialogue answered from the entries, recording what it asks: a value it
// would refuse is ENTER alone, and so is the cap type where none is given.
class Recorder final : public input::Answers {
 public:
  explicit Recorder(const table::RowEntries& e) : e_(e) {}
  input::Entry Number(state::RunState& s, const input::Field& f) override {
    const Input i = input::InputOf(f);
    asked.push_back(input::InfoOf(i).option);
    const auto k = static_cast<std::size_t>(i);
    if (e_.given[k] && input::ApplyEntry(s, f, e_.number[k])) return input::Entry::Typed;
    input::ApplyEntry(s, f, std::nullopt);
    return input::Entry::Kept;
  }
  bool YesNo(Flag q, std::string_view) override {
    asked.push_back(input::InfoOf(q).option);
    return e_.flags[static_cast<std::size_t>(q)];
  }
  console::Console& Screen() override { return screen_; }

  std::vector<std::string_view> asked;

 private:
  const table::RowEntries& e_;
  console::NullConsole screen_;
};

// The inputs in nbl-table's order, the order the page checks them in.
std::vector<Input> TableOrder() {
  std::vector<Input> order;
  for (int i = 0; i < kInputCount; ++i) order.push_back(static_cast<Input>(i));
  return order;
}

// A column of the limits in metric units.
table::Column InMetric(table::Column c) {
  c.metric = c.quantity != input::Quantity::None;
  return c;
}

}  // namespace

std::string FaultText(const input::Fault& f) {
  using input::FaultKind;
  switch (f.kind) {
    case FaultKind::NotANumber:
      return Named(f.subject, false) + ": not a number";
    case FaultKind::Illegal: {
      std::string text = Named(f.subject) + ": legal is " + Legal(f.subject);
      if (f.diameter) text += "; the diameter is " + table::DiameterText(*f.diameter, f.subject.units);
      return text;
    }
    case FaultKind::Needed:
      return Named(f.subject) + " needs " + std::string(f.other.Name().label) + " " + Legal(f.other);
    case FaultKind::Excludes:
      return Named(f.subject) + " with " + Named(f.other) + ": " + std::string(f.reason);
    case FaultKind::Requires:
      return Named(f.subject) + " without " + Named(f.other) + ": " + std::string(f.reason);
    case FaultKind::TooManyPlates:
      break;
  }
  return Named(f.subject) + ": too many plates of .001 inch to scan";
}

std::optional<Refusal> Check(const Entries& e) {
  Row row;
  try {
    Fill(e, row);
    table::CheckRow(row.e, TableOrder(), false);
  } catch (const input::Fault& f) {
    Refusal r{FaultText(f), {f.subject.Name().option}};
    if (f.kind == input::FaultKind::Needed || f.kind == input::FaultKind::Excludes ||
        f.kind == input::FaultKind::Requires) {
      r.fields.push_back(f.other.Name().option);
    }
    return r;
  }
  return std::nullopt;
}

std::vector<std::string_view> Asked(const Entries& e) {
  Row row;
  try {
    Fill(e, row);
  } catch (const input::Fault& f) {
    // A field that holds no number is ENTER alone.
    Entries rest = e;
    rest.text[static_cast<std::size_t>(f.subject.input)].clear();
    return Asked(rest);
  }
  state::RunState s;
  state::LoadStartUpValues(s);
  Recorder answers(row.e);
  input::EnterRun(s, answers);
  return answers.asked;
}

Evaluation Evaluate(const Entries& e) {
  Evaluation out;
  out.refusal = Check(e);
  if (out.refusal) return out;
  Row row;
  Fill(e, row);
  state::RunState s;
  table::EnterRow(row.e, s);
  table::Row r;
  r.v = report::Evaluate(s);
  for (const table::Column& c : table::Columns(false)) {
    const std::string name(c.name);
    out.row.imperial[name] = c.Cell(r);
    out.row.metric[name] = InMetric(c).Cell(r);
  }
  out.report = report::ReportText(r.v);
  return out;
}

std::vector<std::string> Arguments(const Entries& e, std::string_view except) {
  std::vector<std::string> args;
  for (const input::NumberInput& n : input::NumberInputs()) {
    const std::string_view text = table::Trimmed(e.text[static_cast<std::size_t>(n.input)]);
    if (n.option == except || text.empty()) continue;
    args.push_back("--" + std::string(n.option));
    args.emplace_back(text);
  }
  for (const input::FlagInput& f : input::FlagInputs()) {
    if (e.yes[static_cast<std::size_t>(f.flag)]) args.push_back("--" + std::string(f.option));
  }
  if (e.units == Units::Metric) {
    args.emplace_back("--units");
    args.emplace_back("metric");
  }
  return args;
}

std::string SweepIn(Input input, std::string_view imperial, Units units) {
  const input::NumberInput& n = input::InfoOf(input);
  if (!n.Metric(units)) return std::string(imperial);
  // Every number of the list and its ranges, converted: a value of at most 3
  // places is exact in metric with 4 (0.001 inch is 0.0254 mm, 1 ft/sec
  // 0.3048 m/s).
  constexpr int kPlaces = 4;
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= imperial.size(); ++i) {
    if (i < imperial.size() && imperial[i] != ',' && imperial[i] != ':') continue;
    out += input::ToMetric(n.quantity, table::Trimmed(imperial.substr(start, i - start)), kPlaces, false);
    if (i < imperial.size()) out += imperial[i];
    start = i + 1;
  }
  return out;
}

std::string PlateSweep(const Entries& e, int points) {
  Row row;
  try {
    Fill(e, row);
  } catch (const input::Fault&) {
    return {};
  }
  state::RunState s;
  state::LoadStartUpValues(s);
  const auto d = static_cast<std::size_t>(Input::Diameter);
  if (row.e.given[d] && !input::ApplyEntry(s, input::kDiameter, row.e.number[d])) return {};
  // The plate of k thousandths as nbl-table reads the range value written out.
  const auto text = [](long long k) {
    char written[digits::kMaxScaledLength];
    return std::string(written, digits::WriteScaled(written, k, 3));
  };
  const auto legal = [&](long long k) {
    state::RunState p = s;
    return input::ApplyEntry(p, input::kThickness, digits::NumberFromText(text(k)));
  };
  const long long top = table::PlateSteps(s.D);
  long long lo = 1;
  while (lo <= top && !legal(lo)) ++lo;
  long long hi = top;
  while (hi >= lo && !legal(hi)) --hi;
  if (lo > hi) return {};
  const long long step = std::max(1LL, (hi - lo) / std::max(1, points - 1));
  std::string sweep = text(lo) + ":" + text(hi) + ":" + text(step);
  if ((hi - lo) % step != 0) sweep += "," + text(hi);
  return SweepIn(Input::Plate, sweep, e.units);
}

Entries InOtherUnits(const Entries& e) {
  Entries out = e;
  out.units = e.units == Units::Metric ? Units::Imperial : Units::Metric;
  const Evaluation now = Evaluate(e);
  for (const input::NumberInput& n : input::NumberInputs()) {
    std::string& text = out.text[static_cast<std::size_t>(n.input)];
    const std::string_view typed = table::Trimmed(text);
    if (n.quantity == input::Quantity::None || typed.empty()) continue;
    if (!now.refusal) {
      const auto& cells = out.units == Units::Metric ? now.row.metric : now.row.imperial;
      if (const auto c = cells.find(std::string(n.keyword)); c != cells.end() && !c->second.empty()) {
        text = c->second;
        continue;
      }
    }
    if (!table::IsNumber(typed)) continue;
    if (out.units == Units::Metric) {
      text = input::ToMetric(n.quantity, digits::PlainFixed(digits::NumberFromText(typed), 9),
                             input::UnitsOf(n.quantity).places_as_used, true);
    } else {
      const float used = input::FromMetricText(n.quantity, typed);
      text = digits::PlainFixed(used, n.quantity == input::Quantity::Velocity ? 0 : 6);
    }
  }
  return out;
}

std::string StartupText(Input input, Units units) {
  state::RunState start;
  state::LoadStartUpValues(start);
  const input::NumberInput& n = input::InfoOf(input);
  const float v = start.*(n.field->value);
  if (input == Input::CapType && v == 0.0f) return {};
  const std::string imperial = digits::PlainFixed(v, 4);
  if (!n.Metric(units)) return imperial;
  return input::ToMetric(n.quantity, imperial, input::UnitsOf(n.quantity).places_as_used, true);
}

}  // namespace nbl::web

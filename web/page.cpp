// The web page's side of the library: entries, refusals in the page's words,
// the fields asked, the row in both units, the report, and the sweeps.
#include "page.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "console/null_console.h"
#include "digits/decimal.h"
#include "digits/number_form.h"
#include "input/answers.h"
#include "input/entry.h"
#include "input/fields.h"
#include "input/units.h"
#include "model/tables.h"
#include "report/engine.h"
#include "report/report.h"
#include "state/startup.h"
#include "table/columns.h"
#include "table/fault_text.h"
#include "table/options.h"
#include "table/rows.h"
#include "table/solve.h"
#include "texts/screens.h"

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
    const bool metric = n.Metric(in.typed_in[k]);
    if (!table::IsNumber(text)) {
      input::Fault f;
      f.kind = input::FaultKind::NotANumber;
      f.subject = input::Given::Number(n.input, std::string(text), in.typed_in[k]);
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
  const bool changes = g.range ? input::InfoOf(*g.range).quantity != input::Quantity::None
                               : !g.choice && input::InfoOf(g.input).quantity != input::Quantity::None;
  if (unit && changes) text += " " + std::string(g.Unit());
  return text;
}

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
  order.reserve(kInputCount);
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
  // A value that is no number is named without a unit.
  const table::FaultTerms terms{
      [](const input::Given& g, table::Naming n) { return Named(g, n != table::Naming::NotANumber); },
      [](const input::Given& g) { return std::string(g.Name().label); },
      [](const input::Fault& fault) { return Named(fault.subject) + ": too many plates of .001 inch to scan"; }};
  return table::FaultWords(f, terms);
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

namespace {

constexpr std::size_t Index(Input i) { return static_cast<std::size_t>(i); }

// The column of a table of limits by its name in nbl's units, or none.
const table::Column* ColumnNamed(std::string_view name, bool solve = false) {
  for (const table::Column& c : table::Columns(solve)) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// The --solve plate column: the thickest plate up to which every plate is
// perforated.
const table::Column& PerforatedTo() {
  for (const table::Column& c : table::Columns(true)) {
    if (c.kind == table::Column::Kind::Solved) return c;
  }
  return table::Columns(true).front();
}

// A row of the entries solved for the plate (the plate they give left out)
// at their own velocity, or at `velocity` typed in ft/sec where one is
// given; none where the row cannot be entered.
std::optional<table::Row> Solved(const Entries& e, std::string_view velocity = {}) {
  Row row;
  const std::string v(velocity);
  try {
    Fill(e, row);
    row.e.given[Index(Input::Plate)] = false;
    if (!v.empty()) {
      const auto k = Index(Input::Velocity);
      row.e.given[k] = true;
      row.e.number[k] = digits::NumberFromText(v);
      row.e.written[k] = &v;
      row.e.metric[k] = false;
    }
    table::RowEvaluator solver(true);
    return solver.Evaluate(row.e, table::kAllInputs);
  } catch (const input::Fault&) {
    return std::nullopt;
  }
}

// The value of a number column's cell for a row, in the units: the double
// nearest to the decimal the cell shows; NaN for an empty cell.
double CellNumber(const table::Column& c, const table::Row& r, Units units) {
  const report::Number& x = c.NumberOf(r);
  if ((c.kind != table::Column::Kind::Number && c.kind != table::Column::Kind::Solved) || !x) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const bool metric = units == Units::Metric && c.quantity != input::Quantity::None;
  // Below 10,000,000 a cell in nbl's units is the single rounded to its
  // places, halves to even, as printf rounds: exact in double for up to 12
  // places, so the quotient is the double nearest to the cell.
  static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
  if (!metric && std::fabs(*x) < 1e7f && c.places >= 0 && c.places <= 12) {
    const double scale = kScale[c.places];
    return std::nearbyint(static_cast<double>(*x) * scale) / scale;
  }
  table::Column in = c;
  in.metric = metric;
  char text[table::kMaxCell];
  const char* end = in.Write(text, r);
  return digits::DoubleFromText(std::string_view(text, static_cast<std::size_t>(end - text)));
}

// The inputs given in the units other than the page's whose unit changes.
std::vector<const input::NumberInput*> InOtherUnits(const Entries& e) {
  std::vector<const input::NumberInput*> out;
  for (const input::NumberInput& n : input::NumberInputs()) {
    const std::size_t k = Index(n.input);
    if (n.quantity != input::Quantity::None && e.typed_in[k] != e.units && !table::Trimmed(e.text[k]).empty()) {
      out.push_back(&n);
    }
  }
  return out;
}

bool Perforates(const report::ReportValues& v) {
  return v.verdict == report::Verdict::NoseFirst || v.verdict == report::Verdict::BaseFirst;
}

}  // namespace

void Entries::SetUnits(Units u) {
  units = u;
  typed_in.fill(u);
  gun_typed_in.fill(u);
}

Evaluation Evaluate(const Entries& e) {
  Evaluation out;
  out.refusal = Check(e);
  if (out.refusal) {
    // No row: each value typed in the other units, converted.
    for (const input::NumberInput* n : InOtherUnits(e)) {
      const std::size_t k = Index(n->input);
      out.shown[n->option] = SameValueIn(n->input, e.text[k], e.typed_in[k], e.units);
    }
    return out;
  }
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
  if (const std::optional<table::Row> solved = Solved(e)) {
    const table::Column& c = PerforatedTo();
    out.thickest.imperial[std::string(c.name)] = c.Cell(*solved);
    out.thickest.metric[std::string(c.name)] = InMetric(c).Cell(*solved);
  }
  const auto& cells = e.units == Units::Metric ? out.row.metric : out.row.imperial;
  for (const input::NumberInput* n : InOtherUnits(e)) out.shown[n->option] = cells.at(std::string(n->keyword));
  return out;
}

namespace {

// A value of a quantity typed in one unit system written in the other so
// that it is read as the same single.
std::string SameQuantityIn(input::Quantity q, std::string_view text, Units from, Units to) {
  const std::string_view typed = table::Trimmed(text);
  if (from == to || q == input::Quantity::None || !table::IsNumber(typed)) return std::string(typed);
  const float x = from == Units::Metric ? input::FromMetricText(q, typed) : digits::NumberFromText(typed);
  // The shortest text in nbl's units that reads as x.
  std::string imperial = digits::PlainFixed(x, 12);
  for (int places = 0; places <= 12; ++places) {
    std::string candidate = digits::PlainFixed(x, places);
    if (digits::NumberFromText(candidate) == x) {
      imperial = std::move(candidate);
      break;
    }
  }
  if (to == Units::Imperial) return imperial;
  // Its exact product in metric units, to as few places as read back as x.
  for (int places = 0; places < 12; ++places) {
    std::string candidate = input::ToMetric(q, imperial, places, false);
    if (input::FromMetricText(q, candidate) == x) return candidate;
  }
  return input::ToMetric(q, imperial, 12, false);
}

}  // namespace

std::string SameValueIn(Input input, std::string_view text, Units from, Units to) {
  const input::NumberInput& n = input::InfoOf(input);
  return SameQuantityIn(n.quantity, text, n.Metric(from) ? Units::Metric : Units::Imperial,
                        n.Metric(to) ? Units::Metric : Units::Imperial);
}

std::vector<std::string> Arguments(const Entries& e, std::string_view except) {
  std::vector<std::string> args;
  for (const input::NumberInput& n : input::NumberInputs()) {
    const std::size_t k = Index(n.input);
    const std::string_view text = table::Trimmed(e.text[k]);
    if (n.option == except || text.empty()) continue;
    args.push_back("--" + std::string(n.option));
    args.push_back(SameValueIn(n.input, text, e.typed_in[k], e.units));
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

std::string PlateSweep(const Entries& e, int points, bool all) {
  Row row;
  try {
    Fill(e, row);
  } catch (const input::Fault&) {
    return {};
  }
  state::RunState s;
  state::LoadStartUpValues(s);
  const auto d = Index(Input::Diameter);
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
  if (!all) {
    // The thickest plate perforated at the fastest striking velocity is where
    // the True NBL leaves the model's range; a fifth more shows it leave.
    const std::optional<table::Row> fastest =
        Solved(e, digits::PlainFixed(model::kFastestVelocity, 0));
    if (fastest && fastest->perforated_to) {
      const auto edge = static_cast<long long>(std::llround(static_cast<double>(*fastest->perforated_to) * 1000.0));
      hi = std::min(hi, std::max(lo + 1, edge + std::max(1LL, edge / 5)));
      while (hi > lo && !legal(hi)) --hi;
    }
  }
  const long long step = std::max(1LL, (hi - lo) / std::max(1, points - 1));
  std::string sweep = text(lo) + ":" + text(hi) + ":" + text(step);
  if ((hi - lo) % step != 0) sweep += "," + text(hi);
  return SweepIn(Input::Plate, sweep, e.units);
}

Sweep SweepOf(const Entries& e, Input input, std::string_view values, std::span<const std::string> columns) {
  Sweep out;
  out.values = std::string(values);
  const input::NumberInput& n = input::InfoOf(input);
  const bool metric = n.Metric(e.units);
  std::vector<const table::Column*> shown;
  for (const std::string& name : columns) shown.push_back(ColumnNamed(name));
  Row row;
  try {
    Fill(e, row);
    // As many values as nbl-table would take in one call.
    const table::Values swept = table::ParseValues(n.option, values, table::Request{}.max_rows,
                                                   metric ? n.quantity : input::Quantity::None);
    const std::uint64_t size = swept.size();
    out.columns.assign(shown.size(), std::vector<double>(static_cast<std::size_t>(size)));
    out.swept.resize(static_cast<std::size_t>(size));
    out.perforated.resize(static_cast<std::size_t>(size));
    const std::size_t k = Index(input);
    row.e.given[k] = true;
    row.e.values[k] = &swept;
    row.e.written[k] = nullptr;
    row.e.metric[k] = metric;
    table::RowEvaluator evaluator(false);
    for (std::uint64_t i = 0; i < size; ++i) {
      row.e.index[k] = i;
      row.e.number[k] = swept.NumberAt(i);
      const table::Row& r = evaluator.Evaluate(row.e, i == 0 ? table::kAllInputs : table::Bit(input));
      const auto at = static_cast<std::size_t>(i);
      for (std::size_t c = 0; c < shown.size(); ++c) {
        out.columns[c][at] = shown[c] ? CellNumber(*shown[c], r, e.units) : std::numeric_limits<double>::quiet_NaN();
      }
      out.swept[at] = row.e.number[k];
      out.perforated[at] = Perforates(r.v) ? 1 : 0;
    }
  } catch (const input::Fault& f) {
    out = Sweep{};
    out.values = std::string(values);
    out.fault = FaultText(f);
  } catch (const table::TableError& f) {
    out = Sweep{};
    out.values = std::string(values);
    out.fault = f.message;
  }
  return out;
}

std::string SteepestPerforated(const Entries& e, const Sweep& obliquities) {
  std::size_t last = obliquities.perforated.size();
  for (std::size_t i = 0; i < obliquities.perforated.size(); ++i) {
    if (obliquities.perforated[i]) last = i;
  }
  if (last == obliquities.perforated.size()) return {};
  // The row at an obliquity of k hundredths of a degree.
  const table::Column& column = *ColumnNamed("obliquity");
  const auto at = [&](long long k, table::Row& r) {
    Row row;
    Fill(e, row);
    const auto o = Index(Input::Obliquity);
    char written[digits::kMaxScaledLength];
    row.texts[o] = std::string(written, digits::WriteScaled(written, k, 2));
    row.e.given[o] = true;
    row.e.number[o] = digits::NumberFromText(row.texts[o]);
    row.e.written[o] = &row.texts[o];
    row.e.metric[o] = false;
    state::RunState s;
    table::EnterRow(row.e, s);
    r.v = report::Evaluate(s);
    return Perforates(r.v);
  };
  const auto hundredths = [](float x) { return static_cast<long long>(std::llround(static_cast<double>(x) * 100.0)); };
  long long lo = hundredths(obliquities.swept[last]);
  long long hi = last + 1 < obliquities.swept.size() ? hundredths(obliquities.swept[last + 1]) : lo;
  table::Row r;
  try {
    while (hi - lo > 1) {
      const long long mid = lo + (hi - lo) / 2;
      (at(mid, r) ? lo : hi) = mid;
    }
    at(lo, r);
  } catch (const input::Fault&) {
    return {};
  }
  return column.Cell(r);
}

double FastestVelocity(Units units) {
  const std::string imperial = digits::PlainFixed(model::kFastestVelocity, 0);
  if (units == Units::Imperial) return digits::DoubleFromText(imperial);
  return digits::DoubleFromText(input::ToMetric(input::Quantity::Velocity, imperial, 4, false));
}

namespace {

// The page's plain words for each input, and the dialogue's help screens that
// explain it.
struct Words {
  std::string_view option;
  std::string_view plain;
  std::initializer_list<std::string_view> help;
};
const Words kWords[] = {
    {"diameter", "Shell diameter", {}},
    {"weight", "Shell weight", {}},
    {"plate", "Armour thickness", {"HelpActualPlateThickness"}},
    {"quality", "Armour quality", {}},
    {"elongation", "Armour ductility", {}},
    {"obliquity", "Angle from the plate's normal", {}},
    {"windscreen", "Windscreen (ballistic cap) weight", {"IntroPage2", "HelpActualPlateThickness"}},
    {"windscreen-mult", "Windscreen design factor", {"HelpWindscreenVariants"}},
    {"hood", "Hood weight", {"IntroPage2"}},
    {"cap", "Armour-piercing cap weight", {"IntroPage2"}},
    {"cap-type", "Which modelled cap it behaves like", {"IntroPage3"}},
    {"decap", "Plate that knocks the cap off", {"HelpDecapping"}},
    {"shatter-mult", "Shattered-cap penalty factor", {"HelpCapEffects"}},
    {"shatter-normal", "Plate that shatters the cap, square on", {"HelpShatterThickness"}},
    {"intact-mult", "Tilted-cap penalty factor", {"HelpIntactMult"}},
    {"edge-drop", "Change of the limit by a sharp cap edge", {"HelpCapEdge"}},
    {"edge-mult", "Plate thickness factor for a sharp cap edge", {"HelpCapEdge"}},
    {"user-nbl", "Your own limit for the bare shell", {"HelpVelocities"}},
    {"velocity", "Striking velocity", {"HelpVelocities"}},
    {"soft-cap", "Soft or tough cap", {"HelpCapMult", "IntroPage3"}},
    {"notched-cap", "Deeply notched or very hard cap", {"HelpCapMult"}},
    {"intact-cap", "A cap knocked off whole may tilt", {"HelpIntactCap"}},
    {"edge-effect", "A sharp cap edge may dig in", {"HelpCapEdge"}},
};

}  // namespace

FieldWords WordsOf(const input::InputName& name) {
  for (const Words& w : kWords) {
    if (w.option == name.option) return {w.plain, std::vector<std::string_view>(w.help)};
  }
  return {name.label, {}};
}

std::string ImpactsFile(std::span<const NamedEntries> impacts, Units units) {
  std::vector<const input::NumberInput*> numbers;
  for (const input::NumberInput& n : input::NumberInputs()) {
    const std::size_t k = Index(n.input);
    if (std::any_of(impacts.begin(), impacts.end(),
                    [&](const NamedEntries& i) { return !table::Trimmed(i.entries.text[k]).empty(); })) {
      numbers.push_back(&n);
    }
  }
  std::vector<const input::FlagInput*> flags;
  for (const input::FlagInput& f : input::FlagInputs()) {
    const auto k = static_cast<std::size_t>(f.flag);
    if (std::any_of(impacts.begin(), impacts.end(), [&](const NamedEntries& i) { return i.entries.yes[k]; })) {
      flags.push_back(&f);
    }
  }
  std::string file = "name";
  for (const input::NumberInput* n : numbers) file += "," + std::string(n->option);
  for (const input::FlagInput* f : flags) file += "," + std::string(f->option);
  file += "\n";
  for (const NamedEntries& i : impacts) {
    // Quoted, quotes doubled; a line break would end the record.
    file += '"';
    for (const char c : i.name) {
      if (c == '"') file += '"';
      file += c == '\n' || c == '\r' ? ' ' : c;
    }
    file += '"';
    for (const input::NumberInput* n : numbers) {
      const std::size_t k = Index(n->input);
      file += ",";
      if (!table::Trimmed(i.entries.text[k]).empty()) {
        file += SameValueIn(n->input, i.entries.text[k], i.entries.typed_in[k], units);
      }
    }
    for (const input::FlagInput* f : flags) file += i.entries.yes[static_cast<std::size_t>(f->flag)] ? ",yes" : ",";
    file += "\n";
  }
  return file;
}

std::string StartupText(Input input, Units units) {
  state::RunState start;
  state::LoadStartUpValues(start);
  const input::NumberInput& n = input::InfoOf(input);
  const float v = start.*(n.field->value);
  // No start-up value to show: the cap type has none, and the shatter plate
  // at normal left empty is the default of the cap (an entry of its own).
  if ((input == Input::CapType && v == 0.0f) || n.not_given_entry) return {};
  std::string imperial = digits::PlainFixed(v, 4);
  if (!n.Metric(units)) return imperial;
  return input::ToMetric(n.quantity, imperial, input::UnitsOf(n.quantity).places_as_used, true);
}

// --- The gun and its target ---------------------------------------------------

namespace {

using input::RangeInput;

// The gun's and target's entries of a row: each number read as the dialogue
// reads one (a metric one converted as nbl-table converts it), each checked
// on its own, each name chosen; throws the fault of one that is no number,
// illegal or no name of its choice.
struct GunRow {
  std::array<std::string, input::kRangeInputCount> texts;
  std::vector<table::PublishedRow> published;
  table::PublishedText published_text;
};

void FillGun(const Entries& in, GunRow& gun, table::RowEntries& e) {
  for (const input::RangeNumberInput& o : input::RangeNumberInputs()) {
    const auto k = static_cast<std::size_t>(o.input);
    const std::string_view text = table::Trimmed(in.gun_text[k]);
    if (text.empty()) continue;
    const bool metric = o.Metric(in.gun_typed_in[k]);
    if (!table::IsNumber(text)) {
      input::Fault f;
      f.kind = input::FaultKind::NotANumber;
      f.subject = input::Given::Range(o.input, std::string(text), in.gun_typed_in[k]);
      throw f;
    }
    const float x = metric ? input::FromMetricText(o.quantity, text) : digits::NumberFromText(text);
    if (!table::RangeValueLegal(o.input, x)) {
      input::Fault f;
      f.subject = input::Given::Range(o.input, std::string(text), in.gun_typed_in[k]);
      throw f;
    }
    gun.texts[k] = std::string(text);
    if (o.list) continue;
    e.shot.Set(o.input, x);
    e.shot_written[k] = &gun.texts[k];
    e.shot_metric[k] = metric;
  }
  for (const input::ChoiceInput& c : input::ChoiceInputs()) {
    const std::string_view name = table::Trimmed(in.choice[static_cast<std::size_t>(c.choice)]);
    if (name.empty()) continue;
    if (!e.shot.Choose(c.choice, name)) {
      input::Fault f;
      f.kind = input::FaultKind::UnknownName;
      f.subject = input::Given::Chosen(c.choice, std::string(name));
      throw f;
    }
  }
  // One published row: its range and the figures given.
  const auto list = [&](RangeInput r) -> std::optional<float> {
    const auto k = static_cast<std::size_t>(r);
    if (gun.texts[k].empty()) return std::nullopt;
    const input::RangeNumberInput& o = input::InfoOf(r);
    return o.Metric(in.gun_typed_in[k]) ? input::FromMetricText(o.quantity, gun.texts[k])
                                        : digits::NumberFromText(gun.texts[k]);
  };
  if (const std::optional<float> range = list(RangeInput::FitRange)) {
    table::PublishedRow row;
    row.range = *range;
    row.elevation = list(RangeInput::FitElevation);
    row.time = list(RangeInput::FitTime);
    row.fall = list(RangeInput::FitFall);
    gun.published = {row};
    for (const RangeInput r : {RangeInput::FitRange, RangeInput::FitElevation, RangeInput::FitTime,
                               RangeInput::FitFall}) {
      gun.published_text[table::PublishedList(r)] = {gun.texts[static_cast<std::size_t>(r)]};
    }
    e.published_metric = input::InfoOf(RangeInput::FitRange).Metric(in.gun_typed_in[static_cast<std::size_t>(
        RangeInput::FitRange)]);
  }
  e.shot.published = gun.published;
  e.published_text = &gun.published_text;
}

// The row of the charts against range: the projectile and its coverings,
// without a plate, obliquity or velocity (the range gives them), and the gun
// and target.
void FillRangeRow(const Entries& in, Row& row, GunRow& gun, table::GunTables& guns) {
  Fill(in, row);
  for (const Input i : {Input::Plate, Input::Obliquity, Input::Velocity}) row.e.given[Index(i)] = false;
  FillGun(in, gun, row.e);
  row.e.guns = &guns;
}

// A column of any table by its name in nbl's units.
const table::Column& AnyColumn(std::string_view name) {
  static const std::vector<table::Column> all = table::AllColumns();
  for (const table::Column& c : all) {
    if (c.name == name) return c;
  }
  return all.front();
}

Refusal RefusalOf(const input::Fault& f) {
  Refusal r{FaultText(f), {f.subject.Name().option}};
  if (f.kind == input::FaultKind::Needed || f.kind == input::FaultKind::Excludes ||
      f.kind == input::FaultKind::Requires || (f.kind == input::FaultKind::Flight && !f.other.value.empty())) {
    r.fields.push_back(f.other.Name().option);
  }
  return r;
}

// A round step for a sweep of about `points` ranges up to `greatest`.
double RoundStep(double greatest, int points) {
  for (const double step : {10.0, 20.0, 25.0, 50.0, 100.0, 200.0, 250.0, 500.0, 1000.0, 2000.0, 2500.0, 5000.0}) {
    if (greatest / step <= points) return step;
  }
  return 10000.0;
}

}  // namespace

std::string StartupText(RangeInput input, Units units) {
  const input::RangeNumberInput& o = input::InfoOf(input);
  if (!o.startup) return {};
  std::string imperial = digits::PlainFixed(*o.startup, 4);
  if (!o.Metric(units)) return imperial;
  return input::ToMetric(o.quantity, imperial, input::UnitsOf(o.quantity).places_as_used, true);
}

RangeCharts RangeOf(const Entries& e, table::GunTables& guns, int points) {
  RangeCharts out;
  Row row;
  GunRow gun;
  const std::shared_ptr<table::GunTables> held(std::shared_ptr<table::GunTables>(), &guns);
  double greatest = 0;
  try {
    FillRangeRow(e, row, gun, guns);
    // The projectile and coverings as a table of this row checks them, then
    // the gun and target given together, as a row given by range.
    table::CheckRow(row.e, TableOrder(), true);
    // The belt and the deck are both struck: the target's inputs as an
    // immune zone takes them.
    input::CheckShot(row.e.shot.GivenOf(row.e.given), input::ShotUse::ImmuneZone);
    float diameter = 0, weight = 0;
    table::DiameterAndWeight(row.e.given, row.e.number, diameter, weight);
    table::ShotSolver shots(held);
    const table::GunTable& g = shots.Gun(row.e.shot, diameter, weight);
    greatest = g.table->maximum().range;
    out.drag = std::string(trajectory::NameOf(g.drag));
    const auto b = static_cast<std::size_t>(RangeInput::Belt), d = static_cast<std::size_t>(RangeInput::Deck);
    if (row.e.shot.given[b] && row.e.shot.given[d]) table::ZoneFinder().Check(row.e);
  } catch (const input::Fault& f) {
    out.refusal = RefusalOf(row.e.Named(f));
    return out;
  }
  const bool metric = e.units == Units::Metric;
  const double top = metric ? greatest * 0.9144 : greatest;
  const double step = RoundStep(top, points);
  const auto text = [](double x) { return digits::PlainFixed(static_cast<float>(x), 0); };
  out.maximum = top;
  out.ranges = text(step) + ":" + text(std::floor(top / step) * step) + ":" + text(step);
  const table::Values ranges = table::ParseValues("range", out.ranges, table::Request{}.max_rows,
                                                  metric ? input::Quantity::Distance : input::Quantity::None);
  const auto k = static_cast<std::size_t>(RangeInput::Range);
  row.e.shot.given[k] = true;
  row.e.shot_values[k] = &ranges;
  row.e.shot_written[k] = nullptr;
  row.e.shot_metric[k] = metric;
  const table::Column& range = AnyColumn("range");
  const table::Column& plate = AnyColumn("plate");
  const table::Column& velocity = AnyColumn("striking_velocity");
  const table::Column& fall = AnyColumn("angle_of_fall");
  try {
    std::array<table::RowEvaluator, 2> solvers{table::RowEvaluator(true), table::RowEvaluator(true)};
    for (std::uint64_t i = 0; i < ranges.size(); ++i) {
      row.e.shot_index[k] = i;
      row.e.shot.number[k] = ranges.NumberAt(i);
      for (int deck = 0; deck < 2; ++deck) {
        row.e.shot.Choose(input::Choice::Armour, deck ? "deck" : "belt");
        const table::Row& r = solvers[static_cast<std::size_t>(deck)].Evaluate(row.e, table::kAllInputs);
        (deck ? out.deck : out.belt).push_back(CellNumber(plate, r, e.units));
        if (deck) continue;
        out.range.push_back(CellNumber(range, r, e.units));
        out.velocity.push_back(CellNumber(velocity, r, e.units));
        out.fall.push_back(CellNumber(fall, r, e.units));
      }
    }
  } catch (const input::Fault& f) {
    const std::string ranges_text = out.ranges;
    const double maximum = out.maximum;
    out = RangeCharts{};
    out.ranges = ranges_text;
    out.maximum = maximum;
    out.fault = FaultText(row.e.Named(f));
    return out;
  }
  // The immune zone of the belt and the deck given.
  const auto b = static_cast<std::size_t>(RangeInput::Belt), d = static_cast<std::size_t>(RangeInput::Deck);
  if (row.e.shot.given[b] && row.e.shot.given[d]) {
    row.e.shot.given[k] = false;
    row.e.shot.chosen[static_cast<std::size_t>(input::Choice::Armour)] = false;
    try {
      table::ZoneFinder zones;
      table::Row z;
      zones.Find(row.e, z);
      out.zone = std::string(z.zone.zone);
      if (out.zone == "zone") {
        out.inner = CellNumber(AnyColumn("inner_edge"), z, e.units);
        out.outer = CellNumber(AnyColumn("outer_edge"), z, e.units);
      }
    } catch (const input::Fault& f) {
      // A strike of the scan the model does not take (checked at the
      // nearest range: none is left but the scan's own).
      out.fault = FaultText(row.e.Named(f));
    }
  }
  return out;
}

std::vector<std::string> RangeArguments(const Entries& e, std::string_view ranges, bool trajectory) {
  std::vector<std::string> args;
  if (trajectory) args.emplace_back("--trajectory");
  for (const input::NumberInput& n : input::NumberInputs()) {
    const std::size_t k = Index(n.input);
    const std::string_view text = table::Trimmed(e.text[k]);
    if (text.empty() || n.input == Input::Plate || n.input == Input::Obliquity || n.input == Input::Velocity) continue;
    if (trajectory && n.input != Input::Diameter && n.input != Input::Weight) continue;
    args.push_back("--" + std::string(n.option));
    args.push_back(SameValueIn(n.input, text, e.typed_in[k], e.units));
  }
  if (!trajectory) {
    for (const input::FlagInput& f : input::FlagInputs()) {
      if (e.yes[static_cast<std::size_t>(f.flag)]) args.push_back("--" + std::string(f.option));
    }
  }
  for (const input::RangeNumberInput& o : input::RangeNumberInputs()) {
    const auto k = static_cast<std::size_t>(o.input);
    const std::string_view text = table::Trimmed(e.gun_text[k]);
    // The inclination and the slope are the impacts file's, one for each row.
    const bool target = o.input == RangeInput::TargetAngle || o.input == RangeInput::BeltInclination ||
                        o.input == RangeInput::DeckSlope || o.input == RangeInput::Belt || o.input == RangeInput::Deck;
    if (text.empty() || o.input == RangeInput::BeltInclination || o.input == RangeInput::DeckSlope ||
        o.input == RangeInput::Belt || o.input == RangeInput::Deck || (trajectory && target)) {
      continue;
    }
    args.push_back("--" + std::string(o.option));
    args.push_back(SameQuantityIn(o.quantity, text, o.Metric(e.gun_typed_in[k]) ? Units::Metric : Units::Imperial,
                                  o.Metric(e.units) ? Units::Metric : Units::Imperial));
  }
  for (const input::ChoiceInput& c : input::ChoiceInputs()) {
    const std::string_view name = table::Trimmed(e.choice[static_cast<std::size_t>(c.choice)]);
    if (name.empty() || c.choice == input::Choice::Armour) continue;
    args.push_back("--" + std::string(c.option));
    args.emplace_back(name);
  }
  if (!trajectory) {
    args.insert(args.end(), {"--impacts", "armour.csv", "--solve", "plate"});
  }
  args.insert(args.end(), {"--range", std::string(ranges)});
  if (e.units == Units::Metric) args.insert(args.end(), {"--units", "metric"});
  return args;
}

std::string ThicknessImpacts(const Entries& e) {
  const auto text = [&](RangeInput r) { return std::string(table::Trimmed(e.gun_text[static_cast<std::size_t>(r)])); };
  return "name,armour,belt-inclination,deck-slope\nbelt,belt," + text(RangeInput::BeltInclination) + ",\ndeck,deck,," +
         text(RangeInput::DeckSlope) + "\n";
}

}  // namespace nbl::web

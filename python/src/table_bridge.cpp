// The Python module's use of nbl-table's rows, columns and options: the one
// file that changes when they do.
#include "table_bridge.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "digits/decimal.h"
#include "digits/fixed_value.h"
#include "digits/number_form.h"
#include "input/fields.h"
#include "report/engine.h"
#include "report/report.h"
#include "report/values.h"
#include "state/startup.h"
#include "table/columns.h"
#include "table/fault_text.h"
#include "table/rows.h"
#include "table/solve.h"
#include "input/units.h"

namespace nbl::python {

using table::Column;
using input::Flag;
using input::Input;
using input::Quantity;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<InputInfo> MakeInputs() {
  std::vector<InputInfo> out;
  state::RunState start;
  state::LoadStartUpValues(start);
  for (const input::NumberInput& o : input::NumberInputs()) {
    InputInfo i;
    i.keyword = std::string(o.keyword);
    i.option = std::string(o.option);
    i.unit = std::string(o.unit);
    i.metric_unit = std::string(input::UnitsOf(o.quantity).metric);
    i.legal = std::string(o.Legal(input::Units::Imperial));
    i.metric_legal = std::string(o.Legal(input::Units::Metric));
    const float v = start.*(o.field->value);
    // As nbl-table's help: the cap type has none until a cap is chosen, and
    // the shatter plate at normal not given is the default of the row's cap.
    i.not_given = std::string(o.not_given);
    if (!(o.input == Input::CapType && v == 0.0f) && !o.not_given_entry) i.startup = v;
    out.push_back(std::move(i));
  }
  for (const input::FlagInput& f : input::FlagInputs()) {
    InputInfo i;
    i.keyword = std::string(f.keyword);
    i.option = std::string(f.option);
    i.flag = true;
    i.meaning = std::string(f.meaning);
    out.push_back(std::move(i));
  }
  return out;
}

// The values a text column takes, in code order, each as the table writes it.
constexpr report::Fate kFates[] = {report::Fate::Attached, report::Fate::Separated,
                                   report::Fate::Destroyed, report::Fate::Decapped,
                                   report::Fate::Shattered};
constexpr report::Verdict kVerdicts[] = {report::Verdict::None, report::Verdict::NoseFirst,
                                         report::Verdict::BaseFirst, report::Verdict::NoLimit};
constexpr std::string_view kFaultVerdict = "fault";

std::vector<std::string> TextsOf(const Column& c) {
  std::vector<std::string> texts;
  table::Row r;
  switch (c.kind) {
    case Column::Kind::Answer:
      texts.push_back(c.Cell(r));  // absent
      r.v.*c.answer = false;
      texts.push_back(c.Cell(r));
      r.v.*c.answer = true;
      texts.push_back(c.Cell(r));
      break;
    case Column::Kind::Fate:
      texts.push_back(c.Cell(r));
      for (report::Fate f : kFates) {
        r.v.*c.fate = f;
        texts.push_back(c.Cell(r));
      }
      break;
    case Column::Kind::Verdict:
      for (report::Verdict v : kVerdicts) {
        r.v.verdict = v;
        texts.push_back(c.Cell(r));
      }
      texts.emplace_back(kFaultVerdict);
      break;
    case Column::Kind::Number:
    case Column::Kind::Solved:
    case Column::Kind::Name:   // the columns of --impacts and --keep-going,
    case Column::Kind::Fault:  // which Columns() never holds
    case Column::Kind::Given:
      break;
  }
  return texts;
}

bool NumberColumn(const Column& c) { return c.kind == Column::Kind::Number || c.kind == Column::Kind::Solved; }

// The columns of a table, in its units, as nbl-table writes them (without
// the fault column of --keep-going, which the package adds).
std::vector<Column> TableColumns(bool solve, bool metric) {
  table::Request r;
  r.solve_plate = solve;
  r.units = metric ? input::Units::Metric : input::Units::Imperial;
  return table::OutputColumns(r);
}

std::vector<ColumnInfo> MakeColumns(bool solve, bool metric) {
  std::vector<ColumnInfo> out;
  for (const Column& c : TableColumns(solve, metric)) {
    ColumnInfo i;
    i.name = std::string(c.name);
    i.unit = std::string(c.metric ? input::UnitsOf(c.quantity).metric : c.unit);
    i.text = !NumberColumn(c);
    i.places = c.metric ? c.metric_places : c.places;
    i.fixed = c.metric && c.metric_fixed;
    i.texts = TextsOf(c);
    out.push_back(std::move(i));
  }
  return out;
}

std::uint8_t CodeOf(const Column& c, const table::Row& r) {
  const report::ReportValues& v = r.v;
  switch (c.kind) {
    case Column::Kind::Answer: {
      const report::Answer& a = v.*c.answer;
      return a ? (*a ? 2 : 1) : 0;
    }
    case Column::Kind::Fate: {
      const std::optional<report::Fate>& f = v.*c.fate;
      if (!f) return 0;
      for (std::size_t k = 0; k < std::size(kFates); ++k)
        if (kFates[k] == *f) return static_cast<std::uint8_t>(k + 1);
      return 0;
    }
    case Column::Kind::Verdict:
      if (!r.fault.empty()) return static_cast<std::uint8_t>(std::size(kVerdicts));
      for (std::size_t k = 0; k < std::size(kVerdicts); ++k)
        if (kVerdicts[k] == v.verdict) return static_cast<std::uint8_t>(k);
      return 0;
    case Column::Kind::Number:
    case Column::Kind::Solved:
    case Column::Kind::Name:   // the columns of --impacts and --keep-going,
    case Column::Kind::Fault:  // which Columns() never holds
    case Column::Kind::Given:
      break;
  }
  return 0;
}

std::uint32_t BitsOf(float x) { return std::bit_cast<std::uint32_t>(x); }

// The row's entries: values without texts, which only a message needs.
void Entries(const RowInputs& in, table::RowEntries& e) {
  for (int i = 0; i < kInputCount; ++i) {
    e.given[i] = !std::isnan(in.number[i]);
    e.number[i] = e.given[i] ? in.number[i] : 0.0f;
    e.values[i] = nullptr;
  }
  for (int f = 0; f < kFlagCount; ++f) e.flags[f] = in.flag[f];
}

// Whether the answers of the row contradict each other or its inputs
// (whose answers, unlike a table's, may differ from the other rows').
bool Contradicts(const table::RowEntries& e) {
  try {
    input::CheckAnswers(e.flags, e.given);
  } catch (const input::Fault&) {
    return true;
  }
  return false;
}

// The record of a row nbl-table --keep-going cannot evaluate: the inputs and
// answers it gives, as given.
table::Row GivenOnly(const RowInputs& in, bool solve, std::string message) {
  table::Row r;
  for (const Column& c : table::Columns(solve)) {
    if (c.kind == Column::Kind::Number) {
      for (int i = 0; i < kInputCount; ++i) {
        if (!std::isnan(in.number[i]) && c.name == input::InfoOf(static_cast<Input>(i)).keyword) {
          r.v.*c.number = in.number[i];
        }
      }
    } else if (c.kind == Column::Kind::Answer) {
      for (int f = 0; f < kFlagCount; ++f) {
        if (in.flag[f] && c.name == input::InfoOf(static_cast<Flag>(f)).keyword) r.v.*c.answer = true;
      }
    }
  }
  r.fault = std::move(message);
  return r;
}

// A finite value as a plain decimal (no exponent): the shortest digits that
// read back as it, in its own precision.
template <typename T>
std::string PlainDecimal(T x) {
  char buf[64];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  const std::string_view shortest(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::optional<digits::Decimal> d = digits::Decimal::Read(shortest);
  return d ? d->Plain() : std::string(shortest);
}


}  // namespace

const std::vector<InputInfo>& Inputs() {
  static const std::vector<InputInfo> inputs = MakeInputs();
  return inputs;
}

const std::vector<ColumnInfo>& Columns(bool solve_plate, bool metric) {
  static const std::vector<ColumnInfo> limits = MakeColumns(false, false);
  static const std::vector<ColumnInfo> solve = MakeColumns(true, false);
  static const std::vector<ColumnInfo> limits_metric = MakeColumns(false, true);
  static const std::vector<ColumnInfo> solve_metric = MakeColumns(true, true);
  if (metric) return solve_plate ? solve_metric : limits_metric;
  return solve_plate ? solve : limits;
}

std::uint8_t FaultVerdictCode() { return static_cast<std::uint8_t>(std::size(kVerdicts)); }

float ReadCell(std::string_view text) {
  return text.empty() ? std::numeric_limits<float>::quiet_NaN() : digits::NumberFromText(text);
}

std::string OptionText(float x, double wide) {
  // The shortest digits that read back as the value, written out as a plain
  // decimal. A double beyond the single range is named as the caller gave
  // it; the table reads it as the same infinity.
  if (std::isinf(x) && std::isfinite(wide)) return PlainDecimal(wide);
  if (!std::isfinite(x)) {
    char buf[16];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
  }
  return PlainDecimal(x);
}

std::string InputText(const RowInputs& in, int i) {
  const Quantity q = in.metric ? input::InfoOf(static_cast<Input>(i)).quantity : Quantity::None;
  if (q == Quantity::None) return OptionText(in.number[i], in.wide[i]);
  const double given = in.wide[i];
  if (!std::isfinite(given)) return OptionText(static_cast<float>(given), given);
  // A single given (or a double that is one) by its own shortest digits,
  // when the table converts them to the same single as the value; else the
  // double's.
  const auto single = static_cast<float>(given);
  if (static_cast<double>(single) == given) {
    std::string text = OptionText(single, given);
    if (BitsOf(input::FromMetricText(q, text)) == BitsOf(in.number[i])) return text;
  }
  return PlainDecimal(given);
}

RowWorker::RowWorker(bool solve_plate, bool metric)
    : solve_(solve_plate), metric_(metric), columns_(TableColumns(solve_plate, metric)) {
  if (solve_) solver_ = std::make_unique<table::PlateSolver>();
  state::LoadStartUpValues(probe_);
  memo_bits_.assign(columns_.size(), 0);
  memo_value_.assign(columns_.size(), kNaN);
  memo_valid_.assign(columns_.size(), false);
}

RowWorker::~RowWorker() = default;

bool RowWorker::Legal(int input, float x) {
  // As nbl-table checks every value of an option: on its own, against its
  // field from the start-up values. The legality of a field depends on its
  // value only (but the plate's, which the row checks against the diameter),
  // so one probe state serves every check, and a value seen last time need
  // not be tried again.
  if (input == static_cast<int>(Input::Plate)) return true;
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  if (seen_[input] && seen_bits_[input] == bits) return seen_legal_[input];
  const bool legal = input::ApplyEntry(probe_, *input::InfoOf(static_cast<Input>(input)).field, x);
  seen_[input] = true;
  seen_bits_[input] = bits;
  seen_legal_[input] = legal;
  return legal;
}

bool RowWorker::Work(const RowInputs& in, const std::vector<void*>& cells, std::size_t row) {
  for (int i = 0; i < kInputCount; ++i) {
    // The inputs the dialogue asks for in every run (the table of inputs
    // names no "asked when" for them): the entry of the row tries their
    // values itself. The others it asks for only in some rows (the
    // windscreen multiplier with a windscreen, the cap and its options with
    // a cap, ...), and nbl-table refuses an illegal value of theirs in any row.
    if (input::InfoOf(static_cast<Input>(i)).asked == nullptr || std::isnan(in.number[i])) continue;
    if (!Legal(i, in.number[i])) return false;
  }
  table::RowEntries& e = e_;
  Entries(in, e);
  // Whether the answers contradict each other or the inputs depends on
  // which are given only, which rows mostly repeat.
  std::uint64_t pattern = 0;
  for (int i = 0; i < kInputCount; ++i) pattern |= static_cast<std::uint64_t>(e.given[i]) << i;
  for (int f = 0; f < kFlagCount; ++f) pattern |= static_cast<std::uint64_t>(e.flags[f]) << (kInputCount + f);
  if (!pattern_known_ || pattern != pattern_) {
    pattern_known_ = true;
    pattern_ = pattern;
    pattern_contradicts_ = Contradicts(e);
  }
  if (pattern_contradicts_) return false;
  // The inputs that changed since the row last entered; every one where an
  // answer did, which the stages of the dialogue do not track.
  table::InputSet changed = table::kAllInputs;
  if (entered_ && e.flags == last_flags_) {
    changed = 0;
    for (int i = 0; i < kInputCount; ++i) {
      if (e.given[i] != last_given_[i] || BitsOf(e.number[i]) != BitsOf(last_number_[i])) {
        changed |= table::Bit(static_cast<Input>(i));
      }
    }
  }
  last_number_ = e.number;
  last_given_ = e.given;
  last_flags_ = e.flags;
  entered_ = true;
  // The row is entered as nbl-table enters its rows: again only from the
  // first stage of the dialogue that reads an input which changed, whatever
  // stage that is (a row the entry refuses leaves the next to be entered
  // from the start).
  try {
    entering_.Enter(e, changed);
  } catch (const input::Fault&) {
    return false;
  }
  const state::RunState& s = entering_.state();
  if (solve_) {
    if (table::PlateSteps(s.D) > table::kMaxPlateSteps) return false;
    // The curve of a gun and obliquity serves its rows at other velocities.
    solver_->Solve(s, row_);
  } else {
    work_ = s;
    row_.v = report::Evaluate(work_);
  }
  WriteCells(row_, cells, row);
  return true;
}

float RowWorker::NumberCell(std::size_t column, const table::Row& r, float x) {
  // A metric cell, or one in the report's exponent form: from its text. A
  // row mostly repeats the value of the row before in a column (an input
  // that did not change, a limit at another velocity).
  const std::uint32_t bits = BitsOf(x);
  if (memo_valid_[column] && memo_bits_[column] == bits) return memo_value_[column];
  const Column& c = columns_[column];
  char text[table::kMaxCell];
  // Converted as the table converts the cell, from its text in the
  // dialogue's unit; else the report's exponent form, seven digits.
  const char* end = c.metric ? c.Write(text, r) : digits::NumberCell(text, x, c.places);
  const float value = ReadCell(std::string_view(text, static_cast<std::size_t>(end - text)));
  memo_valid_[column] = true;
  memo_bits_[column] = bits;
  memo_value_[column] = value;
  return value;
}

void RowWorker::WriteCells(const table::Row& r, const std::vector<void*>& cells, std::size_t row) {
  for (std::size_t k = 0; k < columns_.size(); ++k) {
    const Column& c = columns_[k];
    if (NumberColumn(c)) {
      const report::Number& x = c.kind == Column::Kind::Solved ? r.*c.solved : r.v.*c.number;
      float cell = kNaN;
      if (!x || !std::isfinite(*x)) {
        // an empty cell
      } else if (!c.metric && std::fabs(*x) < 1e7f) {
        cell = digits::FixedValue(*x, c.places);
      } else {
        cell = NumberCell(k, r, *x);
      }
      static_cast<float*>(cells[k])[row] = cell;
    } else {
      static_cast<std::uint8_t*>(cells[k])[row] = CodeOf(c, r);
    }
  }
}

std::string RowWorker::WriteFault(const RowInputs& in, const std::vector<int>& order,
                                  const std::vector<void*>& cells, std::size_t row) {
  // As nbl-table --keep-going finds the fault of a row: its values in the
  // inputs' order.
  static_cast<void>(order);
  std::vector<int> inputs(kInputCount);
  for (int i = 0; i < kInputCount; ++i) inputs[static_cast<std::size_t>(i)] = i;
  // Every row found faulty has a fault the table finds too; none would mean
  // the two disagree.
  const table::Row r = GivenOnly(in, solve_,
                                 FaultMessage(in, inputs, solve_)
                                     .value_or("internal error: a row the table takes was found faulty"));
  WriteCells(r, cells, row);
  return r.fault;
}

namespace {

// "velocity=4000", "soft_cap"
std::string Named(const input::Given& g) {
  std::string text(g.Name().keyword);
  if (!g.value.empty()) text += "=" + g.value;
  return text;
}

}  // namespace

std::string FaultText(const input::Fault& f) {
  using input::FaultKind;
  switch (f.kind) {
    case FaultKind::NotANumber:
      return Named(f.subject) + ": not a number";
    case FaultKind::Illegal:
    case FaultKind::TooLarge: {
      std::string text = Named(f.subject) + (f.kind == FaultKind::TooLarge ? ": too large a number; " : ": ") +
                         "legal is " + std::string(input::InfoOf(f.subject.input).Legal(f.subject.units));
      if (f.diameter) text += "; the diameter is " + table::DiameterText(*f.diameter, f.subject.units);
      return text;
    }
    case FaultKind::Needed:
      return Named(f.subject) + " needs " + std::string(f.other.Name().keyword) + " " +
             std::string(input::InfoOf(f.other.input).Legal(f.other.units));
    case FaultKind::Excludes:
      return Named(f.subject) + " with " + Named(f.other) + ": " + std::string(f.reason);
    case FaultKind::Requires:
      return Named(f.subject) + " without " + Named(f.other) + ": " + std::string(f.reason);
    case FaultKind::TooManyPlates:
      break;
  }
  return Named(f.subject) + " with solve_plate: too many plates of .001 inch to scan (legal is a diameter up to 1666 "
                            "inches)";
}

namespace {

// The row as nbl-table would take it alone: each value named as given.
void CheckRow(const RowInputs& in, const std::vector<int>& order, bool solve_plate) {
  table::RowEntries e;
  Entries(in, e);
  std::array<std::string, kInputCount> texts;
  for (int i = 0; i < kInputCount; ++i) {
    if (!e.given[i]) continue;
    texts[i] = InputText(in, i);
    e.written[i] = &texts[i];
    e.metric[i] = in.metric && input::InfoOf(static_cast<Input>(i)).quantity != Quantity::None;
  }
  std::vector<Input> inputs;
  for (const int i : order) {
    if (i >= 0 && i < kInputCount) inputs.push_back(static_cast<Input>(i));
  }
  table::CheckRow(e, inputs, solve_plate);
}

}  // namespace

std::optional<std::string> FaultMessage(const RowInputs& in, const std::vector<int>& order, bool solve_plate) {
  try {
    CheckRow(in, order, solve_plate);
  } catch (const input::Fault& f) {
    return FaultText(f);
  }
  return std::nullopt;
}

std::string ReportText(const RowInputs& in, const std::vector<int>& order) {
  CheckRow(in, order, false);
  table::RowEntries e;
  Entries(in, e);
  state::RunState s;
  table::EnterRow(e, s);
  return report::ReportText(report::Evaluate(s));
}

}  // namespace nbl::python

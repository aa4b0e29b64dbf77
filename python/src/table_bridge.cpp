// The Python module's use of nbl-table's rows, columns and options: the one
// file that changes when they do.
#include "table_bridge.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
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
  const std::vector<Column> others = TableColumns(solve, !metric);
  for (const Column& c : TableColumns(solve, metric)) {
    ColumnInfo i;
    i.name = std::string(c.name);
    const Column& other = others[out.size()];
    if (other.name != c.name) i.other_name = std::string(other.name);
    i.unit = std::string(c.metric ? input::UnitsOf(c.quantity).metric : c.unit);
    i.text = !NumberColumn(c);
    i.places = c.metric ? c.metric_places : c.places;
    i.fixed = c.metric && c.metric_fixed;
    i.texts = TextsOf(c);
    out.push_back(std::move(i));
  }
  return out;
}

std::uint8_t CodeOf(const Column& c, const table::Row& r, bool faulty) {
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
      if (faulty) return static_cast<std::uint8_t>(std::size(kVerdicts));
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
table::Row GivenOnly(const RowInputs& in, bool solve) {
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
  if (in.text[i] != nullptr) return *in.text[i];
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

RowWorker::RowWorker(bool solve_plate, bool metric, const std::vector<int>& chosen)
    : solve_(solve_plate), metric_(metric) {
  const std::vector<Column> all = TableColumns(solve_plate, metric);
  for (const int k : chosen) columns_.push_back(all.at(static_cast<std::size_t>(k)));
  // The table of inputs names no "asked when" for them.
  for (int i = 0; i < kInputCount; ++i) always_asked_[i] = input::InfoOf(static_cast<Input>(i)).asked == nullptr;
  if (solve_) solver_ = std::make_unique<table::PlateSolver>();
  state::LoadStartUpValues(probe_);
  for (const Column& c : columns_) {
    CellOf cell;
    cell.text = !NumberColumn(c);
    if (c.kind == Column::Kind::Number) cell.number = c.number;
    if (c.kind == Column::Kind::Solved) cell.solved = c.solved;
    cell.with_velocity = solve_ || c.kind == Column::Kind::Verdict ||
                         (c.kind == Column::Kind::Number && report::ChangesWithVelocity(c.number));
    cells_.push_back(cell);
  }
  // Without a column that changes with the velocity (and in a table of
  // limits, where the plate solve's curves do not serve), a row whose
  // velocity alone changes is the row before.
  velocity_free_ = std::none_of(cells_.begin(), cells_.end(), [](const CellOf& c) { return c.with_velocity; });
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

void RowWorker::Varying(std::uint64_t numbers, bool flags) {
  varying_numbers_ = numbers;
  varying_flags_ = flags;
}

bool RowWorker::Work(const RowInputs& in, const std::vector<void*>& cells, std::size_t row) {
  const bool after_worked = worked_;
  worked_ = false;
  table::RowEntries& e = e_;
  // After the first row whose values are all legal, only the inputs that
  // vary from row to row are read and checked again.
  constexpr std::uint64_t kEvery = (std::uint64_t{1} << kInputCount) - 1;
  const std::uint64_t read = loaded_ ? varying_numbers_ & kEvery : kEvery;
  const bool read_flags = !loaded_ || varying_flags_;
  for (std::uint64_t bits = read; bits != 0; bits &= bits - 1) {
    const int i = std::countr_zero(bits);
    // The inputs the dialogue asks for in every run: the entry of the row
    // tries their values itself. The others it asks for only in some rows
    // (the windscreen multiplier with a windscreen, the cap and its options
    // with a cap, ...), and nbl-table refuses an illegal value of theirs in
    // any row.
    if (always_asked_[i] || std::isnan(in.number[i])) continue;
    if (!Legal(i, in.number[i])) {
      loaded_ = false;
      return false;
    }
  }
  // The row's entries: values without texts, which only a message needs.
  // Whether the answers contradict each other or the inputs depends on
  // which are given only, which rows mostly repeat.
  table::InputSet changed = 0;
  bool pattern_changed = !pattern_known_;
  for (std::uint64_t bits = read; bits != 0; bits &= bits - 1) {
    const int i = std::countr_zero(bits);
    const bool given = !std::isnan(in.number[i]);
    const float number = given ? in.number[i] : 0.0f;
    if (given != e.given[i] || BitsOf(number) != BitsOf(e.number[i])) changed |= table::Bit(static_cast<Input>(i));
    pattern_changed = pattern_changed || given != e.given[i];
    e.given[i] = given;
    e.number[i] = number;
    e.values[i] = nullptr;
  }
  if (read_flags && e.flags != in.flag) {
    e.flags = in.flag;
    pattern_changed = true;
    // An answer changed, which the stages of the dialogue do not track.
    changed = table::kAllInputs;
  }
  if (!entered_) changed = table::kAllInputs;
  loaded_ = true;
  if (pattern_changed) {
    pattern_known_ = true;
    pattern_contradicts_ = Contradicts(e);
  }
  if (pattern_contradicts_) {
    // Not entered: the next row is entered from the start.
    entered_ = false;
    return false;
  }
  entered_ = true;
  // Another gun is entered from the start in any case, without keeping the
  // state before each stage; the row after it then has nothing to start
  // from but the start.
  constexpr table::InputSet kFromTheStart = table::Bit(Input::Diameter) | table::Bit(Input::Weight);
  const state::RunState* entered = &whole_;
  try {
    if ((changed & kFromTheStart) != 0) {
      staged_ = false;
      table::EnterRow(e, whole_);
    } else {
      const table::InputSet from = staged_ ? changed : table::kAllInputs;
      staged_ = true;
      entering_.Enter(e, from);
      entered = &entering_.state();
    }
  } catch (const input::Fault&) {
    entered_ = false;
    return false;
  }
  const state::RunState& s = *entered;
  // Only the velocity changed since the row worked out last, whose state
  // and record work_ and row_ hold.
  const bool velocity_only = after_worked && changed == table::Bit(Input::Velocity);
  if (solve_) {
    if (table::PlateSteps(s.D) > table::kMaxPlateSteps) return false;
    // The curve of a gun and obliquity serves its rows at other velocities.
    solver_->Solve(s, row_);
  } else if (velocity_only && velocity_free_) {
    // The cells of the row before: row_ is its record.
  } else if (velocity_only) {
    work_.V = s.V;
    row_.v = report::WorkOutAtVelocity(work_, row_.v);
  } else {
    work_ = s;
    row_.v = report::Evaluate(work_);
  }
  worked_ = !solve_;
  WriteCells(row_, false, velocity_only, cells, row);
  return true;
}

float RowWorker::NumberCell(std::size_t column, const table::Row& r, float x) {
  const Column& c = columns_[column];
  if (!c.metric && std::fabs(x) < 1e7f) return digits::FixedValue(x, c.places);
  // A metric cell, or one in the report's exponent form: from its text,
  // converted as the table converts the cell, from its text in the
  // dialogue's unit; else the report's exponent form, seven digits.
  char text[table::kMaxCell];
  const char* end = c.metric ? c.Write(text, r) : digits::NumberCell(text, x, c.places);
  return ReadCell(std::string_view(text, static_cast<std::size_t>(end - text)));
}

void RowWorker::WriteCells(const table::Row& r, bool faulty, bool velocity_only, const std::vector<void*>& cells,
                           std::size_t row) {
  if (row != next_row_) Flush(cells);
  next_row_ = row + 1;
  // The columns and the cells held in locals: a code's store could change
  // anything a pointer shows.
  CellOf* const columns = cells_.data();
  void* const* const out = cells.data();
  const std::size_t n = cells_.size();
  for (std::size_t k = 0; k < n; ++k) {
    CellOf& c = columns[k];
    // A column that does not change with the velocity keeps its cell where
    // only the velocity changed: its run of equal cells goes on.
    if (velocity_only && !c.with_velocity) {
      if (!c.open) {
        c.open = true;
        c.from = row;
      }
      continue;
    }
    float cell = kNaN;
    std::uint8_t code = 0;
    if (c.text) {
      code = CodeOf(columns_[k], r, faulty);
    } else {
      const report::Number& x = c.solved != nullptr ? r.*c.solved : r.v.*c.number;
      if (x && std::isfinite(*x)) {
        // The cell of the value the column showed last, else worked out (the
        // bits kept start as a NaN's, which no finite value has).
        const std::uint32_t bits = BitsOf(*x);
        if (bits != c.bits) {
          c.bits = bits;
          c.cell = NumberCell(k, r, *x);
        }
        cell = c.cell;
      }
    }
    if (c.with_velocity) {
      // A cell of its own in most rows.
      if (c.text) {
        static_cast<std::uint8_t*>(out[k])[row] = code;
      } else {
        static_cast<float*>(out[k])[row] = cell;
      }
      continue;
    }
    if (c.open && (c.text ? code == c.code : BitsOf(cell) == BitsOf(c.last))) continue;
    FlushColumn(c, out[k], row);
    c.code = code;
    c.last = cell;
    c.open = true;
    c.from = row;
  }
}

void RowWorker::FlushColumn(CellOf& c, void* out, std::size_t end) {
  if (!c.open) return;
  if (c.text) {
    std::memset(static_cast<std::uint8_t*>(out) + c.from, c.code, end - c.from);
  } else {
    std::fill(static_cast<float*>(out) + c.from, static_cast<float*>(out) + end, c.last);
  }
  c.open = false;
}

void RowWorker::Flush(const std::vector<void*>& cells) {
  for (std::size_t k = 0; k < cells_.size(); ++k) FlushColumn(cells_[k], cells[k], next_row_);
}

void RowWorker::WriteFault(const RowInputs& in, const std::vector<void*>& cells, std::size_t row) {
  WriteCells(GivenOnly(in, solve_), true, false, cells, row);
}

std::string RowFault(const RowInputs& in, const std::vector<int>& order, bool solve_plate) {
  return FaultMessage(in, order, solve_plate).value_or("internal error: a row the table takes was found faulty");
}

std::string KeepGoingFault(const RowInputs& in, bool solve_plate) {
  static const std::vector<int> inputs = [] {
    std::vector<int> all(kInputCount);
    for (int i = 0; i < kInputCount; ++i) all[static_cast<std::size_t>(i)] = i;
    return all;
  }();
  return RowFault(in, inputs, solve_plate);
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

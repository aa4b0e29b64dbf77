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

// The texts of a text column; the verdict's outside-model only in a table
// given by range (so that the other tables' texts stay as they were).
std::vector<std::string> TextsOf(const Column& c, bool by_range = false) {
  std::vector<std::string> texts;
  table::Row r;
  switch (c.kind) {
    case Column::Kind::Answer:
      // absent, no, yes (the codes of CodeOf)
      texts = {"", "no", "yes"};
      break;
    case Column::Kind::Word:
      // empty, then each value the column takes
      texts.emplace_back();
      for (std::string_view v = c.values; !v.empty();) {
        const std::size_t comma = v.find(", ");
        texts.emplace_back(v.substr(0, comma));
        v = comma == std::string_view::npos ? std::string_view() : v.substr(comma + 2);
      }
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
      if (by_range) texts.emplace_back(table::kOutsideModel);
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

// The columns of a table with a gun, as nbl-table writes them.
std::vector<Column> TableColumns(table::Mode mode, bool solve, bool metric) {
  table::Request r;
  r.mode = mode;
  r.by_range = mode == table::Mode::Impacts;
  r.solve_plate = solve;
  r.units = metric ? input::Units::Metric : input::Units::Imperial;
  return table::OutputColumns(r);
}

// The columns' descriptions; others: the same columns in the other units.
std::vector<ColumnInfo> MakeColumns(const std::vector<Column>& columns, const std::vector<Column>& others,
                                    bool by_range = false) {
  std::vector<ColumnInfo> out;
  for (const Column& c : columns) {
    ColumnInfo i;
    i.name = std::string(c.name);
    const Column& other = others.at(out.size());
    if (other.name != c.name) i.other_name = std::string(other.name);
    i.unit = std::string(c.metric ? input::UnitsOf(c.quantity).metric : c.unit);
    i.text = !NumberColumn(c);
    i.places = c.metric ? c.metric_places : c.places;
    i.fixed = c.metric && c.metric_fixed;
    i.texts = TextsOf(c, by_range);
    out.push_back(std::move(i));
  }
  return out;
}

std::uint8_t CodeOf(const Column& c, const table::Row& r, bool faulty) {
  const report::ReportValues& v = r.v;
  switch (c.kind) {
    case Column::Kind::Answer: {
      const report::Answer& a = c.AnswerOf(r);
      return a ? (*a ? 2 : 1) : 0;
    }
    case Column::Kind::Word: {
      const std::string_view word = c.word(r);
      std::uint8_t code = 1;
      for (std::string_view rest = c.values; !rest.empty(); ++code) {
        const std::size_t comma = rest.find(", ");
        if (rest.substr(0, comma) == word) return code;
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
      }
      return 0;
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
      if (r.range.outside_model.value_or(false)) return static_cast<std::uint8_t>(std::size(kVerdicts) + 1);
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

// The gun's and the target's entries of a row of a call with a gun:
// values without texts.
void ShotEntries(const RowInputs& in, const ShotCall& call, table::RowEntries& e) {
  for (const input::RangeNumberInput& o : input::RangeNumberInputs()) {
    const auto r = static_cast<std::size_t>(o.input);
    e.shot.given[r] = !o.list && !std::isnan(in.shot[r]);
    e.shot.number[r] = e.shot.given[r] ? in.shot[r] : 0.0f;
  }
  e.TakeGun(call);
}

// The texts of a row's values as the caller gave them, for a message.
struct RowTexts {
  std::array<std::string, kInputCount> number;
  std::array<std::string, input::kRangeInputCount> shot;
};

void Written(const RowInputs& in, table::RowEntries& e, RowTexts& texts) {
  for (int i = 0; i < kInputCount; ++i) {
    if (!e.given[i]) continue;
    texts.number[i] = InputText(in, i);
    e.written[i] = &texts.number[i];
    e.metric[i] = in.metric && input::InfoOf(static_cast<Input>(i)).quantity != Quantity::None;
  }
  for (int r = 0; r < input::kRangeInputCount; ++r) {
    if (!e.shot.given[r]) continue;
    const input::Quantity q = input::InfoOf(static_cast<input::RangeInput>(r)).quantity;
    texts.shot[r] = OptionText(static_cast<float>(in.shot_wide[r]), in.shot_wide[r]);
    e.shot_written[r] = &texts.shot[r];
    e.shot_metric[r] = in.metric && q != Quantity::None;
  }
}

// The checks of a row with a gun, as nbl-table makes them of its options:
// every value on its own against its field (but the plate), every gun's and
// target's value against its legal values, the answers and inputs that
// exclude each other; then the row itself, by the evaluator. Throws the
// first fault, with its values as written where the entries have them.
void CheckShotRow(const table::RowEntries& e, const ShotCall& call, const std::vector<Input>& order) {
  state::RunState start;
  state::LoadStartUpValues(start);
  for (const Input i : order) {
    if (!e.Given(i) || i == Input::Plate) continue;
    state::RunState probe = start;
    if (!input::ApplyEntry(probe, *input::InfoOf(i).field, e.Number(i))) {
      input::Fault f;
      f.subject = e.GivenOf(i);
      throw f;
    }
  }
  for (const input::RangeNumberInput& o : input::RangeNumberInputs()) {
    if (!e.shot.Given(o.input) || table::RangeValueLegal(o.input, e.shot.Number(o.input))) continue;
    input::Fault f;
    f.subject = e.GivenOf(o.input);
    throw f;
  }
  input::CheckAnswers(e.flags, e.given);
  input::ShotGiven g = call.Given();
  g.number = e.given;
  for (std::size_t r = 0; r < g.range.size(); ++r) g.range[r] = g.range[r] || e.shot.given[r];
  input::CheckShot(g, table::UseOf(call.mode));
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
  static const std::vector<ColumnInfo> limits = MakeColumns(TableColumns(false, false), TableColumns(false, true));
  static const std::vector<ColumnInfo> solve = MakeColumns(TableColumns(true, false), TableColumns(true, true));
  static const std::vector<ColumnInfo> limits_metric = MakeColumns(TableColumns(false, true), TableColumns(false, false));
  static const std::vector<ColumnInfo> solve_metric = MakeColumns(TableColumns(true, true), TableColumns(true, false));
  if (metric) return solve_plate ? solve_metric : limits_metric;
  return solve_plate ? solve : limits;
}

const std::vector<ColumnInfo>& ShotColumns(table::Mode mode, bool solve_plate, bool metric) {
  // By mode, solve and units.
  static const std::array<std::vector<ColumnInfo>, 12> tables = [] {
    std::array<std::vector<ColumnInfo>, 12> t;
    for (std::size_t m = 0; m < 3; ++m) {
      for (std::size_t k = 0; k < 4; ++k) {
        const bool solve = (k & 1) != 0, metric = (k & 2) != 0;
        const auto mode = static_cast<table::Mode>(m);
        t[m * 4 + k] = MakeColumns(TableColumns(mode, solve, metric), TableColumns(mode, solve, !metric),
                                   mode == table::Mode::Impacts);
      }
    }
    return t;
  }();
  const auto m = static_cast<std::size_t>(mode);
  return tables[m * 4 + (solve_plate ? 1u : 0u) + (metric ? 2u : 0u)];
}

void ShotCall::Choose(input::Choice c, const std::string& name) {
  const auto k = static_cast<std::size_t>(c);
  const std::optional<int> index = input::ChoiceIndex(c, name);
  if (!index) {
    input::Fault f;
    f.kind = input::FaultKind::UnknownName;
    f.subject = input::Given::Chosen(c, name);
    throw f;
  }
  choice[k] = *index;
  chosen[k] = true;
}

void ShotCall::Publish(const std::vector<double>& ranges, const std::array<std::vector<double>, 3>& figures,
                       bool metric) {
  published.clear();
  for (auto& t : published_text) t.clear();
  published_metric = metric;
  constexpr input::RangeInput kLists[] = {input::RangeInput::FitRange, input::RangeInput::FitElevation,
                                          input::RangeInput::FitTime, input::RangeInput::FitFall};
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    table::PublishedRow row;
    for (std::size_t l = 0; l < 4; ++l) {
      const std::vector<double>& list = l == 0 ? ranges : figures[l - 1];
      if (list.empty()) {
        published_text[l].emplace_back();
        continue;
      }
      const input::RangeInput which = kLists[l];
      const input::Quantity q = metric ? input::InfoOf(which).quantity : input::Quantity::None;
      const float x = q == input::Quantity::None ? static_cast<float>(list[k]) : input::FromMetric(q, list[k]);
      published_text[l].push_back(OptionText(static_cast<float>(list[k]), list[k]));
      if (!table::RangeValueLegal(which, x)) {
        input::Fault f;
        f.subject = input::Given::Range(which, published_text[l].back(),
                                        q != input::Quantity::None ? input::Units::Metric : input::Units::Imperial,
                                        static_cast<int>(k));
        throw f;
      }
      if (l == 0) row.range = x;
      if (l == 1) row.elevation = x;
      if (l == 2) row.time = x;
      if (l == 3) row.fall = x;
    }
    published.push_back(row);
  }
}

input::ShotGiven ShotCall::Given() const {
  table::ShotInputs in;
  in.choice = choice;
  in.chosen = chosen;
  input::ShotGiven g = in.GivenOf({});
  if (!published.empty()) {
    g.range[static_cast<std::size_t>(input::RangeInput::FitRange)] = true;
    const std::pair<input::RangeInput, std::size_t> lists[] = {{input::RangeInput::FitElevation, 1},
                                                                {input::RangeInput::FitTime, 2},
                                                                {input::RangeInput::FitFall, 3}};
    for (const auto& [list, l] : lists) g.range[static_cast<std::size_t>(list)] = !published_text[l].front().empty();
  }
  return g;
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

RowWorker::RowWorker(bool solve_plate, bool metric, const std::vector<int>& chosen, const ShotCall* shot)
    : shot_(shot), solve_(solve_plate), metric_(metric) {
  const std::vector<Column> all =
      shot != nullptr ? TableColumns(shot->mode, solve_plate, metric) : TableColumns(solve_plate, metric);
  for (const int k : chosen) columns_.push_back(all.at(static_cast<std::size_t>(k)));
  // The table of inputs names no "asked when" for them.
  for (int i = 0; i < kInputCount; ++i) always_asked_[i] = input::InfoOf(static_cast<Input>(i)).asked == nullptr;
  if (shot_ != nullptr) evaluator_ = std::make_unique<table::RowEvaluator>(solve_plate, false, false, shot_->mode);
  if (solve_ && shot_ == nullptr) solver_ = std::make_unique<table::PlateSolver>();
  state::LoadStartUpValues(probe_);
  for (const Column& c : columns_) {
    CellOf cell;
    cell.text = !NumberColumn(c);
    // A row given by range has its own striking velocity: nothing is kept.
    cell.with_velocity = solve_ || shot_ != nullptr || c.kind == Column::Kind::Verdict ||
                         (c.kind == Column::Kind::Number && report::ChangesWithVelocity(c.number));
    if (c.kind == Column::Kind::Number && c.extra_number == nullptr) cell.number = c.number;
    if (!c.metric) cell.places = c.places;
    (!cell.with_velocity ? kept_ : cell.text ? moving_texts_ : moving_numbers_).push_back(cells_.size());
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

bool RowWorker::WorkShot(const RowInputs& in, const std::vector<void*>& cells, std::size_t row) {
  table::RowEntries& e = e_;
  Entries(in, e);
  ShotEntries(in, *shot_, e);
  // Every value on its own, the answers and the inputs together, as
  // CheckShotRow; the values of the dialogue's inputs seen last are known.
  for (int i = 0; i < kInputCount; ++i) {
    if (std::isnan(in.number[i])) continue;
    if (!Legal(i, in.number[i])) return false;
  }
  try {
    CheckShotRow(e, *shot_, {});
  } catch (const input::Fault&) {
    return false;
  }
  // The inputs that changed since the row last entered; every one where an
  // answer did, which the stages of the dialogue do not track.
  table::InputSet changed = table::kAllInputs;
  if (entered_ && e.flags == last_.flags) {
    changed = 0;
    for (int i = 0; i < kInputCount; ++i) {
      if (e.given[i] != last_.given[i] || BitsOf(e.number[i]) != BitsOf(last_.number[i])) {
        changed |= table::Bit(static_cast<Input>(i));
      }
    }
  }
  try {
    const table::Row& r = evaluator_->Evaluate(e, changed);
    last_.number = e.number;
    last_.given = e.given;
    last_.flags = e.flags;
    entered_ = true;
    WriteCells(r, false, false, cells, row);
  } catch (const input::Fault&) {
    // The evaluator enters the next row from the start.
    entered_ = false;
    return false;
  }
  return true;
}

bool RowWorker::Work(const RowInputs& in, const std::vector<void*>& cells, std::size_t row) {
  if (shot_ != nullptr) return WorkShot(in, cells, row);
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
  // The row is entered as nbl-table enters its rows: again only from the
  // first stage of the dialogue that reads an input which changed, whatever
  // stage that is (a row the entry refuses leaves the next to be entered
  // from the start).
  try {
    entering_.Enter(e, changed);
  } catch (const input::Fault&) {
    entered_ = false;
    return false;
  }
  const state::RunState& s = entering_.state();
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
    report::WorkOutAtVelocity(work_, row_.v);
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

inline float RowWorker::NumberCellOf(std::size_t k, const table::Row& r) {
  CellOf& c = cells_[k];
  const report::Number& x = c.number != nullptr ? r.v.*c.number : columns_[k].NumberOf(r);
  if (!x || !std::isfinite(*x)) return kNaN;
  // The cell of the value the column showed last, else worked out (the bits
  // kept start as a NaN's, which no finite value has).
  const std::uint32_t bits = BitsOf(*x);
  if (bits != c.bits) {
    c.bits = bits;
    c.cell = c.places >= 0 && std::fabs(*x) < 1e7f ? digits::FixedValue(*x, c.places) : NumberCell(k, r, *x);
  }
  return c.cell;
}

void RowWorker::WriteCells(const table::Row& r, bool faulty, bool velocity_only, const std::vector<void*>& cells,
                           std::size_t row) {
  if (row != next_row_) Flush(cells);
  next_row_ = row + 1;
  // The columns and the cells held in locals: a code's store could change
  // anything a pointer shows.
  CellOf* const columns = cells_.data();
  void* const* const out = cells.data();
  if (velocity_only) {
    // The columns that do not change with the velocity keep their cells:
    // their runs of equal cells go on (opened again after a flush).
    if (!kept_open_) {
      for (const std::size_t k : kept_) {
        columns[k].open = true;
        columns[k].from = row;
      }
      kept_open_ = true;
    }
    for (const std::size_t k : moving_numbers_) static_cast<float*>(out[k])[row] = NumberCellOf(k, r);
    for (const std::size_t k : moving_texts_) static_cast<std::uint8_t*>(out[k])[row] = CodeOf(columns_[k], r, faulty);
    return;
  }
  const std::size_t n = cells_.size();
  for (std::size_t k = 0; k < n; ++k) {
    CellOf& c = columns[k];
    const std::uint8_t code = c.text ? CodeOf(columns_[k], r, faulty) : 0;
    const float cell = c.text ? kNaN : NumberCellOf(k, r);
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
  kept_open_ = true;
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
  kept_open_ = false;
}

void RowWorker::WriteFault(const RowInputs& in, const std::vector<void*>& cells, std::size_t row) {
  table::Row r = GivenOnly(in, solve_);
  if (shot_ != nullptr) {
    table::RowEntries e;
    ShotEntries(in, *shot_, e);
    table::ShotAsGiven(e.shot, r);
  }
  WriteCells(r, true, false, cells, row);
}

std::string RowFault(const RowInputs& in, const std::vector<int>& order, bool solve_plate, const ShotCall* shot) {
  return FaultMessage(in, order, solve_plate, shot)
      .value_or("internal error: a row the table takes was found faulty");
}

std::string KeepGoingFault(const RowInputs& in, bool solve_plate, const ShotCall* shot) {
  static const std::vector<int> inputs = [] {
    std::vector<int> all(kInputCount);
    for (int i = 0; i < kInputCount; ++i) all[static_cast<std::size_t>(i)] = i;
    return all;
  }();
  return RowFault(in, inputs, solve_plate, shot);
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
  const table::FaultTerms terms{
      [](const input::Given& g, table::Naming) { return Named(g); },
      [](const input::Given& g) { return std::string(g.Name().keyword); },
      [](const input::Fault& fault) {
        return Named(fault.subject) +
               " with solve_plate: too many plates of .001 inch to scan (legal is a diameter up to 1666 inches)";
      }};
  return table::FaultWords(f, terms);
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

std::optional<std::string> FaultMessage(const RowInputs& in, const std::vector<int>& order, bool solve_plate,
                                        const ShotCall* shot) {
  try {
    if (shot == nullptr) {
      CheckRow(in, order, solve_plate);
    } else {
      // The row alone, each value named as given, checked and evaluated.
      table::RowEntries e;
      Entries(in, e);
      ShotEntries(in, *shot, e);
      RowTexts texts;
      Written(in, e, texts);
      std::vector<Input> inputs;
      for (const int i : order) {
        if (i >= 0 && i < kInputCount) inputs.push_back(static_cast<Input>(i));
      }
      for (int i = 0; i < kInputCount; ++i) {
        if (std::find(inputs.begin(), inputs.end(), static_cast<Input>(i)) == inputs.end()) {
          inputs.push_back(static_cast<Input>(i));
        }
      }
      CheckShotRow(e, *shot, inputs);
      table::RowEvaluator evaluator(solve_plate, false, false, shot->mode);
      evaluator.Evaluate(e, table::kAllInputs);
    }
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

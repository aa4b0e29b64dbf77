// The Python module's use of nbl-table's rows, columns and options: the one
// file that changes when they do.
#include "table_bridge.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "console/string_console.h"
#include "input/fields.h"
#include "model/model.h"
#include "report/report.h"
#include "report/values.h"
#include "state/startup.h"
#include "table/rows.h"

namespace nbl::python {

using table::Column;
using table::Flag;
using table::Input;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::string Snake(std::string_view option) {
  std::string s(option);
  for (char& c : s)
    if (c == '-') c = '_';
  return s;
}

std::vector<InputInfo> MakeInputs() {
  std::vector<InputInfo> out;
  state::RunState start;
  state::LoadStartUpValues(start);
  for (const table::NumericOption& o : table::NumericOptions()) {
    InputInfo i;
    i.keyword = Snake(o.name);
    i.option = std::string(o.name);
    i.unit = std::string(o.unit);
    i.legal = std::string(o.legal);
    const float v = start.*(o.field->value);
    // As nbl-table's help: the cap type has none until a cap is chosen.
    if (!(o.input == Input::CapType && v == 0.0f)) i.startup = v;
    out.push_back(std::move(i));
  }
  for (const table::FlagOption& f : table::FlagOptions()) {
    InputInfo i;
    i.keyword = Snake(f.name);
    i.option = std::string(f.name);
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
      break;
  }
  return texts;
}

bool NumberColumn(const Column& c) { return c.kind == Column::Kind::Number || c.kind == Column::Kind::Solved; }

std::vector<ColumnInfo> MakeColumns(bool solve) {
  std::vector<ColumnInfo> out;
  for (const Column& c : table::Columns(solve)) {
    ColumnInfo i;
    i.name = std::string(c.name);
    i.unit = std::string(c.unit);
    i.text = !NumberColumn(c);
    i.places = c.places;
    i.texts = TextsOf(c);
    out.push_back(std::move(i));
  }
  return out;
}

std::uint8_t CodeOf(const Column& c, const report::ReportValues& v) {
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
      for (std::size_t k = 0; k < std::size(kVerdicts); ++k)
        if (kVerdicts[k] == v.verdict) return static_cast<std::uint8_t>(k);
      return 0;
    case Column::Kind::Number:
    case Column::Kind::Solved:
    case Column::Kind::Name:   // the columns of --impacts and --keep-going,
    case Column::Kind::Fault:  // which Columns() never holds
      break;
  }
  return 0;
}

bool Given(const RowInputs& in, Input i) { return !std::isnan(in.number[static_cast<int>(i)]); }
bool Has(const RowInputs& in, Flag f) { return in.flag[static_cast<int>(f)]; }

// The contradictions nbl-table finds between its options, for this row.
bool Contradicts(const RowInputs& in) {
  const bool edge_given = Given(in, Input::EdgeDrop) || Given(in, Input::EdgeMult);
  if (Has(in, Flag::SoftCap) && (Has(in, Flag::NotchedCap) || Has(in, Flag::EdgeEffect) || edge_given))
    return true;
  if (Given(in, Input::IntactMult) && !Has(in, Flag::IntactCap)) return true;
  return !Has(in, Flag::EdgeEffect) && edge_given;
}

// The row's entries: values without texts, which only a message needs.
void Entries(const RowInputs& in, table::RowEntries& e) {
  for (int i = 0; i < kInputCount; ++i) {
    e.given[i] = !std::isnan(in.number[i]);
    e.number[i] = e.given[i] ? in.number[i] : 0.0f;
    e.values[i] = nullptr;
  }
  for (int f = 0; f < kFlagCount; ++f) e.flags[f] = in.flag[f];
}

// The model after the entries, in the driver's order (as table::EvaluateRow,
// whose entry is done here once, with its verdict kept).
report::ReportValues LimitAndOutcome(state::RunState& s) {
  model::PenetratorWeight(s);
  model::BaselineLimit(s);
  model::CoveringEffects(s);
  return report::WorkOut(s);
}

// v rounded to a whole number, halves to even (as nearbyint in the default
// rounding mode): adding and taking away 2^52 leaves no bits below the point.
double RoundToEven(double v) {
  constexpr double k = 4503599627370496.0;  // 2^52
  if (!(std::fabs(v) < k)) return v;         // whole already, or not finite
  return v >= 0.0 ? (v + k) - k : (v - k) + k;
}

// The inputs the dialogue asks for in every run, so that the entry of the
// row tries their values itself; the others it asks for only in some rows
// (the windscreen multiplier with a windscreen, the cap and its options with
// a cap, ...), and nbl-table refuses an illegal value of theirs in any row.
constexpr bool AlwaysAsked(Input i) {
  switch (i) {
    case Input::Diameter:
    case Input::Weight:
    case Input::Plate:
    case Input::Quality:
    case Input::Elongation:
    case Input::Obliquity:
    case Input::Windscreen:
    case Input::Hood:
    case Input::UserNbl:
    case Input::Velocity:
      return true;
    default:
      return false;
  }
}

}  // namespace

const std::vector<InputInfo>& Inputs() {
  static const std::vector<InputInfo> inputs = MakeInputs();
  return inputs;
}

const std::vector<ColumnInfo>& Columns(bool solve_plate) {
  static const std::vector<ColumnInfo> limits = MakeColumns(false);
  static const std::vector<ColumnInfo> solve = MakeColumns(true);
  return solve_plate ? solve : limits;
}

std::uint8_t FaultVerdictCode() { return static_cast<std::uint8_t>(std::size(kVerdicts)); }

float CellValue(float x, int places) {
  // The cell is x printed with the places (correctly rounded, ties to even
  // as printf does in the default rounding mode), read back as a single.
  // For up to 12 places x * 10^places is exact in double (24 bits times the
  // at most 28 bits of 5^places), so the rounding to the places is exact; the
  // single nearest to n / 10^places is then found among the single nearest
  // to the double quotient and its two neighbours, whose distances to n are
  // exact as well.
  static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6,
                                      1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
  if (!std::isfinite(x)) return kNaN;
  if (places < 0) places = 0;
  if (places > 12) places = 12;
  const double scale = kScale[places];
  const double xs = static_cast<double>(x) * scale;
  const double n = RoundToEven(xs);
  if (n == 0.0) return 0.0f;  // "-0" is written "0"
  // Mostly x is already the single nearest to n / 10^places (the record's
  // values are rounded as the report prints them): so it is when it lies
  // closer to it than half the gap to its neighbour on that side.
  const std::uint32_t xbits = std::bit_cast<std::uint32_t>(x);
  const double error = xs - n;
  if (error == 0.0) return x;
  if (std::isfinite(std::bit_cast<float>(xbits + 1))) {
    // Away from zero is xbits + 1, towards zero xbits - 1 (x is not 0 here).
    const bool away = (error > 0.0) != (x > 0.0f);
    const float neighbour = std::bit_cast<float>(away ? xbits + 1 : xbits - 1);
    const double half_gap = std::fabs(static_cast<double>(neighbour) - static_cast<double>(x)) * 0.5;
    if (std::fabs(error) < half_gap * scale) return x;
  }
  const float f = static_cast<float>(n / scale);
  const double fe = std::fabs(static_cast<double>(f) * scale - n);
  if (fe == 0.0 || !std::isfinite(f)) return f;
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
  float best = f;
  double best_error = fe;
  for (const std::uint32_t b : {bits + 1, bits - 1}) {
    const float c = std::bit_cast<float>(b);
    if (!std::isfinite(c)) continue;
    const double e = std::fabs(static_cast<double>(c) * scale - n);
    if (e < best_error || (e == best_error && (b & 1u) == 0)) {
      best = c;
      best_error = e;
    }
  }
  return best;
}

std::string OptionText(float x, double wide) {
  // The shortest digits that read back as the value, written out as a plain
  // decimal. A double beyond the single range is named as the caller gave
  // it; the table reads it as the same infinity.
  char buf[64];
  std::to_chars_result r;
  if (std::isinf(x) && std::isfinite(wide)) {
    r = std::to_chars(buf, buf + sizeof buf, wide, std::chars_format::scientific);
  } else if (!std::isfinite(x)) {
    r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
  } else {
    r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  }
  // d.ddde[+-]XX: the digits, and the exponent of the first.
  const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = sci.find('e');
  std::string out;
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c == '-') out += '-';
    else if (c != '.') digits += c;
  }
  int exponent = 0;
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  const int point = exponent + 1;  // digits before the point
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= static_cast<int>(digits.size())) {
    out += digits;
    out.append(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

RowWorker::RowWorker(bool solve_plate) : solve_(solve_plate), solver_(true) { state::LoadStartUpValues(probe_); }

bool RowWorker::Legal(int input, float x) {
  // As nbl-table checks every value of an option: on its own, against its
  // field from the start-up values. The legality of a field depends on its
  // value only (but the plate's, which the row checks against the diameter),
  // so one probe state serves every check, and a value seen last time need
  // not be tried again.
  if (input == static_cast<int>(Input::Plate)) return true;
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  if (seen_[input] && seen_bits_[input] == bits) return seen_legal_[input];
  const bool legal = input::ApplyEntry(probe_, *table::OptionOf(static_cast<Input>(input)).field, x);
  seen_[input] = true;
  seen_bits_[input] = bits;
  seen_legal_[input] = legal;
  return legal;
}

bool RowWorker::Work(const RowInputs& in, const std::vector<void*>& cells, std::size_t row) {
  for (int i = 0; i < kInputCount; ++i) {
    if (AlwaysAsked(static_cast<Input>(i)) || std::isnan(in.number[i])) continue;
    if (!Legal(i, in.number[i])) return false;
  }
  if (Contradicts(in)) return false;
  table::RowEntries e;
  Entries(in, e);
  // The row is entered as nbl-table enters one row after another: again only
  // from the stage of the dialogue where an input differs from the row
  // before (the velocity alone when only it does).
  table::InputSet changed = table::kAllInputs;
  if (entered_ && in.flag == last_.flag) {
    changed = 0;
    for (int i = 0; i < kInputCount; ++i) {
      if (std::bit_cast<std::uint32_t>(in.number[i]) != std::bit_cast<std::uint32_t>(last_.number[i]))
        changed |= table::Bit(static_cast<Input>(i));
    }
  }
  last_ = in;
  entered_ = entering_.Enter(e, changed, nullptr);
  if (!entered_) return false;
  s_ = entering_.state();
  if (solve_) {
    if (table::PlateSteps(s_.D) > table::kMaxPlateSteps) return false;
    // One evaluator for the worker's rows: the curve of a gun and obliquity
    // serves its rows at other velocities.
    WriteCells(solver_.Evaluate(e, changed), cells, row);
  } else {
    table::Row r;
    r.v = LimitAndOutcome(s_);
    WriteCells(r, cells, row);
  }
  return true;
}

void RowWorker::WriteCells(const table::Row& r, const std::vector<void*>& cells, std::size_t row) const {
  const std::vector<Column>& columns = table::Columns(solve_);
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const Column& c = columns[k];
    if (NumberColumn(c)) {
      const report::Number& x = c.kind == Column::Kind::Solved ? r.*c.solved : r.v.*c.number;
      static_cast<float*>(cells[k])[row] = x ? CellValue(*x, c.places) : kNaN;
    } else {
      static_cast<std::uint8_t*>(cells[k])[row] = CodeOf(c, r.v);
    }
  }
}

void RowWorker::WriteFault(const std::vector<void*>& cells, std::size_t row) const {
  const std::vector<Column>& columns = table::Columns(solve_);
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const Column& c = columns[k];
    if (NumberColumn(c)) {
      static_cast<float*>(cells[k])[row] = kNaN;
    } else {
      static_cast<std::uint8_t*>(cells[k])[row] =
          c.kind == Column::Kind::Verdict ? FaultVerdictCode() : 0;
    }
  }
}

std::string FaultMessage(const RowInputs& in, const std::vector<int>& order, bool solve_plate) {
  // The row as nbl-table's command line: the table's own checks, in its
  // order, give the message.
  std::vector<std::string> args;
  for (int i : order) {
    if (i < 0 || i >= kInputCount || std::isnan(in.number[i])) continue;
    args.push_back("--" + std::string(table::OptionOf(static_cast<Input>(i)).name));
    args.push_back(OptionText(in.number[i], in.wide[i]));
  }
  for (int f = 0; f < kFlagCount; ++f)
    if (in.flag[f]) args.push_back("--" + std::string(table::NameOf(static_cast<Flag>(f))));
  if (solve_plate) {
    args.emplace_back("--solve");
    args.emplace_back("plate");
  }
  try {
    const table::Request r = table::ParseArguments(args);
    return table::CheckRows(r);
  } catch (const table::TableError& e) {
    return e.message;
  }
}

std::string ReportText(const RowInputs& in, const std::vector<int>& order, std::string* fault) {
  RowWorker checks(false);
  bool legal = !Contradicts(in);
  for (int i = 0; legal && i < kInputCount; ++i)
    if (!std::isnan(in.number[i])) legal = checks.Legal(i, in.number[i]);
  table::RowEntries e;
  Entries(in, e);
  state::RunState s;
  if (!legal || !table::EnterRow(e, s, nullptr)) {
    *fault = FaultMessage(in, order, false);
    if (fault->empty()) *fault = "the row cannot be entered";
    return {};
  }
  const report::ReportValues v = LimitAndOutcome(s);
  console::StringConsole c;
  report::PrintReport(v, c);
  // The report begins with a clear screen: a form feed on a console without
  // escapes.
  const std::string& text = c.text();
  const std::size_t clear = text.rfind('\f');
  return clear == std::string::npos ? text : text.substr(clear + 1);
}

}  // namespace nbl::python

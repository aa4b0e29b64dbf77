// One row of nbl-table: the dialogue's entries by the dialogue's own field
// descriptions and derivations, the model in the driver's order, and the
// values the report would print, each only where the report prints it.
#include "table/rows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "digits/number_form.h"
#include "input/answers.h"
#include "input/derivations.h"
#include "input/entry.h"
#include "input/fields.h"
#include "input/given_answers.h"
#include "report/engine.h"
#include "report/values.h"
#include "state/rounding.h"
#include "table/blocks.h"
#include "table/columns.h"
#include "table/fault_text.h"
#include "table/solve.h"

namespace nbl::table {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::input;
using namespace nbl::report;

namespace {

// A single's bits (std::bit_cast is not in every library the program is
// built with).
std::uint32_t BitsOf(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// How a fault names the row's values: as the options or the impact give
// them, and where the impact is.
class EntryNames final : public ValueNames {
 public:
  explicit EntryNames(const RowEntries& e) : e_(e) {}
  Given Named(Input input) const override { return e_.GivenOf(input); }
  std::string Where() const override { return e_.Where(); }

 private:
  const RowEntries& e_;
};

// The dialogue answered from the row's options: each field takes the
// option's value, or ENTER alone when it is not given; an illegal value is
// the row's fault.
struct OptionAnswers {
  explicit OptionAnswers(const RowEntries& e) : names(e), answers(e.number, e.given, e.flags, names) {}
  EntryNames names;
  GivenAnswers answers;
};

}  // namespace

// --- Entries -------------------------------------------------------------------

Given RowEntries::GivenOf(Input input) const {
  const auto i = static_cast<std::size_t>(input);
  if (!given.at(i)) return Given::Number(input, "(start-up value)");
  std::string text = written.at(i) != nullptr  ? *written.at(i)
                     : values.at(i) == nullptr ? digits::PlainFixed(number.at(i), 9)
                                               : values.at(i)->TextAt(index.at(i));
  return Given::Number(input, std::move(text), metric.at(i) ? Units::Metric : Units::Imperial);
}

void RowEntries::WrittenText(Input input, std::string& text) const {
  const auto i = static_cast<std::size_t>(input);
  if (given.at(i) && written.at(i) != nullptr) {
    text = *written.at(i);
  } else if (given.at(i) && values.at(i) != nullptr) {
    text = values.at(i)->TextAt(index.at(i));
  } else {
    text.clear();
  }
}

std::string RowEntries::Where() const {
  if (impact == nullptr || impacts == nullptr) return {};
  return impacts->file + " line " + std::to_string(impact->line);
}

void RowEntries::Type(Input input, float x) {
  const auto i = static_cast<std::size_t>(input);
  given.at(i) = true;
  number.at(i) = x;
  values.at(i) = nullptr;
  index.at(i) = 0;
}

RowCursor::RowCursor(const Request& r)
    : r_(r), rows_(RowCount(r)), per_impact_(SweepRows(r)), at_(r.sweeps.size(), 0) {
  for (int f = 0; f < kFlagCount; ++f) e_.flags[f] = r.flags[f];
  for (std::size_t k = 0; k < r.sweeps.size(); ++k) {
    const Sweep& s = r.sweeps[k];
    const auto i = static_cast<std::size_t>(s.input);
    e_.given[i] = true;
    e_.values[i] = &s.values;
    e_.metric[i] = s.values.metric != Quantity::None;
    if (s.values.size() > 1) varying_.push_back(k);
  }
  if (r.impacts) e_.impacts = r.impacts.get();
  if (rows_ > 0) Seek(0);
}

void RowCursor::LoadImpact(std::uint64_t impact) {
  // The impacts give no input that an option gives.
  impact_ = impact;
  const Impact& m = r_.impacts->impacts[impact];
  e_.impact = &m;
  for (std::size_t i = 0; i < e_.given.size(); ++i) {
    if (e_.values[i] != nullptr) continue;
    e_.given[i] = m.given[i];
    e_.number[i] = m.number[i];
    e_.written[i] = m.given[i] ? &m.text[i] : nullptr;
    e_.metric[i] = m.metric[i];
  }
  for (int f = 0; f < kFlagCount; ++f) e_.flags[f] = r_.flags[f] || m.flags[f];
}

void RowCursor::Load(std::size_t sweep) {
  const Sweep& s = r_.sweeps[sweep];
  const auto i = static_cast<std::size_t>(s.input);
  e_.index[i] = at_[sweep];
  e_.number[i] = s.values.NumberAt(at_[sweep]);
}

void RowCursor::Seek(std::uint64_t row) {
  row_ = row;
  if (r_.impacts) {
    LoadImpact(row / per_impact_);
    row %= per_impact_;
  }
  for (std::size_t k = r_.sweeps.size(); k-- > 0;) {
    const std::uint64_t n = r_.sweeps[k].values.size();
    at_[k] = row % n;
    row /= n;
    Load(k);
  }
  changed_ = kAllInputs;
}

bool RowCursor::Next() {
  if (row_ + 1 >= rows_) return false;
  ++row_;
  changed_ = 0;
  bool carry = true;
  // A sweep of one value never changes: only the others are stepped.
  for (std::size_t v = varying_.size(); v-- > 0;) {
    const std::size_t k = varying_[v];
    const Sweep& s = r_.sweeps[k];
    const bool wrapped = ++at_[k] == s.values.size();
    if (wrapped) at_[k] = 0;
    const auto i = static_cast<std::size_t>(s.input);
    const std::uint32_t before = BitsOf(e_.number[i]);
    Load(k);
    // A value that reads as the same single changes nothing in the row.
    if (BitsOf(e_.number[i]) != before) changed_ |= Bit(s.input);
    if (!wrapped) {
      carry = false;
      break;
    }
  }
  // Past the last row of the sweeps: the next impact, whose answers may
  // differ too.
  if (carry && r_.impacts) {
    LoadImpact(impact_ + 1);
    changed_ = kAllInputs;
  }
  return true;
}

void EnterRow(const RowEntries& e, RunState& s) {
  LoadStartUpValues(s);
  OptionAnswers o(e);
  EnterRun(s, o.answers);
}

RowEntering::RowEntering() { LoadStartUpValues(start_); }

void RowEntering::Enter(const RowEntries& e, InputSet changed) {
  OptionAnswers o(e);
  GivenAnswers& answers = o.answers;
  Stage stage = Stage::ProjectileAndPlate;
  int first = 0;
  if (valid_) {
    const InputSet hit = changed & read_all_;
    // The same values read: the same dialogue.
    if (hit == 0) return;
    if ((hit == Bit(Input::Velocity) && last_ == Input::Velocity) || hit == Bit(Input::Plate)) {
      // A fault leaves no state to enter again from.
      valid_ = false;
      if (hit == Bit(Input::Plate)) {
        EnterPlateAgain(state_, answers);
        // The states kept before the later stages hold the plate before.
        plate_again_ = true;
      } else {
        EnterVelocityAgain(state_, answers);
      }
      valid_ = true;
      return;
    }
    while ((read_[first] & hit) == 0) ++first;
    if (plate_again_) first = 0;
    restarts_ |= 1u << static_cast<unsigned>(stage_[first]);
    // From the last stage at or before it whose state was kept.
    while (first > 0 && !kept_[first]) --first;
    stage = stage_[first];
    state_ = first == 0 ? start_ : before_[first];
  } else {
    state_ = start_;
  }
  valid_ = false;
  InputSet read = 0;
  for (int k = 0; k < first; ++k) read |= read_[k];
  int k = first;
  for (; stage != Stage::Done; ++k) {
    stage_[k] = stage;
    // The state before a stage is kept only where rows have begun again.
    kept_[k] = k > 0 && (restarts_ >> static_cast<unsigned>(stage) & 1u) != 0;
    if (kept_[k]) before_[k] = state_;
    answers.read = 0;
    stage = EnterStage(stage, state_, answers);
    read_[k] = answers.read;
    read |= answers.read;
  }
  read_all_ = read;
  last_ = answers.last;
  plate_again_ = false;
  valid_ = true;
}

// --- Evaluation ------------------------------------------------------------------

RowEvaluator::RowEvaluator(bool solve_plate, bool keep_going, bool given)
    : solve_(solve_plate), keep_going_(keep_going), given_(given) {
  if (solve_) solver_ = std::make_unique<PlateSolver>();
  LoadStartUpValues(start_);
}

RowEvaluator::~RowEvaluator() = default;

std::size_t RowEvaluator::plate_evaluations() const { return solver_ ? solver_->evaluations() : 0; }

const Row& RowEvaluator::Evaluate(const RowEntries& e, InputSet changed) {
  if (keep_going_) {
    if (e.impact != nullptr && e.impact->fault) return Fault(e, *e.impact->fault);
    if (const input::Fault* fault = ValueFault(e, changed)) return Fault(e, *fault);
    // After a row that was not entered, the state is not the one before.
    const InputSet from = stale_ ? kAllInputs : changed;
    stale_ = false;
    try {
      entering_.Enter(e, from);
      CheckPlates(entering_.state(), e, solve_);
    } catch (const input::Fault& fault) {
      return Fault(e, fault);
    }
  } else {
    entering_.Enter(e, changed);
  }
  if (solve_) {
    solver_->Solve(entering_.state(), row_);
  } else {
    work_ = entering_.state();
    row_.v = report::Evaluate(work_);
    row_.solved = false;
    row_.perforated_to.reset();
  }
  row_.name = e.impact != nullptr ? std::string_view(e.impact->name) : std::string_view();
  row_.fault.clear();
  KeepGiven(e);
  return row_;
}

void RowEvaluator::KeepGiven(const RowEntries& e) {
  if (!given_) return;
  for (int i = 0; i < kInputCount; ++i) e.WrittenText(static_cast<Input>(i), row_.given[static_cast<std::size_t>(i)]);
}

namespace {

// Where a value given for an input is shown in the record.
Number ReportValues::*MemberOf(Input input) {
  switch (input) {
    case Input::Diameter: return &ReportValues::diameter;
    case Input::Weight: return &ReportValues::weight;
    case Input::Plate: return &ReportValues::plate;
    case Input::Quality: return &ReportValues::quality;
    case Input::Elongation: return &ReportValues::elongation;
    case Input::Obliquity: return &ReportValues::obliquity;
    case Input::Windscreen: return &ReportValues::windscreen;
    case Input::WindscreenMult: return &ReportValues::windscreen_mult;
    case Input::Hood: return &ReportValues::hood;
    case Input::Cap: return &ReportValues::cap;
    case Input::CapType: return &ReportValues::cap_type;
    case Input::Decap: return &ReportValues::decap;
    case Input::ShatterMult: return &ReportValues::shatter_mult;
    case Input::ShatterNormal: return &ReportValues::shatter_normal;
    case Input::IntactMult: return &ReportValues::intact_mult;
    case Input::EdgeDrop: return &ReportValues::edge_drop;
    case Input::EdgeMult: return &ReportValues::edge_mult;
    case Input::UserNbl: return &ReportValues::user_nbl;
    case Input::Velocity: break;
  }
  return &ReportValues::velocity;
}

Answer ReportValues::*MemberOf(Flag flag) {
  switch (flag) {
    case Flag::SoftCap: return &ReportValues::soft_cap;
    case Flag::NotchedCap: return &ReportValues::notched_cap;
    case Flag::IntactCap: return &ReportValues::intact_cap;
    case Flag::EdgeEffect: break;
  }
  return &ReportValues::edge_effect;
}

}  // namespace

const Row& RowEvaluator::Fault(const RowEntries& e, const input::Fault& fault) {
  ++faults_;
  stale_ = true;
  row_ = Row{};
  for (int i = 0; i < kInputCount; ++i) {
    const auto input = static_cast<Input>(i);
    if (e.Given(input)) row_.v.*MemberOf(input) = e.Number(input);
  }
  for (int f = 0; f < kFlagCount; ++f) {
    if (e.flags[static_cast<std::size_t>(f)]) row_.v.*MemberOf(static_cast<Flag>(f)) = true;
  }
  row_.name = e.impact != nullptr ? std::string_view(e.impact->name) : std::string_view();
  row_.fault = FaultText(fault, e.Where());
  KeepGiven(e);
  return row_;
}

const input::Fault* RowEvaluator::ValueFault(const RowEntries& e, InputSet changed) {
  if (!checked_) changed = kAllInputs;
  checked_ = true;
  for (int i = 0; i < kInputCount; ++i) {
    const auto input = static_cast<Input>(i);
    // The plate's legal range depends on the diameter: the row's entry
    // finds it.
    if ((changed & Bit(input)) == 0 || e.values[static_cast<std::size_t>(i)] == nullptr || input == Input::Plate) {
      continue;
    }
    const NumberInput& o = InfoOf(input);
    RunState s = start_;
    if (ApplyEntry(s, *o.field, e.Number(input))) {
      illegal_ &= ~Bit(input);
    } else {
      illegal_ |= Bit(input);
      illegal_fault_[static_cast<std::size_t>(i)] = Refused(*o.field, e.Number(input), e.GivenOf(input));
    }
  }
  if (illegal_ == 0) return nullptr;
  for (int i = 0; i < kInputCount; ++i) {
    if ((illegal_ & Bit(static_cast<Input>(i))) != 0) return &illegal_fault_[static_cast<std::size_t>(i)];
  }
  return nullptr;
}

void CheckPlates(const RunState& s, const RowEntries& e, bool solve_plate) {
  if (!solve_plate || PlateSteps(s.D) <= kMaxPlateSteps) return;
  input::Fault fault;
  fault.kind = FaultKind::TooManyPlates;
  fault.subject = e.GivenOf(Input::Diameter);
  fault.diameter = s.D;
  fault.where = e.Where();
  throw fault;
}

void CheckRow(const RowEntries& e, const std::vector<Input>& order, bool solve_plate) {
  RunState start;
  LoadStartUpValues(start);
  for (const Input i : order) {
    // The plate's legal range depends on the diameter: the row's entry
    // finds it.
    if (!e.Given(i) || i == Input::Plate) continue;
    RunState s = start;
    if (!ApplyEntry(s, *InfoOf(i).field, e.Number(i))) {
      input::Fault fault = Refused(*InfoOf(i).field, e.Number(i), e.GivenOf(i));
      fault.where = e.Where();
      throw fault;
    }
  }
  CheckAnswers(e.flags, e.given);
  RunState s;
  EnterRow(e, s);
  CheckPlates(s, e, solve_plate);
}

// --- The check of every row -------------------------------------------------------

namespace {

// The rows of one thread entered one after another. A block with a fault
// writes a mark, and the fault of its first row that has one is kept by
// the block's first row.
class CheckWorker final : public BlockWorker {
 public:
  explicit CheckWorker(const Request& r) : r_(r), cursor_(r) {}
  void Run(std::uint64_t first, std::uint64_t end, Buffer& out) override {
    cursor_.Seek(first);
    for (std::uint64_t row = first; row < end; ++row) {
      if (row > first) cursor_.Next();
      try {
        entering_.Enter(cursor_.entries(), cursor_.changed());
        CheckPlates(entering_.state(), cursor_.entries(), r_.solve_plate);
      } catch (const input::Fault& fault) {
        faults.emplace_back(first, fault);
        out.Append("fault");
        return;
      }
    }
  }

  std::vector<std::pair<std::uint64_t, input::Fault>> faults;

 private:
  const Request& r_;
  RowCursor cursor_;
  RowEntering entering_;
};

}  // namespace

void CheckRows(const Request& request, unsigned jobs,
                      const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
  // The velocity is the last entry of a pass and its test reads nothing but
  // the value, which every value of the option has passed: rows that differ
  // only in the velocity are all legal or all fail, alike. So when the
  // velocity varies fastest, its first value stands for all of them.
  Request reduced;
  // (A sweep of one value after it does not vary.)
  std::size_t fastest = request.sweeps.size();
  while (fastest > 0 && request.sweeps[fastest - 1].values.size() <= 1) --fastest;
  const bool reduce = fastest > 0 && request.sweeps[fastest - 1].input == Input::Velocity;
  if (reduce) {
    reduced = request;
    Values first;
    Item item;
    const Values& all = request.sweeps[fastest - 1].values;
    item.text = all.TextAt(0);
    item.number = all.NumberAt(0);
    first.Add(std::move(item));
    reduced.sweeps[fastest - 1].values = std::move(first);
  }
  const Request& r = reduce ? reduced : request;
  const std::uint64_t rows = RowCount(r);
  if (jobs < 1) jobs = 1;
  std::vector<std::unique_ptr<CheckWorker>> workers;
  std::vector<BlockWorker*> pointers;
  for (unsigned i = 0; i < jobs; ++i) {
    workers.push_back(std::make_unique<CheckWorker>(r));
    pointers.push_back(workers.back().get());
  }
  std::uint64_t block_rows = rows / (8 * static_cast<std::uint64_t>(jobs));
  block_rows = std::clamp<std::uint64_t>(block_rows, 1, 16384);
  if (jobs == 1) block_rows = 65536;
  std::optional<std::uint64_t> faulty;
  RunBlocks(rows, block_rows, pointers, [&](std::uint64_t block, std::string_view text) {
    if (progress) progress(std::min(rows, (block + 1) * block_rows), rows);
    if (text.empty()) return true;
    faulty = block * block_rows;
    return false;
  });
  if (!faulty) return;
  for (const auto& w : workers) {
    for (const auto& [first, fault] : w->faults) {
      if (first == *faulty) throw fault;
    }
  }
  throw std::logic_error("a faulty block without its fault");
}

}  // namespace nbl::table

#pragma once
// The rows of nbl-table: each row is one fresh run from the start-up values
// with the dialogue's rules applied to the row's entries, then the model in
// the driver's order and the outcome computations on the report's paths.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/entry.h"
#include "input/faults.h"
#include "report/values.h"
#include "state/run_state.h"
#include "table/options.h"
#include "table/row.h"

namespace nbl::table {

// The entries of one row: a value for each numeric option given (none for
// ENTER alone, which keeps the start-up value) and the yes/no answers. A
// value is its single and where its text can be found: the option's values
// in the request (the request outlives the entries), or none for a value the
// tool types itself.
struct RowEntries {
  std::array<float, input::kInputCount> number{};
  std::array<bool, input::kInputCount> given{};
  std::array<const Values*, input::kInputCount> values{};
  std::array<std::uint64_t, input::kInputCount> index{};
  // A value of an impact: its text as written (values is then none), and
  // whether it was given in metric units.
  std::array<const std::string*, input::kInputCount> written{};
  std::array<bool, input::kInputCount> metric{};
  std::array<bool, input::kFlagCount> flags{};
  // The impact of an --impacts file the row is made for, if any.
  const ImpactList* impacts = nullptr;
  const Impact* impact = nullptr;

  bool Given(input::Input input) const { return given.at(static_cast<std::size_t>(input)); }
  float Number(input::Input input) const { return number.at(static_cast<std::size_t>(input)); }
  // The value as a fault names it: as written, in the units it was given in;
  // "(start-up value)" when not given.
  input::Given GivenOf(input::Input input) const;
  // The value as written, into `text`: empty where the row gives none (or
  // the tool types it).
  void WrittenText(input::Input input, std::string& text) const;
  // Where the row's impact is, for a message ("guns.csv line 3"), or an
  // empty text.
  std::string Where() const;
  bool Has(input::Flag f) const { return flags.at(static_cast<std::size_t>(f)); }
  // A value the tool types itself (a plate of the solve).
  void Type(input::Input input, float x);
};

// A set of inputs, one bit each.
using input::Bit;
using input::InputSet;
using input::kAllInputs;

// The rows of a request from any row on, in order (the last sweep varying
// fastest), and which inputs changed from one row to the next.
class RowCursor {
 public:
  explicit RowCursor(const Request& r);
  std::uint64_t rows() const { return rows_; }
  // Goes to a row (below rows()); every input counts as changed.
  void Seek(std::uint64_t row);
  // Goes to the next row; false after the last.
  bool Next();
  std::uint64_t row() const { return row_; }
  const RowEntries& entries() const { return e_; }
  // The inputs whose value differs from the row before (all after Seek).
  InputSet changed() const { return changed_; }

 private:
  void Load(std::size_t sweep);
  void LoadImpact(std::uint64_t impact);
  const Request& r_;
  std::uint64_t rows_;
  std::uint64_t per_impact_;  // the rows of the sweeps
  std::uint64_t row_ = 0;
  std::uint64_t impact_ = 0;
  std::vector<std::uint64_t> at_;
  std::vector<std::size_t> varying_;  // the sweeps of more than one value
  RowEntries e_;
  InputSet changed_ = kAllInputs;
};

// The dialogue of one run on a fresh state: every entry by its field's rules,
// every derivation in the dialogue's order. Throws the input::Fault of an
// illegal value or a contradiction within the row (with the row's place).
void EnterRow(const RowEntries& e, state::RunState& s);

// The dialogue of one row after another. A row is entered again only from
// the first stage of the dialogue that reads an input which changed (the
// state before each stage is kept); a row that differs from the one before
// only in the striking velocity has only the velocity entered again, and
// one that differs only in the plate only the plate (EnterPlateAgain). The
// state is always the one EnterRow gives. One per thread.
class RowEntering {
 public:
  RowEntering();
  // Throws the input::Fault of an illegal value or a contradiction; the next
  // row is then entered from the start.
  void Enter(const RowEntries& e, InputSet changed);
  // The state of the last row entered.
  const state::RunState& state() const { return state_; }

 private:
  bool valid_ = false;
  state::RunState state_;
  // The start-up values: the state before the first stage.
  state::RunState start_;
  // The stages the last row went through, the inputs each read (and all of
  // them), and the state before each, where it was kept.
  std::array<input::Stage, input::kStageCount> stage_{};
  std::array<InputSet, input::kStageCount> read_{};
  InputSet read_all_ = 0;
  std::array<state::RunState, input::kStageCount> before_{};
  std::array<bool, input::kStageCount> kept_{};
  // The stages rows have begun again from, a bit each by Stage: a state is
  // kept only before one of them (a row that first begins again from
  // another stage begins from the last state kept before it).
  unsigned restarts_ = 0;
  // The last input the last row entered.
  std::optional<input::Input> last_;
  // The plate was entered again since the stages were: only the state
  // before the first stage still holds.
  bool plate_again_ = false;
};

class PlateSolver;

// --solve plate: a diameter with too many plates to solve for is the row's
// fault (thrown, with the row's place).
void CheckPlates(const state::RunState& s, const RowEntries& e, bool solve_plate);

// One row on its own, as nbl-table checks a table of that one row: each value
// given, in `order`, against its field (the plate with the row), the answers
// against each other, then the row's entry and, for --solve plate, its
// plates. Throws the first input::Fault. For the front ends that take one
// row at a time (the Python module, the web page).
void CheckRow(const RowEntries& e, const std::vector<input::Input>& order, bool solve_plate);

// The rows of one thread: entered one after another (RowEntering) and
// evaluated, --solve plate with curves of the True NBL against the plate
// kept for the guns and obliquities seen, so that the rows of one gun and
// obliquity at other velocities need few evaluations.
class RowEvaluator {
 public:
  // With keep_going, a row that cannot be entered gives a Row with its
  // fault instead of an exception; with given, the Row holds the inputs as
  // given too.
  explicit RowEvaluator(bool solve_plate, bool keep_going = false, bool given = false);
  ~RowEvaluator();
  RowEvaluator(const RowEvaluator&) = delete;
  RowEvaluator& operator=(const RowEvaluator&) = delete;
  // The row's record; the entries must be legal, unless keep_going.
  const Row& Evaluate(const RowEntries& e, InputSet changed);
  // The rows evaluated so far that were faults.
  std::uint64_t faults() const { return faults_; }

  // The plates the solve has evaluated so far (for benchmarks).
  std::size_t plate_evaluations() const;

 private:
  const Row& Fault(const RowEntries& e, const input::Fault& fault);
  // The fault of a value of an option on its own (as --keep-going finds it
  // in the row), or none.
  const input::Fault* ValueFault(const RowEntries& e, InputSet changed);
  // The row's inputs as given, into the record.
  void KeepGiven(const RowEntries& e);
  bool solve_;
  bool keep_going_;
  bool given_;
  std::uint64_t faults_ = 0;
  // A fault row was not entered: the next is entered from the start.
  bool stale_ = false;
  bool checked_ = false;
  state::RunState start_;
  // The values of the options found illegal on their own, by input.
  InputSet illegal_ = 0;
  std::array<input::Fault, input::kInputCount> illegal_fault_;
  RowEntering entering_;
  state::RunState work_;
  Row row_;
  std::unique_ptr<PlateSolver> solver_;
};

// Every row of the request entered once, without the model: throws the
// input::Fault of the first faulty row. Uses up to jobs threads; progress,
// when given, is told the rows checked so far and the rows to check in all.
void CheckRows(const Request& r, unsigned jobs = 1,
                      const std::function<void(std::uint64_t done, std::uint64_t total)>& progress = {});

}  // namespace nbl::table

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
#include "table/shot.h"

namespace nbl::table {

class ImpactReader;
struct Impact;
struct ImpactList;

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
  // A value as written, where the row's own values give it (values is then
  // none; an impact's values are written in the impact), and whether it
  // was given in metric units.
  std::array<const std::string*, input::kInputCount> written{};
  std::array<bool, input::kInputCount> metric{};
  std::array<bool, input::kFlagCount> flags{};
  // The impact of an --impacts file the row is made for, if any.
  const ImpactList* impacts = nullptr;
  const Impact* impact = nullptr;
  // The inputs of the gun and its target, and where their texts are (as for
  // the dialogue's inputs above); the published rows' texts by list. The
  // guns of the run, where a row has one.
  table::ShotInputs shot;
  std::array<const Values*, input::kRangeInputCount> shot_values{};
  std::array<std::uint64_t, input::kRangeInputCount> shot_index{};
  std::array<const std::string*, input::kRangeInputCount> shot_written{};
  std::array<bool, input::kRangeInputCount> shot_metric{};
  const PublishedText* published_text = nullptr;
  bool published_metric = false;
  table::GunTables* guns = nullptr;

  // The gun's choices, published rows and guns that every row of a call
  // shares (nbl-table's Request, the Python module's call).
  template <class Call>
  void TakeGun(const Call& c) {
    shot.choice = c.choice;
    shot.chosen = c.chosen;
    shot.published = c.published;
    published_text = &c.published_text;
    published_metric = c.published_metric;
    guns = c.guns.get();
  }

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
  // An input of the gun and its target as a fault names it (a published
  // row's value by its place in the list).
  input::Given GivenOf(input::RangeInput input, int item = -1) const;
  // A fault of the gun and its target with its values as written and the
  // row's place.
  input::Fault Named(input::Fault f) const;
  // The row is given by range: its striking velocity and obliquity come
  // from the trajectory.
  bool ByRange() const { return shot.Given(input::RangeInput::Range); }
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
  ~RowCursor();
  RowCursor(const RowCursor&) = delete;
  RowCursor& operator=(const RowCursor&) = delete;
  // For a request without impacts: its rows made for one impact given here,
  // from the first (the check of an impacts file as it is read); every input
  // counts as changed.
  void Start(const ImpactList* list, const Impact& impact);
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
  void Apply(const Impact& m);
  const Request& r_;
  std::unique_ptr<ImpactReader> reader_;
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
// A row given by range is entered with the striking velocity and obliquity
// of its strike (table/shot.h), or without an obliquity where the strike
// is outside the model; its strike is put in *strike.
void EnterRow(const RowEntries& e, state::RunState& s, std::optional<table::Shot>* strike = nullptr);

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
  // row is then entered from the start. A row given by range is entered
  // with the striking velocity and obliquity of its strike, as EnterRow
  // enters it.
  void Enter(const RowEntries& e, InputSet changed);
  // The state of the last row entered.
  const state::RunState& state() const { return state_; }
  // The strike of the last row entered, when it was given by range.
  const std::optional<table::Shot>& strike() const { return strike_; }

 private:
  void EnterTyped(const RowEntries& e, InputSet changed);
  // Rows given by range: the shots of this thread, the row with its typed
  // velocity and obliquity, and what was typed last.
  std::unique_ptr<table::ShotSolver> shots_;
  RowEntries typed_;
  std::optional<table::Shot> strike_;
  float typed_velocity_ = 0, typed_obliquity_ = 0;
  bool typed_outside_ = false, typed_valid_ = false;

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

class ZoneFinder;

// The rows of one thread: entered one after another (RowEntering) and
// evaluated, --solve plate with curves of the True NBL against the plate
// kept for the guns and obliquities seen, so that the rows of one gun and
// obliquity at other velocities need few evaluations.
class RowEvaluator {
 public:
  // With keep_going, a row that cannot be entered gives a Row with its
  // fault instead of an exception; with given, the Row holds the inputs as
  // given too. The rows of a mode (--trajectory, --immune-zone) are its
  // own.
  explicit RowEvaluator(bool solve_plate, bool keep_going = false, bool given = false, Mode mode = Mode::Impacts);
  // The evaluator of a request's rows: its solve, --keep-going and mode.
  explicit RowEvaluator(const Request& r, bool given = false)
      : RowEvaluator(r.solve_plate, r.keep_going, given, r.mode) {}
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
  // The rows of --trajectory and --immune-zone.
  void Trajectory(const RowEntries& e);
  // The row's inputs as given, into the record.
  void KeepGiven(const RowEntries& e);
  bool solve_;
  bool keep_going_;
  bool given_;
  Mode mode_;
  std::unique_ptr<table::ShotSolver> shots_;
  std::unique_ptr<ZoneFinder> zones_;
  std::uint64_t faults_ = 0;
  // A fault row was not entered: the next is entered from the start.
  bool stale_ = false;
  bool checked_ = false;
  // The record may hold a gun, flight or strike from the row before (one
  // given by range, or a fault's inputs as given).
  bool range_kept_ = true;
  state::RunState start_;
  // The values of the options found illegal on their own, by input.
  InputSet illegal_ = 0;
  std::array<input::Fault, input::kInputCount> illegal_fault_;
  input::Fault shot_fault_;
  RowEntering entering_;
  state::RunState work_;
  Row row_;
  std::unique_ptr<PlateSolver> solver_;
};

// The values of the range columns of a row given by range: its gun, flight
// and strike.
void FillRange(const RowEntries& e, const table::Shot& s, RangeValues& out);

// The gun's and the target's inputs a faulty row gives, as given, into the
// row's range and zone values (as --keep-going writes them).
void ShotAsGiven(const table::ShotInputs& in, Row& row);

// The record of a row given by range whose strike is outside the model: the
// inputs as used, without the obliquity and what is worked out at it (the
// cap's shatter plate and the edge effect's plate).
report::ReportValues OutsideModel(const state::RunState& entered);

// The immune zone of a row's gun on its belt and deck (--immune-zone): the
// ranges from 100 yards to the maximum range scanned every 100 yards and
// each change bisected to 10 (trajectory/zone.h); at each range the belt's
// and the deck's verdicts are the rows' given by that range on them, a
// strike outside the model (a shell that glances off) counting as resisted.
// One per thread.
class ZoneFinder {
 public:
  // The zone of the row, with the record of its inputs as used (but the
  // plate, obliquity and velocity); throws the input::Fault of a row that
  // cannot be entered or flown, its values named as written.
  void Find(const RowEntries& e, Row& out);
  // The faults Find would throw, without the scan: the row's, the gun's,
  // the belt's and the deck's, and the strike at the nearest range scanned
  // (the fastest).
  void Check(const RowEntries& e);
  // Where the scan starts, yards.
  static constexpr double kNearest = 100.0;

 private:
  // Whether the plate of the typed row resists the strike at a range.
  bool Resists(int plate, const table::GunTable& gun, double range);
  // The gun, and the rows of the belt and the deck entered, with the record
  // of the row's inputs as used in out.
  const table::GunTable& Prepare(const RowEntries& e, Row& out);
  std::unique_ptr<table::ShotSolver> shots_;
  std::array<RowEntering, 2> entering_;
  std::array<RowEntries, 2> typed_;
  const RowEntries* row_ = nullptr;
  state::RunState work_;
};

// The request whose rows CheckRows enters: when the velocity varies fastest,
// rows that differ only in it are all legal or all fail alike (the velocity
// is the last entry of a pass and its test reads nothing but the value), so
// its first value stands for all of them.
Request CheckedSweeps(const Request& r);

// Every row of the request entered once, without the model: throws the
// input::Fault of the first faulty row. Uses up to jobs threads; progress,
// when given, is told the rows checked so far and the rows to check in all.
void CheckRows(const Request& r, unsigned jobs = 1,
                      const std::function<void(std::uint64_t done, std::uint64_t total)>& progress = {});

}  // namespace nbl::table

#pragma once
// The rows of nbl-table: each row is one fresh run from the start-up values
// with the dialogue's rules applied to the row's entries, then the model in
// the driver's order and the outcome computations on the report's paths.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/entry.h"
#include "report/values.h"
#include "state/run_state.h"
#include "table/options.h"

namespace nbl::table {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::input;

// The entries of one row: a value for each numeric option given (none for
// ENTER alone, which keeps the start-up value) and the yes/no answers. A
// value is its single and where its text can be found: the option's values
// in the request (the request outlives the entries), or none for a value the
// tool types itself.
struct RowEntries {
  std::array<float, kInputCount> number{};
  std::array<bool, kInputCount> given{};
  std::array<const Values*, kInputCount> values{};
  std::array<std::uint64_t, kInputCount> index{};
  // A value of an impact: its text as written (values is then none), and
  // whether it was given in metric units.
  std::array<const std::string*, kInputCount> written{};
  std::array<bool, kInputCount> metric{};
  std::array<bool, kFlagCount> flags{};
  // The impact of an --impacts file the row is made for, if any.
  const ImpactList* impacts = nullptr;
  const Impact* impact = nullptr;

  bool Given(Input input) const { return given.at(static_cast<std::size_t>(input)); }
  float Number(Input input) const { return number.at(static_cast<std::size_t>(input)); }
  // The value as written, for a message, with its unit when it is metric
  // (ValueText); "(start-up value)" when not given.
  std::string Text(Input input) const;
  // Where the row's impact is, for a message ("guns.csv line 3"), or an
  // empty text.
  std::string Where() const;
  bool Has(Flag f) const { return flags.at(static_cast<std::size_t>(f)); }
  // A value the tool types itself (a plate of the solve).
  void Type(Input input, float x);
};

// A set of inputs, one bit each.
using InputSet = std::uint32_t;
constexpr InputSet Bit(Input input) { return InputSet{1} << static_cast<int>(input); }
inline constexpr InputSet kAllInputs = (InputSet{1} << kInputCount) - 1;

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
  RowEntries e_;
  InputSet changed_ = kAllInputs;
};

// Calls visit with the entries of every row, the last sweep varying fastest.
void ForEachRow(const Request& r, const std::function<void(const RowEntries&)>& visit);

// The dialogue of one run on a fresh state: every entry by its field's rules,
// every derivation in the dialogue's order. False, with a message for the
// user, for an illegal value or a contradiction within the row.
bool EnterRow(const RowEntries& e, RunState& s, std::string* error);

// The dialogue of one row after another. A row is entered again only from
// the first stage of the dialogue that reads an input which changed (the
// state before each stage is kept); a row that differs from the one before
// only in the striking velocity has only the velocity entered again, and
// one that differs only in the plate only the plate (EnterPlateAgain). The
// state is always the one EnterRow gives. One per thread.
class RowEntering {
 public:
  // False, with a message for the user, for an illegal value or a
  // contradiction; the next row is then entered from the start.
  bool Enter(const RowEntries& e, InputSet changed, std::string* error);
  // The state of the last row entered.
  const RunState& state() const { return state_; }

 private:
  bool valid_ = false;
  RunState state_;
  // The stages the last row went through, the state before each, and the
  // inputs each read.
  std::array<Stage, kStageCount> stage_{};
  std::array<RunState, kStageCount> before_{};
  std::array<InputSet, kStageCount> read_{};
  int stages_ = 0;
  // The last field the last row entered.
  const Field* last_field_ = nullptr;
  // The plate was entered again since the stages were: only the state
  // before the first stage still holds.
  bool plate_again_ = false;
};

// A finished row: the record of the report's values for it, and for
// --solve plate whether a plate was found and the thickest plate up to which
// every plate is perforated.
struct Row {
  report::ReportValues v;
  bool solved = false;
  report::Number perforated_to;
  // The impact's name, when the impacts have names.
  std::string_view name = {};
  // With --keep-going: why the row could not be evaluated (the record then
  // holds only the inputs the row gives, as given), else empty.
  std::string fault = {};
};

// Enters the row (the entries must be legal) and runs the model and the
// outcome computations.
Row EvaluateRow(const RowEntries& e);

// --solve plate: the thickest plate, in steps of .001 inch up to 6 calibers,
// whose True NBL is at or below the striking velocity (and for which the
// model gives a limit); and perforated_to, the thickest plate such that every
// plate from the thinnest up to it is perforated. Without a plate, solved is
// false, the record holds the row's inputs at the start-up plate, and the
// plate, its calibers, the True NBL and perforated_to are absent.
Row SolvePlate(const RowEntries& e);

// The same found by trying every plate, each entered as a whole run: the
// reference the fast solve is tested against.
Row ScanPlate(const RowEntries& e);

// A --solve plate row without a plate: the inputs at the start-up plate of
// the row's state, the plate and its calibers absent.
Row Unsolved(const RunState& row);

// The fault of a --solve plate row whose diameter has too many plates.
std::string TooManyPlates(float diameter);

// The number of plates the scan for a diameter tries, and the most it may.
long long PlateSteps(float diameter);
inline constexpr long long kMaxPlateSteps = 10000000;

// The plate of k thousandths of an inch, as the tool types it.
float PlateOfThousandths(long long k);

class PlateSolver;

// The rows of one thread: entered one after another (RowEntering) and
// evaluated, --solve plate with curves of the True NBL against the plate
// kept for the guns and obliquities seen, so that the rows of one gun and
// obliquity at other velocities need few evaluations.
class RowEvaluator {
 public:
  // With keep_going, a row that cannot be entered gives a Row with its
  // fault instead of an exception.
  explicit RowEvaluator(bool solve_plate, bool keep_going = false);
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
  const Row& Fault(const RowEntries& e, std::string message);
  // The fault of a value of an option on its own (as --keep-going finds it
  // in the row), or an empty text.
  std::string ValueFault(const RowEntries& e, InputSet changed);
  bool solve_;
  bool keep_going_;
  std::uint64_t faults_ = 0;
  // A fault row was not entered: the next is entered from the start.
  bool stale_ = false;
  bool checked_ = false;
  RunState start_;
  // The values of the options found illegal on their own, by input.
  InputSet illegal_ = 0;
  std::array<std::string, kInputCount> illegal_message_;
  RowEntering entering_;
  RunState work_;
  Row row_;
  PlateSolver* solver_ = nullptr;
};

// Every row of the request entered once, without the model: the first row
// fault found, or an empty text. Uses up to jobs threads; progress, when
// given, is told the rows checked so far and the rows to check in all.
std::string CheckRows(const Request& r, unsigned jobs = 1,
                      const std::function<void(std::uint64_t done, std::uint64_t total)>& progress = {});

// A column of the output: its name and unit, and which value of the record
// it shows with how many places. A cell is empty where the record has no
// value (a value the report would not show for that row).
struct Column {
  // Name and Fault hold text of any length (the impact's name, the row's
  // fault): Text gives it, Write nothing.
  enum class Kind { Number, Answer, Fate, Verdict, Solved, Name, Fault };
  std::string_view name;
  std::string_view unit;
  Kind kind = Kind::Number;
  report::Number report::ReportValues::*number = nullptr;
  report::Answer report::ReportValues::*answer = nullptr;
  std::optional<report::Fate> report::ReportValues::*fate = nullptr;
  int places = 0;
  report::Number Row::*solved = nullptr;
  // In metric units: what the number measures, its places there (every place
  // written for an input as used) and the column's name, which carries the
  // unit.
  Quantity quantity = Quantity::None;
  int metric_places = 0;
  bool metric_fixed = false;
  std::string_view metric_name = {};
  // What the column holds, for --list-columns, and the texts a text column
  // takes.
  std::string_view meaning = {};
  std::string_view values = {};
  // The column is written in metric units (set in the columns of an output).
  bool metric = false;

  bool IsText() const { return kind == Kind::Name || kind == Kind::Fault; }
  // Writes the cell at out (at most kMaxCell characters) and returns its end.
  char* Write(char* out, const Row& r) const;
  // The cell of a Name or Fault column.
  std::string_view Text(const Row& r) const;
  std::string Cell(const Row& r) const;
};
// Room for the longest cell: the digits' kMaxFixedLength (50) and more.
inline constexpr std::size_t kMaxCell = 64;

// The columns of a table of limits, or of a --solve plate table.
const std::vector<Column>& Columns(bool solve_plate);

// Every column a table can have, for --list-columns: the limits' columns,
// then those of --solve plate only, the impact's name and the row's fault.
std::vector<Column> AllColumns();

// The columns of the request's output, in its units, in the order written:
// the impact's name first when the impacts have names, the fault last with
// --keep-going, or those of --columns in its order. Throws TableError for a
// name that is no column of the output (the message lists them).
std::vector<Column> OutputColumns(const Request& r);

// The cells of one row after another: a number column keeps the text of its
// last value, and a row with the same single there (the inputs that did not
// change, the limits at another velocity) copies it instead of working the
// digits out again. One per thread. The room at out must hold kMaxCell
// characters more than the cell (copies are of kMemoCell characters).
class CellWriter {
 public:
  explicit CellWriter(const std::vector<Column>& columns);
  char* Write(char* out, std::size_t column, const Row& r);

 private:
  static constexpr std::size_t kMemoCell = 24;
  struct Memo {
    bool valid = false;
    std::uint32_t bits = 0;
    std::size_t size = 0;
    char text[kMemoCell];
  };
  const std::vector<Column>& columns_;
  std::vector<Memo> memo_;
};

// The text of a fate and of a verdict as the table writes them.
std::string_view FateName(report::Fate f);
std::string_view VerdictName(report::Verdict v);

}  // namespace nbl::table

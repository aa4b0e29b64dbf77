#pragma once
// The Python module's one view of the library: the inputs and columns it
// offers, a row entered and worked out into cells as nbl-table does, the
// fault of a row that cannot be entered in the module's own words
// (keyword=value), and the report text of one run. Everything the module
// knows of the library goes through here; no Python in it. A table's faulty
// rows are data (their messages); a single report's fault is thrown as the
// input::Fault, which the module raises as ValueError.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/faults.h"
#include "report/values.h"
#include "state/run_state.h"
#include "table/columns.h"
#include "table/options.h"
#include "table/rows.h"
#include "table/solve.h"
#include "input/units.h"

namespace nbl::python {

inline constexpr int kInputCount = input::kInputCount;
inline constexpr int kFlagCount = input::kFlagCount;
static_assert(kInputCount + kFlagCount <= 64, "a row's inputs and answers given fit a pattern of 64 bits");

// An input as the table describes it, with the keyword the module gives it.
struct InputInfo {
  std::string keyword;  // snake case: cap_type, soft_cap
  std::string option;   // nbl-table's option, without "--"
  bool flag = false;    // a yes/no answer
  std::string unit;     // numeric inputs
  std::string metric_unit;  // the unit with metric units, where it changes ("mm")
  std::string legal;
  std::string metric_legal;      // the legal values in metric units
  std::optional<float> startup;  // none for the cap type, which has no start-up value
  std::string not_given;         // what a row takes instead of the start-up value, if anything
  std::string meaning;           // yes/no answers
};
// The numeric inputs in the table's order (indices 0..kInputCount-1), then the
// answers.
const std::vector<InputInfo>& Inputs();

// A column of the output, in the units of the table. A number column holds
// floats, NaN for an empty cell; a text column holds a code per row, an index
// into texts ("" for an empty cell is among them where the column has empty
// cells). The cell has at most `places` places, every one written when
// `fixed` (an input as used, in metric units: 305.00, which has more where
// it needs them to be entered again as the same value).
struct ColumnInfo {
  std::string name;
  std::string other_name;  // its name in the other units, where that differs
  std::string unit;
  bool text = false;
  int places = 0;
  bool fixed = false;
  std::vector<std::string> texts;
};
const std::vector<ColumnInfo>& Columns(bool solve_plate, bool metric);
// The code of "fault" in the verdict column (only written for a faulty row).
std::uint8_t FaultVerdictCode();

// One row's inputs: a number per numeric input in the dialogue's units, NaN
// where the row does not give it (the start-up value, as ENTER alone), and
// the answers. wide[i] is the value as the caller gave it (in metric units
// where metric is set and the input has a unit that changes): it names the
// value in a message. SetInput fills both. A value beyond the double range
// (a Python int of 400 digits) is an infinity here, named in a message by
// its text as given (none for any other).
struct RowInputs {
  std::array<float, kInputCount> number{};
  std::array<double, kInputCount> wide{};
  std::array<const std::string*, kInputCount> text{};
  std::array<bool, kFlagCount> flag{};
  bool metric = false;
  // The gun's and the target's numeric inputs (but the published rows' lists,
  // which are the call's), the same way.
  std::array<float, input::kRangeInputCount> shot{};
  std::array<double, input::kRangeInputCount> shot_wide{};
};

// What a call gives of a gun and its target beside the arrays of its rows:
// what the table is (impacts, a range table, immune zones), the names chosen
// and the gun's published rows; and the guns of its rows, made once for
// every thread of the call.
struct ShotCall {
  table::Mode mode = table::Mode::Impacts;
  std::array<int, input::kChoiceCount> choice{};
  std::array<bool, input::kChoiceCount> chosen{};
  std::vector<table::PublishedRow> published;
  table::PublishedText published_text;
  bool published_metric = false;
  std::shared_ptr<table::GunTables> guns = std::make_shared<table::GunTables>();

  // A name chosen; throws the UnknownName fault of any other.
  void Choose(input::Choice c, const std::string& name);
  // The published rows: the ranges and each figure's values (none, or one
  // for each range), in the call's units. Throws the fault of a value
  // illegal on its own.
  void Publish(const std::vector<double>& ranges, const std::array<std::vector<double>, 3>& figures, bool metric);
  // What the call gives, for input::CheckShot.
  input::ShotGiven Given() const;
};

// Gun or target input r of the row as the caller gave it (NaN: not given):
// converted from metric units as nbl-table converts an option's value.
inline void SetShot(RowInputs& in, int r, double given) {
  in.shot_wide[r] = given;
  const input::Quantity q =
      in.metric ? input::InfoOf(static_cast<input::RangeInput>(r)).quantity : input::Quantity::None;
  in.shot[r] = q == input::Quantity::None ? static_cast<float>(given) : input::FromMetric(q, given);
}

// The columns of a call's table with a gun, in its units.
const std::vector<ColumnInfo>& ShotColumns(table::Mode mode, bool solve_plate, bool metric);

// Input i of the row as the caller gave it: converted from metric units as
// nbl-table converts an option's value (FromMetric), else the nearest single.
inline void SetInput(RowInputs& in, int i, double given) {
  in.wide[i] = given;
  const input::Quantity q = in.metric ? input::InfoOf(static_cast<input::Input>(i)).quantity : input::Quantity::None;
  in.number[i] = q == input::Quantity::None ? static_cast<float>(given) : input::FromMetric(q, given);
}
// The same for a single.
inline void SetInput(RowInputs& in, int i, float given) {
  if (in.metric) {
    SetInput(in, i, static_cast<double>(given));
  } else {
    in.wide[i] = given;
    in.number[i] = given;
  }
}

// Works rows out into cells: cells[k] points to the first cell of column k
// (float* for a number column, std::uint8_t* for a text column) and a row's
// cells are at its index. One per thread. As a thread of nbl-table, it
// enters a row again only from the first stage of the dialogue that reads an
// input which changed since the row before, and keeps the plate solve's
// curves; it also keeps the legality of the values it has seen.
class RowWorker {
 public:
  // The cells of the columns chosen, indices of Columns(solve_plate,
  // metric) (or of ShotColumns), in the order of cells. With a ShotCall
  // (which outlives the worker), the rows of a table with a gun: given by
  // range, of a range table or of immune zones.
  RowWorker(bool solve_plate, bool metric, const std::vector<int>& chosen, const ShotCall* shot = nullptr);
  ~RowWorker();
  RowWorker(const RowWorker&) = delete;
  RowWorker& operator=(const RowWorker&) = delete;
  // The inputs that may differ from row to row (a bit per numeric input, in
  // the table's order), and whether the answers may; the others keep the
  // values of the first row given. Every one, unless said.
  void Varying(std::uint64_t numbers, bool flags);
  // False, with no cell written, for a row that cannot be entered.
  bool Work(const RowInputs& in, const std::vector<void*>& cells, std::size_t row);
  // A faulty row as nbl-table --keep-going writes it: the verdict "fault",
  // the inputs the row gives as given, every other cell empty (its message
  // is KeepGoingFault's).
  void WriteFault(const RowInputs& in, const std::vector<void*>& cells, std::size_t row);
  // The cells of the rows worked out so far written (a run of equal cells
  // is written when it ends); before the cells are read, and at the end of
  // each block of rows.
  void Flush(const std::vector<void*>& cells);

  // Whether nbl-table takes the value for the input on its own (the plate
  // is checked with its row).
  bool Legal(int input, float x);

 private:
  bool WorkShot(const RowInputs& in, const std::vector<void*>& cells, std::size_t row);
  // The cells of a row from its record; velocity_only: the row differs from
  // the row before only in the velocity, whose cells the columns that do not
  // change with it keep.
  void WriteCells(const table::Row& r, bool faulty, bool velocity_only, const std::vector<void*>& cells,
                  std::size_t row);
  // The cell of number column k of the row (NaN for an empty cell), worked
  // out again only where its value is not the one it showed last.
  float NumberCellOf(std::size_t k, const table::Row& r);
  // A number column's cell of the row (its finite number x): the single its
  // text reads back as. A column mostly shows the value it showed in the
  // row before (an input that did not change, a limit at another
  // velocity): WriteCells keeps the cell of the last value.
  float NumberCell(std::size_t column, const table::Row& r, float x);

  const ShotCall* shot_ = nullptr;
  // A table with a gun: its rows through nbl-table's evaluator, each entered
  // again from what changed since the one before (the entries last_).
  std::unique_ptr<table::RowEvaluator> evaluator_;
  table::RowEntries last_{};
  bool solve_;
  bool metric_;
  std::vector<table::Column> columns_;  // in the table's units
  table::RowEntries e_{};  // the row's entries
  table::RowEntering entering_;
  // e_ holds the entries of the last row whose values were legal (loaded_),
  // which was entered (entered_): the row after it is entered again from
  // what changed. Only the inputs of varying_numbers_ (a bit per numeric
  // input), and the answers when varying_flags_, are read again.
  bool loaded_ = false;
  bool entered_ = false;
  std::uint64_t varying_numbers_ = ~std::uint64_t{0};
  bool varying_flags_ = true;
  // Whether the inputs and answers the last row gave contradict.
  bool pattern_known_ = false;
  bool pattern_contradicts_ = false;
  // The state and the record (row_) of the row last worked out, when that
  // row was taken (worked_): a row that differs from it only in the velocity
  // goes on from there (report::WorkOutAtVelocity).
  state::RunState work_{};
  bool worked_ = false;
  // No column chosen changes with the velocity alone: a row that differs
  // from the one before only in the velocity has its cells.
  bool velocity_free_ = false;
  // The inputs the dialogue asks for in every run, whose values the entry
  // of the row tries itself.
  std::array<bool, kInputCount> always_asked_{};
  table::Row row_{};
  std::unique_ptr<table::PlateSolver> solver_;
  state::RunState probe_{};
  std::array<std::uint32_t, kInputCount> seen_bits_{};
  std::array<bool, kInputCount> seen_{};
  std::array<bool, kInputCount> seen_legal_{};
  // Each column chosen as its cells are written: a number column's last
  // value's bits and cell.
  // A column that does not change with the velocity mostly has the cell of
  // the row before: its cells are written a run at a time, the run from row
  // `from` on open (not yet written) with the value last or code.
  struct CellOf {
    bool text = false;  // the code of a text column, which CodeOf gives
    bool with_velocity = true;  // the column changes with the velocity alone
    std::uint32_t bits = 0x7fc00000u;
    float cell = 0.0f;
    bool open = false;
    std::size_t from = 0;
    float last = 0.0f;
    std::uint8_t code = 0;
    // A number of the record itself (neither the plate solve's nor one
    // beside the record), read without going through the column.
    report::Number report::ReportValues::*number = nullptr;
    // The places of a number column in the dialogue's units, whose cell
    // below 10,000,000 is digits::FixedValue's (-1 in metric units).
    int places = -1;
  };
  std::vector<CellOf> cells_;
  // The number and text columns that change with the velocity alone, and
  // the others, by index: a row that differs from the one before only in the velocity
  // writes the first and goes on with the runs of the others, which are
  // all open after any row written (kept_open_) until the cells are
  // flushed.
  std::vector<std::size_t> moving_numbers_;
  std::vector<std::size_t> moving_texts_;
  std::vector<std::size_t> kept_;
  bool kept_open_ = false;
  std::size_t next_row_ = 0;  // the row after the last written
  // The open run of a column written, up to the row end.
  static void FlushColumn(CellOf& c, void* out, std::size_t end);
};

// The fault nbl-table finds in a table of this row alone (the numeric inputs
// checked in the order given by order, indices of the numeric inputs), in
// the module's words; none when the row is taken.
std::optional<std::string> FaultMessage(const RowInputs& in, const std::vector<int>& order, bool solve_plate,
                                        const ShotCall* shot = nullptr);

// The message of a row found faulty: FaultMessage's, with the numeric inputs
// checked in the order given (every row found faulty has a fault the table
// finds too; an internal error is said where none is found, the two then
// disagreeing). KeepGoingFault checks them in the inputs' order, as nbl-table
// --keep-going does.
std::string RowFault(const RowInputs& in, const std::vector<int>& order, bool solve_plate,
                     const ShotCall* shot = nullptr);
std::string KeepGoingFault(const RowInputs& in, bool solve_plate, const ShotCall* shot = nullptr);

// A fault in the module's words: the keyword and the value as given
// ("velocity=4000: legal is whole, 1 to 3500"), the legal values in the
// units of the call.
std::string FaultText(const input::Fault& f);

// A value as it is written into nbl-table's options: the shortest decimal
// that reads back as the single (no exponent).
std::string OptionText(float x, double wide);

// Input i of the row as written into nbl-table's options: its text as given
// where it has one, else OptionText, or for a metric value the shortest
// decimal that the table converts to the same single.
std::string InputText(const RowInputs& in, int i);

// The report nbl prints for one run with these inputs, from "BEGIN OUTPUTS:"
// to its last line. Throws the input::Fault of a row that cannot be entered
// (found as FaultMessage finds it).
std::string ReportText(const RowInputs& in, const std::vector<int>& order);

// The single a cell's text reads back as, NaN for an empty cell.
float ReadCell(std::string_view text);

}  // namespace nbl::python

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
// value in a message. SetInput fills both.
struct RowInputs {
  std::array<float, kInputCount> number{};
  std::array<double, kInputCount> wide{};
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
  // With a ShotCall (which outlives the worker), the rows of a table with a
  // gun: given by range, of a range table or of immune zones.
  RowWorker(bool solve_plate, bool metric, const ShotCall* shot = nullptr);
  ~RowWorker();
  RowWorker(const RowWorker&) = delete;
  RowWorker& operator=(const RowWorker&) = delete;
  // False, with no cell written, for a row that cannot be entered.
  bool Work(const RowInputs& in, const std::vector<void*>& cells, std::size_t row);
  // A faulty row as nbl-table --keep-going writes it: the verdict "fault",
  // the inputs the row gives as given, every other cell empty. Returns its
  // message (FaultMessage).
  std::string WriteFault(const RowInputs& in, const std::vector<int>& order, const std::vector<void*>& cells,
                         std::size_t row);

  // Whether nbl-table takes the value for the input on its own (the plate
  // is checked with its row).
  bool Legal(int input, float x);

 private:
  void WriteCells(const table::Row& r, const std::vector<void*>& cells, std::size_t row);
  bool WorkShot(const RowInputs& in, const std::vector<void*>& cells, std::size_t row);
  // The inputs that changed since the row last entered; every one where an
  // answer did, which the stages of the dialogue do not track.
  table::InputSet Changed(const table::RowEntries& e) const;
  std::unique_ptr<table::RowEvaluator> evaluator_;
  // A number column's cell of the row (its number x): the single its text
  // reads back as.
  float NumberCell(std::size_t column, const table::Row& r, float x);

  const ShotCall* shot_ = nullptr;
  bool solve_;
  bool metric_;
  std::vector<table::Column> columns_;  // in the table's units
  table::RowEntries e_{};  // the row's entries
  table::RowEntering entering_;
  // The entries of the row last entered.
  std::array<float, kInputCount> last_number_{};
  std::array<bool, kInputCount> last_given_{};
  std::array<bool, kFlagCount> last_flags_{};
  bool entered_ = false;
  // The stages of entering_ hold the row last entered (else it is entered
  // from the start next), and the state of a row entered whole.
  bool staged_ = false;
  state::RunState whole_{};
  // Which inputs and answers the last row gave, and whether they contradict.
  std::uint64_t pattern_ = 0;
  bool pattern_known_ = false;
  bool pattern_contradicts_ = false;
  state::RunState work_{};
  table::Row row_{};
  std::unique_ptr<table::PlateSolver> solver_;
  state::RunState probe_{};
  std::array<std::uint32_t, kInputCount> seen_bits_{};
  std::array<bool, kInputCount> seen_{};
  std::array<bool, kInputCount> seen_legal_{};
  // A metric cell of each column for the last single it showed.
  std::vector<std::uint32_t> memo_bits_;
  std::vector<float> memo_value_;
  std::vector<bool> memo_valid_;
};

// The fault nbl-table finds in a table of this row alone (the numeric inputs
// checked in the order given by order, indices of the numeric inputs), in
// the module's words; none when the row is taken.
std::optional<std::string> FaultMessage(const RowInputs& in, const std::vector<int>& order, bool solve_plate,
                                        const ShotCall* shot = nullptr);

// A fault in the module's words: the keyword and the value as given
// ("velocity=4000: legal is whole, 1 to 3500"), the legal values in the
// units of the call.
std::string FaultText(const input::Fault& f);

// A value as it is written into nbl-table's options: the shortest decimal
// that reads back as the single (no exponent).
std::string OptionText(float x, double wide);

// Input i of the row as written into nbl-table's options: OptionText, or for
// a metric value the shortest decimal that the table converts to the same
// single.
std::string InputText(const RowInputs& in, int i);

// The report nbl prints for one run with these inputs, from "BEGIN OUTPUTS:"
// to its last line. Throws the input::Fault of a row that cannot be entered
// (found as FaultMessage finds it).
std::string ReportText(const RowInputs& in, const std::vector<int>& order);

// The single a cell's text reads back as, NaN for an empty cell.
float ReadCell(std::string_view text);

}  // namespace nbl::python

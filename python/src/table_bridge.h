#pragma once
// The Python module's one view of nbl-table: the inputs and columns it
// offers, a row entered and worked out into cells as the table does, the
// message the table gives for a row that cannot be entered, and the report
// text of one run. Everything the module knows of the table layer goes
// through here; no Python in it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/values.h"
#include "state/run_state.h"
#include "table/options.h"
#include "table/rows.h"

namespace nbl::python {

inline constexpr int kInputCount = table::kInputCount;
inline constexpr int kFlagCount = table::kFlagCount;

// An input as the table describes it, with the keyword the module gives it.
struct InputInfo {
  std::string keyword;  // snake case: cap_type, soft_cap
  std::string option;   // nbl-table's option, without "--"
  bool flag = false;    // a yes/no answer
  std::string unit;     // numeric inputs
  std::string legal;
  std::optional<float> startup;  // none for the cap type, which has no start-up value
  std::string meaning;           // yes/no answers
};
// The numeric inputs in the table's order (indices 0..kInputCount-1), then the
// answers.
const std::vector<InputInfo>& Inputs();

// A column of the output. A number column holds floats, NaN for an empty cell;
// a text column holds a code per row, an index into texts ("" for an empty
// cell is among them where the column has empty cells).
struct ColumnInfo {
  std::string name;
  std::string unit;
  bool text = false;
  int places = 0;
  std::vector<std::string> texts;
};
const std::vector<ColumnInfo>& Columns(bool solve_plate);
// The code of "fault" in the verdict column (only written for a faulty row).
std::uint8_t FaultVerdictCode();

// One row's inputs: a number per numeric input, NaN where the row does not
// give it (the start-up value, as ENTER alone), and the answers. wide[i] is
// the value as the caller gave it, when that was a double: it only names the
// value in a message when it lies beyond the single range.
struct RowInputs {
  std::array<float, kInputCount> number{};
  std::array<double, kInputCount> wide{};
  std::array<bool, kFlagCount> flag{};
};

// Works rows out into cells: cells[k] points to the first cell of column k
// (float* for a number column, std::uint8_t* for a text column) and a row's
// cells are at its index. One per thread; it keeps a run state and the
// legality of the values it has seen.
class RowWorker {
 public:
  explicit RowWorker(bool solve_plate);
  // False, with no cell written, for a row that cannot be entered.
  bool Work(const RowInputs& in, const std::vector<void*>& cells, std::size_t row);
  // A faulty row: verdict "fault", every other cell empty.
  void WriteFault(const std::vector<void*>& cells, std::size_t row) const;

  // Whether nbl-table takes the value for the input on its own (the plate
  // is checked with its row).
  bool Legal(int input, float x);

 private:
  void WriteCells(const table::Row& r, const std::vector<void*>& cells, std::size_t row) const;

  bool solve_;
  table::RowEvaluator solver_;
  state::RunState s_{};
  state::RunState probe_{};
  std::array<std::uint32_t, kInputCount> seen_bits_{};
  std::array<bool, kInputCount> seen_{};
  std::array<bool, kInputCount> seen_legal_{};
};

// The text nbl-table prints after "nbl-table: " for this row given as
// options (the numeric ones in the order given by order, indices of the
// numeric inputs), or an empty text when the table takes the row.
std::string FaultMessage(const RowInputs& in, const std::vector<int>& order, bool solve_plate);

// A value as it is written into nbl-table's options: the shortest decimal
// that reads back as the single (no exponent).
std::string OptionText(float x, double wide);

// The report nbl prints for one run with these inputs, from "BEGIN OUTPUTS:"
// to its last line; empty, with the fault in *fault, when the row cannot be
// entered.
std::string ReportText(const RowInputs& in, const std::vector<int>& order, std::string* fault);

// A number as a cell of nbl-table shows it: the single nearest to the value
// rounded to the given places (as the cell's text reads back), NaN for a
// value that is not finite (an empty cell).
float CellValue(float x, int places);

}  // namespace nbl::python

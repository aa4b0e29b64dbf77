#pragma once
// The rows of nbl-table: each row is one fresh run from the start-up values
// with the dialogue's rules applied to the row's entries, then the model in
// the driver's order and the outcome computations on the report's paths.
#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "state/run_state.h"
#include "report/values.h"
#include "table/options.h"

namespace nbl::table {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::input;

// The entries of one row: a value for each numeric option given (null for
// ENTER alone, which keeps the start-up value) and the yes/no answers.
struct RowEntries {
  std::array<const Value*, kInputCount> values{};
  std::array<bool, kFlagCount> flags{};

  const Value* Of(Input input) const { return values.at(static_cast<std::size_t>(input)); }
  bool Has(Flag f) const { return flags.at(static_cast<std::size_t>(f)); }
};

// Calls visit with the entries of every row, the last sweep varying fastest.
void ForEachRow(const Request& r, const std::function<void(const RowEntries&)>& visit);

// The dialogue of one run on a fresh state: every entry by its field's rules,
// every derivation in the dialogue's order. False, with a message for the
// user, for an illegal value or a contradiction within the row.
bool EnterRow(const RowEntries& e, RunState& s, std::string* error);

// A finished row: the record of the report's values for it, and for
// --solve plate whether a plate was found.
struct Row {
  report::ReportValues v;
  bool solved = false;
};

// Enters the row (the entries must be legal) and runs the model and the
// outcome computations.
Row EvaluateRow(const RowEntries& e);

// --solve plate: the thickest plate, in steps of .001 inch up to 6 calibers,
// whose True NBL is at or below the striking velocity; every plate is tried,
// as the covering effects change with the plate. Without one, solved is
// false, the record holds the row's inputs at the start-up plate and the
// plate, its calibers and the True NBL are absent.
Row SolvePlate(const RowEntries& e);

// The number of plates the scan for a diameter tries, and the most it may.
long long PlateSteps(float diameter);
inline constexpr long long kMaxPlateSteps = 10000000;

// Every row of the request entered once, without the model: the first row
// fault found, or an empty text.
std::string CheckRows(const Request& r);

// A column of the output: its name and unit, and which value of the record
// it shows with how many places. A cell is empty where the record has no
// value (a value the report would not show for that row).
struct Column {
  enum class Kind { Number, Answer, Fate, Verdict };
  std::string_view name;
  std::string_view unit;
  Kind kind = Kind::Number;
  report::Number report::ReportValues::*number = nullptr;
  report::Answer report::ReportValues::*answer = nullptr;
  std::optional<report::Fate> report::ReportValues::*fate = nullptr;
  int places = 0;

  std::string Cell(const Row& r) const;
};

// The columns of a table of limits, or of a --solve plate table.
const std::vector<Column>& Columns(bool solve_plate);

// The text of a fate and of a verdict as the table writes them.
std::string_view FateName(report::Fate f);
std::string_view VerdictName(report::Verdict v);

// A value as a plain decimal with at most the given places: no exponent, no
// trailing zeros, a zero before the point (0.9476, 1583, 21.5).
std::string Plain(float x, int places);

}  // namespace nbl::table

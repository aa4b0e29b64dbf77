#pragma once
// nbl-table's columns: which value of a row's record each shows, with its
// name, unit and places in both units, and the cells written from them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/field.h"
#include "report/values.h"
#include "table/options.h"
#include "table/row.h"
#include "input/units.h"

namespace nbl::table {

// A column of the output: its name and unit, and which value of the record
// it shows with how many places. A cell is empty where the record has no
// value (a value the report would not show for that row).
struct Column {
  // Name, Fault and Given hold text of any length (the impact's name, the
  // row's fault, an input as given): Text gives it, Write nothing. Word:
  // one of the texts of `values` (the drag function, the armour, the zone),
  // from `word`.
  enum class Kind { Number, Answer, Fate, Verdict, Solved, Name, Fault, Given, Word };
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
  input::Quantity quantity = input::Quantity::None;
  int metric_places = 0;
  bool metric_fixed = false;
  std::string_view metric_name = {};
  // An input as used in metric units: the field that enters the cell when
  // the table is read back, for which the cell takes as many places beyond
  // metric_places as it needs to be entered as the same value.
  const input::Field* entered_by = nullptr;
  // What the column holds, for --list-columns, and the texts a text column
  // takes.
  std::string_view meaning = {};
  std::string_view values = {};
  // The column is written in metric units (set in the columns of an output).
  bool metric = false;
  // A Given column: the input it gives as given.
  input::Input given = input::Input::Diameter;
  // A number or an answer of the row beside its record (its gun, flight,
  // strike or zone), instead of `number` or `answer`; the text of a Word.
  const report::Number* (*extra_number)(const Row&) = nullptr;
  const report::Answer* (*extra_answer)(const Row&) = nullptr;
  std::string_view (*word)(const Row&) = nullptr;

  bool IsText() const { return kind == Kind::Name || kind == Kind::Fault || kind == Kind::Given; }
  // A text the text format aligns on the left (a number as given aligns on
  // the right, as the numbers do).
  bool AlignsLeft() const { return kind == Kind::Name || kind == Kind::Fault; }
  // The number of a Number or Solved column, the answer of an Answer column.
  const report::Number& NumberOf(const Row& r) const {
    if (extra_number != nullptr) return *extra_number(r);
    return kind == Kind::Solved ? r.*solved : r.v.*number;
  }
  const report::Answer& AnswerOf(const Row& r) const {
    return extra_answer != nullptr ? *extra_answer(r) : r.v.*answer;
  }
  // Writes the cell at out (at most kMaxCell characters) and returns its end.
  char* Write(char* out, const Row& r) const;
  // The cells but those of the model's numbers.
  [[gnu::noinline]] char* WriteOther(char* out, const Row& r) const;
  // The cell of a Name or Fault column.
  std::string_view Text(const Row& r) const;
  std::string Cell(const Row& r) const;
};
// Room for the longest cell: the digits' kMaxFixedLength (50) and more.
inline constexpr std::size_t kMaxCell = 64;

// The columns of a table of limits, or of a --solve plate table.
const std::vector<Column>& Columns(bool solve_plate);

// The columns of a request's table before its units and --columns: the
// limits' or the solve's, with those of the gun, the flight and the strike
// before them where a row is given by range; a range table's (--trajectory);
// an immune zone's (--immune-zone).
std::vector<Column> TableColumns(const Request& r);

// Every column a table can have, for --list-columns: the limits' columns,
// then those of --solve plate only, of a row given by range, of a range
// table and of an immune zone, the impact's name, the row's fault and the
// inputs as given.
std::vector<Column> AllColumns();

// The tables a column of AllColumns() is in (for --list-columns): a table
// of limits or a solve (given by range or not), one given by range, a range
// table, an immune zone.
struct ColumnUse {
  bool limits = false, solve = false, by_range = false, trajectory = false, immune_zone = false;
};
ColumnUse UseOf(const Column& c);

// The columns of the inputs as given (diameter_given, diameter_mm_given,
// ...), which a table has only where --columns names them: every numeric
// input's, but the plate's with --solve plate.
std::vector<Column> GivenColumns(bool solve_plate);

// The columns of the request's output, in its units, in the order written:
// the impact's name first when the impacts have names, the fault last with
// --keep-going, or those of --columns in its order (the inputs as given
// among them, each named in the units its values are given in). Throws
// TableError for a name that is no column of the output (the message lists
// them).
std::vector<Column> OutputColumns(const Request& r);

// Which cells of a row differ from the cells of the row before: a column's
// cell is made from its value alone (a number from its single, an answer, a
// fate, the verdict and whether the row is a fault), so the same value is
// the same cell. A text column (a name, a fault, an input as given, a word)
// is always taken as changed.
// One per thread; the rows it is given are one after another.
class CellChanges {
 public:
  explicit CellChanges(const std::vector<Column>& columns);
  // No row before the next: each of its cells is new.
  void Forget() { known_ = false; }
  // The columns whose cell in r is not the one of the row before, a bit
  // each (column i is bit i % 64 of word i / 64); r is then the row before.
  const std::vector<std::uint64_t>& Of(const Row& r);
  static bool Has(const std::vector<std::uint64_t>& set, std::size_t i) { return (set[i / 64] >> (i % 64) & 1) != 0; }

 private:
  // A column's bit in the set.
  struct Place {
    std::size_t word;
    std::uint64_t bit;
  };
  template <typename Member>
  struct Of_ {
    Place place;
    Member member;
  };
  std::vector<Of_<report::Number report::ReportValues::*>> numbers_;
  std::vector<Of_<report::Number Row::*>> solved_;
  std::vector<Of_<report::Answer report::ReportValues::*>> answers_;
  std::vector<Of_<std::optional<report::Fate> report::ReportValues::*>> fates_;
  std::vector<Of_<const Column*>> beside_numbers_, beside_answers_;
  std::vector<Place> verdicts_, texts_;
  std::vector<std::uint64_t> keys_;  // of the row before, in the order compared
  std::vector<std::uint64_t> changed_;
  bool known_ = false;
};

// The verdict of a row given by range whose strike is outside the model.
inline constexpr std::string_view kOutsideModel = "outside-model";

// The text of a fate and of a verdict as the table writes them.
std::string_view FateName(report::Fate f);
std::string_view VerdictName(report::Verdict v);

}  // namespace nbl::table

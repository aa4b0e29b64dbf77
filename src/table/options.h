#pragma once
// nbl-table's command line: one long option per input of the dialogue, each
// numeric one taking a value, a list a,b,c or an inclusive range
// start:stop:step; four yes/no options without a value; and the options of
// the tool itself (--format, --solve, --units, --impacts, --columns, ...).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/file_input.h"
#include "input/faults.h"
#include "input/field.h"
#include "input/inputs.h"
#include "input/units.h"
#include "table/shot.h"

namespace nbl::table {

// A fault of the call itself (the command line, an --impacts file's form):
// one line for standard error, exit status 2. A fault of the inputs is an
// input::Fault, worded by FaultText (table/fault_text.h). The table layer
// reports both by throwing them.
struct TableError {
  std::string message;
};

// One value of an option as the user wrote it (a range value is written out
// as a decimal) and the single it reads as.
struct Value {
  float number = 0;
  std::string text;
};

// One item of an option's list: a value as written, or a range of count
// values start + i * step, held in whole units of 10^-places.
struct Item {
  std::string text;  // a value as written; empty for a range
  float number = 0;
  bool range = false;
  long long start = 0;
  long long step = 0;
  int places = 0;
  std::uint64_t count = 1;
};

// The values of one numeric option, in order. A range is never written out:
// its values are worked out when asked for, so that an option may stand for
// any number of values in a few bytes.
class Values {
 public:
  // The values are metric ones of this quantity, each converted to the
  // dialogue's unit (FromMetricText) as it is read.
  input::Quantity metric = input::Quantity::None;

  void Add(Item item);
  std::uint64_t size() const { return size_; }
  // The value at a place in the list: as written, or the range value written
  // out, and the single that text reads as.
  Value operator[](std::uint64_t i) const;
  float NumberAt(std::uint64_t i) const;
  std::string TextAt(std::uint64_t i) const;

 private:
  const Item& ItemAt(std::uint64_t& i) const;
  std::vector<Item> items_;
  std::uint64_t size_ = 0;  // saturates at UINT64_MAX
};

// The values of one numeric option: of the dialogue's input, or of an input
// of the gun and its target (range set; input is then unused).
struct Sweep {
  input::Input input;
  Values values;
  std::optional<input::RangeInput> range = {};
};

enum class Format { Csv, Text, Jsonl };

// The values of the published rows as written, by list (fit-range,
// fit-elevation, fit-time, fit-fall), each value at its row (empty where the
// row has none of that list).
using PublishedText = std::array<std::vector<std::string>, 4>;
// The list's place in PublishedText.
std::size_t PublishedList(input::RangeInput list);

// What nbl-table makes: a table of impacts (limits, or --solve plate), a
// range table alone (--trajectory), or a row of immune zone for each gun and
// target (--immune-zone).
enum class Mode { Impacts, Trajectory, ImmuneZone };

// The impacts of an --impacts file (table/impacts.h).
struct ImpactList;

// The most threads a table is shared among: --jobs, and the Python module's
// threads.
inline constexpr unsigned kMaxJobs = 1024;

struct Request {
  std::vector<Sweep> sweeps;  // in the order given: the last varies fastest
  std::array<bool, input::kFlagCount> flags{};
  Format format = Format::Csv;
  bool solve_plate = false;
  std::uint64_t max_rows = 1000000;
  unsigned jobs = 0;  // threads to evaluate rows on; 0 = one per core
  input::Units units = input::Units::Imperial;
  bool keep_going = false;  // a faulty row is written with its fault
  std::vector<std::string> columns;  // --columns: the names, in order
  bool columns_given = false;
  // --impacts: every row of the sweeps is made for each impact in turn.
  std::shared_ptr<const ImpactList> impacts;
  bool help = false;
  bool version = false;
  bool list_columns = false;
  bool format_given = false;
  Mode mode = Mode::Impacts;
  // The gun and its target: the names chosen and the published rows (each
  // list's values as written), as the options give them.
  std::array<int, input::kChoiceCount> choice{};
  std::array<bool, input::kChoiceCount> chosen{};
  std::vector<table::PublishedRow> published;
  PublishedText published_text;
  bool published_metric = false;
  // Some row is given by range (an option or a column of the impacts):
  // the table has the columns of the trajectory and the strike.
  bool by_range = false;
  // The guns of the rows made ready, for every thread of the run (set where
  // a row has a gun).
  std::shared_ptr<table::GunTables> guns;

  bool Has(input::Flag f) const { return flags[static_cast<int>(f)]; }
  const Sweep* Find(input::Input input) const;
  const Sweep* Find(input::RangeInput input) const;
  bool Chosen(input::Choice c) const { return chosen[static_cast<std::size_t>(c)]; }
};

// Reads an --impacts file ("-" for standard input): its whole text, or a
// TableError saying why it cannot be read (a file held in memory).
using FileReader = std::function<std::string(const std::string& path)>;

// Opens an --impacts file ("-" for standard input) to be read in blocks, or
// throws a TableError saying why it cannot be opened.
using FileOpener = std::function<std::shared_ptr<console::InputFile>(const std::string& path)>;

// The values of one option argument: "v", "a,b,c", "start:stop:step", or a
// list whose items are values or ranges. A range holds every start + i * step
// up to and including stop, worked out in exact decimal steps, so 0:1:0.1
// ends on 1. More than max_values values is a fault, found before any value
// is worked out. Throws TableError naming the option.
Values ParseValues(std::string_view option, std::string_view text, std::uint64_t max_values,
                   input::Quantity metric = input::Quantity::None);

// The whole command line (without the program name). Checks the syntax, every
// value against its field, the contradictions between options and the number
// of combinations; the checks that depend on a whole row (a plate against the
// diameter, a hood with a cap, a cap without a cap type) are made by the rows.
// Throws TableError, or the input::Fault of an illegal value or of answers
// that contradict each other. An --impacts file is opened with `open` (none:
// an --impacts option is an error) and its header read; its impacts are
// read by ScanImpacts (table/impacts.h), which counts their rows.
Request ParseArguments(const std::vector<std::string>& args, const FileOpener& open = nullptr);

// Number of rows of the request: the product of the sweep sizes, times the
// impacts (none before ScanImpacts has counted them), or UINT64_MAX when it
// does not fit.
std::uint64_t RowCount(const Request& r);

// The rows of the sweeps alone, for each impact.
std::uint64_t SweepRows(const Request& r);

// The one number a text is, as the dialogue reads it (NumberFromText), with
// blanks around it: no text may follow it. For a list item, a range part
// and an impact's cell.
bool IsNumber(std::string_view text);

// The text without its leading and trailing blanks and tabs.
std::string_view Trimmed(std::string_view text);

// The names within two edits of `name` that are nearest to it (a letter
// added, removed, changed, or two neighbours swapped, each an edit): "--a"
// or "--a or --b" for "did you mean ...?", or an empty text.
std::string Nearest(std::string_view name, const std::vector<std::string_view>& names,
                    std::string_view prefix = "--");

// Whether answers and inputs given together contradict each other, whatever
// the rows (input::CheckAnswers, which throws the input::Fault), and
// --solve plate with --plate (a TableError).
void CheckContradictions(const std::array<bool, input::kFlagCount>& flags,
                         const std::array<bool, input::kInputCount>& given, bool solve_plate);

// What the request's options give of the dialogue's inputs (given), the
// gun and its target.
input::ShotGiven ShotGivenOf(const Request& r, const std::array<bool, input::kInputCount>& given);

// The inputs and answers a mode of the tool does not take, and those it
// needs (a TableError): --trajectory takes the gun's inputs alone and needs
// a muzzle velocity and ranges; --immune-zone takes every input but the
// range, the plate, the obliquity, the velocity and the armour, and needs a
// muzzle velocity, a belt and a deck; an impact takes no belt or deck.
void CheckMode(const Request& r, const input::ShotGiven& given);

// The published rows of the lists of fit-range, fit-elevation, fit-time and
// fit-fall (in PublishedText's order; the figures' lists none or as long as
// the ranges'), with each value as written.
void Publish(const std::array<std::optional<Values>, 4>& lists, std::vector<table::PublishedRow>& rows,
             PublishedText& texts);

// How the rows of a mode use the gun and its target (input::CheckShot).
input::ShotUse UseOf(Mode m);

// A text from the command line as an error message shows it, on one line
// and with no escape sequence for the terminal: control characters, a
// backslash and bytes that are not printable UTF-8 escaped (\n, \t, \r,
// \\, \x1b, ...), and cut after 60 characters with "...".
std::string Shown(std::string_view text);

}  // namespace nbl::table

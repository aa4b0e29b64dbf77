#pragma once
// nbl-table's command line: one long option per input of the dialogue, each
// numeric one taking a value, a list a,b,c or an inclusive range
// start:stop:step; four yes/no options without a value; and the options of
// the tool itself (--format, --solve, --max-rows, --jobs, --help, --version).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/field.h"

namespace nbl::table {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::input;

// Any fault in the call: one line for standard error, exit status 2.
struct TableError {
  std::string message;
};

// The numeric inputs, in dialogue order.
enum class Input {
  Diameter,
  Weight,
  Plate,
  Quality,
  Elongation,
  Obliquity,
  Windscreen,
  WindscreenMult,
  Hood,
  Cap,
  CapType,
  Decap,
  ShatterMult,
  ShatterNormal,
  IntactMult,
  EdgeDrop,
  EdgeMult,
  UserNbl,
  Velocity,
};
inline constexpr int kInputCount = 19;

// The yes/no answers; an option given means Yes.
enum class Flag { SoftCap, NotchedCap, IntactCap, EdgeEffect };
inline constexpr int kFlagCount = 4;

struct NumericOption {
  std::string_view name;  // without the leading "--"
  Input input;
  const Field* field;     // the dialogue's own description of the field
  std::string_view unit;
  std::string_view legal;  // what the field accepts, for --help and errors
};

struct FlagOption {
  std::string_view name;
  Flag flag;
  std::string_view meaning;
};

const std::array<NumericOption, kInputCount>& NumericOptions();
const std::array<FlagOption, kFlagCount>& FlagOptions();
const NumericOption& OptionOf(Input input);
std::string_view NameOf(Flag flag);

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

// The values of one numeric option.
struct Sweep {
  Input input;
  Values values;
};

enum class Format { Csv, Text };

struct Request {
  std::vector<Sweep> sweeps;  // in the order given: the last varies fastest
  std::array<bool, kFlagCount> flags{};
  Format format = Format::Csv;
  bool solve_plate = false;
  std::uint64_t max_rows = 1000000;
  unsigned jobs = 0;  // threads to evaluate rows on; 0 = one per core
  bool help = false;
  bool version = false;

  bool Has(Flag f) const { return flags[static_cast<int>(f)]; }
  const Sweep* Find(Input input) const;
};

// The values of one option argument: "v", "a,b,c", "start:stop:step", or a
// list whose items are values or ranges. A range holds every start + i * step
// up to and including stop, worked out in exact decimal steps, so 0:1:0.1
// ends on 1. More than max_values values is a fault, found before any value
// is worked out. Throws TableError naming the option.
Values ParseValues(std::string_view option, std::string_view text, std::uint64_t max_values);

// The whole command line (without the program name). Checks the syntax, every
// value against its field, the contradictions between options and the number
// of combinations; the checks that depend on a whole row (a plate against the
// diameter, a hood with a cap, a cap without a cap type) are made by the rows.
// Throws TableError.
Request ParseArguments(const std::vector<std::string>& args);

// Number of rows of the request: the product of the sweep sizes, or
// UINT64_MAX when it does not fit.
std::uint64_t RowCount(const Request& r);

// A text from the command line as an error message shows it, on one line
// and with no escape sequence for the terminal: control characters, a
// backslash and bytes that are not printable UTF-8 escaped (\n, \t, \r,
// \\, \x1b, ...), and cut after 60 characters with "...".
std::string Shown(std::string_view text);

}  // namespace nbl::table

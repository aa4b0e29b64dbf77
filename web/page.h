#pragma once
// The web page's side of the library, in plain C++ (web/binding.cpp hands it
// to JavaScript): the form's entries taken as the dialogue takes them, in the
// page's units; the refusal of a row in the page's words (the field's label,
// the value as typed, the user's units); which fields the dialogue asks; the
// row, the report and nbl-table's arguments for the charts' sweeps. The page
// converts no unit itself: it hands the units over with the entries.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/faults.h"
#include "input/inputs.h"

namespace nbl::web {

// What the form holds: the text typed in each numeric field (empty: not
// given, as ENTER alone), the answers ticked, and the units.
struct Entries {
  std::array<std::string, input::kInputCount> text{};
  std::array<bool, input::kFlagCount> yes{};
  input::Units units = input::Units::Imperial;
};

// A row the page refuses: the message, and the fields it names (options).
struct Refusal {
  std::string message;
  std::vector<std::string_view> fields;
};

// A fault in the page's words: "Striking velocity 1100 m/s: legal is ...".
std::string FaultText(const input::Fault& f);

// The entries as nbl-table checks a table of this one row (each value a
// number as the dialogue reads one, then as table::CheckRow finds a fault).
std::optional<Refusal> Check(const Entries& e);

// The fields the dialogue asks for these entries, as options; a value it
// would refuse is taken as ENTER alone.
std::vector<std::string_view> Asked(const Entries& e);

// The cells of the row as nbl-table writes them, by column (its name in nbl's
// units), in both unit systems.
struct RowCells {
  std::map<std::string, std::string> imperial;
  std::map<std::string, std::string> metric;
};

struct Evaluation {
  std::optional<Refusal> refusal;  // nothing else is set when there is one
  RowCells row;
  std::string report;  // nbl's report, from "BEGIN OUTPUTS:"
};
Evaluation Evaluate(const Entries& e);

// nbl-table's arguments for the entries (each option given with its text as
// typed, the answers, --units metric), but `except`.
std::vector<std::string> Arguments(const Entries& e, std::string_view except = {});

// A sweep written in nbl's units (a list of values and ranges of at most 3
// places) in the entries' units, converted exactly: every value of the one is
// used as the same value of the other ("1:3500:4" is "0.3048:1066.8:1.2192"
// m/s).
std::string SweepIn(input::Input input, std::string_view imperial, input::Units units);

// The plates of a chart for the entries' diameter: from the thinnest legal
// plate to the thickest, in thousandths of an inch, at least `points` of them
// where there are that many, in the entries' units; empty where the diameter
// has no legal plate.
std::string PlateSweep(const Entries& e, int points);

// The entries in the other unit system, for a switch of the units: each value
// whose unit changes becomes the value used, as the row's cell in the other
// units shows it (the field's rounding is kept, so a value may move by its
// last place); in a row the page refuses, the value as typed, converted.
Entries InOtherUnits(const Entries& e);

// Every input's start-up value as the form shows it, in the units ("" for
// the cap type, which has none).
std::string StartupText(input::Input input, input::Units units);

}  // namespace nbl::web

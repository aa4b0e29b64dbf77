#pragma once
// The web page's side of the library, in plain C++ (web/binding.cpp hands it
// to JavaScript): the form's entries taken as the dialogue takes them, each
// in the units it was typed in; the refusal of a row in the page's words (the
// field's label, the value as typed, its units); which fields the dialogue
// asks; the row, the report, the headline figures, the charts' sweeps as
// numbers and nbl-table's arguments for their downloads, in the page's units.
// The page converts no unit itself: it hands the units over with the entries.
#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/faults.h"
#include "input/inputs.h"
#include "table/shot.h"

namespace nbl::web {

// What the form holds: the text typed in each numeric field (empty: not
// given, as ENTER alone) and the units it was typed in, the answers ticked,
// and the page's units, in which every result is shown. A value stays the
// value typed, in its own units, until the user types another: a switch of
// the page's units only shows it in the other units.
struct Entries {
  std::array<std::string, input::kInputCount> text{};
  std::array<input::Units, input::kInputCount> typed_in{};
  std::array<bool, input::kFlagCount> yes{};
  input::Units units = input::Units::Imperial;
  // The gun and its target (the page's gun and target sections): each
  // numeric field's text and its units (a published row's fields hold one
  // value each), and each choice's name ("" for its default).
  std::array<std::string, input::kRangeInputCount> gun_text{};
  std::array<input::Units, input::kRangeInputCount> gun_typed_in{};
  std::array<std::string, input::kChoiceCount> choice{};

  // The page's units, and every field typed in them.
  void SetUnits(input::Units u);
  void Set(input::Input i, std::string value) { text[static_cast<std::size_t>(i)] = std::move(value); }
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

// The cells of a row as nbl-table writes them, by column (its name in nbl's
// units), in both unit systems.
struct RowCells {
  std::map<std::string, std::string> imperial;
  std::map<std::string, std::string> metric;
};

struct Evaluation {
  std::optional<Refusal> refusal;  // nothing else is set when there is one
  RowCells row;
  std::string report;  // nbl's report, from "BEGIN OUTPUTS:"
  // The thickest plate perforated at this velocity and obliquity, as
  // nbl-table's --solve plate gives it (its perforated_to cell; empty in
  // both where no plate is), in both unit systems.
  RowCells thickest;
  // Each field typed in the units other than the page's, as the page shows
  // it: the value used, as the row's cell in the page's units shows it.
  std::map<std::string_view, std::string> shown;
};
Evaluation Evaluate(const Entries& e);

// nbl-table's arguments for the entries in the page's units (each option
// given with its text as typed, or, typed in the other units, as a text in
// the page's units that nbl-table reads as the same value; the answers;
// --units metric), but `except`.
std::vector<std::string> Arguments(const Entries& e, std::string_view except = {});

// A value typed in one unit system written in the other so that it is read
// as the same single ("1500" pounds is "680.388555" kg); a text that is no
// number is given back as it is.
std::string SameValueIn(input::Input input, std::string_view text, input::Units from, input::Units to);

// A sweep written in nbl's units (a list of values and ranges of at most 3
// places) in the entries' units, converted exactly: every value of the one is
// used as the same value of the other ("1:3500:4" is "0.3048:1066.8:1.2192"
// m/s).
std::string SweepIn(input::Input input, std::string_view imperial, input::Units units);

// The plates of a chart for the entries: from the thinnest legal plate for
// the diameter to a little past the plate where the True NBL leaves the
// model's range of striking velocities (the thickest plate perforated at
// 3500 ft/sec, with a fifth more), or, with `all`, to the thickest legal
// plate; in thousandths of an inch, at least `points` of them where there
// are that many, in the page's units. Empty where the diameter has no legal
// plate.
std::string PlateSweep(const Entries& e, int points, bool all = false);

// A chart's sweep: the rows of nbl-table for the entries with one input's
// values given (as nbl-table's option takes them, in the page's units), as
// numbers: for each column asked for (by its name in nbl's units), the value
// of each row's cell in the page's units (the double nearest to the decimal
// the cell shows; NaN for an empty cell), and whether each row perforates.
// A row that cannot be entered is the sweep's fault, in the page's words.
struct Sweep {
  std::string values;                    // the swept input's option value
  std::vector<std::vector<double>> columns;
  std::vector<float> swept;              // the swept input's values, nbl's units
  std::vector<unsigned char> perforated;  // nose-first or base-first
  std::string fault;                     // nothing else is set when there is one
};
Sweep SweepOf(const Entries& e, input::Input input, std::string_view values, std::span<const std::string> columns);

// The greatest obliquity at which the entries' plate is perforated at their
// velocity, to the obliquity column's hundredths, as that cell shows it:
// found on an obliquity sweep of the entries (SweepOf), then between its
// last perforated obliquity and the next, where the verdict is taken to
// change once. Empty where no obliquity of the sweep is perforated.
std::string SteepestPerforated(const Entries& e, const Sweep& obliquities);

// The most a velocity chart needs: the model's fastest striking velocity
// (3500 ft/sec) in the units.
double FastestVelocity(input::Units units);

// A field as the page shows it: a plain label, the model's own term beside
// it when that differs, and the dialogue's help screens that explain it
// (their names in texts::AllScreens()).
struct FieldWords {
  std::string_view plain;
  std::vector<std::string_view> help;
};
FieldWords WordsOf(const input::InputName& name);

// An impacts file of nbl-table (its --impacts) for impacts with names: a
// name column, then a column for each input that one of them gives and each
// answer that one of them ticks, every value in the units (as SameValueIn
// writes it), so that nbl-table --impacts with --units for them gives each
// impact's row under its name.
struct NamedEntries {
  std::string name;
  Entries entries;
};
std::string ImpactsFile(std::span<const NamedEntries> impacts, input::Units units);

// Every input's start-up value as the form shows it, in the units ("" for
// the cap type, which has none).
std::string StartupText(input::Input input, input::Units units);

// --- The gun and its target ---------------------------------------------------

// A gun or target input's start-up value as the form shows it ("" for one
// with none).
std::string StartupText(input::RangeInput input, input::Units units);

// The charts against range: for the entries' projectile and coverings (their
// plate, obliquity and velocity left out), the gun's trajectory and its
// strikes at ranges a round step apart from the step up to the gun's maximum
// range (about `points` of them; nbl-table's --range value in the page's
// units): the thickest belt and deck perforated at each (nbl-table's
// --solve plate given by range, on the belt's inclination and the deck's
// slope at the target angle; NaN where none is, or the strike is outside the
// model), the striking velocity and the angle of fall, every number the
// double nearest to nbl-table's cell in the page's units; and with a belt and
// a deck, their immune zone (--immune-zone). A refusal of the gun's or
// target's entries (or of the projectile's) in the page's words; a row of the
// sweep that cannot be entered is the charts' fault.
struct RangeCharts {
  std::optional<Refusal> refusal;  // nothing else is set when there is one
  std::string ranges;
  std::vector<double> range, belt, deck, velocity, fall;
  std::string drag;  // the drag function used (the one chosen for "best")
  std::string fault;
  std::string zone;  // "zone", "none" or "split"; empty without a belt and a deck
  double inner = 0, outer = 0;  // with a zone, in the page's units
  double maximum = 0;           // the maximum range, in the page's units
};
// The guns made ready for the page (their fits and range tables), kept from
// one call to the next so that a gun is made once, and the best drag
// function searched for once, until its inputs change.
RangeCharts RangeOf(const Entries& e, table::GunTables& guns, int points);

// nbl-table's arguments for the charts against range, in the page's units:
// the projectile's and coverings' (but the plate, obliquity and velocity),
// the gun's and (but for a range table) the target's, then the range sweep:
// the thickest plate perforated (--solve plate, with the impacts file of
// ThicknessImpacts: a belt row and a deck row at each range), or the range
// table (--trajectory, the diameter and weight alone).
std::vector<std::string> RangeArguments(const Entries& e, std::string_view ranges, bool trajectory);
// The impacts file of the thickest plate's CSV: a row named belt on the
// belt (its inclination), one named deck on the deck (its slope), in the
// page's units.
std::string ThicknessImpacts(const Entries& e);

}  // namespace nbl::web

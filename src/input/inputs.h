#pragma once
// The table of inputs: every input of a run described once, for every front
// end. For each input: its nbl-table option and its keyword (the Python
// module's keyword and the table's column), its label and section on the web
// page, the dialogue's stage that asks it and when the dialogue asks it, the
// dialogue's own field (prompt, test, rounding), what its unit measures with
// the unit and places in both unit systems, and its legal range as a sentence
// in both. nbl-table's options, --help and messages, the page's form, hints
// and enabled fields, and Python's keywords, checks and docstrings are built
// from here.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "input/field.h"
#include "state/run_state.h"

namespace nbl::input {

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

// A set of numeric inputs, one bit each.
using InputSet = std::uint64_t;
static_assert(kInputCount < 64, "an input set holds a bit for every input");
constexpr InputSet Bit(Input input) { return InputSet{1} << static_cast<int>(input); }
inline constexpr InputSet kAllInputs = (InputSet{1} << kInputCount) - 1;

// The yes/no answers of the AP cap dialogue.
enum class Flag { SoftCap, NotchedCap, IntactCap, EdgeEffect };
inline constexpr int kFlagCount = 4;

// The stages of a pass, in the dialogue's order (see input/entry.h).
enum class Stage { ProjectileAndPlate, WindscreenAndHood, ApCap, IntactAndEdge, Velocities, Done };
inline constexpr int kStageCount = 5;

// nbl's own units (inches, pounds, ft/sec), or millimetres, kilograms and
// metres per second.
enum class Units { Imperial, Metric };

// What a number measures, as far as its unit changes with the units. A
// Velocity converts to the nearest whole ft/sec, as the dialogue takes whole
// velocities only; a Speed (the muzzle velocity, which the dialogue never
// asks) to the nearest single. A Distance is a range (yards or metres), a
// Height a height of the path (feet or metres).
enum class Quantity { None, Length, Weight, Velocity, KeDensity, Speed, Distance, Height };

struct QuantityUnits {
  std::string_view imperial;        // the dialogue's unit: "inches"
  std::string_view imperial_short;  // beside a number: "in"
  std::string_view metric;          // "mm"
  std::string_view suffix;          // of a column name in metric: "_mm"
  int places_as_used = 0;           // an input as used, in metric: every place written
};
// By Quantity, in its order.
inline constexpr QuantityUnits kQuantityUnits[] = {
    {"", "", "", "", 0},
    {"inches", "in", "mm", "_mm", 2},
    {"pounds", "lb", "kg", "_kg", 3},
    {"ft/sec", "ft/sec", "m/s", "_mps", 2},
    {"ft-lbs/in^3", "ft-lbs/in^3", "J/cm^3", "_jcm3", 0},
    {"ft/sec", "ft/sec", "m/s", "_mps", 2},
    {"yards", "yd", "m", "_m", 1},
    {"feet", "ft", "m", "_m", 1},
};
constexpr const QuantityUnits& UnitsOf(Quantity q) { return kQuantityUnits[static_cast<int>(q)]; }

// Whether the dialogue asks for an input, from the state it holds when the
// input's turn comes (the answers already given). The same test on the state
// a whole pass leaves says whether the pass asked for it. None: every pass.
using AskedWhen = bool (*)(const state::RunState& s);

// What the numeric inputs and the yes/no answers have in common.
struct InputName {
  std::string_view option;   // nbl-table's option, without "--", and the page's key: "cap-type"
  std::string_view keyword;  // the Python keyword and the table's column: "cap_type"
  std::string_view label;    // on the web page: "AP cap #"
  std::string_view group;    // the page's section: "AP cap"
  Stage stage;
  AskedWhen asked = nullptr;
  // nbl-table's newer name for the option ("cap-model"), where it has one,
  // and why: `option` is its former name, which nbl-table still takes as the
  // same option.
  std::string_view renamed = {};
  std::string_view renamed_because = {};

  // The option as nbl-table names it.
  std::string_view TableOption() const { return renamed.empty() ? option : renamed; }
};

struct NumberInput : InputName {
  Input input;
  const Field* field;  // the dialogue's own description
  Quantity quantity;   // None: the same unit in both unit systems
  std::string_view unit;          // in nbl's units; metric: UnitsOf(quantity)
  std::string_view legal;         // the legal values, in nbl's units
  std::string_view metric_legal;  // the same in metric units; empty: the same text
  // What a row of nbl-table (and so of the Python module and the page)
  // enters where it gives no value: ENTER alone, which keeps the start-up
  // value as the dialogue's first run does, or else this entry, which
  // `not_given` says in words. The shatter plate at normal: 0, the default of
  // the row's cap and hardness, where the dialogue's first run keeps 0.66.
  std::optional<float> not_given_entry = {};
  std::string_view not_given = {};

  bool Metric(Units u) const { return u == Units::Metric && quantity != Quantity::None; }
  std::string_view Unit(Units u) const { return Metric(u) ? UnitsOf(quantity).metric : unit; }
  std::string_view Legal(Units u) const { return Metric(u) && !metric_legal.empty() ? metric_legal : legal; }
};

struct FlagInput : InputName {
  Flag flag;
  std::string_view meaning;  // what a Yes says
};

const std::array<NumberInput, kInputCount>& NumberInputs();
const std::array<FlagInput, kFlagCount>& FlagInputs();
// The inputs' rows, for InfoOf (inline: the entry of a row asks them whether
// an input is asked).
extern const std::array<NumberInput, kInputCount>& kNumberInputTable;
extern const std::array<FlagInput, kFlagCount>& kFlagInputTable;
inline const NumberInput& InfoOf(Input input) { return kNumberInputTable[static_cast<std::size_t>(input)]; }
inline const FlagInput& InfoOf(Flag flag) { return kFlagInputTable[static_cast<std::size_t>(flag)]; }

// Every input in the order the dialogue asks them: a numeric input by its
// index in NumberInputs(), or an answer by its index in FlagInputs().
struct InputRef {
  bool flag = false;
  int index = 0;
  const InputName& Name() const;
};
inline constexpr int kAllInputCount = kInputCount + kFlagCount;
const std::array<InputRef, kAllInputCount>& DialogueOrder();

// Whether the dialogue asks for the input in the state it holds when its turn
// comes (or, on the state a whole pass leaves, whether the pass asked it).
inline bool Asked(Input input, const state::RunState& s) {
  const AskedWhen when = InfoOf(input).asked;
  return when == nullptr || when(s);
}
inline bool Asked(Flag flag, const state::RunState& s) {
  const AskedWhen when = InfoOf(flag).asked;
  return when == nullptr || when(s);
}

// The input whose field this is (a field of NumberInputs()).
Input InputOf(const Field& f);

// --- The gun and its target ----------------------------------------------------
//
// The inputs of a shot at a range, which the dialogue never asks: the gun
// (its muzzle velocity, drag function, atmosphere and form factor, or the
// published rows its form factor is fitted to), the range, and the armour the
// shell strikes (a belt or a deck, how it is inclined, the target angle),
// with the belt's and the deck's thickness for an immune zone. The front ends
// take them beside the dialogue's (nbl-table's options and --impacts columns,
// the page's gun and target sections, the Python module's keywords); a row
// given by range takes its striking velocity and obliquity from them
// (table/shot.h). Their stage is Stage::Done: no pass asks them.

enum class RangeInput {
  MuzzleVelocity,
  FormFactor,
  Range,
  TargetAngle,
  BeltInclination,
  DeckSlope,
  Belt,
  Deck,
  // A published row of the range table: a range and its elevation, time of
  // flight or angle of fall. Each is a list, the n-th value of each figure's
  // list going with the n-th range.
  FitRange,
  FitElevation,
  FitTime,
  FitFall,
};
inline constexpr int kRangeInputCount = 12;

struct RangeNumberInput : InputName {
  RangeInput input;
  Quantity quantity;              // None: the same unit in both unit systems
  std::string_view unit;          // in nbl's units
  std::string_view legal;         // the legal values, in nbl's units
  std::string_view metric_legal;  // the same in metric units; empty: the same text
  std::string_view meaning;       // what it is, for --help and the docstrings
  std::optional<float> startup;   // the value of a row that does not give it, if any
  bool list = false;              // a list paired with the fit ranges, not a sweep

  bool Metric(Units u) const { return u == Units::Metric && quantity != Quantity::None; }
  std::string_view Unit(Units u) const { return Metric(u) ? UnitsOf(quantity).metric : unit; }
  std::string_view Legal(Units u) const { return Metric(u) && !metric_legal.empty() ? metric_legal : legal; }
};

// The inputs that take a name from a short list.
enum class Choice { Drag, Atmosphere, Armour };
inline constexpr int kChoiceCount = 3;

struct ChoiceInput : InputName {
  Choice choice;
  // The names, matched without regard to case, and the one a row that does
  // not give the input takes.
  std::span<const std::string_view> names;
  std::string_view default_name;
  std::string_view meaning;
  // "KD1, KD2, ... or best", for a message.
  std::string Legal() const;
};

// What the armour of a row given by range is.
enum class Armour { Belt, Deck };

const std::array<RangeNumberInput, kRangeInputCount>& RangeNumberInputs();
const std::array<ChoiceInput, kChoiceCount>& ChoiceInputs();
const RangeNumberInput& InfoOf(RangeInput input);
const ChoiceInput& InfoOf(Choice choice);

// The index of a name among a choice's names (without regard to case), or
// none.
std::optional<int> ChoiceIndex(Choice choice, std::string_view name);

// The name "best" of the drag choice: the function that fits the published
// rows best.
inline constexpr std::string_view kBestDrag = "best";

}  // namespace nbl::input

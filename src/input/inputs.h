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

// What a number measures, as far as its unit changes with the units.
enum class Quantity { None, Length, Weight, Velocity, KeDensity };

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
// The numeric inputs' rows, for InfoOf (inline: every entry of a row looks
// its field up here).
extern const std::array<NumberInput, kInputCount>& kNumberInputTable;
inline const NumberInput& InfoOf(Input input) { return kNumberInputTable[static_cast<std::size_t>(input)]; }
const FlagInput& InfoOf(Flag flag);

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
bool Asked(Input input, const state::RunState& s);
bool Asked(Flag flag, const state::RunState& s);

// The input whose field this is (a field of NumberInputs()).
Input InputOf(const Field& f);

}  // namespace nbl::input

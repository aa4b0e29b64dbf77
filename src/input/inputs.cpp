// The table of inputs, one row each, in the dialogue's order.
#include "input/inputs.h"

#include <stdexcept>

#include "input/fields.h"

namespace nbl::input {

using state::RunState;

namespace {

// When the dialogue asks: the state it holds at the input's turn.
bool WithWindscreen(const RunState& s) { return s.WSPCT != 0.0f; }
// The negated test counts a weight of 0 or below as no hood. It is also the base of the cap tests
// that follow, so changing it changes when the cap questions are asked.
bool WithoutHood(const RunState& s) { return !(s.HOODPCT > 0.0f); }
// A hood rules the cap out whatever CAPPCT holds, so the cap's inputs stay unasked under a hood
// even if the state still carries a cap weight. The tests below build on this one and inherit both
// conditions.
bool WithCap(const RunState& s) { return s.CAPPCT != 0.0f && WithoutHood(s); }
// SOFTCAP is read as a yes/no value where exactly 1 means Yes. The soft cap question stands before
// the questions that use this test in kDialogueOrder, so the answer is in the state by their turn.
bool WithHardCap(const RunState& s) { return WithCap(s) && s.SOFTCAP != 1.0f; }
// INTACTCAP alone is not enough: a 1 still in the state counts for nothing once the row has no cap
// or has a hood.
bool WithIntactEffect(const RunState& s) { return WithCap(s) && s.INTACTCAP == 1.0f; }
// Three conditions chain here: a cap without a hood, that cap not soft, and the edge effect
// allowed. With SOFTCAP at 1 the edge inputs are not asked, even where EDGEALLOW is 1.
bool WithEdgeEffect(const RunState& s) { return WithHardCap(s) && s.EDGEALLOW == 1.0f; }

using Q = Quantity;
using S = Stage;

// The section names are shared constants so that rows of one section carry the same text. kCap is
// used by both the numeric and the yes/no table, which puts both kinds in one section.
constexpr std::string_view kProjectile = "Projectile and plate";
constexpr std::string_view kCap = "AP cap";

// Each input's field is FieldOf(input) (input/fields.h).
constexpr NumberInput Number(InputName name, Input input, Quantity q, std::string_view unit, std::string_view legal,
                             std::string_view metric_legal = {}) {
  // The values fill NumberInput by position: the InputName base first, then the members as the
  // header declares them. Reordering those members means reordering this line. The field is held
  // by address, not copied, because InputOf finds an input by comparing addresses. The two
  // not_given members keep their empty defaults here.
  NumberInput n{name, input, &FieldOf(input), q, unit, legal, metric_legal};
  return n;
}

// An input a row of nbl-table enters as `entry` where it gives none.
constexpr NumberInput NotGiven(NumberInput n, float entry, std::string_view said) {
  // The row was taken by value, so this changes the copy that goes into the table. With an entry
  // set, GivenAnswers::Number applies it like a given value and reports Entry::Typed, where an
  // input without one would report Entry::Kept.
  n.not_given_entry = entry;
  n.not_given = said;
  return n;
}

// InfoOf indexes this table by the enumerator's value, so row n must describe the input numbered
// n: Input::CapType is 10 and its row is the eleventh. The compiler rejects a row too many, but a
// row too few leaves an empty last row with a null field, so a new input needs its enumerator,
// kInputCount and its row changed together.
constexpr std::array<NumberInput, kInputCount> kNumbers{{
    Number({"diameter", "diameter", "Projectile diameter", kProjectile, S::ProjectileAndPlate}, Input::Diameter,
           Q::Length, "inches", "above 0 once rounded to 3 places",
           "above 0 once converted to inches and rounded to 3 places"),
    Number({"weight", "weight", "Projectile total weight", kProjectile, S::ProjectileAndPlate}, Input::Weight,
           Q::Weight, "pounds", "above 0 once rounded to 3 places (5 places below 1 pound)",
           "above 0 once converted to pounds and rounded to 3 places (5 places below 1 pound)"),
    Number({"plate", "plate", "Plate thickness", kProjectile, S::ProjectileAndPlate}, Input::Plate,
           Q::Length, "inches",
           ".001 to 6 calibers as T/D rounded to 3 places (the plate is rounded to 3 places; 6 calibers is taken "
           "as D x 5.99999)",
           ".001 to 6 calibers as T/D rounded to 3 places (the plate is converted to inches and rounded to 3 "
           "places; 6 calibers is taken as D x 5.99999)"),
    Number({"quality", "quality", "Plate quality factor", kProjectile, S::ProjectileAndPlate}, Input::Quality,
           Q::None, "T(STS)/T(plate)", "above 0 once rounded to 3 places"),
    Number({"elongation", "elongation", "Percent elongation of the armour", kProjectile, S::ProjectileAndPlate},
           Input::Elongation, Q::None, "percent", "10 or more, 3 places (above 25 is taken as 25)"),
    Number({"obliquity", "obliquity", "Obliquity angle", kProjectile, S::ProjectileAndPlate}, Input::Obliquity,
           Q::None, "degrees", "0 to 80, 3 places (80 is taken as 79.9999)"),
    Number({"windscreen", "windscreen", "Windscreen weight", "Windscreen", S::WindscreenAndHood}, Input::Windscreen,
           Q::None, "percent of the weight", "0 to 25 once rounded to 3 places (0 = no windscreen)"),
    Number({"windscreen-mult", "windscreen_mult", "Windscreen effect multiplier", "Windscreen",
            S::WindscreenAndHood, WithWindscreen},
           Input::WindscreenMult, Q::None, "multiplier", "above 0, 3 places"),
    Number({"hood", "hood", "Hood weight", "Hood", S::WindscreenAndHood}, Input::Hood, Q::None,
           "percent of the weight", "0 to 50, 3 places (0 = no hood)"),
    Number({"cap", "cap", "AP cap weight", kCap, S::ApCap, WithoutHood}, Input::Cap, Q::None,
           "percent of the weight", "0 to 50, 3 places (0 = no AP cap)"),
    Number({"cap-type", "cap_type", "AP cap #", kCap, S::ApCap, WithCap, "cap-model",
            "the modelled cap it behaves like, not how firmly the cap is held (a Type 1 or Type 2 cap in nbl's "
            "help)"},
           Input::CapType, Q::None, "1 = 6-in Mk 35-5, 2 = Army 76mm M62", "1 or 2"),
    Number({"decap", "decap", "Decapping plate thickness", kCap, S::ApCap, WithCap}, Input::Decap,
           Q::None, "calibers", "0.0301 to 0.25, 4 places"),
    Number({"shatter-mult", "shatter_mult", "Shattered cap effect multiplier", kCap, S::ApCap, WithCap},
           Input::ShatterMult, Q::None, "multiplier", "above 0, 3 places"),
    NotGiven(Number({"shatter-normal", "shatter_normal", "Cap shatter plate at normal", kCap, S::ApCap, WithCap},
                    Input::ShatterNormal, Q::None, "calibers",
                    "at most 1, 3 places (0 or below = the cap's default: .66 cap 1, .528 cap 2, .33 soft/tough)"),
             0.0f, "the default of the row's cap and hardness, as 0 gives (where nbl's first run keeps 0.66)"),
    Number({"intact-mult", "intact_mult", "Intact cap effect multiplier", kCap, S::IntactAndEdge, WithIntactEffect},
           Input::IntactMult, Q::None, "multiplier", "above 0, 3 places"),
    Number({"edge-drop", "edge_drop", "Edge effect % NBL drop", kCap, S::IntactAndEdge, WithEdgeEffect},
           Input::EdgeDrop, Q::None, "percent NBL change", "below 0, 3 places"),
    Number({"edge-mult", "edge_mult", "Edge effect thickness multiplier", kCap, S::IntactAndEdge, WithEdgeEffect},
           Input::EdgeMult, Q::None, "multiplier", "0.1 to 2, 3 places"),
    // A velocity in metres per second becomes the nearest whole ft/sec: 0.1524
    // m/s is half of one, and 1066.9524 m/s rounds to 3500.
    Number({"user-nbl", "user_nbl", "Non-M79 bare-nosed NBL", "User NBL", S::Velocities}, Input::UserNbl,
           Q::Velocity, "ft/sec", "whole, at most 3500 (0 or below = the M79 computation)",
           "at most 1066.9524 m/s, taken as the nearest whole ft/sec (below 0.1524 m/s = the M79 computation)"),
    Number({"velocity", "velocity", "Striking velocity", "Striking velocity", S::Velocities}, Input::Velocity,
           Q::Velocity, "ft/sec", "whole, 1 to 3500",
           "0.1524 to 1066.9524 m/s, taken as the nearest whole ft/sec"),
}};

// As in Number, the values go in by position, base first. The condition for asking travels inside
// the name, so an answer uses the same tests as a numeric input.
constexpr FlagInput Answer(InputName name, Flag flag, std::string_view meaning) {
  FlagInput f{name, flag, meaning};
  return f;
}

// The rows follow the order of Flag, which InfoOf uses as the index. Their place among the numeric
// inputs is given by kDialogueOrder, not by this table.
constexpr std::array<FlagInput, kFlagCount> kFlags{{
    Answer({"soft-cap", "soft_cap", "Soft/tough cap", kCap, S::ApCap, WithCap}, Flag::SoftCap,
           "the AP cap is soft/tough (under 350 Brinell everywhere)"),
    Answer({"notched-cap", "notched_cap", "Notched or very hard cap", kCap, S::ApCap, WithHardCap}, Flag::NotchedCap,
           "the hard cap's edge is deeply notched or its face is 600 Brinell or more"),
    Answer({"intact-cap", "intact_cap", "Intact cap effect", kCap, S::IntactAndEdge, WithCap}, Flag::IntactCap,
           "allow the intact (tilted) cap effect"),
    Answer({"edge-effect", "edge_effect", "Cap edge effect", kCap, S::IntactAndEdge, WithHardCap}, Flag::EdgeEffect,
           "allow the cap edge effect (hard caps)"),
}};

// N and F turn an enumerator into a table choice and an index. N(Input::CapType) is {false, 10},
// the eleventh numeric row, while F(Flag::SoftCap) is {true, 0}, the first answer.
constexpr InputRef N(Input i) { return {false, static_cast<int>(i)}; }
constexpr InputRef F(Flag f) { return {true, static_cast<int>(f)}; }

// An input must come after those its condition reads: the cap weight before the cap's questions,
// SoftCap before NotchedCap, IntactCap before IntactMult, and EdgeEffect before EdgeDrop and
// EdgeMult. The 19 numeric inputs and 4 answers make 23 entries; one left out would compile and
// leave a final {false, 0}, which is the diameter again.
constexpr std::array<InputRef, kAllInputCount> kDialogueOrder{{
    N(Input::Diameter),    N(Input::Weight),     N(Input::Plate),         N(Input::Quality),
    N(Input::Elongation),  N(Input::Obliquity),  N(Input::Windscreen),    N(Input::WindscreenMult),
    N(Input::Hood),        N(Input::Cap),        N(Input::CapType),       F(Flag::SoftCap),
    F(Flag::NotchedCap),   N(Input::Decap),      N(Input::ShatterMult),   N(Input::ShatterNormal),
    F(Flag::IntactCap),    N(Input::IntactMult), F(Flag::EdgeEffect),     N(Input::EdgeDrop),
    N(Input::EdgeMult),    N(Input::UserNbl),    N(Input::Velocity),
}};

// --- The gun and its target -------------------------------------------------------

constexpr std::string_view kGun = "Gun";
constexpr std::string_view kTarget = "Target";
// Done has the value 5, equal to kStageCount, so it lies just past the stages that are counted.
constexpr S kNotAsked = S::Done;

// An empty metric_legal makes Legal return the same sentence in both unit systems. Without a
// startup value a row has nothing to fall back on, and the list flag is set for the four fit
// inputs.
constexpr RangeNumberInput Range(InputName name, RangeInput input, Quantity q, std::string_view unit,
                                 std::string_view legal, std::string_view metric_legal, std::string_view meaning,
                                 std::optional<float> startup = std::nullopt, bool list = false) {
  RangeNumberInput r{name, input, q, unit, legal, metric_legal, meaning, startup, list};
  return r;
}

// A belt or a deck is a plate of the model, and legal as the plate is.
constexpr std::string_view kArmourLegal =
    ".001 to 6 calibers as T/D rounded to 3 places (the thickness is rounded to 3 places; 6 calibers is taken as "
    "D x 5.99999)";
// The limits are ratios of thickness to diameter, so they are the same in both unit systems; what
// differs is the conversion to inches ahead of the rounding.
constexpr std::string_view kArmourMetricLegal =
    ".001 to 6 calibers as T/D rounded to 3 places (the thickness is converted to inches and rounded to 3 places; "
    "6 calibers is taken as D x 5.99999)";
// Both ends are excluded, unlike the inclination and slope above, whose sentences take in -90 and
// 90.
constexpr std::string_view kAngleBelowRight = "above 0 and below 90";

// The rows stand in the order of RangeInput, because InfoOf indexes by it. Their `asked` is left
// null, which for a dialogue input would mean every pass, so here it is the stage that tells them
// apart.
constexpr std::array<RangeNumberInput, kRangeInputCount> kRangeNumbers{{
    Range({"muzzle-velocity", "muzzle_velocity", "Muzzle velocity", kGun, kNotAsked}, RangeInput::MuzzleVelocity,
          Q::Speed, "ft/sec", "above 0 and no faster than the drag function covers at the muzzle", {},
          "the shell's velocity as it leaves the gun"),
    Range({"form-factor", "form_factor", "Form factor", kGun, kNotAsked}, RangeInput::FormFactor, Q::None, "i",
          "above 0", {},
          "the shell's drag over the drag function's (when no published row is given)", 1.0f),
    Range({"range", "range", "Range", kTarget, kNotAsked}, RangeInput::Range, Q::Distance, "yards",
          "above 0, up to the gun's maximum range", {},
          "the range of the impact: its striking velocity and angle of fall come from the gun's trajectory"),
    Range({"target-angle", "target_angle", "Target angle", kTarget, kNotAsked}, RangeInput::TargetAngle, Q::None,
          "degrees", "0 to 180", {},
          "the gun's bearing from the target's bow: 90 beam on, 0 bow on, 180 stern on", 90.0f),
    Range({"belt-inclination", "belt_inclination", "Belt inclination", kTarget, kNotAsked},
          RangeInput::BeltInclination, Q::None, "degrees", "-90 to 90", {},
          "the belt's lean from the upright, above 0 with its top leaning outboard (towards the shell)", 0.0f),
    Range({"deck-slope", "deck_slope", "Deck slope", kTarget, kNotAsked}, RangeInput::DeckSlope, Q::None, "degrees",
          "-90 to 90", {}, "the deck's slope from the flat, above 0 running down outboard (facing the shell)", 0.0f),
    Range({"belt", "belt", "Belt thickness", kTarget, kNotAsked}, RangeInput::Belt, Q::Length, "inches", kArmourLegal,
          kArmourMetricLegal, "the belt's thickness, for the immune zone"),
    Range({"deck", "deck", "Deck thickness", kTarget, kNotAsked}, RangeInput::Deck, Q::Length, "inches", kArmourLegal,
          kArmourMetricLegal, "the deck's thickness, for the immune zone"),
    Range({"fit-range", "fit_range", "Published range", kGun, kNotAsked}, RangeInput::FitRange, Q::Distance, "yards",
          "above 0", {}, "the range of each published row the form factor is fitted to", std::nullopt, true),
    Range({"fit-elevation", "fit_elevation", "Published elevation", kGun, kNotAsked}, RangeInput::FitElevation,
          Q::None, "degrees", kAngleBelowRight, {}, "the elevation of each published row", std::nullopt, true),
    Range({"fit-time", "fit_time", "Published time of flight", kGun, kNotAsked}, RangeInput::FitTime, Q::None,
          "seconds", "above 0", {}, "the time of flight of each published row", std::nullopt, true),
    Range({"fit-fall", "fit_fall", "Published angle of fall", kGun, kNotAsked}, RangeInput::FitFall, Q::None,
          "degrees", kAngleBelowRight, {}, "the angle of fall of each published row", std::nullopt, true),
}};

// A name's position is the number ChoiceIndex returns: KD8 is 4 and best is 7. Inserting a name in
// the middle shifts the numbers after it.
constexpr std::string_view kDragNames[] = {"KD1", "KD2", "KD6", "KD7", "KD8", "1938", "1940", kBestDrag};
constexpr std::string_view kAtmosphereNames[] = {"US", "British", "ICAO"};
// The order matches the enum Armour, belt 0 and deck 1, so an index from ChoiceIndex agrees with
// the enumerator.
constexpr std::string_view kArmourNames[] = {"belt", "deck"};

constexpr ChoiceInput Choose(InputName name, Choice choice, std::span<const std::string_view> names,
                             std::string_view default_name, std::string_view meaning) {
  // The span refers to the caller's array without copying it, so the names must have static
  // storage, as the three lists above do.
  ChoiceInput c{name, choice, names, default_name, meaning};
  return c;
}

// The rows follow Choice. Each default is spelled as in its own list, so ChoiceIndex finds it: KD8
// gives 4, US gives 0 and belt gives 0.
constexpr std::array<ChoiceInput, kChoiceCount> kChoices{{
    Choose({"drag", "drag", "Drag function", kGun, kNotAsked}, Choice::Drag, kDragNames, "KD8",
           "the drag function; best: the one that fits the published rows best"),
    Choose({"atmosphere", "atmosphere", "Atmosphere", kGun, kNotAsked}, Choice::Atmosphere, kAtmosphereNames, "US",
           "the air the shell flies through: the US standard of the period, the British, ICAO"),
    Choose({"armour", "armour", "Armour struck", kTarget, kNotAsked}, Choice::Armour, kArmourNames, "belt",
           "what a row given by range strikes"),
}};

// Compares without regard to case for the letters a to z alone, independent of the locale. Digits
// and other bytes must be identical.
bool SameLetters(std::string_view a, std::string_view b) {
  // Equal lengths keep b[k] in range below, and stop a beginning such as "KD" from matching "KD1".
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const auto x = static_cast<unsigned char>(a[k]);
    const auto y = static_cast<unsigned char>(b[k]);
    // Lower case is folded to upper by subtracting 32: 'k' is 107 and becomes 75, which is 'K'.
    if ((x >= 'a' && x <= 'z' ? x - 32 : x) != (y >= 'a' && y <= 'z' ? y - 32 : y)) return false;
  }
  return true;
}

}  // namespace

// The inline InfoOf in the header reads the tables through these references, while the tables
// themselves stay local to this file.
const std::array<NumberInput, kInputCount>& kNumberInputTable = kNumbers;
const std::array<FlagInput, kFlagCount>& kFlagInputTable = kFlags;
const std::array<RangeNumberInput, kRangeInputCount>& RangeNumberInputs() { return kRangeNumbers; }
const std::array<ChoiceInput, kChoiceCount>& ChoiceInputs() { return kChoices; }
// The index is not checked, so the argument must be a real enumerator, below kRangeInputCount.
const RangeNumberInput& InfoOf(RangeInput input) { return kRangeNumbers[static_cast<std::size_t>(input)]; }
const ChoiceInput& InfoOf(Choice choice) { return kChoices[static_cast<std::size_t>(choice)]; }

// Searches the list in order and returns the first match: "british" among the atmospheres gives 1.
// An empty name matches nothing, since no list holds one.
std::optional<int> ChoiceIndex(Choice choice, std::string_view name) {
  const std::span<const std::string_view> names = InfoOf(choice).names;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (SameLetters(name, names[k])) return static_cast<int>(k);
  }
  return std::nullopt;
}

std::string ChoiceInput::Legal() const {
  std::string text;
  for (std::size_t k = 0; k < names.size(); ++k) {
    // The separator goes ahead of each name but the first, with " or " before the last: "US,
    // British or ICAO", or "belt or deck" for two names.
    if (k > 0) text += k + 1 == names.size() ? " or " : ", ";
    text += names[k];
  }
  return text;
}

const std::array<NumberInput, kInputCount>& NumberInputs() { return kNumbers; }
const std::array<FlagInput, kFlagCount>& FlagInputs() { return kFlags; }

// Returns the InputName part of a table row by reference. The tables last as long as the program,
// so the reference may be kept.
const InputName& InputRef::Name() const {
  // The flag must be tested first, because the same index means different rows: 0 is the soft cap
  // question here and the diameter in the other table.
  if (flag) return kFlags[static_cast<std::size_t>(index)];
  return kNumbers[static_cast<std::size_t>(index)];
}

const std::array<InputRef, kAllInputCount>& DialogueOrder() { return kDialogueOrder; }

// A field is recognised by its address, so the caller must pass the field object itself; a copy
// with equal contents is not found.
Input InputOf(const Field& f) {
  // The velocity first: rows that differ in it alone enter it alone.
  if (&f == &kVelocity) return Input::Velocity;
  // A scan from the top, so if two inputs shared a field the earlier one would be returned.
  for (const NumberInput& n : kNumbers)
    if (n.field == &f) return n.input;
  // This is a logic_error and not an input Fault, because it reports a field absent from the
  // table, not a value that was refused.
  throw std::logic_error("a field without an input");
}

}  // namespace nbl::input

#pragma once
// The numeric fields of the dialogue: prompt, test, order of test and
// rounding, places, reset value, echo and replacements of every numeric
// input. The dialogue runs them with RunField; a front end without a
// console applies them to one value with ApplyEntry (input/field.h).
// Defined here, constant, so that an entry of a known field (every entry of
// a stage built for given answers) is compiled with its own test, rounding
// and replacements, without a call through the field's pointers.
#include "console/console.h"
#include "input/derivations.h"
#include "input/field.h"
#include "input/inputs.h"
#include "model/tables.h"
#include "state/rounding.h"
#include "state/run_state.h"
#include "state/startup.h"

namespace nbl::input {

namespace field_rules {

inline bool AboveZero(state::RunState&, float v) { return v > 0.0f; }

inline constexpr Echo kUserNblEcho{"USING NON-M79 NBL =", "FT/SEC + CAP/HOOD/WINDSCREEN.", "",
                                   "ZERO: NBL = M79 CALCULATIONS + CAP/HOOD/WINDSCREEN."};

}  // namespace field_rules

// --- Projectile and plate ----------------------------------------------------

inline constexpr Field kDiameter{
    .prompt = "Projectile Diameter (Inches): ",
    .value = &state::RunState::D,
    .tested = Tested::Rounded,
    .legal = field_rules::AboveZero,
    .reset = state::kStartDiameter,
    .echo = {"Projectile Diameter Used is", "inch", "inches"},
};

// Weights below 1 pound keep 5 places.
inline constexpr Field kWeight{
    .prompt = "Projectile Total Weight (Pounds): ",
    .value = &state::RunState::WT,
    .places_below_one = 5,
    .tested = Tested::Rounded,
    .legal = field_rules::AboveZero,
    .reset = state::kStartWeight,
    .echo = {"Projectile Weight Used is", "pound", "pounds"},
};

// The thickness is tested in calibers: TD from .001 to 6. TD is worked out
// again before every prompt so that a kept T always has its own TD.
inline constexpr Field kThickness{
    .prompt = "Plate Thickness (Inches): ",
    .value = &state::RunState::T,
    .tested = Tested::Rounded,
    .legal =
        [](state::RunState& s, float t) {
          s.TD = state::RoundPlaces(t / s.D, 3);
          return s.TD >= model::kThinnestPlate && s.TD <= model::kThickestPlate;
        },
    .reset = state::kStartPlate,
    .echo = {"Plate Thickness Used is", "inch", "inches"},
    .before_prompt = PlateCalibers,
};

inline constexpr Field kQuality{
    .prompt = "Plate Quality Factor (Dimensionless): ",
    .value = &state::RunState::PQF,
    .tested = Tested::Rounded,
    .legal = field_rules::AboveZero,
    .reset = state::kStartQuality,
    .echo = {"Plate Quality Factor Used is"},
};

// At least 10 as entered; above 25 once rounded is taken as 25.
inline constexpr Field kElongation{
    .prompt = "Percent Elongation of Armor Metal Used (Range Allowed 10-25): ",
    .value = &state::RunState::PE,
    .legal = [](state::RunState&, float v) { return v >= 10.0f; },
    .reset = state::kStartElongation,
    .echo = {"Percent Elongation Used is", "percent"},
    .accepted =
        [](state::RunState& s, console::Console* c, float) {
          if (s.PE > model::kFullElongation) {
            s.PE = model::kFullElongation;
            if (c) c->PrintLine("Percent Elongation Used is 25 percent");
          }
        },
};

inline constexpr Field kObliquity{
    .prompt = "Obliquity Angle ('OB' = 0 = Right Angles) (Degrees) (80 Deg Maximum): ",
    .value = &state::RunState::OB,
    .legal = [](state::RunState&, float v) { return v >= 0.0f && v <= model::kSteepestObliquity; },
    .reset = 0.0f,
    .echo = {"Obliquity Angle Used is", "degree", "degrees"},
};

// --- Windscreen and hood -------------------------------------------------------

// Tested after rounding, so -0.0004 is a legal "no windscreen".
inline constexpr Field kWindscreen{
    .prompt = "Percent Windscreen Weight (0-25): ",
    .value = &state::RunState::WSPCT,
    .tested = Tested::Rounded,
    .legal = [](state::RunState&, float v) { return v >= 0.0f && v <= 25.0f; },
    .reset = 0.0f,
    .echo = {"Windscreen Percent Used is", "percent", "", "No windscreen."},
    .accepted =
        [](state::RunState& s, console::Console* c, float) {
          if (s.WSPCT == 0.0f) if (c) c->PrintLine("No windscreen.");
        },
};

inline constexpr Field kWindscreenMultiplier{
    .prompt = "Windscreen Effects Multiplier (to fit tests) (Default=1): ",
    .value = &state::RunState::WSMULT,
    .legal = field_rules::AboveZero,
    .reset = 1.0f,
    .echo = {"Windscreen Effects Multiplier Used is"},
};

// Tested before rounding, so 50.0004 is rejected and 0.0004 means no hood.
inline constexpr Field kHood{
    .prompt = "Percent Hood Weight (0-50): ",
    .value = &state::RunState::HOODPCT,
    .legal = [](state::RunState&, float v) { return v >= 0.0f && v <= 50.0f; },
    .reset = 0.0f,
    .echo = {"Hood Percent Used is", "percent", "", "No Hood."},
    .accepted =
        [](state::RunState& s, console::Console* c, float) {
          if (s.HOODPCT == 0.0f) if (c) c->PrintLine("No Hood.");
        },
};

// --- AP cap --------------------------------------------------------------------

// Tested before rounding: 50.0004 is rejected, 0.0004 means no cap.
inline constexpr Field kCapWeight{
    .prompt = "Percent AP Cap Weight (0-50): ",
    .value = &state::RunState::CAPPCT,
    .legal = [](state::RunState&, float v) { return v >= 0.0f && v <= 50.0f; },
    .reset = 0.0f,
    .echo = {"AP Cap Percent Used is", "percent", "", "No AP Cap."},
    .accepted =
        [](state::RunState& s, console::Console* c, float) {
          if (s.CAPPCT == 0.0f) if (c) c->PrintLine("No AP Cap.");
        },
};

// A whole 1 or 2. With no cap chosen yet, ENTER alone asks again.
inline constexpr Field kCapNumber{
    .prompt = "Select AP Cap # --> 1 (6-in Mk 35-5) or 2 (Army 76mm M62): ",
    .value = &state::RunState::CAPNO,
    .places = kWhole,
    .legal = [](state::RunState&, float v) { return v >= 1.0f && v <= 2.0f; },
    .reset = 0.0f,
    .echo = {"AP Cap # Used is"},
    .no_value_yet = [](const state::RunState& s) { return s.CAPNO == 0.0f; },
};

// Four places; an illegal entry restores the default 0.0805, not 0.
inline constexpr Field kDecapping{
    .prompt = "Decapping Plate Thickness in Calibers (0.0301-0.25; Default=0.0805): ",
    .value = &state::RunState::DECAPT,
    .places = 4,
    .legal = [](state::RunState&, float v) { return v >= 0.0301f && v <= 0.25f; },
    .reset = state::kDecapDefault,
    .echo = {"Decapping Plate Thickness Used is", "Caliber"},
};

inline constexpr Field kShatterMultiplier{
    .prompt = "Shattered AP Cap Effects Multiplier (to fit tests) (Default=1): ",
    .value = &state::RunState::SHATMULT,
    .legal = field_rules::AboveZero,
    .reset = 1.0f,
    .echo = {"Shattered AP Cap Multiplier Used is"},
};

// At most 1; 0 or less installs the default of the chosen cap and hardness.
inline constexpr Field kShatterNormal{
    .prompt = "AP Cap Shatter Plate Thickness in Calibers @ Normal (Maximum=1): ",
    .value = &state::RunState::SHATNORM,
    .legal = [](state::RunState&, float v) { return v <= 1.0f; },
    .reset = state::kShatterNormalCap1,
    .accepted =
        [](state::RunState& s, console::Console*, float entered) {
          if (entered <= 0.0f) s.SHATNORM = DefaultShatterThickness(s);
        },
};

// --- Intact cap and cap edge effect ----------------------------------------------

inline constexpr Field kIntactMultiplier{
    .prompt = "Intact AP Cap Effects Multiplier (to fit tests) (Default=1): ",
    .value = &state::RunState::INTMULT,
    .legal = field_rules::AboveZero,
    .reset = 1.0f,
    .echo = {"Intact AP Cap Multiplier Used is"},
};

// A drop: below 0, no lower limit.
inline constexpr Field kEdgeDrop{
    .prompt = "% NBL Decrease for Cap Edge Effect (to fit tests) (Default=-12): ",
    .value = &state::RunState::EDGEDROP,
    .legal = [](state::RunState&, float v) { return v < 0.0f; },
    .reset = state::kEdgeDropDefault,
    .echo = {"Cap Edge Effect % NBL Decrease Used is "},
};

inline constexpr Field kEdgeMultiplier{
    .prompt = "Cap Edge Effect Minimum Thickness Multiplier (0.1-2.0) (Default=1): ",
    .value = &state::RunState::EDGEMULT,
    .legal = [](state::RunState&, float v) { return v >= 0.1f && v <= 2.0f; },
    .reset = 1.0f,
    .echo = {"Cap Edge Effect Plate Thickness Multiplier Used is "},
};

// --- User NBL and striking velocity -----------------------------------------------

// Whole and at most 3500; 0 or less asks for the M79 computation.
inline constexpr Field kUserNbl{
    .prompt = "Non-M79 Bare-Nosed NBL (Ft/Sec; 3500 Maximum): ",
    .value = &state::RunState::USERNBL,
    .places = kWhole,
    .legal = [](state::RunState&, float v) { return v <= model::kFastestVelocity; },
    .reset = 0.0f,
    .echo = field_rules::kUserNblEcho,
    .after_entry = [](console::Console& c) { c.PrintLine(); },
    .accepted =
        [](state::RunState& s, console::Console* c, float) {
          if (s.USERNBL <= 0.0f) s.USERNBL = 0.0f;
          if (c) EchoValue(*c, field_rules::kUserNblEcho, s.USERNBL);
        },
};

// Whole, from 1 to 3500; an illegal entry restores 1500.
inline constexpr Field kVelocity{
    .prompt = "Striking Velocity (Ft/Sec) (3500 Maximum): ",
    .value = &state::RunState::V,
    .places = kWhole,
    .legal = [](state::RunState&, float v) { return v > 0.0f && v <= model::kFastestVelocity; },
    .reset = state::kStartVelocity,
    .echo = {"Striking Velocity Used is", "ft/sec"},
};

// The field of each numeric input, by the input: the table of inputs
// (input/inputs.h) takes its fields from here.
constexpr const Field& FieldOf(Input input) {
  switch (input) {
    case Input::Diameter: return kDiameter;
    case Input::Weight: return kWeight;
    case Input::Plate: return kThickness;
    case Input::Quality: return kQuality;
    case Input::Elongation: return kElongation;
    case Input::Obliquity: return kObliquity;
    case Input::Windscreen: return kWindscreen;
    case Input::WindscreenMult: return kWindscreenMultiplier;
    case Input::Hood: return kHood;
    case Input::Cap: return kCapWeight;
    case Input::CapType: return kCapNumber;
    case Input::Decap: return kDecapping;
    case Input::ShatterMult: return kShatterMultiplier;
    case Input::ShatterNormal: return kShatterNormal;
    case Input::IntactMult: return kIntactMultiplier;
    case Input::EdgeDrop: return kEdgeDrop;
    case Input::EdgeMult: return kEdgeMultiplier;
    case Input::UserNbl: return kUserNbl;
    case Input::Velocity: break;
  }
  return kVelocity;
}

}  // namespace nbl::input

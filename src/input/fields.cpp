// The numeric fields of the dialogue, one description each.
#include "input/fields.h"

#include "input/derivations.h"
#include "model/tables.h"
#include "state/rounding.h"

namespace nbl::input {

using namespace nbl::state;
using namespace nbl::console;

namespace {

bool AboveZero(RunState&, float v) { return v > 0.0f; }

constexpr Echo kUserNblEcho{"USING NON-M79 NBL =", "FT/SEC + CAP/HOOD/WINDSCREEN.", "",
                            "ZERO: NBL = M79 CALCULATIONS + CAP/HOOD/WINDSCREEN."};

}  // namespace

// --- Projectile and plate ----------------------------------------------------

const Field kDiameter{
    .prompt = "Projectile Diameter (Inches): ",
    .value = &RunState::D,
    .tested = Tested::Rounded,
    .legal = AboveZero,
    .reset = kStartDiameter,
    .echo = {"Projectile Diameter Used is", "inch", "inches"},
};

// Weights below 1 pound keep 5 places.
const Field kWeight{
    .prompt = "Projectile Total Weight (Pounds): ",
    .value = &RunState::WT,
    .places_below_one = 5,
    .tested = Tested::Rounded,
    .legal = AboveZero,
    .reset = kStartWeight,
    .echo = {"Projectile Weight Used is", "pound", "pounds"},
};

// The thickness is tested in calibers: TD from .001 to 6. TD is worked out
// again before every prompt so that a kept T always has its own TD.
const Field kThickness{
    .prompt = "Plate Thickness (Inches): ",
    .value = &RunState::T,
    .tested = Tested::Rounded,
    .legal =
        [](RunState& s, float t) {
          s.TD = RoundPlaces(t / s.D, 3);
          return s.TD >= model::kThinnestPlate && s.TD <= model::kThickestPlate;
        },
    .reset = kStartPlate,
    .echo = {"Plate Thickness Used is", "inch", "inches"},
    .before_prompt = PlateCalibers,
};

const Field kQuality{
    .prompt = "Plate Quality Factor (Dimensionless): ",
    .value = &RunState::PQF,
    .tested = Tested::Rounded,
    .legal = AboveZero,
    .reset = kStartQuality,
    .echo = {"Plate Quality Factor Used is"},
};

// At least 10 as entered; above 25 once rounded is taken as 25.
const Field kElongation{
    .prompt = "Percent Elongation of Armor Metal Used (Range Allowed 10-25): ",
    .value = &RunState::PE,
    .legal = [](RunState&, float v) { return v >= 10.0f; },
    .reset = kStartElongation,
    .echo = {"Percent Elongation Used is", "percent"},
    .accepted =
        [](RunState& s, Console* c, float) {
          if (s.PE > model::kFullElongation) {
            s.PE = model::kFullElongation;
            if (c) c->PrintLine("Percent Elongation Used is 25 percent");
          }
        },
};

const Field kObliquity{
    .prompt = "Obliquity Angle ('OB' = 0 = Right Angles) (Degrees) (80 Deg Maximum): ",
    .value = &RunState::OB,
    .legal = [](RunState&, float v) { return v >= 0.0f && v <= model::kSteepestObliquity; },
    .reset = 0.0f,
    .echo = {"Obliquity Angle Used is", "degree", "degrees"},
};

// --- Windscreen and hood -------------------------------------------------------

// Tested after rounding, so -0.0004 is a legal "no windscreen".
const Field kWindscreen{
    .prompt = "Percent Windscreen Weight (0-25): ",
    .value = &RunState::WSPCT,
    .tested = Tested::Rounded,
    .legal = [](RunState&, float v) { return v >= 0.0f && v <= 25.0f; },
    .reset = 0.0f,
    .echo = {"Windscreen Percent Used is", "percent", "", "No windscreen."},
    .accepted =
        [](RunState& s, Console* c, float) {
          if (s.WSPCT == 0.0f) if (c) c->PrintLine("No windscreen.");
        },
};

const Field kWindscreenMultiplier{
    .prompt = "Windscreen Effects Multiplier (to fit tests) (Default=1): ",
    .value = &RunState::WSMULT,
    .legal = AboveZero,
    .reset = 1.0f,
    .echo = {"Windscreen Effects Multiplier Used is"},
};

// Tested before rounding, so 50.0004 is rejected and 0.0004 means no hood.
const Field kHood{
    .prompt = "Percent Hood Weight (0-50): ",
    .value = &RunState::HOODPCT,
    .legal = [](RunState&, float v) { return v >= 0.0f && v <= 50.0f; },
    .reset = 0.0f,
    .echo = {"Hood Percent Used is", "percent", "", "No Hood."},
    .accepted =
        [](RunState& s, Console* c, float) {
          if (s.HOODPCT == 0.0f) if (c) c->PrintLine("No Hood.");
        },
};

// --- AP cap --------------------------------------------------------------------

// Tested before rounding: 50.0004 is rejected, 0.0004 means no cap.
const Field kCapWeight{
    .prompt = "Percent AP Cap Weight (0-50): ",
    .value = &RunState::CAPPCT,
    .legal = [](RunState&, float v) { return v >= 0.0f && v <= 50.0f; },
    .reset = 0.0f,
    .echo = {"AP Cap Percent Used is", "percent", "", "No AP Cap."},
    .accepted =
        [](RunState& s, Console* c, float) {
          if (s.CAPPCT == 0.0f) if (c) c->PrintLine("No AP Cap.");
        },
};

// A whole 1 or 2. With no cap chosen yet, ENTER alone asks again.
const Field kCapNumber{
    .prompt = "Select AP Cap # --> 1 (6-in Mk 35-5) or 2 (Army 76mm M62): ",
    .value = &RunState::CAPNO,
    .places = kWhole,
    .legal = [](RunState&, float v) { return v >= 1.0f && v <= 2.0f; },
    .reset = 0.0f,
    .echo = {"AP Cap # Used is"},
    .no_value_yet = [](const RunState& s) { return s.CAPNO == 0.0f; },
};

// Four places; an illegal entry restores the default 0.0805, not 0.
const Field kDecapping{
    .prompt = "Decapping Plate Thickness in Calibers (0.0301-0.25; Default=0.0805): ",
    .value = &RunState::DECAPT,
    .places = 4,
    .legal = [](RunState&, float v) { return v >= 0.0301f && v <= 0.25f; },
    .reset = kDecapDefault,
    .echo = {"Decapping Plate Thickness Used is", "Caliber"},
};

const Field kShatterMultiplier{
    .prompt = "Shattered AP Cap Effects Multiplier (to fit tests) (Default=1): ",
    .value = &RunState::SHATMULT,
    .legal = AboveZero,
    .reset = 1.0f,
    .echo = {"Shattered AP Cap Multiplier Used is"},
};

// At most 1; 0 or less installs the default of the chosen cap and hardness.
const Field kShatterNormal{
    .prompt = "AP Cap Shatter Plate Thickness in Calibers @ Normal (Maximum=1): ",
    .value = &RunState::SHATNORM,
    .legal = [](RunState&, float v) { return v <= 1.0f; },
    .reset = kShatterNormalCap1,
    .accepted =
        [](RunState& s, Console*, float entered) {
          if (entered <= 0.0f) s.SHATNORM = DefaultShatterThickness(s);
        },
};

// --- Intact cap and cap edge effect ----------------------------------------------

const Field kIntactMultiplier{
    .prompt = "Intact AP Cap Effects Multiplier (to fit tests) (Default=1): ",
    .value = &RunState::INTMULT,
    .legal = AboveZero,
    .reset = 1.0f,
    .echo = {"Intact AP Cap Multiplier Used is"},
};

// A drop: below 0, no lower limit.
const Field kEdgeDrop{
    .prompt = "% NBL Decrease for Cap Edge Effect (to fit tests) (Default=-12): ",
    .value = &RunState::EDGEDROP,
    .legal = [](RunState&, float v) { return v < 0.0f; },
    .reset = kEdgeDropDefault,
    .echo = {"Cap Edge Effect % NBL Decrease Used is "},
};

const Field kEdgeMultiplier{
    .prompt = "Cap Edge Effect Minimum Thickness Multiplier (0.1-2.0) (Default=1): ",
    .value = &RunState::EDGEMULT,
    .legal = [](RunState&, float v) { return v >= 0.1f && v <= 2.0f; },
    .reset = 1.0f,
    .echo = {"Cap Edge Effect Plate Thickness Multiplier Used is "},
};

// --- User NBL and striking velocity -----------------------------------------------

// Whole and at most 3500; 0 or less asks for the M79 computation.
const Field kUserNbl{
    .prompt = "Non-M79 Bare-Nosed NBL (Ft/Sec; 3500 Maximum): ",
    .value = &RunState::USERNBL,
    .places = kWhole,
    .legal = [](RunState&, float v) { return v <= model::kFastestVelocity; },
    .reset = 0.0f,
    .echo = kUserNblEcho,
    .after_entry = [](Console& c) { c.PrintLine(); },
    .accepted =
        [](RunState& s, Console* c, float) {
          if (s.USERNBL <= 0.0f) s.USERNBL = 0.0f;
          if (c) EchoValue(*c, kUserNblEcho, s.USERNBL);
        },
};

// Whole, from 1 to 3500; an illegal entry restores 1500.
const Field kVelocity{
    .prompt = "Striking Velocity (Ft/Sec) (3500 Maximum): ",
    .value = &RunState::V,
    .places = kWhole,
    .legal = [](RunState&, float v) { return v > 0.0f && v <= model::kFastestVelocity; },
    .reset = kStartVelocity,
    .echo = {"Striking Velocity Used is", "ft/sec"},
};

}  // namespace nbl::input

// The AP cap: weight, which modelled cap it behaves like, hardness and notch,
// decapping plate, shattered-cap multiplier and shatter plate at normal.
#include "input/derivations.h"
#include "input/entry.h"
#include "input/field.h"
#include "texts/screens.h"

namespace nbl {

namespace {

bool AboveZero(RunState&, float v) { return v > 0.0f; }

// Tested before rounding: 50.0004 is rejected, 0.0004 means no cap.
const Field kCapWeight{
    .prompt = "Percent AP Cap Weight (0-50): ",
    .value = &RunState::CAPPCT,
    .legal = [](RunState&, float v) { return v >= 0.0f && v <= 50.0f; },
    .reset = 0.0f,
    .echo = {"AP Cap Percent Used is", "percent", "", "No AP Cap."},
    .accepted =
        [](RunState& s, Console& c, float) {
          if (s.CAPPCT == 0.0f) c.PrintLine("No AP Cap.");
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
    .reset = 0.0805f,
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
    .reset = 0.66f,
    .accepted =
        [](RunState& s, Console&, float entered) {
          if (entered <= 0.0f) s.SHATNORM = DefaultShatterThickness(s);
        },
};

void ShatterThicknessLine(Console& c, std::string_view label, float value) {
  c.PrintText(label);
  c.PrintNumber(value);
  c.PrintLine("CALIBER");
}

}  // namespace

Next ApCapEntry(RunState& s, Console& c) {
  const Entry weight = RunField(s, c, kCapWeight);
  if (s.CAPPCT == 0.0f) {
    CapReset(s);
    return Next::Velocities;
  }
  s.HOODPCT = 0.0f;
  c.PrintLine(weight == Entry::Kept ? "AP Cap replaces Hood, so Hood Weight zeroed."
                                    : "AP Cap replaces any Hood, so Hood Weight zeroed.");
  c.PrintLine();

  RunField(s, c, kCapNumber);
  CapBaseWeight(s);

  c.PrintLine();
  HelpCapMult(c);
  s.SOFTCAP = 0.0f;
  c.PrintLine();
  c.PrintText("Is AP Cap Soft/Tough = Under 350 Brinell Everywhere? (Y or N) ");
  if (c.AskYesNo()) {
    s.SOFTCAP = 1.0f;
    s.CAPMULT = 0.5f;
    c.PrintLine();
    c.PrintLine("SKIPPING AP CAP NOTCH/HARDNESS LOGIC");
  } else {
    c.PrintLine();
    c.PrintLine("ACTUAL CAP #1 DID NOT HAVE A DEEPLY NOTCHED EDGE, BUT THE MOD 9 & 10 VERSIONS");
    c.PrintLine("WERE EXTREMELY HARD (650-680 BRINELL ENTIRELY THROUGH).  ACTUAL CAP #2 HAD A");
    c.PrintLine("DEEPLY NOTCHED & THREADED UPPER EDGE, BUT MODERATE HARDNESS.  OTHERS VARIED.");
    c.PrintLine();
    c.PrintText("AP Cap Edge Deeply Notched Or Face Hardness >= 600 Brinell? (Y or N) ");
    s.CAPMULT = c.AskYesNo() ? 0.75f : 0.6f;
  }

  c.PrintLine();
  HelpDecapping(c);
  c.PrintLine();
  c.PrintLine("THIS VALUE CAN BE ACCURATE TO 4 DECIMAL PLACES.");
  c.PrintLine();
  RunField(s, c, kDecapping);
  DecappedByThickness(s);

  c.PrintLine();
  HelpCapEffects(c);
  c.PrintLine();
  RunField(s, c, kShatterMultiplier);
  ShatterThicknessAtObliquity(s);

  c.PrintLine();
  HelpShatterThickness(c);
  c.PrintLine();
  c.PrintLine("SHATTER PLATE THICKNESS DEFAULTS:");
  c.PrintLine("  0.66  CALIBER @ NORMAL FOR HARD CAP #1");
  c.PrintLine("  0.528 CALIBER @ NORMAL FOR HARD CAP #2");
  c.PrintLine("  0.33  CALIBER @ NORMAL FOR ANY SOFT/TOUGH CAP");
  c.PrintLine("ENTER ZERO OR NEGATIVE NUMBER TO SET/RESET DEFAULTS.");
  c.PrintLine();
  ShatterThicknessLine(c, ">>>OLD CAP SHATTER THICKNESS AT NORMAL (0 DEG) IS", s.SHATNORM);
  ShatterThicknessLine(c, ">>>OLD CAP SHATTER THICKNESS AT OB ANGLE       IS", s.SHATOB);
  c.PrintLine();
  if (RunField(s, c, kShatterNormal) == Entry::Kept) {
    c.PrintLine();
    c.PrintLine(">>CAP SHATTER THICKNESS AT NORMAL IN CALIBERS UNCHANGED");
  } else {
    c.PrintLine();
    ShatterThicknessLine(c, ">>>NEW CAP SHATTER THICKNESS @ NORMAL        IS", s.SHATNORM);
  }
  ShatterThicknessFromNormal(s);
  ShatterThicknessLine(c, ">>>NEW CAP SHATTER THICKNESS AT NEW OB ANGLE IS", s.SHATOB);
  // A plate that shatters the cap also removes it.
  DecappedByShatter(s);
  return Next::IntactAndEdge;
}

}  // namespace nbl

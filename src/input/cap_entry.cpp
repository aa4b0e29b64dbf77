// The AP cap: weight, which modelled cap it behaves like, hardness and notch,
// decapping plate, shattered-cap multiplier and shatter plate at normal.
#include "input/derivations.h"
#include "input/entry.h"
#include "input/fields.h"
#include "texts/screens.h"

namespace nbl::input {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::texts;

namespace {

void ShatterThicknessLine(Console& c, std::string_view label, float value) {
  c.PrintText(label);
  c.PrintNumber(value);
  c.PrintLine("CALIBER");
}

}  // namespace

Next ApCapEntry(RunState& s, Answers& a) {
  Console& c = a.Screen();
  const Entry weight = a.Number(s, kCapWeight);
  if (s.CAPPCT == 0.0f) {
    CapReset(s);
    return Next::Velocities;
  }
  CapReplacesHood(s);
  c.PrintLine(weight == Entry::Kept ? "AP Cap replaces Hood, so Hood Weight zeroed."
                                    : "AP Cap replaces any Hood, so Hood Weight zeroed.");
  c.PrintLine();

  a.Number(s, kCapNumber);
  CapBaseWeight(s);

  c.PrintLine();
  HelpCapMult(c);
  s.SOFTCAP = 0.0f;
  c.PrintLine();
  const bool soft = a.YesNo(Flag::SoftCap, "Is AP Cap Soft/Tough = Under 350 Brinell Everywhere? (Y or N) ");
  CapHardness(s, soft, false);
  if (!Asked(Flag::NotchedCap, s)) {
    c.PrintLine();
    c.PrintLine("SKIPPING AP CAP NOTCH/HARDNESS LOGIC");
  } else {
    c.PrintLine();
    c.PrintLine("ACTUAL CAP #1 DID NOT HAVE A DEEPLY NOTCHED EDGE, BUT THE MOD 9 & 10 VERSIONS");
    c.PrintLine("WERE EXTREMELY HARD (650-680 BRINELL ENTIRELY THROUGH).  ACTUAL CAP #2 HAD A");
    c.PrintLine("DEEPLY NOTCHED & THREADED UPPER EDGE, BUT MODERATE HARDNESS.  OTHERS VARIED.");
    c.PrintLine();
    const bool notched =
        a.YesNo(Flag::NotchedCap, "AP Cap Edge Deeply Notched Or Face Hardness >= 600 Brinell? (Y or N) ");
    CapHardness(s, soft, notched);
  }

  c.PrintLine();
  HelpDecapping(c);
  c.PrintLine();
  c.PrintLine("THIS VALUE CAN BE ACCURATE TO 4 DECIMAL PLACES.");
  c.PrintLine();
  a.Number(s, kDecapping);
  DecappedByThickness(s);

  c.PrintLine();
  HelpCapEffects(c);
  c.PrintLine();
  a.Number(s, kShatterMultiplier);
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
  if (a.Number(s, kShatterNormal) == Entry::Kept) {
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

}  // namespace nbl::input

// The AP cap: weight, which modelled cap it behaves like, hardness and notch,
// decapping plate, shattered-cap multiplier and shatter plate at normal.
#include "input/derivations.h"
#include "input/entry.h"
#include "input/fields.h"
#include "input/given_answers.h"
#include "texts/screens.h"

namespace nbl::input {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::texts;

namespace {

template <class Screen>
void ShatterThicknessLine(Screen& c, std::string_view label, float value) {
  c.PrintText(label);
  c.PrintNumber(value);
  c.PrintLine("CALIBER");
}

// The order of the steps carries meaning. CAPNO and SOFTCAP are in place before the shatter plate
// is entered because DefaultShatterThickness reads both, and DECAPPED is written by the thickness
// test before the shatter test, which can only raise it.
template <class A>
Next ApCapEntry(RunState& s, A& a) {
  auto& c = a.Screen();
  const Entry weight = a.Number(s, Input::Cap);
  // The test is on the stored weight, not on the Entry result, so a kept 0 leaves here just as a
  // typed 0 does. The result serves only to word the line below.
  if (s.CAPPCT == 0.0f) {
    CapReset(s);
    return Next::Velocities;
  }
  CapReplacesHood(s);
  c.PrintLine(weight == Entry::Kept ? "AP Cap replaces Hood, so Hood Weight zeroed."
                                    : "AP Cap replaces any Hood, so Hood Weight zeroed.");
  c.PrintLine();

  a.Number(s, Input::CapType);
  CapBaseWeight(s);

  c.PrintLine();
  Show(c, HelpCapMult);
  s.SOFTCAP = 0.0f;
  c.PrintLine();
  const bool soft = a.YesNo(Flag::SoftCap, "Is AP Cap Soft/Tough = Under 350 Brinell Everywhere? (Y or N) ");
  // Stored first as not notched, so that Asked sees the new SOFTCAP. A hard cap then has CAPMULT
  // 0.6, which the second call below lifts to 0.75 if the answer is Yes.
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
  Show(c, HelpDecapping);
  c.PrintLine();
  c.PrintLine("THIS VALUE CAN BE ACCURATE TO 4 DECIMAL PLACES.");
  c.PrintLine();
  a.Number(s, Input::Decap);
  DecappedByThickness(s);

  c.PrintLine();
  Show(c, HelpCapEffects);
  c.PrintLine();
  a.Number(s, Input::ShatterMult);
  // TMK35SHAT is renewed for this pass's obliquity while SHATNORM still holds the earlier value,
  // so the OLD lines below show the old normal thickness at the new angle.
  ShatterThicknessAtObliquity(s);

  c.PrintLine();
  Show(c, HelpShatterThickness);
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
  if (a.Number(s, Input::ShatterNormal) == Entry::Kept) {
    c.PrintLine();
    c.PrintLine(">>CAP SHATTER THICKNESS AT NORMAL IN CALIBERS UNCHANGED");
  } else {
    c.PrintLine();
    ShatterThicknessLine(c, ">>>NEW CAP SHATTER THICKNESS @ NORMAL        IS", s.SHATNORM);
  }
  // SHATNORM may have changed, so SHATOB is worked out again; TMK35SHAT still stands because the
  // obliquity did not change. DecappedByShatter below compares TD with this SHATOB.
  ShatterThicknessFromNormal(s);
  ShatterThicknessLine(c, ">>>NEW CAP SHATTER THICKNESS AT NEW OB ANGLE IS", s.SHATOB);
  // A plate that shatters the cap also removes it.
  DecappedByShatter(s);
  return Next::IntactAndEdge;
}

}  // namespace

// The stages for the console's seam and for given values.
Next ApCapEntry(RunState& s, Answers& a) { return ApCapEntry<Answers>(s, a); }
Next ApCapEntry(RunState& s, GivenAnswers& a) { return ApCapEntry<GivenAnswers>(s, a); }

}  // namespace nbl::input

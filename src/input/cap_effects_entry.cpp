// The intact (tilted) cap effect and the cap edge effect. A soft or tough cap
// has no edge effect: its questions are not asked.
#include "input/derivations.h"
#include "input/entry.h"
#include "input/fields.h"
#include "texts/screens.h"

namespace nbl::input {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::texts;

namespace {

constexpr std::string_view kRestoringDefaults =
    "RESTORING DEFAULT DROP = -12% & THICKNESS MULTIPLIER = 1.00 FOR FUTURE RUN.";

}  // namespace

void CapIntactAndEdgeEntry(RunState& s, Answers& a) {
  Console& c = a.Screen();
  c.PrintLine();
  HelpIntactCap(c);
  c.PrintLine();
  s.INTACTCAP = 0.0f;
  const bool intact = a.YesNo(Flag::IntactCap, "Allow Intact Cap Effect (Y or N)? ");
  IntactCapAnswer(s, intact);
  if (Asked(Input::IntactMult, s)) {
    c.PrintLine();
    HelpIntactMult(c);
    c.PrintLine();
    a.Number(s, kIntactMultiplier);
  }
  c.PrintLine();

  if (!Asked(Flag::EdgeEffect, s)) {
    c.PrintLine("SOFT/TOUGH CAP HAS NO CAP EDGE EFFECT.");
    c.PrintLine(kRestoringDefaults);
    EdgeEffectOff(s);
    return;
  }
  HelpCapEdge(c);
  c.PrintLine();
  if (!a.YesNo(Flag::EdgeEffect, "Allow Cap Edge Effect? ('Y' or 'N'): ")) {
    EdgeEffectOff(s);
    c.PrintLine(kRestoringDefaults);
    return;
  }
  EdgeEffectAllowed(s);
  c.PrintLine();
  c.PrintLine("ENTER NEGATIVE VALUE -- EFFECT CANNOT MAKE PENETRATION MORE DIFFICULT.");
  c.PrintLine();
  a.Number(s, kEdgeDrop);

  c.PrintLine();
  c.PrintLine("ENTER MULTIPLIER TO DEFAULT MINIMUM PLATE THICKNESS TO CAUSE EDGE EFFECT.  IT");
  c.PrintLine("CHANGES ALL VALUES BY THE SAME FRACTION, WHICH MAY NOT BE CORRECT FOR ALL OB.");
  c.PrintLine("NEEDED IF CAP EDGE SHARPER THAN ~133-135 DEG INNER ANGLE USED BY US WWII CAPS.");
  c.PrintLine();
  a.Number(s, kEdgeMultiplier);
  EdgeEffectOccurs(s);
}

}  // namespace nbl::input

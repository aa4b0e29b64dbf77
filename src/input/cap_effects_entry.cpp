// The intact (tilted) cap effect and the cap edge effect. A soft or tough cap
// has no edge effect: its questions are not asked.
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

constexpr std::string_view kRestoringDefaults =
    "RESTORING DEFAULT DROP = -12% & THICKNESS MULTIPLIER = 1.00 FOR FUTURE RUN.";

template <class A>
void CapIntactAndEdgeEntry(RunState& s, A& a) {
  auto& c = a.Screen();
  c.PrintLine();
  Show(c, HelpIntactCap);
  c.PrintLine();
  s.INTACTCAP = 0.0f;
  const bool intact = a.YesNo(Flag::IntactCap, "Allow Intact Cap Effect (Y or N)? ");
  // The answer is stored before Asked is called, because Asked judges the multiplier question from
  // the state. A No also puts INTMULT back to 1, so no multiplier from an earlier pass stays
  // behind.
  IntactCapAnswer(s, intact);
  if (Asked(Input::IntactMult, s)) {
    c.PrintLine();
    Show(c, HelpIntactMult);
    c.PrintLine();
    a.Number(s, Input::IntactMult);
  }
  c.PrintLine();

  if (!Asked(Flag::EdgeEffect, s)) {
    c.PrintLine("SOFT/TOUGH CAP HAS NO CAP EDGE EFFECT.");
    c.PrintLine(kRestoringDefaults);
    // Both ways out without an edge effect go through EdgeEffectOff, so EDGEON and the drop of an
    // earlier pass cannot carry over; EDGEMINT is left as it was.
    EdgeEffectOff(s);
    return;
  }
  Show(c, HelpCapEdge);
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
  a.Number(s, Input::EdgeDrop);

  c.PrintLine();
  c.PrintLine("ENTER MULTIPLIER TO DEFAULT MINIMUM PLATE THICKNESS TO CAUSE EDGE EFFECT.  IT");
  c.PrintLine("CHANGES ALL VALUES BY THE SAME FRACTION, WHICH MAY NOT BE CORRECT FOR ALL OB.");
  c.PrintLine("NEEDED IF CAP EDGE SHARPER THAN ~133-135 DEG INNER ANGLE USED BY US WWII CAPS.");
  c.PrintLine();
  a.Number(s, Input::EdgeMult);
  // This comes last because EDGEMINT is scaled by the EDGEMULT just entered; called earlier,
  // EDGEON would be judged with the old multiplier.
  EdgeEffectOccurs(s);
}

}  // namespace

// The stages for the console's seam and for given values.
void CapIntactAndEdgeEntry(RunState& s, Answers& a) { CapIntactAndEdgeEntry<Answers>(s, a); }
// The explicit template argument matters: a plain call would choose this non-template overload
// again and never end.
void CapIntactAndEdgeEntry(RunState& s, GivenAnswers& a) { CapIntactAndEdgeEntry<GivenAnswers>(s, a); }

}  // namespace nbl::input

// Windscreen and hood. A hood excludes the AP cap: it zeroes the cap and puts
// every cap entry back to its default.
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

template <class A>
Next WindscreenAndHoodEntry(RunState& s, A& a) {
  auto& c = a.Screen();
  a.Number(s, Input::Windscreen);
  if (!Asked(Input::WindscreenMult, s)) {
    NoWindscreen(s);
  } else {
    c.PrintLine();
    Show(c, HelpWindscreenVariants);
    c.PrintLine();
    a.Number(s, Input::WindscreenMult);
  }

  c.PrintLine();
  c.PrintLine("HOOD REMAINS UNDAMAGED & PENETRATES ALONG WITH PROJECTILE IF ANY IRON OR STEEL");
  c.PrintLine("PLATE IS UNDER 0.1 CALIBER.  ALSO, HOOD REMAINS ATTACHED TO PROJECTILE NOSE IF");
  c.PrintLine("PLATE IS UNDER 0.0805 CALIBER, JUST LIKE A TYPE 1 AP CAP.  HOOD EFFECT FOR");
  c.PrintLine("THESE PLATES IS THUS CAUSED BY THICK RING AT BASE OF NOSE, NOT BY DAMAGE.");
  c.PrintLine();
  a.Number(s, Input::Hood);
  if (!Asked(Input::Cap, s)) {
    a.NotAsked(s, kCapWeight);
    CapReset(s);
    c.PrintLine("Hood replaces AP Cap, so AP Cap Weight zeroed & cap entries set to defaults.");
    return Next::Velocities;
  }
  c.PrintLine();
  return Next::CapEntry;
}

}  // namespace

// The stages for the console's seam and for given values.
Next WindscreenAndHoodEntry(RunState& s, Answers& a) { return WindscreenAndHoodEntry<Answers>(s, a); }
Next WindscreenAndHoodEntry(RunState& s, GivenAnswers& a) { return WindscreenAndHoodEntry<GivenAnswers>(s, a); }

}  // namespace nbl::input

// Windscreen and hood. A hood excludes the AP cap: it zeroes the cap and puts
// every cap entry back to its default.
#include "input/derivations.h"
#include "input/entry.h"
#include "input/fields.h"
#include "texts/screens.h"

namespace nbl::input {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::texts;

Next WindscreenAndHoodEntry(RunState& s, Answers& a) {
  Console& c = a.Screen();
  a.Number(s, kWindscreen);
  if (!Asked(Input::WindscreenMult, s)) {
    NoWindscreen(s);
  } else {
    c.PrintLine();
    HelpWindscreenVariants(c);
    c.PrintLine();
    a.Number(s, kWindscreenMultiplier);
  }

  c.PrintLine();
  c.PrintLine("HOOD REMAINS UNDAMAGED & PENETRATES ALONG WITH PROJECTILE IF ANY IRON OR STEEL");
  c.PrintLine("PLATE IS UNDER 0.1 CALIBER.  ALSO, HOOD REMAINS ATTACHED TO PROJECTILE NOSE IF");
  c.PrintLine("PLATE IS UNDER 0.0805 CALIBER, JUST LIKE A TYPE 1 AP CAP.  HOOD EFFECT FOR");
  c.PrintLine("THESE PLATES IS THUS CAUSED BY THICK RING AT BASE OF NOSE, NOT BY DAMAGE.");
  c.PrintLine();
  a.Number(s, kHood);
  if (!Asked(Input::Cap, s)) {
    a.NotAsked(s, kCapWeight);
    CapReset(s);
    c.PrintLine("Hood replaces AP Cap, so AP Cap Weight zeroed & cap entries set to defaults.");
    return Next::Velocities;
  }
  c.PrintLine();
  return Next::CapEntry;
}

}  // namespace nbl::input

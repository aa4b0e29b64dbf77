// The last inputs of a pass: the user's own bare-nosed NBL (0 = the M79
// computation) and the striking velocity, both whole ft/sec; and the order of
// the stages of a pass.
#include "input/entry.h"
#include "input/fields.h"
#include "texts/screens.h"

namespace nbl::input {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::texts;

void NblAndVelocityEntry(RunState& s, Answers& a) {
  Console& c = a.Screen();
  c.PrintLine();
  HelpVelocities(c);
  c.PrintLine();
  a.Number(s, kUserNbl);
  c.PrintLine();
  a.Number(s, kVelocity);
}

void EnterRun(RunState& s, Answers& a) {
  ProjectileAndPlateEntry(s, a);
  if (WindscreenAndHoodEntry(s, a) == Next::CapEntry) {
    if (ApCapEntry(s, a) == Next::IntactAndEdge) CapIntactAndEdgeEntry(s, a);
  }
  NblAndVelocityEntry(s, a);
}

}  // namespace nbl::input

// The last inputs of a pass: the user's own bare-nosed NBL (0 = the M79
// computation) and the striking velocity, both whole ft/sec.
#include "input/entry.h"
#include "input/fields.h"
#include "texts/screens.h"

namespace nbl::input {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::texts;

void NblAndVelocityEntry(RunState& s, Console& c) {
  c.PrintLine();
  HelpVelocities(c);
  c.PrintLine();
  RunField(s, c, kUserNbl);
  c.PrintLine();
  RunField(s, c, kVelocity);
}

}  // namespace nbl::input

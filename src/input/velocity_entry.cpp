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
  Stage stage = Stage::ProjectileAndPlate;
  while (stage != Stage::Done) stage = EnterStage(stage, s, a);
}

Stage EnterStage(Stage stage, RunState& s, Answers& a) {
  switch (stage) {
    case Stage::ProjectileAndPlate:
      ProjectileAndPlateEntry(s, a);
      return Stage::WindscreenAndHood;
    case Stage::WindscreenAndHood:
      return WindscreenAndHoodEntry(s, a) == Next::CapEntry ? Stage::ApCap : Stage::Velocities;
    case Stage::ApCap:
      return ApCapEntry(s, a) == Next::IntactAndEdge ? Stage::IntactAndEdge : Stage::Velocities;
    case Stage::IntactAndEdge:
      CapIntactAndEdgeEntry(s, a);
      return Stage::Velocities;
    case Stage::Velocities:
      NblAndVelocityEntry(s, a);
      break;
    case Stage::Done:
      break;
  }
  return Stage::Done;
}

void EnterVelocityAgain(RunState& s, Answers& a) { a.Number(s, kVelocity); }

}  // namespace nbl::input

// The last inputs of a pass: the user's own bare-nosed NBL (0 = the M79
// computation) and the striking velocity, both whole ft/sec; and the order of
// the stages of a pass.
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
void NblAndVelocityEntry(RunState& s, A& a) {
  auto& c = a.Screen();
  c.PrintLine();
  Show(c, HelpVelocities);
  c.PrintLine();
  a.Number(s, Input::UserNbl);
  c.PrintLine();
  a.Number(s, Input::Velocity);
}

template <class A>
void EnterRun(RunState& s, A& a) {
  Stage stage = Stage::ProjectileAndPlate;
  while (stage != Stage::Done) stage = EnterStage(stage, s, a);
}

template <class A>
Stage EnterStage(Stage stage, RunState& s, A& a) {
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

template <class A>
void EnterVelocityAgain(RunState& s, A& a) { a.Number(s, Input::Velocity); }

}  // namespace

// The stages for the console's seam and for given values.
void NblAndVelocityEntry(RunState& s, Answers& a) { NblAndVelocityEntry<Answers>(s, a); }
void EnterRun(RunState& s, Answers& a) { EnterRun<Answers>(s, a); }
Stage EnterStage(Stage stage, RunState& s, Answers& a) { return EnterStage<Answers>(stage, s, a); }
void EnterVelocityAgain(RunState& s, Answers& a) { EnterVelocityAgain<Answers>(s, a); }
void NblAndVelocityEntry(RunState& s, GivenAnswers& a) { NblAndVelocityEntry<GivenAnswers>(s, a); }
void EnterRun(RunState& s, GivenAnswers& a) { EnterRun<GivenAnswers>(s, a); }
Stage EnterStage(Stage stage, RunState& s, GivenAnswers& a) { return EnterStage<GivenAnswers>(stage, s, a); }
void EnterVelocityAgain(RunState& s, GivenAnswers& a) { EnterVelocityAgain<GivenAnswers>(s, a); }

}  // namespace nbl::input

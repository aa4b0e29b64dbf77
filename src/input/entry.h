#pragma once
// The entry stages of a run pass, in dialogue order. Each is written once, in
// its source, for any answers, and built for two: the console's seam
// (Answers, input/answers.h, which every class derived from it takes) and
// values given beforehand with nothing shown (GivenAnswers,
// input/given_answers.h).
#include "state/run_state.h"
#include "input/answers.h"
#include "input/inputs.h"

namespace nbl::input {

class GivenAnswers;

enum class Next { CapEntry, IntactAndEdge, Velocities };

// Diameter, weight, plate thickness, quality factor, elongation, obliquity;
// ends with the actual-plate-thickness help and a blank line.
void ProjectileAndPlateEntry(state::RunState& s, Answers& a);
void ProjectileAndPlateEntry(state::RunState& s, GivenAnswers& a);
// Windscreen, its multiplier and the hood. Velocities when a hood is fitted,
// else CapEntry.
Next WindscreenAndHoodEntry(state::RunState& s, Answers& a);
Next WindscreenAndHoodEntry(state::RunState& s, GivenAnswers& a);
// The AP cap. Velocities when the cap weight is 0, else IntactAndEdge.
Next ApCapEntry(state::RunState& s, Answers& a);
Next ApCapEntry(state::RunState& s, GivenAnswers& a);
// Intact cap and cap edge effect questions.
void CapIntactAndEdgeEntry(state::RunState& s, Answers& a);
void CapIntactAndEdgeEntry(state::RunState& s, GivenAnswers& a);
// User NBL and striking velocity: the last inputs of a pass.
void NblAndVelocityEntry(state::RunState& s, Answers& a);
void NblAndVelocityEntry(state::RunState& s, GivenAnswers& a);

// Every entry of one run pass, stage after stage in the dialogue's order.
void EnterRun(state::RunState& s, Answers& a);
void EnterRun(state::RunState& s, GivenAnswers& a);

// The stages of a pass (Stage, input/inputs.h), for a front end that enters
// many passes which differ in a few entries: a stage depends only on the state
// before it and on its own answers, so a pass may begin again at any stage
// from the state a previous pass had before that stage.
// Runs one stage (not Done) and returns the stage that follows it in this pass.
Stage EnterStage(Stage stage, state::RunState& s, Answers& a);
Stage EnterStage(Stage stage, state::RunState& s, GivenAnswers& a);

// The striking velocity is the last entry of a pass, and nothing in the pass
// follows it: a pass that differs from another only in the velocity is that
// pass with the velocity entered again.
void EnterVelocityAgain(state::RunState& s, Answers& a);
void EnterVelocityAgain(state::RunState& s, GivenAnswers& a);

// Another plate for a pass whose entries are all in place: the thickness
// entered again, then every derivation that reads it, in the dialogue's order
// (the 6-caliber clamp and the exact T/D; with an AP cap, the decapping and
// shatter flags; with an allowed cap edge effect, whether it occurs). The
// state is the one a whole pass with that plate gives.
void EnterPlateAgain(state::RunState& s, Answers& a);
void EnterPlateAgain(state::RunState& s, GivenAnswers& a);
// The same with the plate typed (ApplyEntry): false for an illegal plate,
// which leaves the state unusable.
bool EnterPlateAgain(state::RunState& s, float plate);

}  // namespace nbl::input

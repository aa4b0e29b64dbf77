#pragma once
// The entry stages of a run pass, in dialogue order.
#include "state/run_state.h"
#include "input/answers.h"

namespace nbl::input {

using namespace nbl::state;
using namespace nbl::console;

enum class Next { CapEntry, IntactAndEdge, Velocities };

// Diameter, weight, plate thickness, quality factor, elongation, obliquity;
// ends with the actual-plate-thickness help and a blank line.
void ProjectileAndPlateEntry(RunState& s, Answers& a);
// Windscreen, its multiplier and the hood. Velocities when a hood is fitted,
// else CapEntry.
Next WindscreenAndHoodEntry(RunState& s, Answers& a);
// The AP cap. Velocities when the cap weight is 0, else IntactAndEdge.
Next ApCapEntry(RunState& s, Answers& a);
// Intact cap and cap edge effect questions.
void CapIntactAndEdgeEntry(RunState& s, Answers& a);
// User NBL and striking velocity: the last inputs of a pass.
void NblAndVelocityEntry(RunState& s, Answers& a);

// Every entry of one run pass, stage after stage in the dialogue's order.
void EnterRun(RunState& s, Answers& a);

}  // namespace nbl::input

#pragma once
// The entry stages of a run pass, in dialogue order.
#include "state/run_state.h"
#include "console/console.h"

namespace nbl::input {

using namespace nbl::state;
using namespace nbl::console;

enum class Next { CapEntry, IntactAndEdge, Velocities };

// Diameter, weight, plate thickness, quality factor, elongation, obliquity;
// ends with the actual-plate-thickness help and a blank line.
void ProjectileAndPlateEntry(RunState& s, Console& c);
// Windscreen, its multiplier and the hood. Velocities when a hood is fitted,
// else CapEntry.
Next WindscreenAndHoodEntry(RunState& s, Console& c);
// The AP cap. Velocities when the cap weight is 0, else IntactAndEdge.
Next ApCapEntry(RunState& s, Console& c);
// Intact cap and cap edge effect questions.
void CapIntactAndEdgeEntry(RunState& s, Console& c);
// User NBL and striking velocity: the last inputs of a pass.
void NblAndVelocityEntry(RunState& s, Console& c);

}  // namespace nbl::input

#pragma once
// The start-up values of a run and the fixed values the AP cap entries go
// back to. Every default the dialogue and the model share is named here once.
#include "state/run_state.h"

namespace nbl::state {

// Start-up inputs.
inline constexpr float kStartDiameter = 3.0f;       // inches
inline constexpr float kStartWeight = 15.0f;        // pounds
inline constexpr float kStartPlate = 3.0f;          // inches
inline constexpr float kStartQuality = 1.0f;
inline constexpr float kStartElongation = 25.0f;    // percent
inline constexpr float kStartVelocity = 1500.0f;    // ft/sec

// The AP cap's fixed values, at start-up and after every cap reset.
inline constexpr float kHardCapMult = 0.6f;         // shattered-cap weight sensitivity, hard cap
inline constexpr float kNotchedCapMult = 0.75f;     // hard cap, deeply notched or very hard face
inline constexpr float kSoftCapMult = 0.5f;         // soft or tough cap
inline constexpr float kDecapDefault = 0.0805f;     // decapping plate, calibers
inline constexpr float kShatterNormalCap1 = 0.66f;  // cap #1's shatter plate at normal, calibers
inline constexpr float kShatterNormalCap2 = 0.528f;
inline constexpr float kShatterNormalSoft = 0.33f;
inline constexpr float kEdgeDropDefault = -12.0f;   // percent NBL change of the cap edge effect

// A hood separates from the nose (and penetrates beside it) on a plate of at
// least this many calibers; on a thinner one it stays attached. A fixed
// property of the hood, not the decapping thickness entered for a cap.
inline constexpr float kHoodSeparationCalibers = 0.0805f;

// Every field of the run parameters and the start-up run-state values.
void LoadStartUpValues(RunState& s);

// Puts every AP cap entry and result back to its fixed value (INTACTCAP is
// left as it is; EDGEALLOW becomes 1).
void CapReset(RunState& s);

}  // namespace nbl::state

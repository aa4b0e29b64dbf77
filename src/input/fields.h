#pragma once
// The numeric fields of the dialogue: prompt, test, order of test and
// rounding, places, reset value, echo and replacements of every numeric
// input. The dialogue runs them with RunField; a front end without a
// console applies them to one value with ApplyEntry (input/field.h).
#include "input/field.h"

namespace nbl::input {

// Projectile and plate.
extern const Field kDiameter;
extern const Field kWeight;
extern const Field kThickness;
extern const Field kQuality;
extern const Field kElongation;
extern const Field kObliquity;

// Windscreen and hood.
extern const Field kWindscreen;
extern const Field kWindscreenMultiplier;
extern const Field kHood;

// AP cap.
extern const Field kCapWeight;
extern const Field kCapNumber;
extern const Field kDecapping;
extern const Field kShatterMultiplier;
extern const Field kShatterNormal;

// Intact cap and cap edge effect.
extern const Field kIntactMultiplier;
extern const Field kEdgeDrop;
extern const Field kEdgeMultiplier;

// User NBL and striking velocity.
extern const Field kUserNbl;
extern const Field kVelocity;

}  // namespace nbl::input

#pragma once
// Quantities the dialogue works out from its entries. Shared by the dialogue
// and by any other front end that fills a run state, so that both apply the
// same rules.
#include "state/run_state.h"
#include "state/startup.h"

namespace nbl::input {

// TD = T/D rounded to 3 places, from the T in force.
void PlateCalibers(state::RunState& s);
// A plate of 6 calibers or more becomes D x 5.99999 (TD then 6).
void ClampPlate(state::RunState& s);
// WD3 and SCALE, after the diameter and weight.
void WeightAndScale(state::RunState& s);
// An obliquity of exactly 80 becomes 79.9999.
void ClampObliquity(state::RunState& s);
// OBR, COSOB, COS2OB and TDEXACT, after the obliquity.
void ObliquityAndExactPlate(state::RunState& s);
// TDEXACT alone: T/D from the T in force.
void ExactPlate(state::RunState& s);

// No windscreen: WSMULT back to 1, so that a later windscreen starts from 1.
void NoWindscreen(state::RunState& s);

// A cap above 0 replaces any hood: HOODPCT = 0.
void CapReplacesHood(state::RunState& s);
// SOFTCAP and CAPMULT from the hardness answers: soft/tough 0.5; hard with a
// deeply notched edge or a very hard face 0.75; otherwise 0.6. The notch
// question is asked only of a hard cap.
void CapHardness(state::RunState& s, bool soft, bool notched);
// CAPBASEPCT from the cap number.
void CapBaseWeight(state::RunState& s);
// DECAPPED = 1 when TD is at least the decapping thickness, else 0.
void DecappedByThickness(state::RunState& s);
// TMK35SHAT at the obliquity, then SHATOB from SHATNORM.
void ShatterThicknessAtObliquity(state::RunState& s);
// SHATOB again, from the SHATNORM now in force and the TMK35SHAT in place.
void ShatterThicknessFromNormal(state::RunState& s);
// DECAPPED = 1 when the plate shatters the cap (TD >= SHATOB); else unchanged.
void DecappedByShatter(state::RunState& s);
// The shatter thickness at normal installed by an entry of 0 or less.
float DefaultShatterThickness(const state::RunState& s);

// INTACTCAP from the intact-cap answer; a No puts INTMULT back to 1.
void IntactCapAnswer(state::RunState& s, bool allowed);

// The edge effect allowed: EDGEALLOW = 1.
void EdgeEffectAllowed(state::RunState& s);
// The edge effect switched off: EDGEALLOW 0, EDGEMULT 1, EDGEON 0, EDGEDROP -12,
// EDGEDROPUSED 0.
void EdgeEffectOff(state::RunState& s);
// EDGEMINT (from 50 degrees on) and EDGEON for an allowed edge effect.
void EdgeEffectOccurs(state::RunState& s);

}  // namespace nbl::input

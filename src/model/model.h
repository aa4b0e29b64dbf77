#pragma once
// The ballistic model: plain functions over the run state. None of them prints
// or reads; each sets the named quantities of the run state it computes.
#include "state/run_state.h"

namespace nbl::model {

// --- Baseline M79 ballistic limit -------------------------------------------
// Sets OBTABV, OBFAC and, when OB >= 45, OTDI and OTDF.
void ObliquityFactor(state::RunState& s);
// Sets M79RANGE, ACOEF, BEXP, SINFAC.
void M79RangeLookup(state::RunState& s);
// The angle (radians) whose sine makes the half-sine bump of a T/D range,
// from the entered T and D.
float SineBumpAngle(const state::RunState& s, int range);
// ObliquityFactor, M79RangeLookup, then M79NBL.
void BaselineLimit(state::RunState& s);

// --- Nose coverings and the True NBL -----------------------------------------
// Penetrator weight and first fate flags: PENWT, WSGONE, HOODGONE.
void PenetratorWeight(state::RunState& s);
// Covering effects, final fate flags, TNRAW, TN, M79INT, VINT. May run CapReset.
void CoveringEffects(state::RunState& s);
// VINT, the striking velocity as a whole ft/sec, from V: the only quantity
// up to the True NBL that the velocity changes.
void StrikingVelocity(state::RunState& s);

// --- Penetration outcome -------------------------------------------------------
// NFRAW and NF; only called without a user NBL.
void NoseFirstLimit(state::RunState& s);
// BFSTATE from OB, USERNBL, TN, NF, VINT.
void BaseFirstState(state::RunState& s);
// KED and KEDN.
void KeDensity(state::RunState& s);
// VTN, and NFTN for the base-first states.
void OutcomeRatios(state::RunState& s);
// ENBLRAW, ENBL, ENTN; VREF = ENBLRAW.
void EnergyLimit(state::RunState& s);
// DEF and EX from V, VREF, OB.
void ExitAngles(state::RunState& s);
// VR from V, VREF, PENWT, WT, DEF.
void RemainingVelocity(state::RunState& s);

// --- The outcome as the report works it out -------------------------------------
// Before the report: NoseFirstLimit (only without a user NBL), BaseFirstState,
// KeDensity.
void OutcomeBeforeReport(state::RunState& s);
// Before the outcome lines: the ratios, then VREF = TNRAW and DEF, EX, VR = 0.
void BeginOutcome(state::RunState& s);
// The energy NBL is shown for NO_BAND and AT_OR_ABOVE_NF.
bool ShowsEnergyLimit(const state::RunState& s);
// Exit angle and remaining velocity are shown for a complete penetration
// (VINT >= TN) that is not base-first.
bool ShowsExit(const state::RunState& s);
}  // namespace nbl::model

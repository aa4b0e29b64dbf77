#pragma once
// The ballistic model: plain functions over the run state. None of them prints
// or reads; each sets the named quantities of the run state it computes.
#include "state/run_state.h"

namespace nbl::model {

using namespace nbl::state;

// --- Baseline M79 ballistic limit -------------------------------------------
// Sets OBTABV, OBFAC and, when OB >= 45, OTDI and OTDF.
void ObliquityFactor(RunState& s);
// Sets M79RANGE, ACOEF, BEXP, SINFAC.
void M79RangeLookup(RunState& s);
// The angle (radians) whose sine makes the half-sine bump of a T/D range,
// from the entered T and D.
float SineBumpAngle(const RunState& s, int range);
// ObliquityFactor, M79RangeLookup, then M79NBL.
void BaselineLimit(RunState& s);

// --- Nose coverings and the True NBL -----------------------------------------
// Penetrator weight and first fate flags: PENWT, WSGONE, HOODGONE.
void PenetratorWeight(RunState& s);
// Covering effects, final fate flags, TNRAW, TN, M79INT, VINT. May run CapReset.
void CoveringEffects(RunState& s);

// --- Penetration outcome -------------------------------------------------------
// NFRAW and NF; only called without a user NBL.
void NoseFirstLimit(RunState& s);
// BFSTATE from OB, USERNBL, TN, NF, VINT.
void BaseFirstState(RunState& s);
// KED and KEDN.
void KeDensity(RunState& s);
// VTN, and NFTN for the base-first states.
void OutcomeRatios(RunState& s);
// ENBLRAW, ENBL, ENTN; VREF = ENBLRAW.
void EnergyLimit(RunState& s);
// DEF and EX from V, VREF, OB.
void ExitAngles(RunState& s);
// VR from V, VREF, PENWT, WT, DEF.
void RemainingVelocity(RunState& s);

// --- The outcome as the report works it out -------------------------------------
// Before the report: NoseFirstLimit (only without a user NBL), BaseFirstState,
// KeDensity.
void OutcomeBeforeReport(RunState& s);
// Before the outcome lines: the ratios, then VREF = TNRAW and DEF, EX, VR = 0.
void BeginOutcome(RunState& s);
// The energy NBL is shown for NO_BAND and AT_OR_ABOVE_NF.
bool ShowsEnergyLimit(const RunState& s);
// Exit angle and remaining velocity are shown for a complete penetration
// (VINT >= TN) that is not base-first.
bool ShowsExit(const RunState& s);
}  // namespace nbl::model

/*
 * Gives a run state its start-up inputs, or puts only the AP cap's entries and results back to
 * fixed values. Both functions draw on the same named defaults, so the cap's settings agree after
 * either, but for EDGEALLOW.
 */
#include "state/startup.h"

namespace nbl::state {

void LoadStartUpValues(RunState& s) {
  // Clears what the lines below do not set, derived results included, to its member default.
  s = RunState{};
  s.D = kStartDiameter;
  s.WT = kStartWeight;
  s.T = kStartPlate;
  s.PQF = kStartQuality;
  s.PE = kStartElongation;
  s.OB = 0.0f;
  s.WSPCT = 0.0f;
  s.WSMULT = 1.0f;
  s.HOODPCT = 0.0f;
  s.CAPPCT = 0.0f;
  s.CAPNO = 0.0f;
  s.SOFTCAP = 0.0f;
  s.CAPMULT = kHardCapMult;
  s.DECAPT = kDecapDefault;
  s.SHATMULT = 1.0f;
  s.SHATNORM = kShatterNormalCap1;
  s.INTACTCAP = 0.0f;
  s.INTMULT = 1.0f;
  s.EDGEALLOW = 0.0f;
  s.EDGEDROP = kEdgeDropDefault;
  s.EDGEMULT = 1.0f;
  s.USERNBL = 0.0f;
  s.V = kStartVelocity;
  s.CAPBASEPCT = CAP1BASEPCT;
}

void CapReset(RunState& s) {
  s.CAPPCT = 0.0f;
  s.CAPNO = 0.0f;
  s.CAPBASEPCT = CAP1BASEPCT;
  s.SOFTCAP = 0.0f;
  s.CAPMULT = kHardCapMult;
  s.DECAPT = kDecapDefault;
  s.DECAPPED = 0.0f;
  s.CAPSHAT = 0.0f;
  s.SHATMULT = 1.0f;
  s.SHATNORM = kShatterNormalCap1;
  s.SHATOB = 0.0f;
  s.INTMULT = 1.0f;
  s.EDGEALLOW = 1.0f;
  s.EDGEDROP = kEdgeDropDefault;
  s.EDGEMULT = 1.0f;
  s.EDGEON = 0.0f;
  s.EDGEDROPUSED = 0.0f;
}

}  // namespace nbl::state

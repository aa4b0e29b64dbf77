/*
 * Turns the entries held in a RunState into the figures derived from them, from plate thickness in
 * calibers to the cap's shatter and edge effect values. The functions hand results to one another
 * through the state, so the caller must keep the order. PlateCalibers comes before whatever
 * compares TD, the obliquity before the shatter plate, and DecappedByThickness before
 * DecappedByShatter.
 */
#include "input/derivations.h"

#include <cmath>

#include "model/elementary.h"
#include "model/tables.h"
#include "state/rounding.h"

namespace nbl::input {

using namespace nbl::state;
using namespace nbl::model;

void PlateCalibers(RunState& s) {
  const float td = s.T / s.D;
  s.TD = RoundPlaces(td, 3);
}

void ClampPlate(RunState& s) {
  if (s.TD >= model::kThickestPlate) {
    s.T = static_cast<float>(static_cast<double>(s.D) * model::kThickestPlateUsed);
    PlateCalibers(s);
  }
}

void WeightAndScale(RunState& s) {
  s.WD3 = s.WT / (s.D * s.D * s.D);
  const float d3 = s.D / 3.0f;
  // At D = 3 the logarithm is 0 and SCALE is 1; a larger D gives less, a smaller one more.
  s.SCALE = std::sqrt(1.0f - 0.04f * Log(d3));
}

void ClampObliquity(RunState& s) {
  if (s.OB == model::kSteepestObliquity) s.OB = model::kSteepestObliquityUsed;
}

void ObliquityAndExactPlate(RunState& s) {
  s.OBR = static_cast<float>(static_cast<double>(s.OB) * model::kPi / 180.0);
  s.COSOB = Cos(s.OBR);
  s.COS2OB = s.COSOB * s.COSOB;
  ExactPlate(s);
}

void ExactPlate(RunState& s) { s.TDEXACT = s.T / s.D; }

void NoWindscreen(RunState& s) { s.WSMULT = 1.0f; }

void CapReplacesHood(RunState& s) { s.HOODPCT = 0.0f; }

void CapHardness(RunState& s, bool soft, bool notched) {
  if (soft) {
    s.SOFTCAP = 1.0f;
    s.CAPMULT = kSoftCapMult;
  } else {
    s.SOFTCAP = 0.0f;
    s.CAPMULT = notched ? kNotchedCapMult : kHardCapMult;
  }
}

void CapBaseWeight(RunState& s) { s.CAPBASEPCT = s.CAPNO == 2.0f ? CAP2BASEPCT : CAP1BASEPCT; }

void DecappedByThickness(RunState& s) { s.DECAPPED = s.TD >= s.DECAPT ? 1.0f : 0.0f; }

void ShatterThicknessFromNormal(RunState& s) {
  // SHATNORM * TMK35SHAT / 0.66 to 3 places, with 1000/0.66 held as a single.
  constexpr float kThousandOver066 = 1515.1515f;
  // With SHATNORM 0.33 and TMK35SHAT 0.54 the product is about 270 thousandths, so SHATOB is 0.27.
  s.SHATOB = RoundThousandths(kThousandOver066 * s.SHATNORM * s.TMK35SHAT);
}

void ShatterThicknessAtObliquity(RunState& s) {
  // Cap #1's shatter plate falls linearly to 55 degrees, more slowly to 65,
  // and is constant above.
  float t;
  // The pieces meet, at 0.44 for 55 degrees and 0.42 for 65. At 30 degrees t is 0.66 - 0.12 =
  // 0.54.
  if (s.OB > 65.0f) {
    t = 0.42f;
  } else if (s.OB > 55.0f) {
    t = 0.44f - 0.002f * (s.OB - 55.0f);
  } else {
    t = 0.66f - 0.004f * s.OB;
  }
  s.TMK35SHAT = RoundPlaces(t, 3);
  ShatterThicknessFromNormal(s);
}

void DecappedByShatter(RunState& s) {
  if (s.TD >= s.SHATOB) s.DECAPPED = 1.0f;
}

float DefaultShatterThickness(const RunState& s) {
  if (s.SOFTCAP == 1.0f) return kShatterNormalSoft;
  return s.CAPNO == 1.0f ? kShatterNormalCap1 : kShatterNormalCap2;
}

void IntactCapAnswer(RunState& s, bool allowed) {
  if (allowed) {
    s.INTACTCAP = 1.0f;
  } else {
    s.INTACTCAP = 0.0f;
    s.INTMULT = 1.0f;
  }
}

void EdgeEffectAllowed(RunState& s) { s.EDGEALLOW = 1.0f; }

void EdgeEffectOff(RunState& s) {
  s.EDGEALLOW = 0.0f;
  s.EDGEMULT = 1.0f;
  s.EDGEON = 0.0f;
  s.EDGEDROP = kEdgeDropDefault;
  s.EDGEDROPUSED = 0.0f;
}

namespace {

// Minimum plate, calibers, for the cap edge effect against STS of 25 %
// elongation, at 50, 55, ..., 80 degrees.
constexpr float EdgeThicknessTable[] = {0.5f, 0.35f, 0.25f, 0.185f, 0.15f, 0.125f, 0.106f};

// ob must be a multiple of 5 from 50 to 80; 65 gives index 3, which is 0.185.
float EdgeTableAt(int ob) { return EdgeThicknessTable[(ob - 50) / 5]; }

}  // namespace

void EdgeEffectOccurs(RunState& s) {
  if (s.OB < model::kEdgeEffectObliquity) {
    s.EDGEON = 0.0f;  // EDGEMINT keeps its earlier value: it is not used
    return;
  }
  int a;
  if (s.OB > 75.0f) {
    a = 80;
  } else if (s.OB > 70.0f) {
    a = 75;
  } else if (s.OB > 65.0f) {
    a = 70;
  } else if (s.OB > 60.0f) {
    a = 65;
  } else if (s.OB > 55.0f) {
    a = 60;
  } else {
    a = 55;
  }
  const float c = EdgeTableAt(a);
  const float b = EdgeTableAt(a - 5);
  // Linear between two neighbours in the table. At OB 62, a is 65, b is 0.25 and c is 0.185, so
  // the line gives 0.065 * 3 / 5 + 0.185 = 0.224 before EDGEMULT and PE scale it.
  s.EDGEMINT = ((b - c) * (static_cast<float>(a) - s.OB) / 5.0f + c) * s.EDGEMULT * s.PE / model::kFullElongation;
  s.EDGEON = s.TD >= s.EDGEMINT ? 1.0f : 0.0f;
}

}  // namespace nbl::input

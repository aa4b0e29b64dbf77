// What happens at the striking velocity: the nose-first limit and the
// base-first band, the KE density of the hole, the verdict ratios, the energy
// limit above 45 degrees, and the exit angle and remaining velocity.
#include <cmath>

#include "model/elementary.h"
#include "state/rounding.h"
#include "model/lookup.h"
#include "model/model.h"
#include "model/tables.h"

namespace nbl::model {

using namespace nbl::state;

void NoseFirstLimit(RunState& s) {
  // Thin plates at very high obliquity can be holed base-first below the
  // nose-first limit.
  const bool region = (0.1f < s.TDEXACT && s.TDEXACT < 0.25f && s.OB > 65.0f) ||
                      (s.TDEXACT <= 0.1f && s.OB > 67.5f);
  if (!region) {
    s.NFRAW = s.TNRAW;
    s.NF = s.TN;
    return;
  }
  // Blend from the peak obliquity factor at T/D 0 to the run's own factor at
  // T/D 0.25. OTDI is 0..4 here: OB is above 45 and T/D below 0.25.
  const ModelTables& m = Tables();
  const int i = s.OTDI < 0 ? 0 : (s.OTDI > 4 ? 4 : s.OTDI);
  const float peak = Between(m.OBPEAK[i], m.OBPEAK[i + 1], s.OTDF);
  const float blend = peak - (peak - s.OBTABV) * s.TDEXACT / 0.25f;
  s.NFRAW = blend * s.TNRAW / s.OBTABV;
  s.NF = RoundPlaces(s.NFRAW, 0);
}

void BaseFirstState(RunState& s) {
  if (s.OB <= kHighObliquity || s.USERNBL > 0.0f) {
    s.BFSTATE = BaseFirst::NOSE_ONLY;
  } else if (s.TN == s.NF) {
    s.BFSTATE = BaseFirst::NO_BAND;
  } else if (s.VINT >= s.NF) {
    s.BFSTATE = BaseFirst::AT_OR_ABOVE_NF;
  } else {
    s.BFSTATE = BaseFirst::BELOW_NF;
  }
}

void KeDensity(RunState& s) {
  // Energy at the True NBL over a cylinder of the projectile's diameter and
  // the plate's thickness; 0.015534705 = 1/64.372 turns lb (ft/sec)^2 into
  // ft-lb. The product with pi is made in double.
  float energy = s.TNRAW * s.TNRAW;
  energy = energy * kFootPoundsPerPoundFps2;
  energy = energy * s.WT;
  const float radius = s.D / 2.0f;
  float hole = radius * radius;
  hole = hole * s.T;
  s.KED = static_cast<float>(static_cast<double>(energy) / (static_cast<double>(hole) * kPi));
  s.KEDN = s.KED * s.COS2OB;
}

void OutcomeRatios(RunState& s) {
  s.VTN = RoundPlaces(s.VINT / s.TN, 4);
  if (s.BFSTATE == BaseFirst::AT_OR_ABOVE_NF || s.BFSTATE == BaseFirst::BELOW_NF)
    s.NFTN = RoundPlaces(s.NF / s.TN, 4);
}

void EnergyLimit(RunState& s) {
  // Energy to make the hole above 45 degrees, glancing ignored.
  const float r = 1.0f + (s.OB - kHighObliquity) / kHighObliquity;
  const float sin2 = Sin(s.OBR) * 2.0f * s.COSOB;
  const float x = r / sin2;
  const float ef = std::sqrt(2.0f * x - 1.0f) / x;
  s.ENBLRAW = ef * s.TNRAW;
  s.ENBL = RoundPlaces(s.ENBLRAW, 0);
  s.ENTN = RoundPlaces(s.ENBL / s.TN, 4);
  s.VREF = s.ENBLRAW;
}

void ExitAngles(RunState& s) {
  if (s.OB <= 0.005f) {
    s.EX = 0.0f;
    s.DEF = s.OB;
    return;
  }
  float u = s.V / s.VREF;
  if (u < 1.0f) u = 1.0f;
  const float u2 = u * u;
  const float den = u2 + u * std::sqrt(u2 - 1.0f);
  const float half_sin2 = Sin(s.OBR) * s.COSOB;
  const float q = half_sin2 / den;
  // The smaller root of q t^2 - t + q = 0: the tangent of the deflection.
  const float t = (1.0f - std::sqrt(1.0f - 4.0f * (q * q))) / (2.0f * q);
  s.DEF = Atan(t) * kDegreesPerRadian;
  s.EX = s.OB - s.DEF;
}

void RemainingVelocity(RunState& s) {
  if (s.V < s.VREF) s.VREF = s.V;
  // Only the penetrator keeps the excess energy, and only its part along the
  // exit path counts.
  const float excess = s.V * s.V - s.VREF * s.VREF;
  const float share = excess * s.PENWT / s.WT;
  s.VR = Cos(s.DEF / kDegreesPerRadian) * std::sqrt(share);
}

void OutcomeBeforeReport(RunState& s) {
  if (s.USERNBL <= 0.0f) NoseFirstLimit(s);
  BaseFirstState(s);
  KeDensity(s);
}

void BeginOutcome(RunState& s) {
  OutcomeRatios(s);
  s.VREF = s.TNRAW;
  s.DEF = 0.0f;
  s.EX = 0.0f;
  s.VR = 0.0f;
}

bool ShowsEnergyLimit(const RunState& s) {
  return s.BFSTATE == BaseFirst::NO_BAND || s.BFSTATE == BaseFirst::AT_OR_ABOVE_NF;
}

bool ShowsExit(const RunState& s) { return s.BFSTATE != BaseFirst::BELOW_NF && s.VINT >= s.TN; }

}  // namespace nbl::model

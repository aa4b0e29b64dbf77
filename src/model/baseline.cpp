// The bare-nosed M79 ballistic limit, scaled to the run's projectile, plate and
// obliquity.
#include <cmath>

#include "model/elementary.h"
#include "model/lookup.h"
#include "model/model.h"
#include "model/tables.h"

namespace nbl::model {

using namespace nbl::state;

void ObliquityFactor(RunState& s) {
  const ModelTables& m = Tables();
  if (s.OB < kHighObliquity) {
    // Obliquity alone, 2.5-degree steps.
    const int j = TableIndex(s.OB / 2.5f, 17);
    const float f = (s.OB - 2.5f * static_cast<float>(j)) / 2.5f;
    s.OBTABV = Between(m.OBFAC1[j], m.OBFAC1[j + 1], f);
  } else {
    // Obliquity and T/D; every plate of 0.9 caliber or more reads the 0.9 column.
    const float ob45 = s.OB - kHighObliquity;
    const int k = TableIndex(ob45 / 2.5f, 13);
    const float fk = (ob45 - 2.5f * static_cast<float>(k)) / 2.5f;
    if (s.TDEXACT >= kObliquityLastColumn) {
      s.OTDI = 17;
      s.OTDF = 1.0f;
    } else {
      s.OTDI = TableIndex(s.TDEXACT / kObliquityColumn, 17);
      s.OTDF = (s.TDEXACT - kObliquityColumn * static_cast<float>(s.OTDI)) / kObliquityColumn;
    }
    const int i = s.OTDI;
    const float c0 = Between(m.OBFAC2[k][i], m.OBFAC2[k][i + 1], s.OTDF);
    const float c1 = Between(m.OBFAC2[k + 1][i], m.OBFAC2[k + 1][i + 1], s.OTDF);
    s.OBTABV = Between(c0, c1, fk);
  }
  s.OBFAC = s.OBTABV / s.COSOB;
}

float SineBumpAngle(const RunState& s, int range) {
  const ModelTables& m = Tables();
  const float arg = m.SINFRQ[range] * s.T / s.D - m.SINPHS[range];
  return arg / kDegreesPerRadian;
}

void M79RangeLookup(RunState& s) {
  const ModelTables& m = Tables();
  // The first range whose upper bound is at or above T/D: a T/D equal to a
  // breakpoint belongs to the lower range.
  int r = 1;
  while (r < 11 && m.TDBRK[r] < s.TDEXACT) ++r;
  s.M79RANGE = r;
  s.ACOEF = m.M79A[r];
  s.BEXP = m.M79B[r];

  // Half-sine bump over ranges 2, 3 and 6, from the entered T and D.
  float sine = 0.0f;
  if (m.SINAMP[r] != 0.0f) sine = Sin(SineBumpAngle(s, r));
  if (sine < 0.0f) sine = 0.0f;
  s.SINFAC = m.SINAMP[r] * sine + 1.0f;
}

void BaselineLimit(RunState& s) {
  ObliquityFactor(s);
  M79RangeLookup(s);

  const float plate = s.PQF * s.TDEXACT;
  float nbl = Pow(plate, s.BEXP) / std::sqrt(s.WD3);
  nbl = nbl * s.ACOEF;
  nbl = nbl * s.SINFAC;
  nbl = nbl * s.OBFAC;
  nbl = nbl * s.SCALE;

  // Armour of lower elongation loses resistance against projectiles above 8
  // inches.
  if (s.PE < kFullElongation && s.D > 8.0f) {
    const float loss = (1.0f - std::sqrt(s.PE / kFullElongation)) * (s.D - 8.0f) / 8.0f;
    nbl = (1.0f - loss) * nbl;
  }
  s.M79NBL = nbl;
}

}  // namespace nbl::model

// Nose coverings: what becomes of the windscreen, hood and AP cap on the plate
// face, how much each changes the ballistic limit, and the True NBL.
#include <cmath>

#include "state/startup.h"
#include "model/lookup.h"
#include "model/model.h"
#include "model/tables.h"

namespace nbl::model {

using namespace nbl::state;

namespace {

// WT less the given percentage: INT((1 - pct/100) * 1000 * WT + 0.5) / 1000,
// to 3 places. A projectile under 1 pound is weighed to the 5 places its
// weight is entered to: to 3 places the penetrator of a 0.00056 lb shot would
// weigh .001 lb, more than the shot itself, and that of a 0.0004 lb shot 0.
float WeightLess(float pct, float wt) {
  const float scale = wt < 1.0f ? 100000.0f : 1000.0f;
  const float sum = (1.0f - pct / 100.0f) * scale * wt + 0.5f;
  return std::floor(sum) / scale;
}

// A table with a 5-degree obliquity column, at the run's obliquity.
template <typename Row>
float AtObliquity(const Row& x, const RunState& s) {
  return Between(x[s.CVOBI], x[s.CVOBI + 1], s.CVOBF);
}

// CVTDI and CVTDF: the T/D row of the hood and windscreen tables.
void CoveringRow(RunState& s) {
  const ModelTables& m = Tables();
  if (s.TD >= m.CVRTD[16]) {
    s.CVTDI = 16;
  } else {
    int i = 0;
    while (i < 16 && !(m.CVRTD[i] >= s.TD)) ++i;
    s.CVTDI = i;
  }
  if (s.CVTDI == 16) {
    s.CVTDF = 0.0f;
  } else if (s.CVTDI == 0) {
    s.CVTDF = 1.0f;
  } else {
    const float lo = m.CVRTD[s.CVTDI - 1];
    s.CVTDF = (s.TD - lo) / (m.CVRTD[s.CVTDI] - lo);
  }
}

// A hood or windscreen table at the run's T/D row and obliquity. Row 0 (a plate
// of 0 calibers) and row 16 (every plate above 1.5 calibers) are read alone.
float CoveringValue(const std::array<std::array<float, 17>, 17>& table, const RunState& s) {
  if (s.CVTDI == 0 || s.CVTDI == 16) return AtObliquity(table[s.CVTDI], s);
  const float lo = AtObliquity(table[s.CVTDI - 1], s);
  const float hi = AtObliquity(table[s.CVTDI], s);
  return Between(lo, hi, s.CVTDF);
}

// The AP cap effect, shattered or intact (the cap weight is above 0).
void CapEffect(RunState& s) {
  const ModelTables& m = Tables();
  s.CAPRATIO = s.CAPPCT / s.CAPBASEPCT;
  // Cap #1 is the Navy cap; any other cap number behaves as cap #2.
  const bool cap1 = s.CAPNO == 1.0f;
  if (s.TD < s.SHATOB) {
    s.CAPSHAT = 0.0f;
    // A cap knocked off whole tilts on the plate between 40 and 75 degrees.
    if (s.INTACTCAP == 1.0f && s.OB > 40.0f && s.OB < 75.0f && s.DECAPPED == 1.0f) {
      const float ob40 = s.OB - 40.0f;
      const int ii = TableIndex(ob40 / 2.5f, 13);
      const float f = (ob40 - 2.5f * static_cast<float>(ii)) / 2.5f;
      const float tab = f * (m.INTACTTAB[ii + 1] - m.INTACTTAB[ii]) + m.INTACTTAB[ii];
      s.CAPEFF = tab * s.INTMULT * s.CAPPCT / s.CAPBASEPCT;
    } else {
      s.CAPEFF = 0.0f;
    }
    return;
  }
  s.CAPSHAT = 1.0f;
  const float limit = cap1 ? 50.0f : 65.0f;
  if (s.OB >= limit) {
    s.CAPEFF = 0.0f;
    return;
  }
  const float tab = cap1 ? AtObliquity(m.SHAT1TAB, s) : AtObliquity(m.SHAT2TAB, s);
  s.CAPEFF = (s.CAPMULT * (s.CAPRATIO - 1.0f) + 1.0f) * tab * s.SHATMULT;
}

}  // namespace

void PenetratorWeight(RunState& s) {
  s.PENWT = s.WT;
  s.HOODGONE = 0.0f;
  s.WSGONE = 0.0f;
  if (s.CAPPCT > 0.0f && s.TD >= s.SHATOB) {
    // A shattering cap takes the windscreen with it.
    s.PENWT = WeightLess(s.CAPPCT + s.WSPCT, s.WT);
    s.WSGONE = 1.0f;
  } else if (s.TD >= kHoodDestroyingPlate && s.HOODPCT > 0.0f) {
    s.PENWT = WeightLess(s.HOODPCT + s.WSPCT, s.WT);
    s.HOODGONE = 1.0f;
    s.WSGONE = 1.0f;
  } else if (s.TD >= kWindscreenDestroyingPlate && s.WSPCT > 0.0f) {
    s.PENWT = WeightLess(s.WSPCT, s.WT);
    s.WSGONE = 1.0f;
  }
}

void CoveringEffects(RunState& s) {
  const ModelTables& m = Tables();
  s.HOODEFF = 0.0f;
  s.CAPEFF = 0.0f;
  s.WSEFF = 0.0f;
  s.CAPSHAT = 0.0f;

  const float ob5 = s.OB / 5.0f;
  s.CVOBI = TableIndex(ob5, 15);
  s.CVOBF = ob5 - static_cast<float>(s.CVOBI);

  bool cap_stage = true;
  if (s.HOODPCT != 0.0f || s.WSPCT != 0.0f) {
    CoveringRow(s);
    if (s.HOODPCT > 0.0f) {
      // The hood changes the limit whatever becomes of it.
      s.HOODVAL = CoveringValue(m.HOODTAB, s);
      s.HOODEFF = s.HOODPCT * s.HOODVAL / HOODBASEPCT;
    }
    if (s.WSPCT == 0.0f) {
      s.WSEFF = 0.0f;
      s.WSGONE = 0.0f;
    } else if (s.TD >= kWindscreenDestroyingPlate) {
      s.WSVAL = CoveringValue(m.WSTAB, s);
      s.WSEFF = s.WSMULT * s.WSPCT * s.WSVAL / WSBASEPCT;
    } else if (s.WSMULT >= 0.75f || (s.WSMULT >= 0.4f && s.TD < kWindscreenKeepingPlate)) {
      // So thin a plate leaves the windscreen whole: it becomes the nose, and
      // nothing behind it feels the plate.
      s.PENWT = s.WT;
      s.WSGONE = 0.0f;
      s.HOODGONE = 0.0f;
      s.WSEFF = 0.0f;
      s.HOODEFF = 0.0f;
      s.CAPEFF = 0.0f;
      s.EDGEON = 0.0f;
      s.DECAPPED = 0.0f;
      s.CAPSHAT = 0.0f;
      s.EDGEDROPUSED = 0.0f;
      cap_stage = false;
    } else {
      // A weak windscreen is crushed; it acts as on a 0.03-caliber plate.
      s.WSVAL = AtObliquity(m.WSTAB[1], s);
      s.WSEFF = s.WSMULT * s.WSPCT * s.WSVAL / WSBASEPCT;
      s.WSGONE = 1.0f;
    }
  }

  if (cap_stage) {
    if (s.CAPPCT == 0.0f) {
      CapReset(s);
    } else {
      CapEffect(s);
    }
  }

  const float base = s.USERNBL > 0.0f ? s.USERNBL : s.M79NBL;
  const float factor = 1.0f + s.CAPEFF + s.HOODEFF + s.WSEFF + s.EDGEON * s.EDGEDROP / 100.0f;
  s.TNRAW = factor * base;

  const float m79 = s.M79NBL + 0.5f;
  s.M79INT = std::floor(m79);
  const float tn = s.TNRAW + 0.5f;
  s.TN = std::floor(tn);
  StrikingVelocity(s);
}

void StrikingVelocity(RunState& s) {
  const float v = s.V + 0.5f;
  s.VINT = std::floor(v);
}

}  // namespace nbl::model

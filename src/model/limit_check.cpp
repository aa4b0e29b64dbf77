// Whether a run has a ballistic limit the report can show.
//
// A True NBL below 1 ft/sec (a cap edge drop of 100 % or more, an elongation
// factor gone to 0 or below for a very large projectile) leaves nothing to
// divide the striking velocity by. An M79 limit of 0 or below is no limit
// either when the True NBL rests on it, even where an edge drop of more than
// 100 % turns the product positive again; a user NBL alone sets the True NBL,
// and then the M79 limit is only shown. Inputs near the top of the single range
// (an enormous diameter or weight) push the limit, the KE density or one of
// the printed inputs past it, or make SCALE the root of a negative number.
// The report would then print ratios of a zero limit or infinities. The check
// runs the rest of the run's computations on a copy and looks at every value
// the report would print, on the paths on which it prints them.
#include <cmath>
#include <initializer_list>

#include "input/rounding.h"
#include "model/model.h"
#include "model/nbl_change.h"

namespace nbl {

namespace {

bool AllFinite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// The inputs, fates and limits of the first half of the report. Sets
// EDGEDROPUSED as the report does.
bool LimitsPrintable(RunState& s) {
  if (!AllFinite({RoundPlaces(s.T, 3), RoundPlaces(s.T / s.D, 3), RoundPlaces(s.PE, 3),
                  RoundPlaces(s.PQF, 3), RoundPlaces(s.D, 3), RoundPlaces(s.WT, 5), s.PENWT,
                  s.VINT, RoundPlaces(s.OB, 2), s.TN, s.M79INT}))
    return false;
  if ((s.HOODPCT > 0.0f || s.CAPPCT > 0.0f) && !AllFinite({RoundPlaces(s.DECAPT * s.D, 4), s.DECAPT}))
    return false;
  if (s.WSPCT > 0.0f && !AllFinite({s.WSPCT, s.WSMULT})) return false;
  if (s.HOODPCT > 0.0f && !AllFinite({s.HOODPCT})) return false;
  if (s.CAPPCT > 0.0f) {
    if (!AllFinite({s.CAPPCT, RoundPlaces(s.SHATOB * s.D, 4), s.SHATOB, s.SHATMULT})) return false;
    if (s.INTACTCAP != 0.0f && !AllFinite({s.INTMULT})) return false;
    if (s.EDGEALLOW == 1.0f) {
      const float e3 = EdgeDropUsed(s);
      if (!AllFinite({e3, s.EDGEMULT})) return false;
      if (s.OB >= 50.0f && !AllFinite({RoundPlaces(s.D * s.EDGEMINT, 3), RoundPlaces(s.EDGEMINT, 3)}))
        return false;
    }
  }
  if (s.USERNBL > 0.0f && !AllFinite({s.USERNBL})) return false;
  if (s.BFSTATE != BaseFirst::NOSE_ONLY && s.BFSTATE != BaseFirst::NO_BAND && !AllFinite({s.NF}))
    return false;
  const float ws = NblChangePercent(s.WSEFF);
  const float hood = NblChangePercent(s.HOODEFF);
  const float cap = NblChangePercent(s.CAPEFF);
  const float total = ws + hood + cap + s.EDGEDROPUSED;
  return AllFinite({ws, hood, cap, s.EDGEDROPUSED, total});
}

// The outcome half, with the computations it runs on its paths.
bool OutcomePrintable(RunState& s) {
  BeginOutcome(s);
  const bool base_first = s.BFSTATE == BaseFirst::AT_OR_ABOVE_NF || s.BFSTATE == BaseFirst::BELOW_NF;
  if (!AllFinite({s.VTN, RoundPlaces(s.KED, 0), RoundPlaces(s.KEDN, 0)})) return false;
  if (base_first && !AllFinite({s.NFTN})) return false;
  if (ShowsEnergyLimit(s)) {
    EnergyLimit(s);
    if (!AllFinite({s.ENBL, s.ENTN})) return false;
  }
  if (!ShowsExit(s)) return true;
  ExitAngles(s);
  RemainingVelocity(s);
  return AllFinite({RoundPlaces(s.EX, 1), RoundPlaces(s.DEF, 1), RoundPlaces(s.VR, 0)});
}

}  // namespace

bool HasBallisticLimit(const RunState& state) {
  if (state.USERNBL <= 0.0f && !(state.M79NBL > 0.0f)) return false;
  if (!std::isfinite(state.TNRAW) || !(state.TN >= 1.0f)) return false;
  RunState s = state;
  OutcomeBeforeReport(s);
  return LimitsPrintable(s) && OutcomePrintable(s);
}

}  // namespace nbl

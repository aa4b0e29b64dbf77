// The one record of what the report shows, and the order in which the outcome
// is worked out for it.
#include "report/values.h"

#include <cmath>

#include "model/model.h"
#include "model/tables.h"
#include "state/nbl_change.h"
#include "state/rounding.h"
#include "state/startup.h"

namespace nbl::report {

using namespace nbl::model;
using namespace nbl::state;

namespace {

bool Finite(const Number& x) { return !x || std::isfinite(*x); }

// Every number present in the record is finite: a True NBL in the tens of
// decimal digits, a KE density or a printed input beyond the single range, or
// the root of a negative number leave nothing the report could print.
bool AllFinite(const ReportValues& v) {
  for (const Number* x :
       {&v.diameter, &v.weight, &v.plate, &v.plate_cal, &v.quality, &v.elongation, &v.obliquity,
        &v.windscreen, &v.windscreen_mult, &v.hood, &v.cap, &v.cap_type, &v.decap, &v.shatter_mult,
        &v.shatter_normal, &v.shatter_plate, &v.intact_mult, &v.edge_drop, &v.edge_mult,
        &v.edge_plate, &v.user_nbl, &v.velocity, &v.decap_inches, &v.shatter_plate_inches,
        &v.edge_plate_inches, &v.penetrator_weight, &v.m79_nbl, &v.true_nbl, &v.nose_first_nbl,
        &v.windscreen_change, &v.hood_change, &v.cap_change, &v.edge_change, &v.total_change,
        &v.vtn, &v.nftn, &v.ked, &v.kedn, &v.energy_nbl, &v.energy_ratio, &v.exit_angle,
        &v.deflection, &v.remaining_velocity}) {
    if (!Finite(*x)) return false;
  }
  return true;
}

bool BaseFirstBand(BaseFirst b) { return b == BaseFirst::AT_OR_ABOVE_NF || b == BaseFirst::BELOW_NF; }

// The numbers of the record that the velocity alone changes.
constexpr Number ReportValues::*kWithVelocity[] = {
    &ReportValues::velocity,   &ReportValues::vtn,       &ReportValues::energy_nbl,        &ReportValues::energy_ratio,
    &ReportValues::exit_angle, &ReportValues::deflection, &ReportValues::remaining_velocity};

// The outcome at the striking velocity, in the report's order and on the
// paths it shows: what the velocity changes, from the state's base-first
// state, KE density and limits.
void Outcome(RunState& s, ReportValues& v) {
  BeginOutcome(s);
  v.vtn = s.VTN;
  if (BaseFirstBand(s.BFSTATE) && !(s.TN > kFastestVelocity)) v.nftn = s.NFTN;
  v.ked = RoundPlaces(s.KED, 0);
  v.kedn = RoundPlaces(s.KEDN, 0);
  if (ShowsEnergyLimit(s)) {
    EnergyLimit(s);
    v.energy_nbl = s.ENBL;
    v.energy_ratio = s.ENTN;
  }
  if (ShowsExit(s)) {
    ExitAngles(s);
    v.exit_angle = RoundPlaces(s.EX, 1);
    v.deflection = RoundPlaces(s.DEF, 1);
    RemainingVelocity(s);
    v.remaining_velocity = RoundPlaces(s.VR, 0);
  }
  v.can_penetrate = !(s.TN > kFastestVelocity);
  if (s.TN > kFastestVelocity || s.VTN < 1.0f) {
    v.verdict = Verdict::None;
  } else {
    v.verdict = s.BFSTATE == BaseFirst::BELOW_NF ? Verdict::BaseFirst : Verdict::NoseFirst;
  }
}

}  // namespace

ReportValues InputsOf(const RunState& s) {
  ReportValues v;
  v.diameter = RoundPlaces(s.D, 3);
  v.weight = RoundPlaces(s.WT, 5);
  v.plate = RoundPlaces(s.T, 3);
  const float calibers = s.T / s.D;
  v.plate_cal = RoundPlaces(calibers, 3);
  v.quality = RoundPlaces(s.PQF, 3);
  v.elongation = RoundPlaces(s.PE, 3);
  v.obliquity = s.OB;
  v.windscreen = s.WSPCT;
  if (s.WSPCT > 0.0f) v.windscreen_mult = s.WSMULT;
  v.hood = s.HOODPCT;
  v.cap = s.CAPPCT;
  if (s.HOODPCT > 0.0f || s.CAPPCT > 0.0f) {
    v.decap = s.DECAPT;
    const float decap = s.DECAPT * s.D;
    v.decap_inches = RoundPlaces(decap, 4);
  }
  if (s.CAPPCT > 0.0f) {
    v.cap_type = s.CAPNO;
    v.soft_cap = s.SOFTCAP == 1.0f;
    if (s.SOFTCAP == 0.0f) v.notched_cap = s.CAPMULT == kNotchedCapMult;
    v.shatter_mult = s.SHATMULT;
    v.shatter_normal = s.SHATNORM;
    v.shatter_plate = s.SHATOB;
    const float shatter = s.SHATOB * s.D;
    v.shatter_plate_inches = RoundPlaces(shatter, 4);
    v.intact_cap = s.INTACTCAP == 1.0f;
    if (s.INTACTCAP != 0.0f) v.intact_mult = s.INTMULT;
    v.edge_effect = s.EDGEALLOW == 1.0f;
    if (s.EDGEALLOW == 1.0f) {
      v.edge_drop = RoundPlaces(s.EDGEDROP, 3);
      v.edge_mult = s.EDGEMULT;
      if (s.OB >= kEdgeEffectObliquity) {
        v.edge_plate = RoundPlaces(s.EDGEMINT, 3);
        const float edge = s.D * s.EDGEMINT;
        v.edge_plate_inches = RoundPlaces(edge, 3);
      }
    }
  }
  if (s.USERNBL > 0.0f) v.user_nbl = s.USERNBL;
  const float velocity = s.V + 0.5f;
  v.velocity = std::floor(velocity);
  return v;
}

bool ChangesWithVelocity(Number ReportValues::*value) {
  for (Number ReportValues::*v : kWithVelocity) {
    if (v == value) return true;
  }
  return false;
}

ReportValues WorkOut(RunState& s) {
  // An M79 limit of 0 or below is no limit when the True NBL rests on it, even
  // where an edge drop of more than 100 % turns the product positive again; a
  // user NBL alone sets the True NBL, and the M79 limit is then only shown.
  if (s.USERNBL <= 0.0f && !(s.M79NBL > 0.0f)) return InputsOf(s);
  // Nothing to divide by: no ratio or outcome is worked out.
  if (!std::isfinite(s.TNRAW) || !(s.TN >= 1.0f)) return InputsOf(s);
  OutcomeBeforeReport(s);
  return WorkOutFromKeDensity(s);
}

ReportValues WorkOutFromKeDensity(RunState& s) {
  ReportValues v = InputsOf(s);

  // The edge drop used: what was entered, where the edge effect occurs.
  if (s.CAPPCT > 0.0f && s.EDGEALLOW == 1.0f) s.EDGEDROPUSED = s.EDGEON == 1.0f ? *v.edge_drop : 0.0f;

  // Fates and limits.
  v.penetrator_weight = s.PENWT;
  if (s.WSPCT > 0.0f) v.windscreen_fate = s.WSGONE == 1.0f ? Fate::Destroyed : Fate::Attached;
  if (s.HOODPCT > 0.0f) {
    if (s.HOODGONE == 1.0f) {
      v.hood_fate = Fate::Destroyed;
    } else {
      v.hood_fate = s.TD >= kHoodSeparationCalibers ? Fate::Separated : Fate::Attached;
    }
  }
  if (s.CAPPCT > 0.0f) {
    if (s.CAPSHAT == 1.0f) {
      v.cap_fate = Fate::Shattered;
    } else {
      v.cap_fate = s.DECAPPED == 1.0f ? Fate::Decapped : Fate::Attached;
    }
  }
  v.m79_nbl = s.M79INT;
  v.true_nbl = s.TN;
  v.base_first = s.BFSTATE;
  if (BaseFirstBand(s.BFSTATE)) v.nose_first_nbl = s.NF;

  const float ws = NblChangePercent(s.WSEFF);
  const float hood = NblChangePercent(s.HOODEFF);
  const float cap = NblChangePercent(s.CAPEFF);
  if (s.WSPCT > 0.0f) v.windscreen_change = ws;
  if (s.HOODPCT > 0.0f) v.hood_change = hood;
  if (s.CAPPCT > 0.0f) {
    v.cap_change = cap;
    v.edge_change = s.EDGEDROPUSED;
  }
  if (s.WSPCT != 0.0f || s.HOODPCT != 0.0f || s.CAPPCT != 0.0f) {
    const float total = ws + hood + cap + s.EDGEDROPUSED;
    v.total_change = total;
  }

  Outcome(s, v);
  if (!AllFinite(v)) return InputsOf(s);
  v.limit = true;
  return v;
}

void WorkOutAtVelocity(RunState& s, ReportValues& v) {
  StrikingVelocity(s);
  if (!v.limit) {
    v = WorkOut(s);
    return;
  }
  // The base-first state compares the velocity with the nose-first limit;
  // the rest of what WorkOut worked out before the outcome stands.
  BaseFirstState(s);
  v.velocity = s.VINT;
  v.base_first = s.BFSTATE;
  v.nftn.reset();
  v.energy_nbl.reset();
  v.energy_ratio.reset();
  v.exit_angle.reset();
  v.deflection.reset();
  v.remaining_velocity.reset();
  Outcome(s, v);
  // The rest of the record was finite before.
  for (Number ReportValues::*x : kWithVelocity) {
    if (!Finite(v.*x)) {
      v = InputsOf(s);
      return;
    }
  }
}

}  // namespace nbl::report

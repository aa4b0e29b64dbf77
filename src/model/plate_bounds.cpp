// Bounds of the True NBL over the plates of one piece, from the terms of the
// limit at two of its plates.
#include "model/plate_bounds.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "model/tables.h"

namespace nbl::model {

using namespace nbl::state;

namespace {

// The widening of each bound: 2^-17, some 128 times the rounding of one
// single-precision operation. The model takes a dozen roundings from the
// plate to the limit, none of them in a cancellation that the bounds depend
// on (T/D less a cell's lower edge is exact), so every computed term lies
// well within this of the value the same formula gives in exact arithmetic,
// which is the one that moves one way with the plate.
constexpr double kWiden = 0x1p-17;

// A single in double, for the bounds' arithmetic.
constexpr double Wide(float x) { return static_cast<double>(x); }

// Above every entry of the hood table (2.257) and of the windscreen table
// (1.03): what the absolute rounding of those effects is measured against.
constexpr double kHoodTableBound = 3.0;
constexpr double kWindscreenTableBound = 3.0;

bool Finite(const PlateSample& p) {
  for (const float x : {p.tnraw, p.tn, p.t, p.m79, p.sine_factor, p.sine_angle, p.obliquity_factor, p.hood_effect,
                        p.windscreen_effect, p.cap_effect, p.edge_effect}) {
    if (!std::isfinite(x)) return false;
  }
  return true;
}

bool Identical(const PlateSample& a, const PlateSample& b) {
  return a.t == b.t && a.tnraw == b.tnraw && SamePiece(a, b);
}

// The True NBL of a TNRAW, as CoveringEffects rounds it; x is rounded to a
// single down (or up), so that the result bounds every single at or above
// (or at or below) x.
float TrueNblOf(double x, bool down) {
  float f = static_cast<float>(x);
  if (down && static_cast<double>(f) > x) f = std::nextafter(f, -HUGE_VALF);
  if (!down && static_cast<double>(f) < x) f = std::nextafter(f, HUGE_VALF);
  const float tn = f + 0.5f;
  return std::floor(tn);
}

// Whether the largest KE density over the plates, for a TNRAW of at most
// tnraw_high and a plate of at least t_low, is a finite single: every value
// the record holds is then finite (the others are the inputs, ratios of
// limits, angles and velocities). KeDensity's product with the model's own
// factor and pi, in double, against a bound far below the largest single
// (about 3.4e38), which leaves room for its rounding in single precision.
bool FiniteRecord(const RunState& gun, double tnraw_high, double t_low) {
  if (!(tnraw_high < 1e18) || !(t_low > 0.0)) return false;
  const double radius = static_cast<double>(gun.D) / 2.0;
  const double energy = tnraw_high * tnraw_high * Wide(kFootPoundsPerPoundFps2) * static_cast<double>(gun.WT);
  const double hole = radius * radius * t_low * kPi;
  return energy / hole < 1e37;
}

}  // namespace

PlateSample SampleOf(const RunState& s) {
  PlateSample p;
  p.tnraw = s.TNRAW;
  p.tn = s.TN;
  p.t = s.T;
  p.m79_range = s.M79RANGE;
  if (s.OB >= kHighObliquity) {
    p.obliquity_cell = s.OTDI;
    p.obliquity_column_end = s.TDEXACT >= kObliquityLastColumn;
  }
  if (s.HOODPCT != 0.0f || s.WSPCT != 0.0f) p.covering_row = s.CVTDI;
  if (s.WSPCT > 0.0f) {
    p.below_015 = s.TD < kWindscreenKeepingPlate;
    p.below_03 = s.TD < kWindscreenDestroyingPlate;
  }
  p.shattered = s.CAPSHAT == 1.0f;
  p.decapped = s.DECAPPED == 1.0f;
  p.edge_on = s.EDGEON == 1.0f;
  p.clamped = s.TD >= kThickestPlate;
  p.m79 = s.M79NBL;
  p.sine_factor = s.SINFAC;
  if (Tables().SINAMP[s.M79RANGE] != 0.0f) p.sine_angle = SineBumpAngle(s, s.M79RANGE);
  p.obliquity_factor = s.OBFAC;
  p.hood_effect = s.HOODEFF;
  p.windscreen_effect = s.WSEFF;
  p.cap_effect = s.CAPEFF;
  p.edge_effect = s.EDGEON * s.EDGEDROP;
  return p;
}

bool SamePiece(const PlateSample& a, const PlateSample& b) {
  return a.m79_range == b.m79_range && a.obliquity_cell == b.obliquity_cell && a.covering_row == b.covering_row &&
         a.obliquity_column_end == b.obliquity_column_end && a.below_015 == b.below_015 &&
         a.below_03 == b.below_03 && a.shattered == b.shattered && a.decapped == b.decapped &&
         a.edge_on == b.edge_on && a.clamped == b.clamped;
}

PlateBounds BoundsBetween(const RunState& gun, const PlateSample& a, const PlateSample& b) {
  PlateBounds r;
  if (!SamePiece(a, b) || !Finite(a) || !Finite(b)) return r;
  if (a.cap_effect != b.cap_effect || a.edge_effect != b.edge_effect) return r;
  const bool user = gun.USERNBL > 0.0f;

  // Every plate between two plates of one thickness as used is that plate.
  if (Identical(a, b)) {
    r.known = true;
    if (!user && !(a.m79 > 0.0f)) {
      r.no_limit = true;
      return r;
    }
    if (!(a.tn >= 1.0f)) {
      r.no_limit = true;
      return r;
    }
    r.tn_low = r.tn_high = a.tn;
    r.limit_certain = a.tn >= 1.0f && FiniteRecord(gun, a.tnraw, a.t);
    return r;
  }

  // The limit the covering effects act on: the user's, or the M79 limit,
  // C x P x SINFAC x OBFAC with C fixed within the piece (the range's
  // coefficient, the scale and elongation terms) and P = (PQF x T/D)^BEXP,
  // which rises with the plate as BEXP is above 0.
  double base_low, base_high;
  if (user) {
    base_low = base_high = Wide(gun.USERNBL);
  } else {
    const bool above_a = a.m79 > 0.0f, above_b = b.m79 > 0.0f;
    if (above_a != above_b) return r;  // the sign of C is that of the whole piece
    if (!above_a) {
      r.known = true;
      r.no_limit = true;
      return r;
    }
    const double cp_a = Wide(a.m79) / (Wide(a.sine_factor) * Wide(a.obliquity_factor));
    const double cp_b = Wide(b.m79) / (Wide(b.sine_factor) * Wide(b.obliquity_factor));
    if (!(cp_a <= cp_b * (1.0 + 4.0 * kWiden))) return r;

    const double amplitude = Wide(Tables().SINAMP[a.m79_range]);
    double sine_low = Wide(std::min(a.sine_factor, b.sine_factor));
    double sine_high = Wide(std::max(a.sine_factor, b.sine_factor));
    if (amplitude != 0.0) {
      // max(0, sin x) rises up to x = pi/2 and falls after it; the angle
      // rises with the plate.
      constexpr double kHalfPi = 1.5707963267948966;
      constexpr double kMargin = 1e-4;
      const double xa = Wide(a.sine_angle), xb = Wide(b.sine_angle);
      if (xa < -kHalfPi + kMargin || xb > 3.0 * kHalfPi - kMargin) return r;
      const bool peak_between = !(xb < kHalfPi - kMargin || xa > kHalfPi + kMargin);
      if (peak_between) {
        if (amplitude > 0.0) {
          sine_high = std::max(sine_high, 1.0 + amplitude);
        } else {
          sine_low = std::min(sine_low, 1.0 + amplitude);
        }
      }
      const double slack = std::fabs(amplitude) * 1e-5;
      sine_low -= slack;
      sine_high += slack;
    }
    const double obliquity_low = Wide(std::min(a.obliquity_factor, b.obliquity_factor)) * (1.0 - kWiden);
    const double obliquity_high = Wide(std::max(a.obliquity_factor, b.obliquity_factor)) * (1.0 + kWiden);
    base_low = cp_a * sine_low * obliquity_low * (1.0 - 4.0 * kWiden);
    base_high = cp_b * sine_high * obliquity_high * (1.0 + 4.0 * kWiden);
    if (!(base_low > 0.0)) return r;
  }

  // The factor of the coverings: 1 + cap + hood + windscreen + edge drop.
  const double cap = Wide(a.cap_effect);
  const double edge = Wide(a.edge_effect) / 100.0;
  const double hood_low = Wide(std::min(a.hood_effect, b.hood_effect));
  const double hood_high = Wide(std::max(a.hood_effect, b.hood_effect));
  const double ws_low = Wide(std::min(a.windscreen_effect, b.windscreen_effect));
  const double ws_high = Wide(std::max(a.windscreen_effect, b.windscreen_effect));
  const double slack =
      kWiden * (1.0 + std::fabs(cap) + std::fabs(edge) +
                Wide(gun.HOODPCT) / Wide(HOODBASEPCT) * kHoodTableBound +
                Wide(gun.WSMULT) * Wide(gun.WSPCT) / Wide(WSBASEPCT) * kWindscreenTableBound);
  const double factor_low = 1.0 + cap + hood_low + ws_low + edge - slack;
  const double factor_high = 1.0 + cap + hood_high + ws_high + edge + slack;

  double low = factor_low >= 0.0 ? factor_low * base_low : factor_low * base_high;
  double high = factor_high >= 0.0 ? factor_high * base_high : factor_high * base_low;
  low -= std::fabs(low) * kWiden;
  high += std::fabs(high) * kWiden;
  if (!std::isfinite(low) || !std::isfinite(high)) return r;

  r.known = true;
  r.tn_low = TrueNblOf(low, true);
  r.tn_high = TrueNblOf(high, false);
  // A True NBL below 1 is no limit.
  if (r.tn_high < 1.0f) {
    r.no_limit = true;
    return r;
  }
  r.limit_certain = r.tn_low >= 1.0f && FiniteRecord(gun, high, std::min(a.t, b.t));
  return r;
}

std::vector<PieceEnd> PieceEnds(const RunState& gun) {
  using K = PieceEnd::Kind;
  const ModelTables& m = Tables();
  std::vector<PieceEnd> ends;
  const auto add = [&](K kind, float threshold, double calibers, int range = 0) {
    ends.push_back(PieceEnd{kind, threshold, range, calibers});
  };
  // The M79 ranges (M79RangeLookup: the first range whose bound is not below
  // T/D), and the peaks of their bumps (the sine's argument at 90 degrees).
  for (int r = 1; r < 11; ++r) add(K::ExactAbove, m.TDBRK[r], m.TDBRK[r]);
  for (int r = 1; r <= 11; ++r) {
    if (m.SINAMP[r] != 0.0f) add(K::SinePeak, 0.0f, (90.0 + Wide(m.SINPHS[r])) / Wide(m.SINFRQ[r]), r);
  }
  // The obliquity table's T/D cells above 45 degrees, and its last column.
  if (gun.OB >= kHighObliquity) {
    for (int i = 1; i <= 17; ++i) add(K::ExactCell, static_cast<float>(i), Wide(kObliquityColumn) * i);
    add(K::ExactAtLeast, kObliquityLastColumn, kObliquityLastColumn);
  }
  // The hood and windscreen tables' rows (CoveringRow: the first row not
  // below TD), and the windscreen's thin plates.
  if (gun.HOODPCT != 0.0f || gun.WSPCT != 0.0f) {
    for (int i = 0; i < 16; ++i) add(K::TdAbove, m.CVRTD[i], m.CVRTD[i]);
    add(K::TdAtLeast, m.CVRTD[16], m.CVRTD[16]);
  }
  if (gun.WSPCT > 0.0f) {
    add(K::TdAtLeast, kWindscreenKeepingPlate, kWindscreenKeepingPlate);
    add(K::TdAtLeast, kWindscreenDestroyingPlate, kWindscreenDestroyingPlate);
  }
  // The cap's shatter and decapping plates and the edge effect's.
  if (gun.CAPPCT > 0.0f) {
    add(K::TdAtLeast, gun.SHATOB, gun.SHATOB);
    add(K::TdAtLeast, gun.DECAPT, gun.DECAPT);
    if (gun.EDGEALLOW == 1.0f && gun.OB >= kEdgeEffectObliquity) add(K::TdAtLeast, gun.EDGEMINT, gun.EDGEMINT);
  }
  // The 6-caliber clamp.
  add(K::TdAtLeast, kThickestPlate, kThickestPlate);
  return ends;
}

bool Past(const PieceEnd& end, const RunState& s) {
  using K = PieceEnd::Kind;
  switch (end.kind) {
    case K::TdAtLeast:
      return s.TD >= end.threshold;
    case K::TdAbove:
      return s.TD > end.threshold;
    case K::ExactAtLeast:
      return s.TDEXACT >= end.threshold;
    case K::ExactAbove:
      return s.TDEXACT > end.threshold;
    case K::ExactCell:
      return s.TDEXACT / kObliquityColumn >= end.threshold;
    case K::SinePeak:
      break;
  }
  return Wide(SineBumpAngle(s, end.range)) > 1.5707963267948966;
}

}  // namespace nbl::model

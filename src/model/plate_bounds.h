#pragma once
// The True NBL against the plate, for a search over plates with every other
// input fixed.
//
// The limit changes with the plate in pieces. Between the switches (the T/D
// range of the M79 power law, the obliquity-table cell above 45 degrees, the
// covering-table row, the windscreen's 0.015 and 0.03 limits, the shatter,
// decapping and edge-effect plates, the 6-caliber clamp) it is a product of
// terms that each move one way with the plate, or, for the half-sine bump,
// rise then fall (or fall then rise) once: the power of T/D rises; the
// obliquity factor, the hood and windscreen values are linear in the plate
// within their cells, the cap effect and the edge drop are fixed. Where the
// terms move different ways the limit may fall within a piece, and it jumps
// at the switches. So two plates of one piece bound the limit of every plate
// between them: each term lies between its values at the two plates (or up
// to the bump's peak), and the product of the terms' bounds, widened by far
// more than the single-precision rounding of the model, bounds the limit.
#include <vector>

#include "state/run_state.h"

namespace nbl::model {

// What the search needs of one plate: the limit, which piece the plate lies
// in, and the terms the limit is made of. From a run state after
// PenetratorWeight, BaselineLimit and CoveringEffects.
struct PlateSample {
  float tnraw = 0;
  float tn = 0;
  float t = 0;  // the plate used, inches
  // The piece: equal at two plates means one piece between them, as each of
  // these changes one way only as the plate thickens.
  int m79_range = 0;
  int obliquity_cell = 0;
  int covering_row = 0;
  bool obliquity_column_end = false;  // T/D at or above 0.9
  bool below_015 = false;             // TD below 0.015 and below 0.03
  bool below_03 = false;
  bool shattered = false;
  bool decapped = false;
  bool edge_on = false;
  bool clamped = false;  // 6 calibers
  // The terms.
  float m79 = 0;
  float sine_factor = 0;
  float sine_angle = 0;
  float obliquity_factor = 0;
  float hood_effect = 0;
  float windscreen_effect = 0;
  float cap_effect = 0;
  float edge_effect = 0;  // EDGEON * EDGEDROP
};

PlateSample SampleOf(const state::RunState& s);

bool SamePiece(const PlateSample& a, const PlateSample& b);

// The limit over the plates from a to b (a thinner than b, one piece), for a
// run state `gun` with the inputs that do not change with the plate.
struct PlateBounds {
  bool known = false;      // false: the plates are not one piece, or the terms say nothing
  bool no_limit = false;   // the model gives no limit for any of them
  float tn_low = 0;        // the True NBL of every plate lies in [tn_low, tn_high]
  float tn_high = 0;
  bool limit_certain = false;  // every plate has a limit (and a record of finite values)
};

PlateBounds BoundsBetween(const state::RunState& gun, const PlateSample& a, const PlateSample& b);

// Where a piece may end for this gun, and where the bump of a T/D range
// peaks: a search cuts the plates there first, so that it need not look for
// the switches. A hint, no more: a search still checks that the two ends of
// every piece lie in one piece.
struct PieceEnd {
  enum class Kind {
    TdAtLeast,     // TD (T/D rounded to 3 places) at or above the threshold
    TdAbove,       // TD above it
    ExactAtLeast,  // the exact T/D at or above it
    ExactAbove,    // the exact T/D above it
    ExactCell,     // the exact T/D / 0.05 at or above it (an obliquity-table cell)
    SinePeak,      // the bump's angle of range `range` above pi/2
  };
  Kind kind;
  float threshold;
  int range = 0;
  double calibers;  // near where it lies, T/D
};
std::vector<PieceEnd> PieceEnds(const state::RunState& gun);

// Whether the plate of a run state (its T, TD and TDEXACT entered) lies past
// the end, by the model's own comparison; false for the thinner plates and
// true for the thicker ones.
bool Past(const PieceEnd& end, const state::RunState& s);

}  // namespace nbl::model

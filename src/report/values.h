#pragma once
// The one record of what a run's report shows. WorkOut fills it after the
// model: every number the report prints, already rounded as printed (but the
// obliquity, kept as used, of which the report prints 2 places), and
// absent where the report does not print it; the fate of each covering, the
// base-first state and the verdict; and the inputs as used, after the
// dialogue's rounding and replacements. The report, nbl-table's cells and
// every other front end read their values from here and nowhere else.
#include <optional>

#include "state/run_state.h"

namespace nbl::report {

using Number = std::optional<float>;
using Answer = std::optional<bool>;

// What became of a covering on the plate face.
enum class Fate { Attached, Separated, Destroyed, Decapped, Shattered };

// The outcome at the striking velocity.
enum class Verdict {
  None,       // no complete penetration, or a True NBL above the highest velocity
  NoseFirst,  // a nose-first perforation
  BaseFirst,  // a base-first perforation
  NoLimit,    // the model gives no ballistic limit for these inputs
};

struct ReportValues {
  // --- The inputs as used. Always present, but where the dialogue does not
  // ask for them: the windscreen multiplier without a windscreen, the AP cap
  // options without a cap, the edge options without the edge effect.
  Number diameter;        // inches, 3 places
  Number weight;          // pounds, 5 places
  Number plate;           // inches, 3 places
  Number plate_cal;       // T/D, 3 places
  Number quality;         // T(STS)/T(plate), 3 places
  Number elongation;      // percent, 3 places
  Number obliquity;       // degrees, 3 places (the report prints 2)
  Number windscreen;      // percent of the weight
  Number windscreen_mult;
  Number hood;            // percent of the weight
  Number cap;             // percent of the weight
  Number cap_type;        // 1 or 2
  Answer soft_cap;
  Answer notched_cap;     // hard caps only
  Number decap;           // calibers, with a hood or a cap
  Number shatter_mult;
  Number shatter_normal;  // calibers
  Number shatter_plate;   // calibers at the obliquity
  Answer intact_cap;
  Number intact_mult;     // with the intact cap effect
  Answer edge_effect;
  Number edge_drop;       // percent, 3 places; with the edge effect
  Number edge_mult;
  Number edge_plate;      // calibers, 3 places; with the edge effect from 50 degrees
  Number user_nbl;        // ft/sec, when one is given
  Number velocity;        // ft/sec, whole

  // --- Lengths the report gives in inches beside the calibers above.
  Number decap_inches;          // 4 places
  Number shatter_plate_inches;  // 4 places
  Number edge_plate_inches;     // 3 places

  // --- The limits. Absent, like everything below, for a run without a limit.
  bool limit = false;
  Number penetrator_weight;  // pounds
  std::optional<Fate> windscreen_fate;
  std::optional<Fate> hood_fate;
  std::optional<Fate> cap_fate;
  Number m79_nbl;         // ft/sec, whole
  Number true_nbl;        // ft/sec, whole
  Number nose_first_nbl;  // ft/sec, whole; with a base-first band
  Number windscreen_change;  // % NBL change, 2 places
  Number hood_change;
  Number cap_change;
  Number edge_change;        // % NBL change of the cap edge effect, 3 places
  Number total_change;       // their sum, with any covering

  // --- The outcome at the striking velocity.
  state::BaseFirst base_first = state::BaseFirst::NOSE_ONLY;
  Verdict verdict = Verdict::NoLimit;
  // Whether a striking velocity the dialogue takes can perforate at all: no
  // for a True NBL above the fastest, where the report says that no
  // penetration is possible.
  Answer can_penetrate;
  Number vtn;          // V/TN, 4 places
  Number nftn;         // NF/TN, 4 places; with a base-first band below 3500 ft/sec
  Number ked;          // KE density of the hole, ft-lb per cubic inch, whole
  Number kedn;         // its normal component
  Number energy_nbl;   // ft/sec, whole; nose-first above 45 degrees
  Number energy_ratio; // ENERGY NBL/TRUE NBL, 4 places
  Number exit_angle;   // degrees, 1 place; for a complete nose-first penetration
  Number deflection;   // degrees, 1 place
  Number remaining_velocity;  // ft/sec, whole
};

// The record of a run whose model has run up to the True NBL (PenetratorWeight,
// BaselineLimit, CoveringEffects): the outcome worked out on the paths the
// report shows, in the report's order, then the record filled. Sets in the
// run state what the report's paths set (EDGEDROPUSED among them). An M79
// limit of 0 or below without a user NBL, a True NBL below 1, or any value
// present that is not finite gives the record of a run without a limit: the
// inputs only, and the verdict NoLimit.
ReportValues WorkOut(state::RunState& s);

// The same for a run whose nose-first limit, base-first state and KE density
// are already in place (they are not worked out again).
ReportValues WorkOutFromKeDensity(state::RunState& s);

// The record of a run that differs from one already worked out only in the
// striking velocity: s is the state WorkOut (or this) left for that run,
// with this run's V, and v its record, which becomes this run's in place.
// Only what the velocity changes is worked out again (VINT, the base-first
// state, the outcome, the velocity in the record); the record and the state
// are WorkOut's for this run. For a table whose velocity varies fastest.
void WorkOutAtVelocity(state::RunState& s, ReportValues& v);

// The inputs as used, without the model: what WorkOut gives a run without a
// limit.
ReportValues InputsOf(const state::RunState& s);

// Whether a number of the record changes with the striking velocity alone:
// the velocity, V/TN, the energy NBL and its ratio (shown or not by the
// base-first state at the velocity), the exit angle, the deflection and the
// remaining velocity; so do the verdict and the base-first state. Two runs
// that differ only in a legal velocity have the same record but for these,
// whether it has a limit included: a run with a limit has a finite outcome
// at every velocity from 1 to 3500 ft/sec.
bool ChangesWithVelocity(Number ReportValues::*value);

}  // namespace nbl::report

#pragma once
// The results report of a run: text out of a finished run state.
#include "state/run_state.h"
#include "console/console.h"

namespace nbl::report {

using namespace nbl::state;
using namespace nbl::console;

// Clears the screen and prints the inputs as used, the coverings and their
// fate, the ballistic limits and the NBL change by covering. Sets EDGEDROPUSED.
void ReportLimits(RunState& s, Console& c);
// The penetration outcome below it; runs the outcome computations it shows.
void ReportOutcome(RunState& s, Console& c);
// The report of a run for which the model gives no ballistic limit.
void ReportNoLimit(Console& c);

}  // namespace nbl::report

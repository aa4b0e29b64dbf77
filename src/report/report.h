#pragma once
// The results report of a run, printed from the one record of its values.
#include "console/console.h"
#include "report/values.h"

namespace nbl::report {

// Clears the screen and prints the inputs as used, the coverings and their
// fate, the ballistic limits and the NBL change by covering.
void PrintLimits(const ReportValues& v, console::Console& c);
// The penetration outcome below it.
void PrintOutcome(const ReportValues& v, console::Console& c);
// The report of a run for which the model gives no ballistic limit.
void PrintNoLimit(console::Console& c);
// The whole report: limits and outcome, or the no-limit report.
void PrintReport(const ReportValues& v, console::Console& c);

}  // namespace nbl::report

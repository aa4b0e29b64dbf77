#pragma once
// The results report of a run, printed from the one record of its values.
#include <string>

#include "console/console.h"
#include "report/values.h"

namespace nbl::report {

// The heading "BEGIN OUTPUTS:", then the inputs as used, the coverings and
// their fate, the ballistic limits and the NBL change by covering.
void PrintLimits(const ReportValues& v, console::Console& c);
// The penetration outcome below it.
void PrintOutcome(const ReportValues& v, console::Console& c);
// The heading and the report of a run for which the model gives no ballistic
// limit.
void PrintNoLimit(console::Console& c);
// The report's lines: limits and outcome, or the no-limit report.
void PrintReportLines(const ReportValues& v, console::Console& c);
// The whole report as nbl shows it: the screen cleared, then its lines.
void PrintReport(const ReportValues& v, console::Console& c);

// The report's lines as text, from "BEGIN OUTPUTS:" to the last line's
// line break: what nbl shows below the cleared screen, for a front end
// without a terminal (the web page, the Python module).
std::string ReportText(const ReportValues& v);

}  // namespace nbl::report

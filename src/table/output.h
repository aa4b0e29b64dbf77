#pragma once
// nbl-table as a whole: the command line in, a CSV or text table out.
#include <ostream>
#include <string>
#include <vector>

namespace nbl::table {

// Runs the tool with the arguments that follow the program name. The table,
// the help or the version goes to out; a fault is one line on err, with
// nothing on out. Returns the exit status: 0, or 2 for a fault.
int RunTable(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The text of --help.
std::string HelpText();

}  // namespace nbl::table

#pragma once
// nbl-table as a whole: the command line in, a CSV, text or JSON Lines table
// (or the help, the version, the column list) out, and the exit status.
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "table/options.h"
#include "table/output.h"
#include "table/writers.h"

namespace nbl::table {

struct RunOptions {
  // Standard error is a terminal and standard output is not: a run
  // expected to take over a second shows its progress there.
  bool progress = false;
  // The clock progress is timed by.
  std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
  // How an --impacts file is read (none: from the file system, "-" from
  // standard input).
  FileReader read;
  // The most of a text table's rows kept in memory between its two passes
  // (the rest in a temporary file).
  std::size_t kept_in_memory = kKeptInMemory;
};

// The status of a run whose reader went away: what a shell shows for a
// process ended by SIGPIPE.
inline constexpr int kOutputClosed = 141;

// Runs the tool with the arguments that follow the program name. The table,
// the help or the version goes to out; a fault is one line on err, with
// nothing on out. Returns the exit status: 0, 2 for a fault in the call, 1
// when the output cannot be written (with one line on err), kOutputClosed,
// quietly, when the output is a pipe whose reader has gone. The messages,
// and the progress line, are written to err as they come (nbl-table's
// standard error: a MessageOutput); no stream is made, so that a run of a few
// rows does not pay for the C++ library's locales at its start.
int RunTable(const std::vector<std::string>& args, Output& out, Output& err, const RunOptions& options = {});
// The same with the messages on a stream, and the table too (the tests, the
// web page's module).
int RunTable(const std::vector<std::string>& args, Output& out, std::ostream& err, const RunOptions& options = {});
int RunTable(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nbl::table

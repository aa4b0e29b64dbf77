// nbl-table: tables of ballistic limits and outcomes over sweeps of the
// inputs, by the model and the entry rules of the interactive nbl.
#include <csignal>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "console/file_output.h"
#include "table/run.h"

int main(int argc, char** argv) {
  // A closed pipe is a failed write, which stops the run at once (the worker
  // threads are stopped and joined); the end is then the one SIGPIPE gives.
  std::signal(SIGPIPE, SIG_IGN);
  nbl::table::MessageOutput err(STDERR_FILENO);
  int status;
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    nbl::table::FileOutput out(STDOUT_FILENO);
    nbl::table::RunOptions options;
    // A progress line on a terminal that shows the table too would land in
    // the middle of it.
    options.progress = nbl::console::IsTerminal(STDERR_FILENO) && !nbl::console::IsTerminal(STDOUT_FILENO);
    status = nbl::table::RunTable(args, out, err, options);
  } catch (const std::bad_alloc&) {
    // Out of memory before the run began (RunTable says it itself within).
    err.Write("nbl-table: out of memory\n");
    status = 2;
  }
  if (status == nbl::table::kOutputClosed) {
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
  }
  return status;
}

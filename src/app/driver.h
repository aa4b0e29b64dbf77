#pragma once
#include <string>

#include "state/run_state.h"
#include "console/console.h"
#include "report/values.h"

namespace nbl::app {
// Called right after each run pass's report (or no-limit message), before the
// another-run question, with the run state the pass leaves and the record
// the report was printed from. For checkers.
using PassObserver = void (*)(const state::RunState& s, const report::ReportValues& v, void* context);

// The program: start-up, introduction, begin-inputs header, then run passes
// until the user declines another run. Returns when the program ends; the end
// of input throws EndOfInput and a closed output OutputClosed.
void ProgramDriver(console::Console& c, PassObserver after_pass = nullptr, void* context = nullptr);

// One run pass: the dialogue, the model and the report, up to (not including)
// the another-run question. Returns the record the report was printed from.
report::ReportValues RunPass(state::RunState& s, console::Console& c);

enum class SessionEnd {
  Finished,      // the final No
  InputEnded,    // the input ended before the session did
  InputFailed,   // reading the input failed
  OutputClosed,  // the reader of the output went away
  OutputFailed,  // writing the output failed otherwise
};

// ProgramDriver with the ways out caught: the end of input ends an open line
// first. Nothing here exits the process, so a whole session can run in-process.
// reason, when given, receives for InputEnded where the input ended (at the
// prompt "...", at the question "..." or at the pause "..."), and for
// InputFailed and OutputFailed the system's reason for the failure.
SessionEnd RunSession(console::Console& c, PassObserver after_pass = nullptr, void* context = nullptr,
                      std::string* reason = nullptr);

}  // namespace nbl::app

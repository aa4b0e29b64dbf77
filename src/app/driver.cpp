/*
 * Runs one interactive session on a Console: title, start-up values, introduction, then passes of
 * dialogue, evaluation and report until the user answers No. One RunState serves the whole
 * session, so what a pass leaves in it is where the next one starts. Trouble with input or output
 * arrives as an exception from the console; the outermost function turns it into a SessionEnd and,
 * for some ends, a reason text.
 */
#include "app/driver.h"

#include <cstring>

#include "input/derivations.h"
#include "input/entry.h"
#include "report/engine.h"
#include "report/report.h"
#include "report/values.h"
#include "texts/screens.h"

namespace nbl::app {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::texts;
using namespace nbl::report;
using namespace nbl::input;

namespace {

constexpr std::string_view kContinueQuestion =
    "CONTINUE INTRODUCTION?  Type 'Y' to continue or 'N' to begin inputs: ";

bool ContinueIntroduction(Console& c) {
  c.PrintLine();
  c.PrintText(kContinueQuestion);
  return c.AskYesNo();
}

// No at any of the questions returns at once and so skips the closing pause too: a key script that
// starts with 'n' must not supply a key for it.
void Introduction(Console& c) {
  IntroPage1(c);
  if (!ContinueIntroduction(c)) return;
  IntroPage2(c);
  if (!ContinueIntroduction(c)) return;
  IntroPage3(c);
  if (!ContinueIntroduction(c)) return;
  IntroPage4(c);
  c.PrintLine();
  c.PrintText("==>> TYPE ANY CHARACTER TO BEGIN INPUTS");
  c.WaitAnyKey();
}

void BeginInputsHeader(Console& c) {
  c.ClearScreen();
  c.PrintLine("BEGIN INPUTS:");
  c.PrintLine();
  c.PrintLine(" *>SET WINDSCREEN, HOOD, & AP CAP WEIGHTS TO 0 TO GET OLD 'TARNWICK' RESULTS<*");
  c.PrintLine();
  c.PrintLine("EXCEPT AS NOTED BELOW, ALL INPUTS ARE ROUNDED TO NEAREST 3 DECIMAL PLACES.");
  c.PrintLine("DECAPPING PLATE THICKNESS INPUT CAN BE TO 4 DECIMAL PLACES.");
  c.PrintLine("VELOCITIES ARE IN WHOLE NUMBERS ONLY (PREVENTS ROUNDING ERROR EFFECTS).");
  c.PrintLine();
  c.PrintLine("Press ENTER with no entry to repeat last legal number (must enter a 'Y or N').");
  c.PrintLine();
}

}  // namespace

ReportValues RunPass(RunState& s, Console& c) {
  ConsoleAnswers answers(c);
  EnterRun(s, answers);

  c.PrintLine();
  c.PrintText("==>> TYPE ANY CHARACTER TO PRINT OUTPUTS");
  c.WaitAnyKey();
  const ReportValues v = Evaluate(s);
  PrintReport(v, c);
  return v;
}

void ProgramDriver(Console& c, PassObserver after_pass, void* context) {
  c.SetUp();
  c.ClearScreen();
  TitleText(c);
  RunState s;
  LoadStartUpValues(s);
  // The model tables are constant data: there is nothing to fill.
  Introduction(c);
  BeginInputsHeader(c);
  for (;;) {
    const ReportValues v = RunPass(s, c);
    if (after_pass != nullptr) after_pass(s, v, context);
    c.PrintLine();
    c.PrintText(">>>>**** ANOTHER RUN (Y or N)? ");
    if (!c.AskYesNo()) break;
    c.ClearScreen();
  }
  // Still inside RunSession's try, so an output exception thrown here also becomes a SessionEnd.
  c.Flush();
}

SessionEnd RunSession(Console& c, PassObserver after_pass, void* context, std::string* reason) {
  const auto failed = [reason](SessionEnd end, int error) {
    if (reason != nullptr) *reason = std::strerror(error);
    return end;
  };
  // The way the input stopped, once the open line is ended.
  const auto input_stopped = [&](SessionEnd end, int error) {
    // Ending the line writes to the output and can fail in its own right. That failure then
    // replaces the input's as the result, and OutputFailed overwrites a reason already stored.
    try {
      c.EndOpenLine();
    } catch (const OutputClosed&) {
      return SessionEnd::OutputClosed;
    } catch (const OutputFailed& e) {
      return failed(SessionEnd::OutputFailed, e.error);
    }
    // InputEnded keeps the reason stored by its handler; the 0 passed with it is not turned into
    // text.
    return end == SessionEnd::InputFailed ? failed(end, error) : end;
  };
  try {
    ProgramDriver(c, after_pass, context);
    return SessionEnd::Finished;
  } catch (const EndOfInput& end) {
    if (reason != nullptr) *reason = end.where;
    return input_stopped(SessionEnd::InputEnded, 0);
  } catch (const InputFailed& e) {
    return input_stopped(SessionEnd::InputFailed, e.error);
  } catch (const OutputClosed&) {
    return SessionEnd::OutputClosed;
  } catch (const OutputFailed& e) {
    return failed(SessionEnd::OutputFailed, e.error);
  }
}

}  // namespace nbl::app

// nbl: Navy Ballistic Limit, energy, exit angle and remaining velocity of an
// armour-piercing projectile against a steel plate. Interactive; reads a key
// script when standard input is not a terminal.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

#include "app/driver.h"
#include "console/console.h"
#include "console/script_console.h"
#include "console/terminal_console.h"

namespace {

constexpr const char* kUsage =
    "Usage: nbl [--help | --version]\n"
    "\n"
    "nbl computes the Navy Ballistic Limit of an armour-piercing projectile\n"
    "against an iron or steel plate (the lowest striking velocity that\n"
    "perforates it), with windscreen, hood and AP cap effects, and the outcome\n"
    "at the striking velocity: exit angle, deflection, remaining velocity.\n"
    "\n"
    "It is interactive: it asks for each input in turn and prints a report.\n"
    "When standard input is not a terminal it reads its keys from standard\n"
    "input as a script: one line per numeric entry, a single Y or N per\n"
    "question, one byte per key pause. For example:\n"
    "  printf 'n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\nxn' | nbl\n";

// Writes a whole text to standard output. A failed write is one line on
// standard error and status 1; a closed pipe ends quietly, with status 1.
int Print(std::string_view text) {
  try {
    nbl::console::WriteAll(STDOUT_FILENO, text);
  } catch (const nbl::console::OutputClosed&) {
    return 1;
  } catch (const nbl::console::OutputFailed& e) {
    std::fprintf(stderr, "nbl: cannot write the output: %s\n", std::strerror(e.error));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe is a write that fails with EPIPE, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  if (argc > 1) {
    const bool help = std::strcmp(argv[1], "--help") == 0;
    const bool version = std::strcmp(argv[1], "--version") == 0;
    if (argc == 2 && help) return Print(kUsage);
    if (argc == 2 && version) return Print(std::string("nbl ") + NBL_VERSION + "\n");
    // The first argument not understood: after --help or --version, any.
    const char* unknown = (help || version) ? argv[2] : argv[1];
    std::fprintf(stderr, "nbl: unknown argument '%s' (try 'nbl --help')\n", unknown);
    return 2;
  }

  const nbl::console::OutputMode mode = nbl::console::DetectOutputMode();
  std::unique_ptr<nbl::console::Console> console;
  if (isatty(STDIN_FILENO)) {
    console = std::make_unique<nbl::console::TerminalConsole>(STDIN_FILENO, STDOUT_FILENO, mode);
  } else {
    console = std::make_unique<nbl::console::ScriptConsole>(STDIN_FILENO, STDOUT_FILENO, mode);
  }
  std::string reason;
  const nbl::app::SessionEnd end = nbl::app::RunSession(*console, nullptr, nullptr, &reason);
  console.reset();  // restores the terminal
  switch (end) {
    case nbl::app::SessionEnd::Finished:
      return 0;
    case nbl::app::SessionEnd::InputEnded:
      // Where it stopped, so that a key script's missing answer can be found.
      std::fprintf(stderr, "nbl: the input ended %s\n",
                   reason.empty() ? "before the session did" : reason.c_str());
      return 1;
    case nbl::app::SessionEnd::InputFailed:
      std::fprintf(stderr, "nbl: cannot read the input: %s\n", reason.c_str());
      return 1;
    case nbl::app::SessionEnd::OutputClosed:
      return 1;
    case nbl::app::SessionEnd::OutputFailed:
      std::fprintf(stderr, "nbl: cannot write the output: %s\n", reason.c_str());
      return 1;
  }
  return 1;
}

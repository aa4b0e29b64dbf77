// nbl: Navy Ballistic Limit, energy, exit angle and remaining velocity of an
// armour-piercing projectile against a steel plate. Interactive; reads a key
// script when standard input is not a terminal.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "app/driver.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::printf("nbl %s\n", NBL_VERSION);
      return 0;
    }
    std::fprintf(stderr, "nbl: unknown argument '%s' (try 'nbl --help')\n", argv[1]);
    return 2;
  }

  std::signal(SIGPIPE, SIG_IGN);
  const nbl::console::OutputMode mode = nbl::console::DetectOutputMode();
  std::unique_ptr<nbl::console::Console> console;
  if (isatty(STDIN_FILENO)) {
    console = std::make_unique<nbl::console::TerminalConsole>(STDIN_FILENO, STDOUT_FILENO, mode);
  } else {
    console = std::make_unique<nbl::console::ScriptConsole>(STDIN_FILENO, STDOUT_FILENO, mode);
  }
  const nbl::app::SessionEnd end = nbl::app::RunSession(*console);
  console.reset();  // restores the terminal
  switch (end) {
    case nbl::app::SessionEnd::Finished:
      return 0;
    case nbl::app::SessionEnd::InputEnded:
      std::fputs("nbl: the input ended before the session did\n", stderr);
      return 1;
    case nbl::app::SessionEnd::OutputClosed:
      return 1;
  }
  return 1;
}

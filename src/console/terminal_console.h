#pragma once
// The real terminal: used when standard input is a terminal.
//
// Key mode, entered once at start-up and left on every way out: no canonical
// mode, no echo, no IEXTEN; VMIN 1, VTIME 0; ISIG on (even when the caller
// had it off, so that Ctrl-C always leaves); output processing kept;
// set with TCSANOW (never TCSAFLUSH, which would drop keys typed ahead).
//
// Keys are decoded by structure, each one key in every read:
//   CSI     ESC [ params(0x30-0x3F)* intermediates(0x20-0x2F)* final(0x40-0x7E)
//   SS3     ESC O x
//   Linux console F1-F5: ESC [ [ x
//   Alt-x   ESC x
//   ESC     alone, after a short poll finds nothing more
//   UTF-8   one multi-byte character
// Such keys are dropped by AskYesNo, end WaitAnyKey and are ignored by
// EnterLine, whose line editor takes printable characters (echoed), Backspace
// (0x7F or 0x08), Ctrl-U (erase the entry) and Enter (CR or LF); other control
// keys are ignored. Ctrl-D is an ordinary key. An entry holds up to kMaxEntry
// characters (a key beyond rings the bell) and is shown on one row, in the
// room between the prompt and the last column, scrolling sideways when it is
// longer, so that Backspace never has to move back over a line wrap; where
// the prompt leaves less than kLeastRoom columns, the entry is edited on the
// next row. Keys typed ahead stay queued, unechoed, until a read takes them.
//
// A read of 0 bytes or EIO means the terminal is gone: EndOfInput; any other
// failed read throws InputFailed.
// Every signal whose default action ends the program and that can be caught
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGSEGV and
// the other faults, the real-time signals, ...) restores the terminal
// (settings and colour) and is raised again with its default action, so the
// program dies of the signal; SIGTSTP restores and stops; SIGCONT re-enters the key mode and the colour, and the read that was
// waiting redraws its row where the cursor now is (after the shell's own
// lines): "\r", ESC [ K (erase the row, with escapes only), the prompt and the
// entry as it stands, or the question or pause. A signal found ignored at
// start-up stays ignored. The handlers are removed when the console closes.
#include <csignal>
#include <string>
#include <termios.h>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/key_decoder.h"

namespace nbl::console {

// What the signal handlers need to put the terminal back and to enter the key
// mode again.
struct TerminalModes {
  int in_fd = -1;
  int out_fd = -1;
  bool colour = false;
  struct termios saved {};  // as found at start-up
  struct termios keys {};   // the key mode
  int wake_fd = -1;         // written to on SIGCONT: a waiting read redraws
  sigset_t handled {};      // every signal handled, blocked while a handler runs
};

class TerminalConsole : public Console {
 public:
  // The fewest columns an entry is edited in on its prompt's row.
  static constexpr int kLeastRoom = 8;

  TerminalConsole(int in_fd, int out_fd, OutputMode mode);
  ~TerminalConsole() override;  // restores the terminal and the colour

 protected:
  void Emit(std::string_view bytes) override;
  EnteredLine ReadEntry() override;
  int ReadKey() override;

 private:
  int ReadByte(int timeout_ms);  // -1: nothing within the timeout
  // Shows the waiting read's row again, after the program was continued.
  void Redraw();
  void ReadWidth();              // columns_ from the output terminal, if it says
  void InstallHandlers();
  void RemoveHandlers();
  void Restore();

  int in_fd_;
  int out_fd_;
  bool raw_ = false;
  TerminalModes modes_;
  bool handlers_ = false;
  // The actions found, one per signal handled (a signal found ignored is not).
  std::vector<std::pair<int, struct sigaction>> previous_;
  KeyDecoder decoder_;
  char in_buf_[256] {};
  std::size_t in_pos_ = 0;
  std::size_t in_len_ = 0;
  int column_ = 0;     // of the cursor, as far as the output tells
  int columns_ = 80;   // the terminal's width
  std::string row_;    // what the output put on the cursor's row
  bool out_terminal_ = false;
  int wake_[2] = {-1, -1};  // a pipe: SIGCONT's handler to the waiting read
  // What the waiting read redraws: its row up to the cursor when the read
  // began, and the entry being edited (on the next row, if it went there).
  std::string waiting_row_;
  EntryEditor editor_{1};
  bool editing_ = false;  // editor_ holds the entry being typed
  bool entry_next_row_ = false;
};

}  // namespace nbl::console

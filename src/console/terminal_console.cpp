#include "console/terminal_console.h"

#include <atomic>
#include <cerrno>
#include <iterator>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace nbl::console {

namespace {

// The settings the signal handlers put back. A handler is called with nothing
// but the signal number, so the only way for it to reach the console's saved
// settings is a pointer at file scope; it is set while a TerminalConsole is in
// key mode and is the one piece of static state in the program.
std::atomic<const TerminalModes*> g_active_modes{nullptr};
static_assert(std::atomic<const TerminalModes*>::is_always_lock_free,
              "the signal handlers read the pointer");

// The signals whose default action ends the program and that can be caught,
// beside the stop and the continue; the real-time signals, whose numbers are
// known only at run time, are added to them (HandledSignals).
constexpr int kEnding[] = {
    SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
    SIGPIPE, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,  SIGSEGV, SIGSYS,  SIGTRAP,
#ifdef SIGIO
    SIGIO,
#endif
#if defined(SIGPOLL) && (!defined(SIGIO) || SIGPOLL != SIGIO)
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

std::vector<int> HandledSignals() {
  std::vector<int> signals(std::begin(kEnding), std::end(kEnding));
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
#endif
  signals.push_back(SIGTSTP);
  signals.push_back(SIGCONT);
  return signals;
}

constexpr char kColour[] = "\x1b[95m";
constexpr char kColourReset[] = "\x1b[0m";

// The handlers use only async-signal-safe calls: tcsetattr, write, sigaction,
// sigprocmask, raise; and they read nothing but the TerminalModes that
// g_active_modes points at, which holds the set of handled signals too.

void WriteQuietly(int fd, const char* text, std::size_t size) {
  if (::write(fd, text, size) < 0) {
    // Nothing to be done about it in a handler.
  }
}

void PutTerminalBack(const TerminalModes& m) {
  tcsetattr(m.in_fd, TCSANOW, &m.saved);
  if (m.colour) WriteQuietly(m.out_fd, kColourReset, sizeof kColourReset - 1);
}

void SetDefaultAction(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

struct sigaction HandlerAction(void (*handler)(int), const sigset_t& handled) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  // One handler at a time: a stop must not cut into the re-raise of an end.
  action.sa_mask = handled;
  return action;
}

// Every signal that would end the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGUSR1, SIGALRM, SIGSEGV, a real-time signal and the rest): put the
// terminal back, then die of the signal, so that the shell sees it. The
// signal stays blocked until the handler returns, and is then taken with its
// default action.
extern "C" void OnEndSignal(int sig) {
  if (const TerminalModes* m = g_active_modes.load()) PutTerminalBack(*m);
  SetDefaultAction(sig);
  raise(sig);
}

extern "C" void OnContinueSignal(int);

// SIGTSTP: put the terminal back, then stop. The process stops inside raise;
// the SIGCONT that wakes it is taken when this handler returns. A process
// group with no shell to continue it is not stopped at all: raise returns at
// once, and the key mode must come back all the same.
extern "C" void OnStopSignal(int) {
  const int saved_errno = errno;
  if (const TerminalModes* m = g_active_modes.load()) PutTerminalBack(*m);
  SetDefaultAction(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  // raise returns once the process is continued (or was never stopped).
  // cppcheck-suppress unreachableCode
  OnContinueSignal(SIGCONT);
  errno = saved_errno;
}

// SIGCONT: the key mode and the colour again, and the stop handler again;
// then a byte down the wake pipe, so that a waiting read redraws its row.
extern "C" void OnContinueSignal(int) {
  const int saved_errno = errno;
  if (const TerminalModes* m = g_active_modes.load()) {
    tcsetattr(m->in_fd, TCSANOW, &m->keys);
    if (m->colour) WriteQuietly(m->out_fd, kColour, sizeof kColour - 1);
    const struct sigaction action = HandlerAction(OnStopSignal, m->handled);
    sigaction(SIGTSTP, &action, nullptr);
    // The pipe is non-blocking: a full one already holds a wake-up.
    if (m->wake_fd >= 0) WriteQuietly(m->wake_fd, "c", 1);
  }
  errno = saved_errno;
}

void (*HandlerFor(int sig))(int) {
  if (sig == SIGTSTP) return OnStopSignal;
  if (sig == SIGCONT) return OnContinueSignal;
  return OnEndSignal;
}

}  // namespace

static_assert(kNoCharacterKey == 256);

TerminalConsole::TerminalConsole(int in_fd, int out_fd, OutputMode mode)
    : Console(mode),
      in_fd_(in_fd),
      out_fd_(out_fd),
      decoder_([this](int timeout_ms) { return ReadByte(timeout_ms); }) {
  static_assert(kOtherKey == kNoCharacterKey);
  ReadWidth();
  out_terminal_ = isatty(out_fd) != 0;
  modes_.in_fd = in_fd;
  modes_.out_fd = out_fd;
  modes_.colour = mode.colour;
  if (tcgetattr(in_fd, &modes_.saved) != 0) return;
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) == 0) {
    modes_.wake_fd = wake_[1];
  } else {
    wake_[0] = wake_[1] = -1;  // no redraw after a stop, but keys all the same
  }
  modes_.keys = modes_.saved;
  modes_.keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  // Signals on, even if the caller had turned them off (stty -isig): Ctrl-C
  // is the way out, and the caller's setting comes back with the rest.
  modes_.keys.c_lflag |= ISIG;
  modes_.keys.c_cc[VMIN] = 1;
  modes_.keys.c_cc[VTIME] = 0;
  // The handlers first, so that no signal can leave the key mode behind.
  InstallHandlers();
  // TCSANOW: keys typed before this point stay in the queue.
  raw_ = tcsetattr(in_fd, TCSANOW, &modes_.keys) == 0;
}

TerminalConsole::~TerminalConsole() {
  try {
    if (mode().colour) Write(kColourReset);
    Flush();
  } catch (const OutputClosed&) {
  } catch (const OutputFailed&) {
  }
  // No handler may run between putting the terminal back and removing the
  // handlers: a SIGCONT would enter the key mode again.
  sigset_t before;
  sigprocmask(SIG_BLOCK, &modes_.handled, &before);
  Restore();
  RemoveHandlers();
  sigprocmask(SIG_SETMASK, &before, nullptr);
  for (int fd : wake_) {
    if (fd >= 0) close(fd);
  }
}

void TerminalConsole::InstallHandlers() {
  const std::vector<int> signals = HandledSignals();
  sigemptyset(&modes_.handled);
  for (const int sig : signals) sigaddset(&modes_.handled, sig);
  g_active_modes.store(&modes_);
  previous_.clear();
  previous_.reserve(signals.size());
  for (const int sig : signals) {
    struct sigaction found {};
    if (sigaction(sig, nullptr, &found) != 0) continue;
    // A signal the caller chose to ignore (nohup, a background job) stays
    // ignored.
    if (found.sa_handler == SIG_IGN && sig != SIGCONT) continue;
    previous_.push_back({sig, found});
    const struct sigaction action = HandlerAction(HandlerFor(sig), modes_.handled);
    sigaction(sig, &action, nullptr);
  }
  handlers_ = true;
}

void TerminalConsole::RemoveHandlers() {
  if (!handlers_) return;
  for (const auto& [sig, found] : previous_) sigaction(sig, &found, nullptr);
  previous_.clear();
  g_active_modes.store(nullptr);
  handlers_ = false;
}

void TerminalConsole::Restore() {
  if (!raw_) return;
  tcsetattr(in_fd_, TCSANOW, &modes_.saved);
  raw_ = false;
}

void TerminalConsole::ReadWidth() {
  struct winsize size {};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) columns_ = size.ws_col;
}

void TerminalConsole::Emit(std::string_view bytes) {
  WriteAll(out_fd_, bytes);
  // Follow the cursor's column (the terminal's width, automatic margins), for
  // the room an entry has on its prompt's row, and what the row shows, for a
  // redraw.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n' || c == '\r') {
      column_ = 0;
      row_.clear();
    } else if (c == '\b') {
      if (column_ > 0) --column_;
    } else if (c == '\t') {
      column_ = column_ / 8 * 8 + 8;
      if (column_ > columns_ - 1) column_ = columns_ - 1;
    } else if (c == 0x1b) {
      // The program's own sequences are all CSI; only ESC [ H moves the
      // cursor, to the top-left corner.
      if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
        std::size_t j = i + 2;
        while (j < bytes.size() && (bytes[j] < 0x40 || bytes[j] > 0x7e)) ++j;
        if (j < bytes.size() && bytes[j] == 'H') {
          column_ = 0;
          row_.clear();
        }
        i = j;
      }
    } else if (c >= 0x20 && c != 0x7f && (c < 0x80 || c >= 0xc0)) {
      if (column_ >= columns_) {  // the pending wrap is taken
        column_ = 0;
        row_.clear();
      }
      const std::size_t at = static_cast<std::size_t>(column_);
      if (row_.size() <= at) row_.resize(at + 1, ' ');
      row_[at] = c < 0x80 ? static_cast<char>(c) : ' ';
      ++column_;
    }
  }
}

void TerminalConsole::Redraw() {
  if (!out_terminal_) return;
  const char* erase = mode().escapes ? "\x1b[K" : "";
  std::string row = "\r";
  row += erase;
  row += waiting_row_;
  if (editing_) {
    if (entry_next_row_) {
      row += "\n";
      row += erase;
    }
    row += editor_.shown();
  }
  Write(row);
  Flush();
}

int TerminalConsole::ReadByte(int timeout_ms) {
  if (in_pos_ < in_len_) return static_cast<unsigned char>(in_buf_[in_pos_++]);
  for (;;) {
    // Always a poll first: it is the one wait that a continue can wake,
    // through the wake pipe, and it serves a descriptor that someone else
    // left non-blocking.
    struct pollfd p[2] {};
    p[0].fd = in_fd_;
    p[0].events = POLLIN;
    p[1].fd = wake_[0];
    p[1].events = POLLIN;
    const int ready = ::poll(p, wake_[0] >= 0 ? 2 : 1, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw InputFailed{errno};
    }
    if (ready == 0) return -1;
    if (wake_[0] >= 0 && (p[1].revents & POLLIN) != 0) {
      char drained[64];
      while (::read(wake_[0], drained, sizeof drained) > 0) {
      }
      Redraw();
    }
    if (p[0].revents == 0) continue;
    const ssize_t n = ::read(in_fd_, in_buf_, sizeof in_buf_);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    // 0 bytes or EIO: the terminal is gone. Any other failure is an error.
    if (n == 0 || (n < 0 && errno == EIO)) throw EndOfInput{};
    if (n < 0) throw InputFailed{errno};
    in_pos_ = 0;
    in_len_ = static_cast<std::size_t>(n);
    return static_cast<unsigned char>(in_buf_[in_pos_++]);
  }
}

EnteredLine TerminalConsole::ReadEntry() {
  // The entry is shown on one row, from the cursor to the column before the
  // last, so that the cursor never wraps and the "\b" of an echo always lands
  // on the right character; a longer entry scrolls within that room. Where a
  // prompt leaves less than kLeastRoom columns, the entry is edited on the
  // next row. A terminal narrower than 80 columns (or one resized since)
  // gives less room.
  ReadWidth();
  waiting_row_ = row_.substr(0, static_cast<std::size_t>(column_));
  const int last = columns_ - 1;
  int room = column_ < last ? last - column_ : 0;
  entry_next_row_ = room < kLeastRoom && last > room;
  if (entry_next_row_) {
    Write("\n");
    room = last;
  }
  editor_ = EntryEditor(static_cast<std::size_t>(room > 0 ? room : 1));
  Flush();
  // A redraw shows the entry only while it is being typed.
  struct Editing {
    bool& on;
    ~Editing() { on = false; }
  } editing{editing_};
  editing_ = true;
  while (!editor_.done()) {
    const std::string echo = editor_.Apply(decoder_.Next());
    if (!echo.empty()) {
      Write(echo);
      Flush();
    }
  }
  return EnteredLine{editor_.text(), false};
}

int TerminalConsole::ReadKey() {
  waiting_row_ = row_.substr(0, static_cast<std::size_t>(column_));
  return decoder_.Next();
}

}  // namespace nbl::console

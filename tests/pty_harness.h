// The built program on a pseudo-terminal, for the tests that drive it as a
// user would: keys in, screen bytes out, the terminal's settings before and
// after. The program's path is NBL_BINARY, defined for every test program.
#ifndef NBL_TESTS_PTY_HARNESS_H_
#define NBL_TESTS_PTY_HARNESS_H_

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#ifndef NBL_BINARY
#error "pty_harness.h starts the built program: NBL_BINARY must name it"
#endif

extern char** environ;

namespace nbl::testing_pty {

using Clock = std::chrono::steady_clock;

inline constexpr int kTimeoutMs = 10000;  // generous: a loaded CI machine
inline constexpr std::string_view kQuestion =
    "CONTINUE INTRODUCTION?  Type 'Y' to continue or 'N' to begin inputs: ";
inline constexpr std::string_view kDiameterPrompt = "Projectile Diameter (Inches): ";
inline constexpr std::string_view kOutputsPause = "==>> TYPE ANY CHARACTER TO PRINT OUTPUTS";
inline constexpr std::string_view kAnotherRun = ">>>>**** ANOTHER RUN (Y or N)? ";

// The signals that end the program, each typed as its key or sent from
// elsewhere.
struct EndingSignal {
  const char* name;
  const char* key;  // typed, or nullptr to send the signal
  int signal;
};
inline constexpr EndingSignal kEndingSignals[] = {
    {"Ctrl-C", "\x03", SIGINT}, {"Ctrl-\\", "\x1c", SIGQUIT}, {"SIGTERM", nullptr, SIGTERM}, {"SIGHUP", nullptr, SIGHUP}};

// A terminal's settings as one line, to compare two of them and to show the
// difference.
inline std::string Describe(const termios& t) {
  char text[256];
  std::snprintf(text, sizeof text, "iflag=%#x oflag=%#x cflag=%#x lflag=%#x",
                static_cast<unsigned>(t.c_iflag), static_cast<unsigned>(t.c_oflag),
                static_cast<unsigned>(t.c_cflag), static_cast<unsigned>(t.c_lflag));
  std::string d = text;
  d += " cc=";
  for (cc_t c : t.c_cc) d += std::to_string(c) + ",";
  return d;
}

// Reads whatever a descriptor has into a string, for up to timeout_ms.
inline bool PumpInto(int fd, std::string& out, int timeout_ms) {
  struct pollfd p {};
  p.fd = fd;
  p.events = POLLIN;
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  char buf[4096];
  const ssize_t n = read(fd, buf, sizeof buf);
  if (n <= 0) return false;
  out.append(buf, static_cast<std::size_t>(n));
  return true;
}

// The environment of the test, with TERM set to a terminal with escapes and
// nothing that would choose the colours or the size for the program.
inline std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view var(*e);
    if (var.starts_with("TERM=") || var.starts_with("NO_COLOR=") ||
        var.starts_with("COLUMNS=") || var.starts_with("LINES=")) {
      continue;
    }
    env.emplace_back(var);
  }
  env.emplace_back("TERM=xterm");
  return env;
}

// Where the program is started: directly on the terminal, or as a job of a
// small shell that stops and continues it.
enum class Start { Direct, AsJob };

// Where the program's standard output and error go when not to the terminal.
struct Redirect {
  int out = -1;  // standard output, if not the terminal
  int err = -1;  // standard error, if not the terminal
};

// Runs as the session leader on the terminal: starts the program in a process
// group of its own in the foreground, and when it stops, takes the terminal,
// writes "[stopped]", waits for a line, and continues it. Exits with the
// program's status, or 100 + the signal that killed it. Only calls that are
// safe after fork.
[[noreturn]] inline void JobShell(const char* path, char* const argv[], char* const envp[]) {
  signal(SIGTTOU, SIG_IGN);
  int gate[2];
  if (pipe(gate) != 0) _exit(120);
  const pid_t job = fork();
  if (job < 0) _exit(121);
  if (job == 0) {
    close(gate[1]);
    setpgid(0, 0);
    char c;
    while (read(gate[0], &c, 1) > 0) {
    }  // until the shell has given the terminal to this group
    signal(SIGTTOU, SIG_DFL);
    execve(path, argv, envp);
    _exit(127);
  }
  close(gate[0]);
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  close(gate[1]);
  int status = 0;
  for (;;) {
    if (waitpid(job, &status, WUNTRACED) < 0) _exit(122);
    if (!WIFSTOPPED(status)) break;
    tcsetpgrp(STDIN_FILENO, getpgrp());
    const char note[] = "[stopped]";
    if (write(STDOUT_FILENO, note, sizeof note - 1) < 0) _exit(123);
    char c = 0;
    while (c != '\n' && read(STDIN_FILENO, &c, 1) > 0) {
    }
    tcsetpgrp(STDIN_FILENO, job);
    kill(-job, SIGCONT);
  }
  _exit(WIFSIGNALED(status) ? 100 + WTERMSIG(status) : WEXITSTATUS(status));
}

// An entry's echo as the terminal shows it on the entry's row: characters
// written from the column where the entry starts, "\b" one column back, the
// bell nothing. Any other byte, or a "\b" before the entry's start, is a
// fault of the echo.
struct EchoRow {
  std::string cells;  // the row from the entry's start, trailing blanks removed
  int cursor = 0;     // where the cursor ends, in columns from the entry's start
  int widest = 0;     // the furthest right the cursor went
  int bells = 0;
  std::string fault;  // empty when the echo is sound
};

inline EchoRow ShowEcho(std::string_view echo) {
  EchoRow r;
  for (const char c : echo) {
    if (c == '\b') {
      if (r.cursor == 0) r.fault = "a backspace before the entry's start";
      else --r.cursor;
    } else if (c == '\a') {
      ++r.bells;
    } else if (c >= 0x20 && c < 0x7f) {
      if (r.cells.size() <= static_cast<std::size_t>(r.cursor)) r.cells.resize(static_cast<std::size_t>(r.cursor) + 1, ' ');
      r.cells[static_cast<std::size_t>(r.cursor++)] = c;
      if (r.cursor > r.widest) r.widest = r.cursor;
    } else {
      r.fault = "byte " + std::to_string(static_cast<unsigned char>(c)) + " in an entry's echo";
    }
  }
  while (!r.cells.empty() && r.cells.back() == ' ') r.cells.pop_back();
  return r;
}

// The terminal's settings and the signals as the caller of the program left
// them.
struct CallerModes {
  tcflag_t lflag_cleared = 0;  // local flags turned off (stty -isig: ISIG)
  std::vector<int> ignored;    // signals ignored, as nohup or a shell's trap '' leaves them
};

// The program on a pseudo-terminal. The test keeps a descriptor of the
// terminal's own side, to read its settings at any time.
class Pty {
 public:
  // On a terminal of 80x43, with env set for the program before the test's
  // own environment.
  explicit Pty(std::vector<std::string> env = {}, Start start = Start::Direct) {
    Launch(43, 80, std::move(env), start, {});
  }
  // On a terminal of the given size, the output perhaps elsewhere.
  Pty(unsigned short rows, unsigned short columns, Redirect redirect = {}) {
    Launch(rows, columns, {}, Start::Direct, redirect);
  }
  // On a terminal of the given size, started as given.
  Pty(unsigned short rows, unsigned short columns, Start start) {
    Launch(rows, columns, {}, start, {});
  }
  // On an 80x43 terminal whose settings the caller changed.
  explicit Pty(const CallerModes& caller) { Launch(43, 80, {}, Start::Direct, {}, caller); }

  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  ~Pty() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  pid_t pid() const { return pid_; }
  const termios& initial_modes() const { return initial_; }

  termios Modes() const {
    termios now {};
    tcgetattr(slave_, &now);
    return now;
  }
  // Whether the terminal's settings are those it had before the program.
  bool RestoredModes() const { return Describe(Modes()) == Describe(initial_); }
  // The settings now and before, for a failure message.
  std::string ModesNowAndBefore() const {
    return "now " + Describe(Modes()) + "\nwas " + Describe(initial_);
  }

  // Types keys. A program that stops reading (or has died) fails the test
  // after the timeout instead of holding it for ever.
  void Send(std::string_view keys) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (!keys.empty()) {
      const ssize_t n = write(master_, keys.data(), keys.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        ASSERT_LT(Clock::now(), deadline) << "the program takes no more keys";
        struct pollfd p {};
        p.fd = master_;
        p.events = POLLOUT;
        poll(&p, 1, 20);
        continue;
      }
      ASSERT_GT(n, 0) << "write to the terminal: " << std::strerror(errno);
      keys.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Bytes typed that the program has not read yet.
  int Unread() const {
    int n = 0;
    if (ioctl(slave_, FIONREAD, &n) != 0) return -1;
    return n;
  }

  // Reads the output until it holds text after the mark. Returns what came
  // between the mark and the text, and moves the mark past the text; nothing
  // when the text has not come within the timeout.
  std::optional<std::string> ReadUntil(std::string_view text, int timeout_ms = kTimeoutMs) {
    std::size_t at = std::string::npos;
    if (!WaitUntil([&] { return (at = out_.find(text, mark_)) != std::string::npos; },
                   timeout_ms)) {
      return std::nullopt;
    }
    std::string between = out_.substr(mark_, at - mark_);
    mark_ = at + text.size();
    return between;
  }

  // Reads the output until done() holds.
  bool WaitUntil(const std::function<bool()>& done, int timeout_ms = kTimeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
      if (Clock::now() >= deadline) return false;
      Pump(20);
    }
    return true;
  }

  // The program's wait status, once it has ended; nothing if it is still
  // running after the timeout. The output is read meanwhile, and then what
  // the terminal still holds.
  std::optional<int> Wait(int timeout_ms = kTimeoutMs) {
    WaitUntil(
        [&] {
          int status = 0;
          if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
          return status_.has_value();
        },
        timeout_ms);
    while (master_ >= 0 && PumpInto(master_, out_, 50)) {
    }
    return status_;
  }

  // Closes the test's side of the terminal: the program's side hangs up.
  void HangUp() {
    close(master_);
    master_ = -1;
    close(slave_);
    slave_ = -1;
  }

  const std::string& output() const { return out_; }
  // Everything after the mark.
  std::string Rest() const { return out_.substr(mark_); }
  std::string Tail() const {
    const std::size_t keep = 600;
    return "\n--- last output ---\n" +
           (out_.size() > keep ? out_.substr(out_.size() - keep) : out_);
  }

 private:
  void Launch(unsigned short rows, unsigned short columns, std::vector<std::string> env,
              Start start, Redirect redirect, const CallerModes& caller = {}) {
    struct winsize size {};
    size.ws_row = rows;
    size.ws_col = columns;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "openpty: " << std::strerror(errno);
      return;
    }
    if (caller.lflag_cleared != 0) {
      termios modes {};
      tcgetattr(slave_, &modes);
      modes.c_lflag &= ~caller.lflag_cleared;
      tcsetattr(slave_, TCSANOW, &modes);
    }
    tcgetattr(slave_, &initial_);
    // The test's side never blocks on a write (see Send).
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

    for (std::string& var : ChildEnvironment()) env.push_back(std::move(var));
    std::vector<char*> envp;
    for (std::string& var : env) envp.push_back(var.data());
    envp.push_back(nullptr);
    std::string path = NBL_BINARY;
    char* const argv[] = {path.data(), nullptr};

    pid_ = fork();
    if (pid_ < 0) {
      ADD_FAILURE() << "fork: " << std::strerror(errno);
      return;
    }
    if (pid_ == 0) {
      close(master_);
      if (login_tty(slave_) != 0) _exit(126);
      if (redirect.out >= 0) dup2(redirect.out, STDOUT_FILENO);
      if (redirect.err >= 0) dup2(redirect.err, STDERR_FILENO);
      const struct rlimit no_core {};
      setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT dumps no core
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      signal(SIGPIPE, SIG_DFL);  // as a shell would leave it
      for (const int sig : caller.ignored) signal(sig, SIG_IGN);
      if (start == Start::AsJob) JobShell(path.c_str(), argv, envp.data());
      execve(path.c_str(), argv, envp.data());
      _exit(127);
    }
  }

  void Pump(int timeout_ms) {
    if (master_ < 0) {
      poll(nullptr, 0, timeout_ms);  // nothing to read: only the pace of the caller's loop
      return;
    }
    PumpInto(master_, out_, timeout_ms);
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  termios initial_ {};
  std::string out_;
  std::size_t mark_ = 0;
  std::optional<int> status_;
};

}  // namespace nbl::testing_pty

#endif  // NBL_TESTS_PTY_HARNESS_H_

// The built program on a pseudo-terminal of 80x43: keys in, screen bytes out,
// the terminal's settings before and after.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

extern char** environ;

namespace {

constexpr int kTimeoutMs = 10000;  // generous: a loaded CI machine
constexpr std::string_view kQuestion =
    "CONTINUE INTRODUCTION?  Type 'Y' to continue or 'N' to begin inputs: ";
constexpr std::string_view kDiameterPrompt = "Projectile Diameter (Inches): ";
constexpr std::string_view kOutputsPause = "==>> TYPE ANY CHARACTER TO PRINT OUTPUTS";
constexpr std::string_view kAnotherRun = ">>>>**** ANOTHER RUN (Y or N)? ";

// Where the program is started: directly on the terminal, or as a job of a
// small shell that stops and continues it.
enum class Start { Direct, AsJob };

// Runs as the session leader on the terminal: starts the program in a process
// group of its own in the foreground, and when it stops, takes the terminal,
// writes "[stopped]", waits for a line, and continues it. Exits with the
// program's status, or 100 + the signal that killed it. Only calls that are
// safe after fork.
[[noreturn]] void JobShell(const char* path, char* const argv[], char* const envp[]) {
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

// The program on a pseudo-terminal. The test keeps a descriptor of the
// terminal's own side, to read its settings at any time.
class Pty {
 public:
  explicit Pty(std::vector<std::string> env = {}, Start start = Start::Direct) {
    struct winsize size {};
    size.ws_row = 43;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "openpty: " << std::strerror(errno);
      return;
    }
    tcgetattr(slave_, &initial_);

    for (char** e = environ; *e != nullptr; ++e) {
      const std::string_view var(*e);
      if (var.starts_with("TERM=") || var.starts_with("NO_COLOR=") ||
          var.starts_with("COLUMNS=") || var.starts_with("LINES=")) {
        continue;
      }
      env.emplace_back(var);
    }
    env.emplace_back("TERM=xterm");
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
      const struct rlimit no_core {};
      setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT dumps no core
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      if (start == Start::AsJob) JobShell(path.c_str(), argv, envp.data());
      execve(path.c_str(), argv, envp.data());
      _exit(127);
    }
  }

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

  void Send(std::string_view keys) {
    while (!keys.empty()) {
      const ssize_t n = write(master_, keys.data(), keys.size());
      if (n < 0 && errno == EINTR) continue;
      ASSERT_GT(n, 0) << "write to the terminal: " << std::strerror(errno);
      keys.remove_prefix(static_cast<std::size_t>(n));
    }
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
  // running after the timeout. The output is read meanwhile.
  std::optional<int> Wait(int timeout_ms = kTimeoutMs) {
    WaitUntil(
        [&] {
          int status = 0;
          if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
          return status_.has_value();
        },
        timeout_ms);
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
  std::string Tail() const {
    const std::size_t keep = 400;
    return "\n--- last output ---\n" +
           (out_.size() > keep ? out_.substr(out_.size() - keep) : out_);
  }

 private:
  using Clock = std::chrono::steady_clock;

  void Pump(int timeout_ms) {
    if (master_ < 0) {
      poll(nullptr, 0, timeout_ms);  // nothing to read: only the pace of the caller's loop
      return;
    }
    struct pollfd p {};
    p.fd = master_;
    p.events = POLLIN;
    if (poll(&p, 1, timeout_ms) <= 0) return;
    char buf[4096];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) out_.append(buf, static_cast<std::size_t>(n));
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  termios initial_ {};
  std::string out_;
  std::size_t mark_ = 0;
  std::optional<int> status_;
};

std::string Describe(const termios& t) {
  char text[256];
  std::snprintf(text, sizeof text, "iflag=%#x oflag=%#x cflag=%#x lflag=%#x",
                static_cast<unsigned>(t.c_iflag), static_cast<unsigned>(t.c_oflag),
                static_cast<unsigned>(t.c_cflag), static_cast<unsigned>(t.c_lflag));
  std::string d = text;
  d += " cc=";
  for (cc_t c : t.c_cc) d += std::to_string(c) + ",";
  return d;
}

// Answers "n" and waits for the first numeric prompt.
void BeginInputs(Pty& p) {
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  p.Send("n");
  ASSERT_TRUE(p.ReadUntil("No\r\n")) << p.Tail();
  ASSERT_TRUE(p.ReadUntil(kDiameterPrompt)) << p.Tail();
}

TEST(TerminalTest, OtherKeysShowNothingAtAQuestion) {
  Pty p;
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  p.Send("x");
  p.Send("5");
  p.Send("y");
  const auto between = p.ReadUntil("Yes\r\n");
  ASSERT_TRUE(between) << p.Tail();
  EXPECT_EQ(*between, "");
}

// Each sequence is one key. Read a byte or two at a time, ESC O n (the
// keypad's point) would leave an "n" that answers No.
TEST(TerminalTest, CursorAndFunctionKeysAreDroppedWhole) {
  Pty p;
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  p.Send("\x1b[A");
  p.Send("\x1b[15~");
  p.Send("\x1bOn");
  p.Send("\x1b[[E");
  p.Send("y");
  const auto between = p.ReadUntil("Yes\r\n");
  ASSERT_TRUE(between) << p.Tail();
  EXPECT_EQ(*between, "");
}

TEST(TerminalTest, KeyTypedBeforeTheQuestionAnswersIt) {
  Pty p;
  p.Send("n");  // very likely before the program has written anything
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  const auto between = p.ReadUntil("No\r\n");
  ASSERT_TRUE(between) << p.Tail();
  EXPECT_EQ(*between, "");
}

TEST(TerminalTest, KeyTypedDuringOutputAnswersTheNextQuestion) {
  Pty p;
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  p.Send("yn");  // the "n" waits while the second page is written
  ASSERT_TRUE(p.ReadUntil("Yes\r\n")) << p.Tail();
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  const auto between = p.ReadUntil("No\r\n");
  ASSERT_TRUE(between) << p.Tail();
  EXPECT_EQ(*between, "");
  EXPECT_TRUE(p.ReadUntil("BEGIN INPUTS:")) << p.Tail();
}

TEST(TerminalTest, StartUpSequencesFollowNoColor) {
  struct Case {
    std::vector<std::string> env;
    bool colour;
  };
  for (const Case& c : {Case{{}, true}, Case{{"NO_COLOR="}, true}, Case{{"NO_COLOR=1"}, false}}) {
    SCOPED_TRACE(c.env.empty() ? "NO_COLOR unset" : c.env[0]);
    Pty p(c.env);
    ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
    const std::string& out = p.output();
    EXPECT_EQ(out.find("\x1b[95m") != std::string::npos, c.colour);
    EXPECT_NE(out.find("\x1b[8;43;80t"), std::string::npos);
    EXPECT_NE(out.find("\x1b[H\x1b[2J"), std::string::npos);
  }
}

TEST(TerminalTest, EntryLineEditing) {
  Pty p;
  BeginInputs(p);
  // 9, Backspace, 4, Ctrl-U, Ctrl-D, cursor up, F5, Ctrl-Right, 6, 5,
  // Backspace (^H), Enter.
  p.Send("9\x7f" "4\x15\x04\x1b[A\x1b[15~\x1b[1;5C" "65\x08\r");
  const auto echo = p.ReadUntil("\r\n");
  ASSERT_TRUE(echo) << p.Tail();
  EXPECT_EQ(*echo, "9\b \b4\b \b65\b \b");
  // A typed weight erased with Ctrl-U is an empty entry: the weight in force
  // is echoed.
  ASSERT_TRUE(p.ReadUntil("Projectile Total Weight (Pounds): ")) << p.Tail();
  p.Send("7\x15\r");
  EXPECT_TRUE(p.ReadUntil("7\b \b\r\nProjectile Weight Used is 15 pounds\r\n")) << p.Tail();
  // The diameter taken was 6.
  EXPECT_TRUE(p.ReadUntil("MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = 36 INCHES\r\n"))
      << p.Tail();
}

// The prompt takes 30 columns; the entry may fill the row up to its last
// column but one, so that the cursor never wraps.
TEST(TerminalTest, AnEntryStaysOnThePromptRow) {
  Pty p;
  BeginInputs(p);
  p.Send(std::string(60, '1') + "\x7f\r");
  const auto echo = p.ReadUntil("\r\n");
  ASSERT_TRUE(echo) << p.Tail();
  EXPECT_EQ(*echo, std::string(49, '1') + "\b \b");
}

TEST(TerminalTest, ANormalEndRestoresTheTerminal) {
  Pty p;
  BeginInputs(p);
  // ENTER keeps every start-up value. An ENTER too many is harmless: the
  // pause takes it, and a question drops it.
  const auto seen = [&p](std::string_view text) {
    return p.output().find(text) != std::string::npos;
  };
  for (int entries = 0; !seen(kOutputsPause); ++entries) {
    ASSERT_LT(entries, 40) << p.Tail();
    const std::size_t before = p.output().size();
    p.Send("\r");
    p.WaitUntil([&] {
      return seen(kOutputsPause) ||
             (p.output().size() > before && p.output().ends_with(": "));
    });
  }
  p.Send("x");
  ASSERT_TRUE(p.ReadUntil(kAnotherRun)) << p.Tail();
  p.Send("n");
  ASSERT_TRUE(p.ReadUntil("No\r\n")) << p.Tail();
  const auto status = p.Wait();
  ASSERT_TRUE(status) << "still running" << p.Tail();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
  EXPECT_EQ(Describe(p.Modes()), Describe(p.initial_modes()));
  const auto last = p.ReadUntil("\x1b[0m", 1000);
  EXPECT_TRUE(last && last->empty()) << "colour reset" << p.Tail();
}

TEST(TerminalTest, SignalsRestoreTheTerminalAndKillTheProgram) {
  struct Case {
    const char* name;
    const char* keys;  // typed, or nullptr to send the signal
    int signal;
  };
  for (const Case& c : {Case{"Ctrl-C", "\x03", SIGINT}, Case{"Ctrl-\\", "\x1c", SIGQUIT},
                        Case{"SIGTERM", nullptr, SIGTERM}, Case{"SIGHUP", nullptr, SIGHUP}}) {
    SCOPED_TRACE(c.name);
    Pty p;
    ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
    if (c.keys != nullptr) {
      p.Send(c.keys);
    } else {
      kill(p.pid(), c.signal);
    }
    const auto status = p.Wait();
    ASSERT_TRUE(status) << "still running" << p.Tail();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << "status " << *status;
    EXPECT_EQ(Describe(p.Modes()), Describe(p.initial_modes()));
    const auto between = p.ReadUntil("\x1b[0m", 1000);
    EXPECT_TRUE(between && between->empty()) << "colour reset" << p.Tail();
  }
}

TEST(TerminalTest, CtrlZStopsWithTheTerminalRestoredAndContinueGoesOn) {
  Pty p({}, Start::AsJob);
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  p.Send("\x1a");
  const auto stopped = p.ReadUntil("[stopped]");
  ASSERT_TRUE(stopped) << p.Tail();
  EXPECT_EQ(*stopped, "\x1b[0m");
  EXPECT_EQ(Describe(p.Modes()), Describe(p.initial_modes()));

  p.Send("\n");  // the shell continues the program
  const bool key_mode = p.WaitUntil([&p] {
    const termios now = p.Modes();
    return (now.c_lflag & (ICANON | ECHO)) == 0;
  });
  EXPECT_TRUE(key_mode) << Describe(p.Modes());
  p.Send("n");
  ASSERT_TRUE(p.ReadUntil("No\r\n")) << p.Tail();
  ASSERT_TRUE(p.ReadUntil("BEGIN INPUTS:")) << p.Tail();

  p.Send("\x03");
  const auto status = p.Wait();
  ASSERT_TRUE(status) << "still running" << p.Tail();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 100 + SIGINT)
      << "status " << *status;
  EXPECT_EQ(Describe(p.Modes()), Describe(p.initial_modes()));
}

TEST(TerminalTest, HangUpEndsTheProgram) {
  Pty p;
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  p.HangUp();
  const auto status = p.Wait();
  ASSERT_TRUE(status) << "still running after the hang-up";
  EXPECT_TRUE((WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) ||
              (WIFEXITED(*status) && WEXITSTATUS(*status) == 1))
      << "status " << *status;
}

}  // namespace

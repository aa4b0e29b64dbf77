// The built program against a hostile environment: its output closed under it,
// signals while a report is being written, and a terminal smaller than 80x43.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 10000;  // generous: a loaded CI machine
constexpr std::string_view kQuestion =
    "CONTINUE INTRODUCTION?  Type 'Y' to continue or 'N' to begin inputs: ";
constexpr std::string_view kDiameterPrompt = "Projectile Diameter (Inches): ";
constexpr std::string_view kOutputsPause = "==>> TYPE ANY CHARACTER TO PRINT OUTPUTS";
constexpr std::string_view kAnotherRun = ">>>>**** ANOTHER RUN (Y or N)? ";
// ENTER at each of the eleven prompts of a run without coverings.
const std::string kBareEntries(11, '\r');

std::string Describe(const termios& t) {
  char text[128];
  std::snprintf(text, sizeof text, "iflag=%#x oflag=%#x cflag=%#x lflag=%#x cc=",
                static_cast<unsigned>(t.c_iflag), static_cast<unsigned>(t.c_oflag),
                static_cast<unsigned>(t.c_cflag), static_cast<unsigned>(t.c_lflag));
  std::string d = text;
  for (cc_t c : t.c_cc) d += std::to_string(c) + ",";
  return d;
}

// Reads whatever a descriptor has into a string, for up to timeout_ms.
bool PumpInto(int fd, std::string& out, int timeout_ms) {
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

// The environment of the test, with TERM set to a terminal with escapes.
std::vector<std::string> ChildEnvironment() {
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

// Where the program's standard output and error go when not to the terminal.
struct Redirect {
  int out = -1;  // standard output, if not the terminal
  int err = -1;  // standard error, if not the terminal
};

// The program on a pseudo-terminal of the given size. The test keeps the
// terminal's own side, to read its settings.
class Pty {
 public:
  Pty(unsigned short rows, unsigned short columns, Redirect redirect = {}) {
    struct winsize size {};
    size.ws_row = rows;
    size.ws_col = columns;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "openpty: " << std::strerror(errno);
      return;
    }
    tcgetattr(slave_, &initial_);
    std::vector<std::string> env = ChildEnvironment();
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
      signal(SIGPIPE, SIG_DFL);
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
  bool RestoredModes() const {
    termios now {};
    tcgetattr(slave_, &now);
    return Describe(now) == Describe(initial_);
  }
  std::string Modes() const {
    termios now {};
    tcgetattr(slave_, &now);
    return "now " + Describe(now) + "\nwas " + Describe(initial_);
  }

  void Send(std::string_view keys) {
    while (!keys.empty()) {
      const ssize_t n = write(master_, keys.data(), keys.size());
      if (n < 0 && errno == EINTR) continue;
      ASSERT_GT(n, 0) << "write to the terminal: " << std::strerror(errno);
      keys.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Reads the terminal until text comes after the mark; returns what came
  // between the mark and the text and moves the mark past the text.
  std::optional<std::string> ReadUntil(std::string_view text, int timeout_ms = kTimeoutMs) {
    std::size_t at = std::string::npos;
    const bool found = WaitUntil(
        [&] { return (at = out_.find(text, mark_)) != std::string::npos; }, timeout_ms);
    if (!found) return std::nullopt;
    std::string between = out_.substr(mark_, at - mark_);
    mark_ = at + text.size();
    return between;
  }

  bool WaitUntil(const std::function<bool()>& done, int timeout_ms = kTimeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
      if (Clock::now() >= deadline) return false;
      PumpInto(master_, out_, 20);
    }
    return true;
  }

  // The wait status once the program has ended, reading the terminal meanwhile.
  std::optional<int> Wait(int timeout_ms = kTimeoutMs) {
    WaitUntil(
        [&] {
          int status = 0;
          if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
          return status_.has_value();
        },
        timeout_ms);
    // What the terminal still holds.
    while (PumpInto(master_, out_, 50)) {
    }
    return status_;
  }

  // Everything after the mark.
  std::string Rest() const { return out_.substr(mark_); }
  std::string Tail() const {
    return "\n--- last output ---\n" + (out_.size() > 600 ? out_.substr(out_.size() - 600) : out_);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  termios initial_ {};
  std::string out_;
  std::size_t mark_ = 0;
  std::optional<int> status_;
};

// The system call the process is blocked in, from /proc; -1 if unknown.
long BlockedSyscall(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  if (!(in >> number)) return -1;
  return number;
}

std::string ReadAll(int fd) {
  std::string out;
  while (PumpInto(fd, out, 200)) {
  }
  return out;
}

// --- A closed output ------------------------------------------------------------------

// Scripted mode: many runs' keys on standard input; the reader of the output
// reads the start and goes away. The program ends with status 1 at the next
// write and says nothing about it.
TEST(Environment, ScriptedOutputClosedEndsQuietly) {
  std::string keys = "n";
  for (int run = 0; run < 200; ++run) keys += std::string(11, '\n') + "xy";
  char key_file[] = "/tmp/nbl_env_keysXXXXXX";
  const int key_fd = mkstemp(key_file);
  ASSERT_GE(key_fd, 0);
  ASSERT_EQ(write(key_fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  lseek(key_fd, 0, SEEK_SET);
  unlink(key_file);

  for (bool read_some : {false, true}) {
    SCOPED_TRACE(read_some ? "closed after the first bytes" : "closed before the start");
    int out[2], err[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);  // the program holds no end but its own
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    lseek(key_fd, 0, SEEK_SET);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(key_fd, STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      signal(SIGPIPE, SIG_DFL);  // as a shell would leave it
      execl(NBL_BINARY, "nbl", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    if (read_some) {
      std::string start;
      const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
      while (start.find("BEGIN INPUTS:") == std::string::npos && Clock::now() < deadline) {
        PumpInto(out[0], start, 20);
      }
      EXPECT_NE(start.find("BEGIN INPUTS:"), std::string::npos);
    }
    close(out[0]);
    const std::string errors = ReadAll(err[0]);  // ends when the program does
    close(err[0]);
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (waitpid(pid, &status, WNOHANG) != pid) {
      if (Clock::now() >= deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "still running with its output closed";
      }
      poll(nullptr, 0, 20);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    EXPECT_EQ(errors, "");
  }
  close(key_fd);
}

// The keyboard on a terminal, the output into a pipe whose reader has gone:
// the program ends at its next write, with the terminal's settings put back.
TEST(Environment, TerminalOutputClosedEndsQuietlyAndRestoresTheTerminal) {
  int out[2], err[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);  // the program holds no end but its own
  ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
  Pty p(43, 80, {out[1], err[1]});
  close(out[1]);
  close(err[1]);
  std::string start;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
  while (start.find(kQuestion) == std::string::npos && Clock::now() < deadline) {
    PumpInto(out[0], start, 20);
  }
  ASSERT_NE(start.find(kQuestion), std::string::npos) << start;
  // In key mode, waiting at the question.
  ASSERT_TRUE(p.WaitUntil([&p] { return !p.RestoredModes(); })) << p.Modes();
  close(out[0]);
  p.Send("n");  // the header and the first prompt meet the closed pipe
  const auto status = p.Wait();
  ASSERT_TRUE(status) << "still running with its output closed";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "status " << *status;
  EXPECT_TRUE(p.RestoredModes()) << p.Modes();
  EXPECT_EQ(ReadAll(err[0]), "");
  close(err[0]);
}

// --- Signals while a report is being written -------------------------------------------

// The user stops the terminal's output (Ctrl-S) at the outputs pause and lets
// the report begin, so that the program is held inside the report's write;
// then the signal. Each signal puts the terminal back, resets the colour as
// the last thing written, and ends the program by that signal; the report is
// never finished. A signal key restarts stopped output itself; for a signal
// from elsewhere the user types Ctrl-Q.
TEST(Environment, SignalsInTheMiddleOfAReportRestoreTheTerminal) {
  struct Case {
    const char* name;
    const char* key;  // typed, or nullptr to send the signal
    int signal;
  };
  for (const Case& c : {Case{"Ctrl-C", "\x03", SIGINT}, Case{"Ctrl-\\", "\x1c", SIGQUIT},
                        Case{"SIGTERM", nullptr, SIGTERM}, Case{"SIGHUP", nullptr, SIGHUP}}) {
    SCOPED_TRACE(c.name);
    Pty p(43, 80);
    ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
    p.Send("n");
    ASSERT_TRUE(p.ReadUntil(kDiameterPrompt)) << p.Tail();
    p.Send(kBareEntries);
    ASSERT_TRUE(p.ReadUntil(kOutputsPause)) << p.Tail();
    p.Send("\x13");  // Ctrl-S: the terminal holds all further output
    p.Send("x");     // the report begins
    const bool in_write =
        p.WaitUntil([&p] { return BlockedSyscall(p.pid()) == SYS_write; }, kTimeoutMs);
    ASSERT_TRUE(in_write) << "not held in a write; system call " << BlockedSyscall(p.pid());
    if (c.key != nullptr) {
      p.Send(c.key);
    } else {
      kill(p.pid(), c.signal);
    }
    p.Send("\x11");  // Ctrl-Q
    const auto status = p.Wait();
    ASSERT_TRUE(status) << "still running" << p.Tail();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << "status " << *status;
    EXPECT_TRUE(p.RestoredModes()) << p.Modes();
    const std::string rest = p.Rest();
    EXPECT_TRUE(rest.ends_with("\x1b[0m")) << "colour reset last" << p.Tail();
    EXPECT_EQ(rest.find(kAnotherRun), std::string::npos) << "the report was finished" << p.Tail();
  }
}

// --- A small terminal ---------------------------------------------------------------------

// 40x20: the output scrolls, and an entry still stays on its prompt's row as
// the terminal's width allows, so that Backspace erases what it shows. A whole
// run goes through to the report and the final No.
TEST(Environment, SmallTerminalStillWorks) {
  Pty p(20, 40);
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  p.Send("n");
  ASSERT_TRUE(p.ReadUntil(kDiameterPrompt)) << p.Tail();
  // The prompt takes 30 of the 40 columns: 9 characters fit before the last
  // column. Type 21, erase 8: the diameter is 4.
  p.Send("4" + std::string(20, '9') + std::string(8, '\x7f') + "\r");
  std::string erase;
  for (int i = 0; i < 8; ++i) erase += "\b \b";
  const auto echo = p.ReadUntil("\r\n");
  ASSERT_TRUE(echo) << p.Tail();
  EXPECT_EQ(*echo, "4" + std::string(8, '9') + erase);
  p.Send("\r");  // the weight
  EXPECT_TRUE(p.ReadUntil("MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = 24 INCHES")) << p.Tail();
  // The obliquity prompt, 70 characters, wraps to column 30 of its second
  // row: 9 characters fit there.
  p.Send(std::string(3, '\r'));
  ASSERT_TRUE(p.ReadUntil("(80 Deg Maximum): ")) << p.Tail();
  p.Send("12345678901\r");
  const auto ob = p.ReadUntil("\r\n");
  ASSERT_TRUE(ob) << p.Tail();
  EXPECT_EQ(*ob, "123456789");
  // 123456789 degrees is illegal: the prompt again, and a real obliquity.
  ASSERT_TRUE(p.ReadUntil("(80 Deg Maximum): ")) << p.Tail();
  p.Send("30\r");
  p.Send(std::string(5, '\r'));
  ASSERT_TRUE(p.ReadUntil(kOutputsPause)) << p.Tail();
  p.Send("x");
  ASSERT_TRUE(p.ReadUntil("BEGIN OUTPUTS:")) << p.Tail();
  EXPECT_TRUE(p.ReadUntil("Projectile Diameter = 4 inches")) << p.Tail();
  ASSERT_TRUE(p.ReadUntil(kAnotherRun)) << p.Tail();
  p.Send("n");
  const auto status = p.Wait();
  ASSERT_TRUE(status) << "still running" << p.Tail();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
  EXPECT_TRUE(p.RestoredModes()) << p.Modes();
}

}  // namespace

// The built program against a hostile environment: its output closed under it,
// signals while a report is being written, and a terminal smaller than 80x43.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pty_harness.h"

namespace {

using namespace nbl::testing_pty;  // the program on a pseudo-terminal

// ENTER at each of the eleven prompts of a run without coverings.
const std::string kBareEntries(11, '\r');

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
  ASSERT_TRUE(p.WaitUntil([&p] { return !p.RestoredModes(); })) << p.ModesNowAndBefore();
  close(out[0]);
  p.Send("n");  // the header and the first prompt meet the closed pipe
  const auto status = p.Wait();
  ASSERT_TRUE(status) << "still running with its output closed";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "status " << *status;
  EXPECT_TRUE(p.RestoredModes()) << p.ModesNowAndBefore();
  EXPECT_EQ(ReadAll(err[0]), "");
  close(err[0]);
}

// --- Streams of every kind ------------------------------------------------------------

// Standard input and output as a caller may leave them: non-blocking pipes
// (waited for, never taken as an end), a directory or a closed descriptor as
// input, a full device, a closed descriptor or a pipe with no reader as
// output. A failure is one line on standard error naming its reason, with
// status 1; a closed pipe ends quietly.
enum class In { Keys, NonBlockingKeysLate, Directory, Closed };
enum class Out { Pipe, NonBlockingReadLate, Full, Closed, NoReader };

struct StreamCase {
  const char* name;
  std::vector<std::string> args;
  In in;
  Out out;
  std::string keys;
  int status;
  std::string err;         // standard error, exactly
  std::string out_ending;  // how standard output ends (Pipe outputs only)
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

struct Ran {
  int status = -1;
  std::string out, err;
};

Ran RunWithStreams(const StreamCase& c) {
  Ran r;
  int keys[2], out[2], err[2];
  if (pipe2(keys, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return r;
  // File status flags belong to the open file, which the program shares.
  if (c.in == In::NonBlockingKeysLate) fcntl(keys[0], F_SETFL, fcntl(keys[0], F_GETFL) | O_NONBLOCK);
  if (c.out == Out::NonBlockingReadLate) fcntl(out[1], F_SETFL, fcntl(out[1], F_GETFL) | O_NONBLOCK);
  if (c.out == Out::NoReader) close(out[0]);  // before the program can write
  const pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    switch (c.in) {
      case In::Keys:
      case In::NonBlockingKeysLate:
        dup2(keys[0], STDIN_FILENO);
        break;
      case In::Directory:
        dup2(open("/", O_RDONLY | O_DIRECTORY), STDIN_FILENO);
        break;
      case In::Closed:
        close(STDIN_FILENO);
        break;
    }
    switch (c.out) {
      case Out::Pipe:
      case Out::NonBlockingReadLate:
      case Out::NoReader:
        dup2(out[1], STDOUT_FILENO);
        break;
      case Out::Full:
        dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
        break;
      case Out::Closed:
        close(STDOUT_FILENO);
        break;
    }
    dup2(err[1], STDERR_FILENO);
    signal(SIGPIPE, SIG_DFL);  // as a shell would leave it
    std::vector<char*> argv;
    std::string path = NBL_BINARY;
    argv.push_back(path.data());
    std::vector<std::string> args = c.args;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(keys[0]);
  close(out[1]);
  close(err[1]);
  // Late keys: the program meets an empty input first.
  if (c.in == In::NonBlockingKeysLate) poll(nullptr, 0, 300);
  // A program that ends before it reads its keys leaves them unread; the
  // write may then fail with EPIPE, which this process takes as an error,
  // not a signal.
  const auto previous = signal(SIGPIPE, SIG_IGN);
  if (write(keys[1], c.keys.data(), c.keys.size()) < 0) {
    // the status and the messages tell
  }
  close(keys[1]);
  signal(SIGPIPE, previous);
  // A late reader: the program meets a full output first.
  if (c.out == Out::NonBlockingReadLate) poll(nullptr, 0, 300);
  if (c.out != Out::NoReader) {
    r.out = ReadAll(out[0]);
    close(out[0]);
  }
  r.err = ReadAll(err[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  return r;
}

class Streams : public testing::TestWithParam<StreamCase> {};

TEST_P(Streams, EndAsTheirStateCallsFor) {
  const StreamCase& c = GetParam();
  const Ran r = RunWithStreams(c);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, c.err);
  if (!c.out_ending.empty()) {
    EXPECT_TRUE(r.out.ends_with(c.out_ending)) << r.out.substr(r.out.size() > 200 ? r.out.size() - 200 : 0);
  }
}

// A whole run, and twenty (some 170 KB of output, more than a pipe holds).
const std::string kOneRun = "n" + std::string(11, '\n') + "xn";
std::string Runs(int n) {
  std::string keys = "n";
  for (int i = 0; i < n; ++i) keys += std::string(11, '\n') + "x" + (i + 1 < n ? "y" : "n");
  return keys;
}
const std::string kLastQuestion = ">>>>**** ANOTHER RUN (Y or N)? No\n";

INSTANTIATE_TEST_SUITE_P(
    Environment, Streams,
    testing::Values(
        StreamCase{"NonBlockingInputIsWaitedFor", {}, In::NonBlockingKeysLate, Out::Pipe, kOneRun, 0, "",
                   kLastQuestion},
        StreamCase{"NonBlockingOutputIsWaitedFor", {}, In::Keys, Out::NonBlockingReadLate, Runs(20), 0, "",
                   kLastQuestion},
        StreamCase{"InputADirectory", {}, In::Directory, Out::Pipe, "", 1,
                   "nbl: cannot read the input: Is a directory\n", ""},
        StreamCase{"InputClosed", {}, In::Closed, Out::Pipe, "", 1,
                   "nbl: cannot read the input: Bad file descriptor\n", ""},
        StreamCase{"SessionToAFullDevice", {}, In::Keys, Out::Full, kOneRun, 1,
                   "nbl: cannot write the output: No space left on device\n", ""},
        StreamCase{"SessionToAClosedOutput", {}, In::Keys, Out::Closed, kOneRun, 1,
                   "nbl: cannot write the output: Bad file descriptor\n", ""},
        StreamCase{"HelpToAFullDevice", {"--help"}, In::Keys, Out::Full, "", 1,
                   "nbl: cannot write the output: No space left on device\n", ""},
        StreamCase{"VersionToAFullDevice", {"--version"}, In::Keys, Out::Full, "", 1,
                   "nbl: cannot write the output: No space left on device\n", ""},
        StreamCase{"HelpToAPipeWithNoReaderEndsQuietly", {"--help"}, In::Keys, Out::NoReader, "", 1, "", ""},
        StreamCase{"SessionToAPipeWithNoReaderEndsQuietly", {}, In::Keys, Out::NoReader, kOneRun, 1, "", ""}),
    [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

// --- A line longer than any entry ----------------------------------------------------

// A key script whose line at the diameter prompt is 256 MiB: the line is read
// to its end without being held, and is an illegal entry; ENTER at the prompt
// shown again keeps the diameter, and the script ends there.
TEST(Environment, AScriptLineOfHundredsOfMegabytesIsNotHeld) {
  int in[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(devnull, 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
    execl(NBL_BINARY, "nbl", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(devnull);
  const std::string chunk(1 << 20, '1');
  bool written = write(in[1], "n", 1) == 1;
  for (int i = 0; i < 256 && written; ++i) {
    for (std::size_t done = 0; done < chunk.size();) {
      const ssize_t n = write(in[1], chunk.data() + done, chunk.size() - done);
      if (n <= 0) {
        written = false;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  written = written && write(in[1], "\n\n", 2) == 2;
  close(in[1]);
  int status = 0;
  struct rusage usage {};
  ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
  EXPECT_TRUE(written) << "the program stopped reading";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
  EXPECT_LT(usage.ru_maxrss, 64 * 1024) << "peak resident memory in KiB";
}

// --- Signals while a report is being written -------------------------------------------

// The user stops the terminal's output (Ctrl-S) at the outputs pause and lets
// the report begin, so that the program is held inside the report's write;
// then the signal. Each signal puts the terminal back, resets the colour as
// the last thing written, and ends the program by that signal; the report is
// never finished. A signal key restarts stopped output itself; for a signal
// from elsewhere the user types Ctrl-Q.
TEST(Environment, SignalsInTheMiddleOfAReportRestoreTheTerminal) {
  for (const EndingSignal& c : kEndingSignals) {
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
    EXPECT_TRUE(p.RestoredModes()) << p.ModesNowAndBefore();
    const std::string rest = p.Rest();
    EXPECT_TRUE(rest.ends_with("\x1b[0m")) << "colour reset last" << p.Tail();
    EXPECT_EQ(rest.find(kAnotherRun), std::string::npos) << "the report was finished" << p.Tail();
  }
}

// --- A small terminal ---------------------------------------------------------------------

// 40x20: the output scrolls, and an entry still stays on its prompt's row,
// scrolling within the room the terminal's width leaves, so that Backspace
// erases what it shows. A whole run goes through to the report and the final
// No.
TEST(Environment, SmallTerminalStillWorks) {
  Pty p(20, 40);
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  p.Send("n");
  ASSERT_TRUE(p.ReadUntil(kDiameterPrompt)) << p.Tail();
  // The prompt takes 30 of the 40 columns: 9 are left before the last
  // column. Type 21, erase 20: the diameter is 4.
  p.Send("4" + std::string(20, '9') + std::string(20, '\x7f') + "\r");
  const auto echo = p.ReadUntil("\r\n");
  ASSERT_TRUE(echo) << p.Tail();
  const EchoRow d = ShowEcho(*echo);
  EXPECT_EQ(d.fault, "");
  EXPECT_LE(d.widest, 9);
  EXPECT_EQ(d.cells, "4");
  p.Send("\r");  // the weight
  EXPECT_TRUE(p.ReadUntil("MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = 24 INCHES")) << p.Tail();
  // The obliquity prompt, 70 characters, wraps to column 30 of its second
  // row: 9 columns are left there.
  p.Send(std::string(3, '\r'));
  ASSERT_TRUE(p.ReadUntil("(80 Deg Maximum): ")) << p.Tail();
  p.Send("12345678901\r");
  const auto ob = p.ReadUntil("\r\n");
  ASSERT_TRUE(ob) << p.Tail();
  const EchoRow o = ShowEcho(*ob);
  EXPECT_EQ(o.fault, "");
  EXPECT_LE(o.widest, 9);
  EXPECT_TRUE(std::string_view("12345678901").ends_with(o.cells)) << o.cells;
  // 12345678901 degrees is illegal: the prompt again, and a real obliquity.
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
  EXPECT_TRUE(p.RestoredModes()) << p.ModesNowAndBefore();
}

}  // namespace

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
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/layers.h"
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
  EXPECT_TRUE(p.RestoredModes()) << p.ModesNowAndBefore();
}

}  // namespace

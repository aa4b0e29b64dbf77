// nbl-table as a process: a write that fails, a reader that goes away, the
// memory of huge requests, and progress on standard error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "table/run.h"

namespace nbl::table {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

struct Child {
  int status = -1;  // the exit status, or -1 when ended by a signal
  int signal = 0;
  std::string err;
  std::uint64_t lines = 0;  // lines of standard output, when it is read
  std::string out;          // standard output, when it is kept
  long max_rss_kib = 0;
  double seconds = 0;
};

// Counted: a pipe, read as fast as it fills, its lines counted. Kept: the
// same, every byte kept. SlowNonBlocking: a non-blocking pipe (as a caller
// may leave one), read a little at a time with pauses between, so that the
// program meets it full again and again; every byte kept.
enum class Stdout { DevNull, DevFull, ClosedPipe, Counted, Kept, SlowNonBlocking };
bool Piped(Stdout where) { return where != Stdout::DevNull && where != Stdout::DevFull; }

// In a child after fork: becomes nbl-table with these arguments.
[[noreturn]] void ExecTable(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = NBL_TABLE_BINARY;
  argv.push_back(program.data());
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// Runs nbl-table with its standard error read here, its standard output as
// asked, and at most `memory` bytes of address space when that is not 0.
Child Start(const std::vector<std::string>& args, Stdout where, rlim_t memory = 0, bool ignore_sigpipe = false) {
  int err_pipe[2], out_pipe[2];
  EXPECT_EQ(pipe(err_pipe), 0);
  EXPECT_EQ(pipe(out_pipe), 0);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    int out = -1;
    if (where == Stdout::DevNull) out = open("/dev/null", O_WRONLY);
    if (where == Stdout::DevFull) out = open("/dev/full", O_WRONLY);
    if (Piped(where)) out = out_pipe[1];
    dup2(out, STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    close(err_pipe[0]);
    close(out_pipe[0]);
    if (memory != 0) {
      const rlimit limit{memory, memory};
      setrlimit(RLIMIT_AS, &limit);
    }
    std::signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
    ExecTable(args);
  }
  // File status flags belong to the open file, which the program shares.
  if (where == Stdout::SlowNonBlocking) fcntl(out_pipe[1], F_SETFL, fcntl(out_pipe[1], F_GETFL) | O_NONBLOCK);
  close(err_pipe[1]);
  close(out_pipe[1]);
  Child c;
  if (where == Stdout::ClosedPipe) close(out_pipe[0]);
  // Standard output is read (and counted) while standard error fills; the
  // messages are short, so it is read after.
  if (where == Stdout::Counted) {
    char buffer[1 << 16];
    ssize_t n;
    while ((n = read(out_pipe[0], buffer, sizeof buffer)) > 0)
      for (ssize_t i = 0; i < n; ++i) c.lines += buffer[i] == '\n';
    close(out_pipe[0]);
  }
  if (where == Stdout::Kept || where == Stdout::SlowNonBlocking) {
    const bool slow = where == Stdout::SlowNonBlocking;
    char buffer[1 << 16];
    ssize_t n;
    while ((n = read(out_pipe[0], buffer, slow ? 4096 : sizeof buffer)) > 0) {
      c.out.append(buffer, static_cast<std::size_t>(n));
      if (slow) poll(nullptr, 0, 2);
    }
    close(out_pipe[0]);
  }
  char buffer[4096];
  ssize_t n;
  while ((n = read(err_pipe[0], buffer, sizeof buffer)) > 0) c.err.append(buffer, static_cast<std::size_t>(n));
  close(err_pipe[0]);
  if (!Piped(where)) close(out_pipe[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  c.max_rss_kib = usage.ru_maxrss;
  if (WIFEXITED(status)) c.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) c.signal = WTERMSIG(status);
  return c;
}

TEST(WriteErrors, AFullDiskIsOneLineAndStatusOne) {
  for (const char* jobs : {"1", "4"}) {
    const Child c = Start({"--plate", "0.1:18:0.001", "--jobs", jobs}, Stdout::DevFull);
    EXPECT_EQ(c.status, 1) << jobs;
    EXPECT_EQ(c.err, "nbl-table: the output cannot be written: No space left on device\n") << jobs;
  }
  const Child help = Start({"--help"}, Stdout::DevFull);
  EXPECT_EQ(help.status, 1);
  EXPECT_NE(help.err.find("No space left on device"), std::string::npos);
}

// A standard output left non-blocking by the caller is waited for whenever
// it is full, never taken as a failed write: the table read slowly is the
// table read at once, in every format.
TEST(WriteErrors, ANonBlockingOutputReadSlowlyIsWaitedFor) {
  for (const char* format : {"csv", "text", "jsonl"}) {
    const std::vector<std::string> args = {"--plate", "0.5:6:0.25", "--obliquity", "0:70:5", "--velocity",
                                           "1000:3000:250", "--format", format, "--jobs", "2"};
    const Child fast = Start(args, Stdout::Kept);
    ASSERT_EQ(fast.status, 0) << format << ": " << fast.err;
    ASSERT_GT(fast.out.size(), std::size_t{3} << 16) << "more than a pipe holds, several times over";
    const Child slow = Start(args, Stdout::SlowNonBlocking);
    EXPECT_EQ(slow.status, 0) << format;
    EXPECT_EQ(slow.err, "") << format;
    EXPECT_TRUE(slow.out == fast.out) << format << ": " << slow.out.size() << " bytes of " << fast.out.size();
  }
}

// A reader that goes away ends a run of billions of rows at its first write,
// quietly, as SIGPIPE ends a filter; also when SIGPIPE came in ignored.
TEST(WriteErrors, AClosedPipeEndsTheRunAtOnceAndQuietly) {
  const std::vector<std::string> args = {"--plate", "0.5:3:0.5", "--obliquity", "0:80:0.01", "--velocity", "1:3500:1",
                                         "--max-rows", "1000000000"};
  for (const bool ignored : {false, true}) {
    const Child c = Start(args, Stdout::ClosedPipe, 0, ignored);
    EXPECT_EQ(c.signal, SIGPIPE) << "status " << c.status << ", SIGPIPE ignored: " << ignored;
    EXPECT_EQ(c.err, "");
    // The whole table, 168 million rows, would take minutes.
    EXPECT_LT(c.seconds, 30.0);
  }
}

// A range of 350 million values is refused by its second value, with no
// list of them made: within 256 MiB of address space (the values alone would
// take gigabytes).
TEST(Memory, AHugeRangeIsRefusedAtOnce) {
  const Child c = Start({"--velocity", "1:3500:0.00001", "--max-rows", "999999999999"}, Stdout::DevNull,
                      kSanitized ? 0 : rlim_t{256} << 20);
  EXPECT_EQ(c.status, 2);
  EXPECT_EQ(c.err, "nbl-table: --velocity 1.00001: legal is whole, 1 to 3500\n");
  // A count beyond --max-rows, and one beyond any count, before anything is
  // worked out.
  const Child many = Start({"--obliquity", "0:80:0.00000000001"}, Stdout::DevNull);
  EXPECT_EQ(many.status, 2);
  EXPECT_NE(many.err.find("more than 1000000 values"), std::string::npos) << many.err;
  const Child digits = Start({"--obliquity", "0:80:0.0000000000000001", "--max-rows", "999999999999999999"},
                           Stdout::DevNull);
  EXPECT_EQ(digits.status, 2);
  EXPECT_NE(digits.err.find("too many digits"), std::string::npos) << digits.err;
  const Child rows = Start({"--obliquity", "0:80:0.001", "--velocity", "1:3500:1", "--plate", "0.1:18:0.001",
                          "--diameter", "1:1000:0.01", "--weight", "1:1000:0.01", "--max-rows", "999999999999999999"},
                         Stdout::DevNull);
  EXPECT_EQ(rows.status, 2);
  EXPECT_NE(rows.err.find("too many combinations"), std::string::npos) << rows.err;
}

// The text table evaluates its rows once and keeps the cells that change from
// row to row between its two passes, in a bounded memory and beyond it in a
// temporary file: 3.2 million rows in a few MiB, and no progress on a
// standard error that is not a terminal.
TEST(Memory, ATextTableOfThreeMillionRowsIsBounded) {
  if (kSanitized) GTEST_SKIP() << "the memory of a sanitizer build is the sanitizer's";
  const Child c = Start({"--plate", "0.5:3:0.5", "--obliquity", "0:80:0.1", "--velocity", "1000:3000:3", "--max-rows",
                       "4000000", "--format", "text"},
                      Stdout::Counted);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.err, "");
  // The fixed columns, a blank line, the header and a line a row.
  const std::uint64_t rows = 6u * 801u * 667u;
  EXPECT_GT(c.lines, rows + 1);
  EXPECT_LT(c.lines, rows + 40);
  EXPECT_LT(c.max_rss_kib, 24 * 1024) << "KiB at most";
}

// --- Progress, timed by a clock of the test's own ----------------------------------

struct Clock {
  std::chrono::steady_clock::time_point t{};
  std::chrono::microseconds step;
  std::chrono::steady_clock::time_point operator()() { return t += step; }
};

std::string ProgressOf(const std::vector<std::string>& args, bool terminal, std::chrono::microseconds step) {
  std::ostringstream out, err;
  StreamOutput o(out);
  RunOptions options;
  options.progress = terminal;
  Clock clock{{}, step};
  options.now = [&clock] { return clock(); };
  EXPECT_EQ(RunTable(args, o, err, options), 0);
  return err.str();
}

TEST(Progress, ALongRunOnATerminalShowsItAndErasesIt) {
  const std::vector<std::string> args = {"--plate", "0.1:18:0.001", "--obliquity", "0:40:10", "--jobs", "1"};
  // 20 ms between two looks at the clock: the 89,505 rows take seconds.
  const std::string err = ProgressOf(args, true, std::chrono::milliseconds(20));
  ASSERT_NE(err, "");
  EXPECT_EQ(err.rfind("\rnbl-table: ", 0), 0u) << err;
  EXPECT_NE(err.find(" of 89505 rows, "), std::string::npos) << err;
  EXPECT_NE(err.find(" s left\x1b[K"), std::string::npos) << err;
  EXPECT_EQ(err.substr(err.size() - 4), "\r\x1b[K") << "erased at the end";
  EXPECT_EQ(err.find('\n'), std::string::npos);
  // Not on a standard error that is not a terminal; not for a run that is
  // over in well under a second.
  EXPECT_EQ(ProgressOf(args, false, std::chrono::milliseconds(20)), "");
  EXPECT_EQ(ProgressOf(args, true, std::chrono::microseconds(1)), "");
}

// --- Progress on a real terminal ---------------------------------------------------

// What a terminal shows while nbl-table runs a request of hours on it for
// about a second and a half, its standard error on the terminal; its
// standard output there too, or on a pipe that the test empties. The run is
// then ended.
std::string TerminalDuring(const std::vector<std::string>& args, bool output_on_terminal) {
  int master = -1, terminal = -1, out_pipe[2];
  EXPECT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(pipe(out_pipe), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(master);
    close(out_pipe[0]);
    if (login_tty(terminal) != 0) _exit(126);
    if (!output_on_terminal) dup2(out_pipe[1], STDOUT_FILENO);
    close(out_pipe[1]);
    ExecTable(args);
  }
  close(terminal);
  close(out_pipe[1]);
  std::string shown;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  char buffer[1 << 16];
  while (std::chrono::steady_clock::now() < end) {
    pollfd p[2] = {{master, POLLIN, 0}, {out_pipe[0], POLLIN, 0}};
    if (poll(p, 2, 50) <= 0) continue;
    if ((p[0].revents & POLLIN) != 0) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) shown.append(buffer, static_cast<std::size_t>(n));
    }
    if ((p[1].revents & POLLIN) != 0 && read(out_pipe[0], buffer, sizeof buffer) <= 0) break;
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(master);
  close(out_pipe[0]);
  return shown;
}

// When standard output is the terminal too, a progress line would land in
// the middle of the table: there is none. With the table elsewhere, the same
// run shows it on the terminal.
TEST(Progress, NoneWhenTheTableItselfIsOnTheTerminal) {
  const std::vector<std::string> args = {"--plate", "0.5:3:0.5", "--obliquity", "0:80:0.01", "--velocity",
                                         "1:3500:1", "--max-rows", "1000000000", "--jobs", "2"};
  const std::string elsewhere = TerminalDuring(args, false);
  EXPECT_NE(elsewhere.find("\rnbl-table: "), std::string::npos) << elsewhere.substr(0, 300);
  EXPECT_NE(elsewhere.find(" rows, "), std::string::npos) << elsewhere.substr(0, 300);
  const std::string on_terminal = TerminalDuring(args, true);
  ASSERT_GT(on_terminal.size(), std::size_t{1} << 16) << "the table is on the terminal";
  EXPECT_EQ(on_terminal.rfind("diameter,weight,plate,", 0), 0u) << on_terminal.substr(0, 300);
  EXPECT_EQ(on_terminal.find("nbl-table"), std::string::npos);
  EXPECT_EQ(on_terminal.find(" rows, "), std::string::npos);
}

}  // namespace
}  // namespace nbl::table

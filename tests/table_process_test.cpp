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
#include <cstdio>
#include <cstring>
#include <functional>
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

// In a child after fork: becomes nbl-table with these arguments, with at
// most `memory` bytes of address space when that is not 0.
[[noreturn]] void ExecTable(const std::vector<std::string>& args, rlim_t memory = 0) {
  if (memory != 0) {
    const rlimit limit{memory, memory};
    setrlimit(RLIMIT_AS, &limit);
  }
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
    std::signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
    ExecTable(args, memory);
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

// --- Impacts streamed ------------------------------------------------------------------

// What is written into nbl-table's standard input: `first`, then, as
// `after` says, nothing more with the pipe kept open (as a program that
// writes slowly keeps it), the pipe closed, or `then` again and again until
// the program stops reading.
struct Feed {
  enum class After { KeepOpen, Close, Repeat, Generate };
  std::string first;
  After after = After::Close;
  std::string then = {};
  // For Generate: the next bytes into `then`, false at the end (the pipe is
  // then closed), so that the test holds little of what it writes.
  std::function<bool(std::string&)> next = {};
};

// nbl-table on a pipe fed as asked, its standard output's lines counted and
// its standard error kept, with at most `memory` bytes of address space when
// that is not 0. A program still running after `deadline` seconds is killed
// (timed_out): a bad line or the row limit must end the reading long before.
struct Fed : Child {
  bool timed_out = false;
};

Fed StartFed(const std::vector<std::string>& args, const Feed& feed, rlim_t memory = 0, double deadline = 60) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  EXPECT_EQ(pipe(in_pipe), 0);
  EXPECT_EQ(pipe(out_pipe), 0);
  EXPECT_EQ(pipe(err_pipe), 0);
  // A write to the pipe once the program has gone is an error here, not a
  // signal.
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGPIPE, SIG_DFL);
    dup2(in_pipe[0], STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
    ExecTable(args, memory);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // The feeding and the reading of both outputs in one loop.
  int in = in_pipe[1];
  fcntl(in, F_SETFL, fcntl(in, F_GETFL) | O_NONBLOCK);
  Fed c;
  std::string generated;
  std::string_view pending = feed.first;
  bool feeding = true, out_open = true, err_open = true;
  while (out_open || err_open) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > deadline) {
      c.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    if (feeding && pending.empty()) {
      if (feed.after == Feed::After::Generate && feed.next(generated)) {
        pending = generated;
      } else if (feed.after == Feed::After::Repeat) {
        pending = feed.then;
      } else {
        feeding = false;
        if (feed.after != Feed::After::KeepOpen) {
          close(in);
          in = -1;
        }
      }
    }
    pollfd fds[3] = {{out_open ? out_pipe[0] : -1, POLLIN, 0},
                     {err_open ? err_pipe[0] : -1, POLLIN, 0},
                     {feeding ? in : -1, POLLOUT, 0}};
    poll(fds, 3, 100);
    char buffer[1 << 16];
    if (fds[0].revents != 0) {
      const ssize_t n = read(out_pipe[0], buffer, sizeof buffer);
      if (n <= 0) out_open = false;
      for (ssize_t i = 0; i < n; ++i) c.lines += buffer[i] == '\n';
    }
    if (fds[1].revents != 0) {
      const ssize_t n = read(err_pipe[0], buffer, sizeof buffer);
      if (n <= 0) err_open = false;
      if (n > 0) c.err.append(buffer, static_cast<std::size_t>(n));
    }
    if (fds[2].revents != 0) {
      const ssize_t n = write(in, pending.data(), pending.size());
      if (n > 0) pending.remove_prefix(static_cast<std::size_t>(n));
      if (n < 0 && errno != EAGAIN) feeding = false;  // the program has stopped reading
    }
  }
  if (in >= 0) close(in);
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  sigaction(SIGPIPE, &before, nullptr);
  c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  c.max_rss_kib = usage.ru_maxrss;
  if (WIFEXITED(status)) c.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) c.signal = WTERMSIG(status);
  return c;
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A bad line is told as soon as it is read, with no wait for the end of
// the input: the writer here keeps its pipe open, writing nothing more.
TEST(ImpactsStreamed, ABadLineIsToldAsSoonAsItIsRead) {
  const Fed c = StartFed({"--impacts", "-"}, {"name,diameter,weight\n3-inch,3,15\n6-inch,six,105\n", Feed::After::KeepOpen}, 0, 30);
  EXPECT_FALSE(c.timed_out) << "still reading after 30 s";
  EXPECT_EQ(c.status, 2);
  EXPECT_EQ(c.err, "nbl-table: standard input line 3, column 2 (diameter): 'six' is not a number\n");
  EXPECT_EQ(c.lines, 0u);
}

// The reading stops at the impact whose rows pass the row limit, whatever
// follows (here an endless stream of impacts), and says so.
TEST(ImpactsStreamed, TheReadingStopsAtTheRowLimit) {
  const Fed c = StartFed({"--impacts", "-", "--velocity", "1000,2000", "--max-rows", "1000"},
                         {"diameter,weight\n", Feed::After::Repeat, "3,15\n6,105\n"}, kSanitized ? 0 : rlim_t{512} << 20, 30);
  EXPECT_FALSE(c.timed_out) << "still reading after 30 s";
  EXPECT_EQ(c.status, 2);
  EXPECT_EQ(c.err, "nbl-table: at least 1002 rows of impacts and combinations: more than 1000 rows (raise the limit "
                   "with --max-rows N)\n");
  EXPECT_EQ(c.lines, 0u);
}

// A record stops at the header's count of fields plus one, and no record,
// nor a quoted field, grows beyond 1 MiB: each is told as soon as that much
// is read, endless as it may be.
TEST(ImpactsStreamed, ARecordStopsAtTheHeadersFieldsPlusOneAndAtOneMebibyte) {
  struct Case {
    Feed feed;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"diameter,weight\n3,15\n3", Feed::After::Repeat, Repeated(",15", 4096)},
       "nbl-table: standard input line 3: more than 3 fields where the header has 2\n"},
      {{"name,diameter\nx,3\n", Feed::After::Repeat, Repeated("x", 65536)}, "nbl-table: standard input line 3: a line longer than 1 MiB\n"},
      {{"name,diameter\n\"", Feed::After::Repeat, Repeated("x\n", 16384)},
       "nbl-table: standard input line 2, column 1: a quoted field that runs on for over 1 MiB (is its closing "
       "quote missing?)\n"},
      {{"", Feed::After::Repeat, Repeated("name", 16384)}, "nbl-table: standard input line 1: a line longer than 1 MiB\n"},
  };
  for (const Case& k : cases) {
    const Fed c = StartFed({"--impacts", "-"}, k.feed, kSanitized ? 0 : rlim_t{512} << 20, 30);
    EXPECT_FALSE(c.timed_out) << k.err;
    EXPECT_EQ(c.status, 2) << k.err;
    EXPECT_EQ(c.err, k.err);
  }
  // A file with no line break at all.
  const Child zero = Start({"--impacts", "/dev/zero"}, Stdout::DevNull, kSanitized ? 0 : rlim_t{512} << 20);
  EXPECT_EQ(zero.status, 2);
  EXPECT_EQ(zero.err, "nbl-table: /dev/zero line 1: a line longer than 1 MiB\n");
}

// The impacts are never held: half a million of them from a pipe, each a
// gun of its own, take a few MiB, within an address space that would not
// hold them all.
TEST(ImpactsStreamed, ImpactsFromAPipeTakeBoundedMemory) {
  if (kSanitized) GTEST_SKIP() << "the memory of a sanitizer build is the sanitizer's";
  constexpr int kImpacts = 500000;
  int written = 0;
  Feed feed{"name,diameter,weight\n", Feed::After::Generate};
  feed.next = [&](std::string& bytes) {
    bytes.clear();
    for (; written < kImpacts && bytes.size() < 65536; ++written) {
      bytes += "gun " + std::to_string(written) + "," + std::to_string(1 + written % 1000 / 100.0) + "," +
               std::to_string(1 + written / 1000) + "\n";
    }
    return !bytes.empty();
  };
  const Fed c = StartFed({"--impacts", "-", "--jobs", "2"}, feed, rlim_t{256} << 20, 120);
  EXPECT_FALSE(c.timed_out);
  EXPECT_EQ(c.status, 0) << c.err;
  EXPECT_EQ(c.err, "");
  EXPECT_EQ(c.lines, std::uint64_t{kImpacts} + 1) << "the header and a line an impact";
  EXPECT_LT(c.max_rss_kib, 32 * 1024) << "KiB at most";
}

// Running out of memory is one line on standard error and status 2, never an
// abort: a run whose list of values will not fit in its address space.
TEST(Memory, RunningOutOfMemoryIsOneLineAndStatusTwo) {
  if (kSanitized) GTEST_SKIP() << "the memory of a sanitizer build is the sanitizer's";
  std::string values = "1";
  for (int i = 0; i < 8000000; ++i) values += ",1";
  int err_pipe[2];
  ASSERT_EQ(pipe(err_pipe), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(err_pipe[0]);
    // 128 MiB more than the test has now; the values' list needs 500.
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlim_t memory = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{128} << 20);
    const rlimit limit{memory, memory};
    setrlimit(RLIMIT_AS, &limit);
    std::ostringstream out, err;
    const int status = RunTable({"--velocity", values, "--max-rows", "1000000000000000", "--jobs", "1"}, out, err);
    const std::string said = err.str();
    if (write(err_pipe[1], said.data(), said.size()) < 0) _exit(99);
    _exit(status);
  }
  close(err_pipe[1]);
  std::string err;
  char buffer[4096];
  ssize_t n;
  while ((n = read(err_pipe[0], buffer, sizeof buffer)) > 0) err.append(buffer, static_cast<std::size_t>(n));
  close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(err, "nbl-table: out of memory\n");
}

// --- Progress, timed by a clock of the test's own ----------------------------------

struct Clock {
  std::chrono::steady_clock::time_point t{};
  std::chrono::microseconds step;
  std::chrono::steady_clock::time_point operator()() { return t += step; }
};

std::string ProgressOf(const std::vector<std::string>& args, bool terminal, std::chrono::microseconds step,
                       const std::string& impacts = "") {
  std::ostringstream out, err;
  StreamOutput o(out);
  RunOptions options;
  options.read = [&](const std::string&) { return impacts; };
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

// The reading of a long impacts file is shown too, in the MiB read of the
// file's (there are no rows to count before it is read), then the rows.
TEST(Progress, TheReadingOfAnImpactsFileIsShownInMebibytes) {
  std::string file = "name,diameter,weight\n";
  const std::string line = std::string(200, 'x') + ",3,15\n";
  int impacts = 0;
  for (; file.size() + line.size() <= (std::size_t{6} << 20); ++impacts) file += line;
  const std::string err =
      ProgressOf({"--impacts", "guns.csv", "--jobs", "1"}, true, std::chrono::milliseconds(100), file);
  EXPECT_NE(err.find("\rnbl-table: read 1 of 6 MiB, "), std::string::npos) << err.substr(0, 200);
  EXPECT_NE(err.find(" of " + std::to_string(impacts) + " rows, "), std::string::npos) << err.substr(0, 200);
  EXPECT_EQ(err.substr(err.size() - 4), "\r\x1b[K") << "erased at the end";
  EXPECT_EQ(err.find('\n'), std::string::npos);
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

// The command line: nbl takes no arguments but --help and --version.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace {

// Runs the built program as a child process and checks what a shell user would see. Nbl forks,
// executes the binary with its output streams on two pipes, reads both to their end, then reaps
// the child; each test judges the Outcome. A status of -1 means no normal exit was observed.
struct Outcome {
  std::string out, err;
  int status = -1;
};

Outcome Nbl(const char* arg, const char* second = nullptr) {
  int out_fds[2], err_fds[2];
  if (pipe(out_fds) != 0 || pipe(err_fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out_fds[1], STDOUT_FILENO);
    dup2(err_fds[1], STDERR_FILENO);
    close(out_fds[0]);
    close(err_fds[0]);
    // execl stops at the first null pointer, so a null `second` simply ends the argument list.
    execl(NBL_BINARY, "nbl", arg, second, static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit skips the exit handlers and stdio buffers inherited from
    // the test process.
    _exit(127);
  }
  // The parent's write ends must go before reading, or read would never report end of file.
  close(out_fds[1]);
  close(err_fds[1]);
  Outcome run;
  std::array<char, 4096> buf;
  ssize_t n;
  while ((n = read(out_fds[0], buf.data(), buf.size())) > 0) run.out.append(buf.data(), static_cast<std::size_t>(n));
  while ((n = read(err_fds[0], buf.data(), buf.size())) > 0) run.err.append(buf.data(), static_cast<std::size_t>(n));
  close(out_fds[0]);
  close(err_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(CommandLine, HelpDescribesTheProgramAndScriptedMode) {
  const Outcome r = Nbl("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Usage: nbl"), std::string::npos);
  EXPECT_NE(r.out.find("Navy Ballistic Limit"), std::string::npos);
  EXPECT_NE(r.out.find("interactive"), std::string::npos);
  EXPECT_NE(r.out.find("not a terminal"), std::string::npos);
  EXPECT_TRUE(r.err.empty());
}

TEST(CommandLine, VersionPrintsTheVersion) {
  const Outcome r = Nbl("--version");
  EXPECT_EQ(r.status, 0);
  std::string expected = "nbl ";
  expected += NBL_VERSION;
  expected += '\n';
  EXPECT_EQ(r.out, expected);
}

TEST(CommandLine, AnyOtherArgumentIsAnErrorOnOneLine) {
  for (const char* arg : {"-x", "foo", "--helpme", ""}) {
    const Outcome r = Nbl(arg);
    EXPECT_EQ(r.status, 2) << arg;
    EXPECT_TRUE(r.out.empty()) << arg;
    // Needed before the next check: on an empty string, find's npos equals size() - 1 wrapped
    // round, and the comparison would pass.
    ASSERT_FALSE(r.err.empty()) << arg;
    // The first newline being the last character means exactly one line, and a terminated one.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

// Anything after --help or --version is the argument named as not known.
TEST(CommandLine, AnArgumentAfterHelpOrVersionIsTheOneNamed) {
  for (const char* first : {"--help", "--version"}) {
    const Outcome r = Nbl(first, "extra");
    EXPECT_EQ(r.status, 2) << first;
    EXPECT_TRUE(r.out.empty()) << first;
    EXPECT_EQ(r.err, "nbl: unknown argument 'extra' (try 'nbl --help')\n") << first;
  }
}

}  // namespace

// Whole sessions of the built program in scripted mode: each
// transcripts/NAME.keys is fed to nbl on standard input, its standard output
// compared byte for byte with NAME.out, its exit status with NAME.status (0
// when that file is absent), and its standard error with NAME.err (nothing
// when that file is absent). Adding a case is adding two files.
//
// Update mode, for an output change that is meant: with
// NBL_UPDATE_TRANSCRIPTS=1 in the environment the runner writes what nbl
// printed into NAME.out (and its status into NAME.status, removing the file
// for status 0) instead of comparing, and names each file it changed. Then
// review every changed line with `git diff tests/transcripts` before
// committing it:
//   NBL_UPDATE_TRANSCRIPTS=1 build/tests/transcript_test
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct Result {
  std::string out;
  std::string err;
  int status = -1;
};

// Runs nbl with the key file as standard input and TERM unset.
Result RunNbl(const fs::path& keys) {
  int pipe_fds[2], err_fds[2];
  if (pipe(pipe_fds) != 0 || pipe(err_fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(keys.c_str(), O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(pipe_fds[1], STDOUT_FILENO);
    dup2(err_fds[1], STDERR_FILENO);
    close(pipe_fds[0]);
    close(err_fds[0]);
    unsetenv("TERM");
    execl(NBL_BINARY, "nbl", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_fds[1]);
  close(err_fds[1]);
  Result result;
  char buf[65536];
  ssize_t n;
  while ((n = read(pipe_fds[0], buf, sizeof buf)) > 0) result.out.append(buf, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  while ((n = read(err_fds[0], buf, sizeof buf)) > 0) result.err.append(buf, static_cast<std::size_t>(n));
  close(err_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Splits on "\n", keeping form feeds visible as "<FF>".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c == '\f') {
      line += "<FF>";
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}

std::string FirstDifference(const std::string& expected, const std::string& actual) {
  const auto e = Lines(expected), a = Lines(actual);
  const std::size_t n = std::min(e.size(), a.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (e[i] != a[i]) {
      return "line " + std::to_string(i + 1) + ":\n  expected: [" + e[i] + "]\n  actual:   [" + a[i] + "]";
    }
  }
  return "expected " + std::to_string(e.size()) + " lines, got " + std::to_string(a.size()) +
         (a.size() > n ? "; first extra: [" + a[n] + "]" : "; first missing: [" + e[n] + "]");
}

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(NBL_TRANSCRIPTS)) {
    if (entry.path().extension() == ".keys") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Transcript : public testing::TestWithParam<std::string> {};

bool UpdateMode() {
  const char* update = std::getenv("NBL_UPDATE_TRANSCRIPTS");
  return update != nullptr && std::strcmp(update, "1") == 0;
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.flush()) << "cannot write " << path;
}

// Update mode: the expected files made to hold what nbl printed now.
void UpdateExpected(const fs::path& dir, const std::string& name) {
  const Result result = RunNbl(dir / (name + ".keys"));
  const fs::path out = dir / (name + ".out");
  const fs::path status = dir / (name + ".status");
  if (!fs::exists(out) || ReadFile(out) != result.out) {
    WriteFile(out, result.out);
    std::cout << "updated " << out.string() << "\n";
  }
  const std::string status_text = std::to_string(result.status) + "\n";
  if (result.status != 0 && (!fs::exists(status) || std::stoi(ReadFile(status)) != result.status)) {
    WriteFile(status, status_text);
    std::cout << "updated " << status.string() << "\n";
  } else if (result.status == 0 && fs::exists(status)) {
    fs::remove(status);
    std::cout << "removed " << status.string() << "\n";
  }
}

TEST_P(Transcript, MatchesExpectedOutputAndStatus) {
  const fs::path dir(NBL_TRANSCRIPTS);
  if (UpdateMode()) {
    UpdateExpected(dir, GetParam());
    return;
  }
  const fs::path expected_out = dir / (GetParam() + ".out");
  ASSERT_TRUE(fs::exists(expected_out)) << "missing " << expected_out;
  const std::string expected = ReadFile(expected_out);
  int expected_status = 0;
  if (fs::exists(dir / (GetParam() + ".status"))) {
    expected_status = std::stoi(ReadFile(dir / (GetParam() + ".status")));
  }
  const Result result = RunNbl(dir / (GetParam() + ".keys"));
  EXPECT_EQ(result.status, expected_status);
  if (result.out != expected) {
    ADD_FAILURE() << GetParam() << ": output differs at " << FirstDifference(expected, result.out);
  }
  const fs::path expected_err = dir / (GetParam() + ".err");
  EXPECT_EQ(result.err, fs::exists(expected_err) ? ReadFile(expected_err) : "") << "standard error";
}

INSTANTIATE_TEST_SUITE_P(Sessions, Transcript, testing::ValuesIn(CaseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                           return name;
                         });

}  // namespace

#pragma once
// nbl-table as a whole: the command line in, a CSV or text table out.
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "table/options.h"

namespace nbl::table {

// Where the table goes. A write that fails stops the run at once.
class Output {
 public:
  virtual ~Output() = default;
  // False when the bytes could not be written; closed() or error() then
  // says why.
  virtual bool Write(std::string_view bytes) = 0;
  // The reader is gone (a pipe closed by head, say): the run ends quietly.
  virtual bool closed() const { return false; }
  // Any other failure, for a message.
  virtual std::string error() const { return "the output failed"; }
};

// Output to a stream (tests, the web page's module).
class StreamOutput final : public Output {
 public:
  explicit StreamOutput(std::ostream& out) : out_(out) {}
  bool Write(std::string_view bytes) override;

 private:
  std::ostream& out_;
};

// Output to a file descriptor, with the error of a failed write.
class FileOutput final : public Output {
 public:
  explicit FileOutput(int fd) : fd_(fd) {}
  bool Write(std::string_view bytes) override;
  bool closed() const override;
  std::string error() const override;

 private:
  int fd_;
  int error_ = 0;
};

struct RunOptions {
  // Standard error is a terminal: a run expected to take over a second
  // shows its progress there.
  bool progress = false;
  // The clock progress is timed by.
  std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
  // How an --impacts file is read (none: from the file system, "-" from
  // standard input).
  FileReader read;
};

// The status of a run whose reader went away: what a shell shows for a
// process ended by SIGPIPE.
inline constexpr int kOutputClosed = 141;

// Runs the tool with the arguments that follow the program name. The table,
// the help or the version goes to out; a fault is one line on err, with
// nothing on out. Returns the exit status: 0, 2 for a fault in the call, 1
// when the output cannot be written (with one line on err), kOutputClosed,
// quietly, when the output is a pipe whose reader has gone.
int RunTable(const std::vector<std::string>& args, Output& out, std::ostream& err, const RunOptions& options = {});
int RunTable(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The text of --help.
std::string HelpText();

// The text of --list-columns: every column's name, unit and meaning in the
// units given, and the texts a text column takes; aligned text, or CSV or
// JSON Lines under the keys name, unit, meaning and values.
std::string ColumnList(input::Units units, Format format);

// The progress of a long run on a terminal: "nbl-table: 120000 of 1200000
// rows, 3 s left" on one line, redrawn at most four times a second, and
// erased at the end. Shown only once the run, timed from its start, is
// expected to take over a second.
class Progress {
 public:
  Progress(std::ostream& err, const RunOptions& options);
  ~Progress();
  // A new count of rows to do, under a name ("checked" or empty).
  void Start(std::string_view what, std::uint64_t total);
  void Update(std::uint64_t done);
  // Erases the line, if one is shown.
  void Finish();

 private:
  std::ostream& err_;
  const RunOptions& options_;
  std::string what_;
  std::uint64_t total_ = 0;
  std::chrono::steady_clock::time_point start_{}, shown_{};
  bool showing_ = false;
};

}  // namespace nbl::table

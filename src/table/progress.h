#pragma once
// The progress of a long run on a terminal: "nbl-table: 120000 of 1200000
// rows, 3 s left" on one line, redrawn at most four times a second, and
// erased at the end. Shown only once the run, timed from its start, is
// expected to take over a second.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "table/output.h"

namespace nbl::table {

class Progress {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // shown: standard error is a terminal; now: the clock it is timed by.
  Progress(Output& err, bool shown, Clock now);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  // A new count of rows to do, under a name ("checked" or empty); or of
  // something else, shown in `unit`s of `scale` (bytes read in MiB).
  void Start(std::string_view what, std::uint64_t total, std::string_view unit = "rows", std::uint64_t scale = 1);
  void Update(std::uint64_t done);
  // Erases the line, if one is shown.
  void Finish();

 private:
  Output& err_;
  bool shown_on_;
  Clock now_;
  std::string what_;
  std::string unit_ = "rows";
  std::uint64_t scale_ = 1;
  std::uint64_t total_ = 0;
  std::chrono::steady_clock::time_point start_{}, shown_{};
  bool showing_ = false;
};

}  // namespace nbl::table

// The progress line of a long run of nbl-table.
#include "table/progress.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace nbl::table {

// Estimates the time left from the average pace since Start and redraws one terminal line through
// the Output. Start sets the total, Update draws when a redraw is due, and Finish, which the
// destructor also calls, erases the line.
Progress::Progress(Output& err, bool shown, Clock now) : err_(err), shown_on_(shown), now_(std::move(now)) {
  if (shown_on_) start_ = now_();
}

Progress::~Progress() { Finish(); }

void Progress::Start(std::string_view what, std::uint64_t total, std::string_view unit, std::uint64_t scale) {
  what_ = std::string(what);
  unit_ = std::string(unit);
  scale_ = scale == 0 ? 1 : scale;
  total_ = total;
  if (shown_on_) start_ = now_();
}

void Progress::Update(std::uint64_t done) {
  // With nothing done there is no pace, and the estimate would divide by zero.
  if (!shown_on_ || total_ == 0 || done == 0) return;
  using std::chrono::duration;
  const auto now = now_();
  const double elapsed = duration<double>(now - start_).count();
  if (showing_ && duration<double>(now - shown_).count() < 0.25) return;
  // Shown once the run is a fifth of a second old and expected to take over
  // a second in all.
  const double left = elapsed * static_cast<double>(total_ - std::min(done, total_)) / static_cast<double>(done);
  // At 0.5 s with 100 of 1000 done, 4.5 s are left, so the line appears.
  if (!showing_ && (elapsed < 0.2 || elapsed + left <= 1.0)) return;
  shown_ = now;
  showing_ = true;
  const auto seconds = static_cast<long long>(std::ceil(left));
  std::string when;
  if (seconds < 60) {
    when = std::to_string(seconds) + " s";
  } else if (seconds < 3600) {
    when = std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
  } else {
    // 3725 s reads 1 h 2 min.
    when = std::to_string(seconds / 3600) + " h " + std::to_string(seconds / 60 % 60) + " min";
  }
  // Done rounds down and the total up: at scale 1000, 2500 of 2500 reads 2 of 3. The closing
  // escape clears what a longer line left behind.
  err_.Write("\rnbl-table: " + (what_.empty() ? "" : what_ + " ") + std::to_string(std::min(done, total_) / scale_) +
             " of " + std::to_string((total_ + scale_ - 1) / scale_) + " " + unit_ + ", " + when + " left\x1b[K");
}

void Progress::Finish() {
  if (!showing_) return;
  err_.Write("\r\x1b[K");
  showing_ = false;
}

}  // namespace nbl::table

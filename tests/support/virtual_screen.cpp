/*
 * Plays a stream of bytes onto a grid of character cells and keeps the cursor as a terminal would.
 * Feed sorts each byte into an escape sequence, a control character or text, and the private steps
 * move the cursor, scroll or blank the grid. A sequence split between two Feed calls still works,
 * since its start is kept in a member. Row and Text read the grid without changing it.
 */
#include "support/virtual_screen.h"

namespace nbl {

VirtualScreen::VirtualScreen(int rows, int columns) : rows_(rows), columns_(columns) {
  cells_.assign(static_cast<std::size_t>(rows_), std::string(static_cast<std::size_t>(columns_), ' '));
}

void VirtualScreen::Clear() {
  for (auto& row : cells_) row.assign(static_cast<std::size_t>(columns_), ' ');
  row_ = column_ = 0;
  pending_wrap_ = false;
  scrolled_ = 0;
  ++clears_;
}

void VirtualScreen::NewLine() {
  column_ = 0;
  pending_wrap_ = false;
  if (row_ + 1 < rows_) {
    ++row_;
    return;
  }
  // On the bottom row the cursor stays put and the grid moves up: the top row is lost and a blank
  // one joins below.
  cells_.erase(cells_.begin());
  cells_.emplace_back(static_cast<std::size_t>(columns_), ' ');
  ++scrolled_;
}

void VirtualScreen::Put(char c) {
  if (pending_wrap_) NewLine();
  cells_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = c;
  // The cursor stays on the last column and the wrap waits for the next character. With 80
  // columns, the 80th leaves column_ at 79, so a line feed then moves down one row, not two.
  if (column_ + 1 == columns_) {
    pending_wrap_ = true;
  } else {
    ++column_;
  }
}

void VirtualScreen::Feed(std::string_view bytes) {
  for (char c : bytes) {
    if (!escape_.empty()) {
      escape_.push_back(c);
      // The '[' itself lies in the range of final bytes, so a sequence may end only from its third
      // byte on. Other two-byte escapes are dropped.
      const bool csi = escape_.size() >= 2 && escape_[1] == '[';
      if (!csi && escape_.size() == 2) {
        escape_.clear();
      } else if (csi && escape_.size() > 2 && c >= 0x40 && c <= 0x7e) {
        // Sequences other than these two are swallowed without effect.
        if (escape_ == "\x1b[2J") Clear();
        if (escape_ == "\x1b[H") row_ = column_ = 0, pending_wrap_ = false;
        escape_.clear();
      }
      continue;
    }
    switch (c) {
      case '\x1b':
        escape_.push_back(c);
        break;
      case '\n':
        NewLine();
        break;
      case '\f':
        Clear();
        break;
      case '\r':
        column_ = 0;
        pending_wrap_ = false;
        break;
      case '\b':
        // With a wrap pending, a backspace only cancels it, and the cursor stays on the last
        // column.
        if (column_ > 0 && !pending_wrap_) --column_;
        pending_wrap_ = false;
        break;
      default:
        Put(c);
        break;
    }
  }
}

std::string VirtualScreen::Row(int r) const {
  std::string row = cells_.at(static_cast<std::size_t>(r));
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

std::string VirtualScreen::Text() const {
  std::vector<std::string> rows;
  rows.reserve(static_cast<std::size_t>(rows_));
  for (int r = 0; r < rows_; ++r) rows.push_back(Row(r));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i) text += '\n';
    text += rows[i];
  }
  return text;
}

}  // namespace nbl

#pragma once
// A model of the 80x43 text screen: lines scroll off the top, a text of
// exactly 80 characters followed by an end of line leaves no blank line (the
// terminal's pending wrap), a form feed or the clear sequence blanks it.
#include <string>
#include <string_view>
#include <vector>

namespace nbl {

class VirtualScreen {
 public:
  static constexpr int kRows = 43;
  static constexpr int kColumns = 80;

  explicit VirtualScreen(int rows = kRows, int columns = kColumns);

  void Feed(std::string_view bytes);

  // Row r (0 = top), without trailing blanks.
  std::string Row(int r) const;
  // The whole screen, rows joined by "\n", trailing blank rows dropped.
  std::string Text() const;
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  // Lines scrolled off the top since the last clear.
  int scrolled_since_clear() const { return scrolled_; }
  int clears() const { return clears_; }

 private:
  void Clear();
  void NewLine();
  void Put(char c);

  int rows_;
  int columns_;
  std::vector<std::string> cells_;
  int row_ = 0;
  int column_ = 0;
  bool pending_wrap_ = false;
  int scrolled_ = 0;
  int clears_ = 0;
  std::string escape_;  // an escape sequence being read
};

}  // namespace nbl

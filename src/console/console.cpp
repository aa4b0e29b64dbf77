#include "console/console.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "console/number_form.h"

namespace nbl {

OutputMode DetectOutputMode() {
  OutputMode mode;
  const char* term = std::getenv("TERM");
  mode.escapes = isatty(STDOUT_FILENO) && term != nullptr && *term != '\0' &&
                 std::strcmp(term, "dumb") != 0;
  const char* no_colour = std::getenv("NO_COLOR");
  mode.colour = mode.escapes && (no_colour == nullptr || *no_colour == '\0');
  return mode;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw OutputClosed{};
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void Console::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  buffer_.append(bytes);
  line_open_ = bytes.back() != '\n';
  if (buffer_.size() >= 8192) Flush();
}

void Console::Flush() {
  if (buffer_.empty()) return;
  std::string out;
  out.swap(buffer_);
  Emit(out);
}

void Console::PrintText(std::string_view text) { Write(text); }

void Console::PrintLine(std::string_view text) {
  Write(text);
  Write("\n");
}

void Console::PrintNumber(float x) {
  if (number_observer_ != nullptr) number_observer_(number_context_, x);
  Write(NumberForm(x));
}

void Console::PrintNumberLine(float x) {
  PrintNumber(x);
  Write("\n");
}

void Console::ClearScreen() {
  if (mode_.escapes) {
    Write("\x1b[H\x1b[2J");
  } else {
    if (line_open_) Write("\n");
    Write("\f");
  }
  line_open_ = false;
}

void Console::SetUp() {
  if (mode_.colour) Write("\x1b[95m");
  if (mode_.escapes) Write("\x1b[8;43;80t");
  line_open_ = false;
}

void Console::EndOpenLine() {
  if (line_open_) Write("\n");
  Flush();
}

std::string Console::EnterLine(std::string_view prompt) {
  Write(prompt);
  Flush();
  std::string line = ReadEntry();
  line_open_ = false;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t begin = 0, end = line.size();
  while (begin < end && blank(line[begin])) ++begin;
  while (end > begin && blank(line[end - 1])) --end;
  return line.substr(begin, end - begin);
}

bool Console::AskYesNo() {
  Flush();
  for (;;) {
    const int key = ReadKey();
    if (key == 'Y' || key == 'y') {
      PrintLine("Yes");
      return true;
    }
    if (key == 'N' || key == 'n') {
      PrintLine("No");
      return false;
    }
  }
}

void Console::WaitAnyKey() {
  Flush();
  (void)ReadKey();
}

}  // namespace nbl

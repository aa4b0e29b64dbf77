#include "console/console.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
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
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // A descriptor someone left non-blocking: wait until it takes more.
        struct pollfd p {};
        p.fd = fd;
        p.events = POLLOUT;
        if (::poll(&p, 1, -1) < 0 && errno != EINTR) throw OutputFailed{errno};
        continue;
      }
      if (errno == EPIPE) throw OutputClosed{};
      throw OutputFailed{errno};
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void Console::Append(std::string_view bytes) {
  if (bytes.empty()) return;  // an empty view may have no data: no memcpy from null
  if (bytes.size() > kBufferSize - used_) {
    Flush();
    if (bytes.size() > kBufferSize) {
      Emit(bytes);
      return;
    }
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void Console::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  Append(bytes);
  line_open_ = bytes.back() != '\n';
}

void Console::Flush() {
  if (used_ == 0) return;
  // Emptied whether or not Emit throws.
  const std::size_t n = used_;
  used_ = 0;
  Emit(std::string_view(buffer_.data(), n));
}

void Console::PrintText(std::string_view text) { Write(text); }

void Console::PrintLine(std::string_view text) {
  // Most of the output is whole lines: the text and its end of line in one.
  if (text.size() < kBufferSize - used_) {
    // PrintLine() has a view with no data: memcpy from null is undefined even
    // for no bytes.
    if (!text.empty()) std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
    buffer_[used_++] = '\n';
  } else {
    Append(text);
    Append("\n");
  }
  line_open_ = false;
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

EnteredLine Console::EnterLine(std::string_view prompt) {
  Write(prompt);
  if (!KeyReady()) Flush();
  EnteredLine line = ReadEntry();
  line_open_ = false;
  if (line.too_long) return EnteredLine{{}, true};
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t begin = 0, end = line.text.size();
  while (begin < end && blank(line.text[begin])) ++begin;
  while (end > begin && blank(line.text[end - 1])) --end;
  line.text = line.text.substr(begin, end - begin);
  return line;
}

bool Console::AskYesNo() {
  if (!KeyReady()) Flush();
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
  if (!KeyReady()) Flush();
  (void)ReadKey();
}

}  // namespace nbl

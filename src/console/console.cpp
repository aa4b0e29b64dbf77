/*
 * Collects the program's text and numbers in a fixed buffer and asks its questions, leaving the
 * real input and output to a derived class. Printed bytes wait in the buffer until it fills or a
 * read may have to wait, then pass through Send, which remembers the end of the unfinished line,
 * to Emit. Replies come from ReadEntry and ReadKey. When one of them throws EndOfInput without
 * naming a place, the waiting method adds the prompt or the open line and rethrows.
 */
#include "console/console.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "console/file_output.h"
#include "digits/number_form.h"

namespace nbl::console {

// Colour depends on escapes, so output to a pipe gets neither. An empty NO_COLOR counts as unset.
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
  const int error = WriteAllOrError(fd, bytes);
  if (error == EPIPE) throw OutputClosed{};
  if (error != 0) throw OutputFailed{error};
}

namespace {

bool LineBreak(char c) { return c == '\n' || c == '\r' || c == '\f'; }

// What follows the last line break of a text: all of it when it has none.
std::string_view AfterLastBreak(std::string_view text, bool* found = nullptr) {
  std::size_t i = text.size();
  while (i > 0 && !LineBreak(text[i - 1])) --i;
  if (found != nullptr) *found = i > 0;
  return text.substr(i);
}

// A prompt or question as the user reads it: without escape sequences and
// trailing blanks.
std::string Plain(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skips ESC [ up to its final byte, 0x40 to 0x7e, which the for loop's own ++i then steps
    // over: ESC [95mHi becomes Hi.
    if (text[i] == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
      i += 2;
      while (i < text.size() && (text[i] < 0x40 || text[i] > 0x7e)) ++i;
      continue;
    }
    plain.push_back(text[i]);
  }
  while (!plain.empty() && (plain.back() == ' ' || plain.back() == '\t')) plain.pop_back();
  return plain;
}

std::string Where(const char* what, std::string_view text) {
  return std::string("at the ") + what + " \"" + Plain(text) + "\"";
}

}  // namespace

void Console::Send(std::string_view bytes) {
  bool broken = false;
  const std::string_view tail = AfterLastBreak(bytes, &broken);
  // A break in these bytes ends the remembered line; without one they continue it.
  if (broken) open_sent_.clear();
  open_sent_.append(tail.substr(tail.size() > kOpenKept ? tail.size() - kOpenKept : 0));
  // Cut from the front, so the newest bytes stay: 200 remembered plus 100 new drops the oldest 44.
  if (open_sent_.size() > kOpenKept) open_sent_.erase(0, open_sent_.size() - kOpenKept);
  Emit(bytes);
}

std::string Console::OpenLine() const {
  bool broken = false;
  const std::string_view buffered = AfterLastBreak(std::string_view(buffer_.data(), used_), &broken);
  // A break still in the buffer means that open_sent_ belongs to an earlier line.
  return Plain(broken ? std::string(buffered) : open_sent_ + std::string(buffered));
}

void Console::Append(std::string_view bytes) {
  if (bytes.empty()) return;  // an empty view may have no data: no memcpy from null
  if (bytes.size() > kBufferSize - used_) {
    // What is buffered must go out first to keep the order. A text larger than the whole buffer
    // then bypasses it.
    Flush();
    if (bytes.size() > kBufferSize) {
      Send(bytes);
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
  Send(std::string_view(buffer_.data(), n));
}

void Console::PrintText(std::string_view text) {
  if (shows_) Write(text);
}

// The strict comparison leaves room for the newline: with 65530 bytes used, 5 characters are
// copied directly, while 6 go through Append.
void Console::PrintLine(std::string_view text) {
  if (!shows_) return;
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
  if (!shows_) return;
  // The observer gets the float itself, before it is rounded to text.
  if (number_observer_ != nullptr) number_observer_(number_context_, x);
  Write(digits::NumberForm(x));
}

void Console::PrintNumberLine(float x) {
  if (!shows_) return;
  PrintNumber(x);
  Write("\n");
}

void Console::ClearScreen() {
  if (!shows_) return;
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
  // With a key already read in, the prompt can stay buffered and go out with later output.
  if (!KeyReady()) Flush();
  EnteredLine line;
  try {
    line = ReadEntry();
  } catch (EndOfInput& end) {
    // A place already named by ReadEntry is kept.
    if (end.where.empty()) end.where = Where("prompt", prompt);
    throw;
  }
  line_open_ = false;
  if (line.too_long) return EnteredLine{{}, true};
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t begin = 0, end = line.text.size();
  while (begin < end && blank(line.text[begin])) ++begin;
  while (end > begin && blank(line.text[end - 1])) --end;
  // The end is cut first, because both indices refer to the untrimmed text: two blanks, 12 and a
  // blank give begin 2 and end 4.
  line.text.erase(end);
  line.text.erase(0, begin);
  return line;
}

bool Console::AskYesNo() {
  if (!KeyReady()) Flush();
  // Other keys are dropped without an echo, so nothing new needs flushing between reads.
  for (;;) {
    int key = 0;
    try {
      key = ReadKey();
    } catch (EndOfInput& end) {
      // The question was printed by earlier calls, so its text is recovered from the open line.
      if (end.where.empty()) end.where = Where("question", OpenLine());
      throw;
    }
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
  try {
    (void)ReadKey();
  } catch (EndOfInput& end) {
    if (end.where.empty()) end.where = Where("pause", OpenLine());
    throw;
  }
}

}  // namespace nbl::console

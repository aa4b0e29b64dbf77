#include "console/script_console.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace nbl::console {

ScriptConsole::ScriptConsole(int in_fd, int out_fd, OutputMode mode)
    : Console(mode), in_fd_(in_fd), out_fd_(out_fd) {}

ScriptConsole::~ScriptConsole() {
  try {
    if (mode().colour) {
      PrintText("\x1b[0m");
    }
    Flush();
  } catch (const OutputClosed&) {
  } catch (const OutputFailed&) {
  }
}

void ScriptConsole::Emit(std::string_view bytes) { WriteAll(out_fd_, bytes); }

int ScriptConsole::ReadByte() {
  if (in_pos_ == in_len_) {
    Flush();  // the output so far is out before the program waits for input
    ssize_t n;
    for (;;) {
      n = ::read(in_fd_, in_buf_, sizeof in_buf_);
      if (n >= 0) break;
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) throw InputFailed{errno};
      // A descriptor someone left non-blocking: wait for the next keys.
      struct pollfd p {};
      p.fd = in_fd_;
      p.events = POLLIN;
      if (::poll(&p, 1, -1) < 0 && errno != EINTR) throw InputFailed{errno};
    }
    if (n == 0) return -1;
    in_pos_ = 0;
    in_len_ = static_cast<std::size_t>(n);
  }
  return static_cast<unsigned char>(in_buf_[in_pos_++]);
}

EnteredLine ScriptConsole::ReadEntry() {
  // At most one character more than an entry holds is kept, so that a "\r"
  // before the "\n" can still be dropped; the rest of a longer line is read
  // and discarded, however long it is.
  EnteredLine line;
  bool any = false;
  for (;;) {
    const int b = ReadByte();
    if (b < 0) {
      if (!any) throw EndOfInput{};
      break;
    }
    any = true;
    if (b == '\n') break;
    if (line.text.size() <= kMaxEntry) {
      line.text.push_back(static_cast<char>(b));
    } else {
      line.too_long = true;
    }
  }
  if (!line.too_long && !line.text.empty() && line.text.back() == '\r') line.text.pop_back();
  if (line.text.size() > kMaxEntry) line.too_long = true;
  // The echo shows what an entry can hold.
  PrintLine(std::string_view(line.text).substr(0, kMaxEntry));
  return line;
}

int ScriptConsole::ReadKey() {
  const int b = ReadByte();
  if (b < 0) throw EndOfInput{};
  return b;
}

}  // namespace nbl::console

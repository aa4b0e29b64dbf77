#pragma once
// Scripted console: used when standard input is not a terminal, so that a key
// script can be piped in and whole sessions checked.
//   - Keys are the bytes of the input.
//   - EnterLine reads up to and including "\n" (a "\r" just before it is
//     dropped), writes the line as read and "\n". A last line without "\n" is
//     still taken as a typed line. A line longer than kMaxEntry is read to
//     its end but not kept: its first kMaxEntry characters are echoed and the
//     entry is reported as too long.
//   - AskYesNo drops every byte other than Y, y, N and n (newlines too).
//   - WaitAnyKey takes exactly one byte.
//   - The end of input at any read throws EndOfInput; a read that fails
//     throws InputFailed. A non-blocking input is waited for with poll.
#include <string>
#include <string_view>

#include "console/console.h"

namespace nbl::console {

class ScriptConsole : public Console {
 public:
  // Reads keys from in_fd and writes to out_fd.
  ScriptConsole(int in_fd, int out_fd, OutputMode mode);
  ~ScriptConsole() override;

 protected:
  explicit ScriptConsole(OutputMode mode) : Console(mode) {}
  void Emit(std::string_view bytes) override;
  EnteredLine ReadEntry() override;
  int ReadKey() override;
  // Keys already read in are taken without a flush: a script's output goes
  // out in full buffers, and before each read of the input.
  bool KeyReady() const override { return in_pos_ < in_len_; }
  // The next input byte, or -1 at the end of input.
  virtual int ReadByte();

 private:
  int in_fd_ = -1;
  int out_fd_ = -1;
  char in_buf_[4096] {};
  std::size_t in_pos_ = 0;
  std::size_t in_len_ = 0;
};

}  // namespace nbl::console

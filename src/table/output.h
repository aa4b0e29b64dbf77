#pragma once
// Where nbl-table's output goes. A write that fails stops the run at once:
// it throws as the console's writes do, console::OutputClosed when the reader
// is gone (a pipe closed by head, say), console::OutputFailed otherwise, with
// the errno of the failure (0 for a stream, which has none).
#include <ostream>
#include <string_view>

namespace nbl::table {

class Output {
 public:
  virtual ~Output() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// Output to a stream (tests, the web page's module).
class StreamOutput final : public Output {
 public:
  explicit StreamOutput(std::ostream& out) : out_(out) {}
  void Write(std::string_view bytes) override;

 private:
  std::ostream& out_;
};

// Output to a file descriptor (console::WriteAll).
class FileOutput final : public Output {
 public:
  explicit FileOutput(int fd) : fd_(fd) {}
  void Write(std::string_view bytes) override;

 private:
  int fd_;
};

// Messages to a file descriptor (standard error), written at once: a write
// that fails is let go, as there is nowhere left to say so.
class MessageOutput final : public Output {
 public:
  explicit MessageOutput(int fd) : fd_(fd) {}
  void Write(std::string_view bytes) override;

 private:
  int fd_;
};

}  // namespace nbl::table

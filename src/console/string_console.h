#pragma once
// A console whose output goes into a string and which has no keys: for a
// front end that prints a report without a terminal (the web page, the Python
// module). A read is a fault of the caller and ends the input.
#include <string>

#include "console/console.h"

namespace nbl::console {

class StringConsole final : public Console {
 public:
  StringConsole() : Console(OutputMode{}) {}
  // Everything printed so far.
  const std::string& text() {
    Flush();
    return text_;
  }

 protected:
  void Emit(std::string_view bytes) override { text_.append(bytes); }
  EnteredLine ReadEntry() override { throw EndOfInput{}; }
  int ReadKey() override { throw EndOfInput{}; }

 private:
  std::string text_;
};

}  // namespace nbl::console

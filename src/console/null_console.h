#pragma once
// A console that shows nothing and has nothing to read: the screen of a front
// end that answers the dialogue without a user (nbl-table). Cheap to make, so
// each caller has its own.
#include "console/console.h"

namespace nbl::console {

class NullConsole final : public Console {
 public:
  NullConsole() : Console(ShowsNothing{}) {}

 protected:
  void Emit(std::string_view) override {}
  EnteredLine ReadEntry() override { throw EndOfInput{}; }
  int ReadKey() override { throw EndOfInput{}; }
};

}  // namespace nbl::console

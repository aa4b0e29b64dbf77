#pragma once
// In-memory console for tests: scripted-mode keys from a string, a plain
// transcript of everything written, and a virtual 80x43 screen.
#include <functional>
#include <string>
#include <vector>

#include "console/script_console.h"
#include "support/virtual_screen.h"

namespace nbl {

class FakeConsole : public console::ScriptConsole {
 public:
  explicit FakeConsole(std::string keys = {}, console::OutputMode mode = {})
      : console::ScriptConsole(mode), keys_(std::move(keys)) {}
  ~FakeConsole() override { Flush(); }

  // Everything written so far (flushes first).
  const std::string& transcript() {
    Flush();
    return transcript_;
  }
  VirtualScreen& screen() {
    Flush();
    return screen_;
  }
  // Keys not yet read.
  std::size_t keys_left() const { return keys_.size() - pos_; }
  // Called before each key is taken, with the screen as the user sees it then.
  void SetReadHook(std::function<void(const VirtualScreen&)> hook) { read_hook_ = std::move(hook); }

 protected:
  void Emit(std::string_view bytes) override {
    transcript_.append(bytes);
    screen_.Feed(bytes);
  }
  int ReadByte() override {
    if (read_hook_) read_hook_(screen_);
    if (pos_ == keys_.size()) return -1;
    return static_cast<unsigned char>(keys_[pos_++]);
  }

 private:
  std::string keys_;
  std::size_t pos_ = 0;
  std::string transcript_;
  VirtualScreen screen_;
  std::function<void(const VirtualScreen&)> read_hook_;
};

}  // namespace nbl

#pragma once
// The seam between the dialogue's stages and whoever answers them. The
// stages (input/entry.h) are written once against it: they ask for a number
// for an input, a yes or no for a question, and show text between them. nbl
// answers from the console through Answers; the front ends without a console
// answer from values given beforehand through GivenAnswers
// (input/given_answers.h), which shows nothing.
#include <string_view>

#include "console/console.h"
#include "input/field.h"
#include "input/inputs.h"
#include "state/run_state.h"

namespace nbl::input {
class Answers {
 public:
  virtual ~Answers() = default;
  // Enters one numeric field by its rules: the value in force kept, or a
  // value typed, tested, rounded and replaced. Whoever cannot give a legal
  // value (nbl-table's options) throws.
  virtual Entry Number(state::RunState& s, const Field& f) = 0;
  // The same for the input's field (the table of inputs names it).
  Entry Number(state::RunState& s, Input input) { return Number(s, *InfoOf(input).field); }
  // The question's answer; its prompt stands on the open line.
  virtual bool YesNo(Flag q, std::string_view prompt) = 0;
  // Where the text between the entries goes.
  virtual console::Console& Screen() = 0;
  // A field the dialogue does not ask for in this run because of an earlier
  // answer: the AP cap weight when a hood is fitted.
  virtual void NotAsked(const state::RunState& s, const Field& f) {
    static_cast<void>(s);
    static_cast<void>(f);
  }
};

// The screen of a dialogue that shows nothing: the text between the entries
// is dropped where it is written, and no help screen is printed (Show).
struct NoScreen {
  void PrintText(std::string_view) {}
  void PrintLine(std::string_view = {}) {}
  void PrintNumber(float) {}
  void PrintNumberLine(float) {}
};

// A help screen of the texts layer, on the stage's screen.
inline void Show(console::Console& c, void (*screen)(console::Console&)) { screen(c); }
inline void Show(NoScreen&, void (*)(console::Console&)) {}

// The dialogue's answers: typed at the console.
class ConsoleAnswers final : public Answers {
 public:
  explicit ConsoleAnswers(console::Console& c) : c_(c) {}
  Entry Number(state::RunState& s, const Field& f) override { return RunField(s, c_, f); }
  bool YesNo(Flag, std::string_view prompt) override {
    c_.PrintText(prompt);
    return c_.AskYesNo();
  }
  console::Console& Screen() override { return c_; }

 private:
  console::Console& c_;
};

}  // namespace nbl::input

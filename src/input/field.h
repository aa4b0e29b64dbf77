#pragma once
// The numeric-field protocol: every numeric input of the dialogue is one Field
// value run by RunField.
//
//   1. EnterLine with the prompt.
//   2. Empty entry: the value in force is kept and echoed (not tested again).
//   3. Typed entry: the field takes NumberFromText of the text at once, then the
//      legality test and the rounding in the field's order.
//   4. Illegal value: the field takes its reset value, nothing is printed and
//      only the prompt is shown again.
//   5. Legal value: no echo, only the field's own messages and replacements.
//
// An entry that is not a finite single, or whose rounding is not, is illegal
// at every field: no infinity or NaN reaches the model. So is a line longer
// than an entry holds (kMaxEntry), whatever it begins with, and an entry whose
// number is followed directly by a comma and a digit (2,700: the number read
// would be 2). Other text after the number is ignored (3.5 inches is 3.5).
#include <cmath>
#include <optional>
#include <string_view>

#include "state/rounding.h"
#include "state/run_state.h"
#include "console/console.h"

namespace nbl::input {
inline constexpr int kWhole = -1;  // whole-number field: not rounded, must be whole

enum class Tested {
  Entered,  // the legality test sees the entered value, then it is rounded
  Rounded,  // the value is rounded first, then tested
};

// The echo of an empty entry: label, value, unit word. The unit word is the
// singular for a value of at most 1. No unit words: label and value end the
// line. No label: no echo (the stage prints what the field needs). A field
// where 0 means "absent" prints its zero message instead of echoing 0.
struct Echo {
  std::string_view label = {};
  std::string_view singular = {};
  std::string_view plural = {};
  std::string_view zero_message = {};
};

struct Field {
  std::string_view prompt = {};
  float state::RunState::*value = nullptr;
  int places = 3;             // decimal places, or kWhole
  int places_below_one = -1;  // places for an entry below 1 (the weight), if not -1
  Tested tested = Tested::Entered;
  // The legality test; may set quantities derived from the value (TD).
  bool (*legal)(state::RunState&, float) = nullptr;
  float reset = 0;
  Echo echo = {};
  // Empty entry while the field has no legal value yet: ask again silently.
  bool (*no_value_yet)(const state::RunState&) = nullptr;
  // Before every showing of the prompt, repeats included.
  void (*before_prompt)(state::RunState&) = nullptr;
  // After every entry, before it is examined.
  void (*after_entry)(console::Console&) = nullptr;
  // A legal typed value: the field's replacements, and its messages when
  // there is a console to show them on.
  void (*accepted)(state::RunState&, console::Console*, float entered) = nullptr;
};

enum class Entry { Kept, Typed };

Entry RunField(state::RunState& s, console::Console& c, const Field& f);

namespace rules {

[[gnu::always_inline]] inline float Rounded(const Field& f, float entered) {
  if (f.places == kWhole) return entered;
  const int places = (f.places_below_one >= 0 && entered < 1.0f) ? f.places_below_one : f.places;
  return state::RoundPlaces(entered, places);
}

inline bool Whole(float x) { return std::floor(x) == x; }

// The typed value through the field's test and rounding, in the field's
// order. An illegal value leaves the reset value in the field.
[[gnu::always_inline]] inline bool TestAndRound(state::RunState& s, const Field& f, float entered) {
  float& value = s.*f.value;
  value = entered;
  bool legal = std::isfinite(entered);
  if (legal && f.places == kWhole) legal = Whole(entered);
  if (legal) {
    if (f.tested == Tested::Entered) {
      legal = f.legal(s, entered);
      if (legal) value = Rounded(f, entered);
    } else {
      value = Rounded(f, entered);
      legal = f.legal(s, value);
    }
    legal = legal && std::isfinite(value);
  }
  if (!legal) value = f.reset;
  return legal;
}

}  // namespace rules

// One entry of a field without a console, by the same rules as RunField:
// no value is the empty entry, which keeps the value in force (and fails for
// a field that has no legal value yet); a value is tested, rounded and
// replaced in the field's order. The field's messages are not printed.
// Returns false for an illegal value, which leaves the reset value in place.
// (Inline: it is the whole of an entry of nbl-table's rows.)
[[gnu::always_inline]] inline bool ApplyEntry(state::RunState& s, const Field& f, std::optional<float> entered) {
  if (f.before_prompt) f.before_prompt(s);
  if (!entered) return !(f.no_value_yet && f.no_value_yet(s));
  if (!rules::TestAndRound(s, f, *entered)) return false;
  if (f.accepted) f.accepted(s, nullptr, *entered);
  return true;
}

// The value an entry takes from the field's rounding alone (before its legal
// test and replacements): 3.0004 for the diameter is 3, 0.000404 for the
// weight 0.0004.
float RoundedEntry(const Field& f, float entered);

// Whether a value is refused for its size alone, whatever the field's legal
// range: a number beyond the largest single (which reads as an infinity), or
// one too large to be rounded to the field's places in single precision
// (3.5e35 to 3 places).
bool TooLarge(const Field& f, float entered);

// Prints "label value unit" with the unit chosen by the value.
void EchoValue(console::Console& c, const Echo& echo, float value);

}  // namespace nbl::input

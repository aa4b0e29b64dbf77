#pragma once
// The dialogue answered from values given beforehand, showing nothing: the one
// entry path of the front ends without a console (nbl-table's rows, the Python
// module, the web page). The stages (input/entry.h) are built for these
// answers as for the console's, so that a row goes through the very same
// entries, tests, roundings and derivations in the same order; only the text
// between the entries, which nobody reads, and the calls through the seam are
// left out.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "input/answers.h"
#include "input/faults.h"
#include "input/field.h"
#include "input/fields.h"
#include "input/inputs.h"
#include "state/run_state.h"

namespace nbl::input {

// How a front end names the values of a row in a fault: an input as given
// (its text and units, or that it was not given), and where the row is.
// Asked only for a fault.
class ValueNames {
 public:
  virtual ~ValueNames() = default;
  virtual Given Named(Input input) const = 0;
  virtual std::string Where() const = 0;
};

// The values of a row: a single for each numeric input given (one not given
// is ENTER alone, which keeps the value in force, or the entry the table of
// inputs makes for it) and the answer to each question. Each entry is its field's rules applied to the value
// (ApplyEntry); a value the field refuses, or ENTER alone where the field has
// no value yet (the cap type of a cap), throws the input::Fault, named by the
// front end's ValueNames.
class GivenAnswers {
 public:
  GivenAnswers(const std::array<float, kInputCount>& number, const std::array<bool, kInputCount>& given,
               const std::array<bool, kFlagCount>& flags, const ValueNames& names)
      : number_(&number), given_(&given), flags_(&flags), names_(&names) {}

  [[gnu::always_inline]] Entry Number(state::RunState& s, Input input) {
    const auto i = static_cast<std::size_t>(input);
    read |= Bit(input);
    last = input;
    const bool given = (*given_)[i];
    const std::optional<float> entry = given ? std::optional<float>((*number_)[i]) : InfoOf(input).not_given_entry;
    // The field known where the stage names its input: its rules compiled
    // into the stage.
    if (!ApplyEntry(s, FieldOf(input), entry)) Refuse(s, input, given);
    return entry ? Entry::Typed : Entry::Kept;
  }
  bool YesNo(Flag q, std::string_view) const { return (*flags_)[static_cast<std::size_t>(q)]; }
  NoScreen& Screen() { return screen_; }
  // A hood skips the cap dialogue; a cap above 0 in the same row contradicts
  // it.
  void NotAsked(const state::RunState& s, const Field& f);

  // The inputs read since `read` was last cleared, and the last one entered.
  InputSet read = 0;
  std::optional<Input> last;

 private:
  [[noreturn]] void Refuse(const state::RunState& s, Input input, bool given) const;
  const std::array<float, kInputCount>* number_;
  const std::array<bool, kInputCount>* given_;
  const std::array<bool, kFlagCount>* flags_;
  const ValueNames* names_;
  NoScreen screen_;
};

}  // namespace nbl::input

#pragma once
// Faults as data: why the inputs of a run cannot be entered, as a kind and
// the values that say it, with no words. Each front end words a fault in its
// own terms from these values: nbl-table by its options ("--velocity 4000:
// legal is ..."), the Python module by its keywords ("velocity=4000: ..."),
// the web page by its labels and the user's units.
//
// The input layer reports a fault by throwing it: an entry whose answers
// cannot give a legal value cannot go on.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "input/inputs.h"

namespace nbl::input {

// An input as a fault names it: a numeric input with its value as given
// (empty where the fault is about its being given at all), or an answer.
struct Given {
  bool flag = false;
  Input input = Input::Diameter;
  Flag answer = Flag::SoftCap;
  std::string value;
  Units units = Units::Imperial;  // what the value is in

  static Given Number(Input i, std::string value = {}, Units units = Units::Imperial) {
    Given g;
    g.input = i;
    g.value = std::move(value);
    g.units = units;
    return g;
  }
  static Given Answer(Flag f) {
    Given g;
    g.flag = true;
    g.answer = f;
    return g;
  }
  const InputName& Name() const;
  // The value is in metric units, and its unit changes with them.
  bool Metric() const { return !flag && InfoOf(input).Metric(units); }
};

enum class FaultKind {
  NotANumber,     // subject: its value is no number as the dialogue reads one
  Illegal,        // subject: outside its field's legal range (the plate: for the diameter)
  Needed,         // subject needs other, which is not given (a cap above 0, the cap type)
  Excludes,       // subject given with other, which it excludes
  Requires,       // subject given without other, which it applies to
  TooManyPlates,  // solving for the plate: the subject, a diameter, has too many plates to scan
  TooLarge,       // subject: a number too large for its field to hold (input/field.h, TooLarge)
};

struct Fault {
  FaultKind kind = FaultKind::Illegal;
  Given subject;
  Given other;
  // Why two inputs cannot stand together (Excludes, Requires).
  std::string_view reason = {};
  // An illegal plate: the diameter as used, inches.
  std::optional<float> diameter = {};
  // Where the values are in a file, as its front end names the place
  // ("guns.csv line 3"); with `cell`, the place is the value's own cell
  // ("guns.csv line 3, column 2 (diameter)"), which names the input.
  std::string where = {};
  bool cell = false;
};

// The answers and the inputs given together (whatever their values) that
// cannot stand in one run: a soft/tough cap with the notch, the edge effect
// or its options; a multiplier without the effect it applies to. Throws the
// first such Fault in the dialogue's order.
void CheckAnswers(const std::array<bool, kFlagCount>& yes, const std::array<bool, kInputCount>& given);

// The fault of a value its field refuses (ApplyEntry is false): too large
// a number for the field to hold, or outside its legal range.
Fault Refused(const Field& field, float entered, Given subject);

// A hood and an AP cap above 0 in one run: the dialogue never asks for the
// cap after a hood, so the cap given is refused.
Fault HoodWithCap(Given hood, Given cap);

}  // namespace nbl::input

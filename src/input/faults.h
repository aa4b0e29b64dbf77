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
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "input/inputs.h"

namespace nbl::input {

// An input as a fault names it: a numeric input with its value as given
// (empty where the fault is about its being given at all), an answer, or an
// input of the gun and its target (a number or a choice).
struct Given {
  bool flag = false;
  Input input = Input::Diameter;
  Flag answer = Flag::SoftCap;
  std::optional<RangeInput> range = {};
  std::optional<Choice> choice = {};
  std::string value;
  Units units = Units::Imperial;  // what the value is in
  int item = -1;  // a list input's value: its place in the list (a published row), from 0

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
  static Given Range(RangeInput r, std::string value = {}, Units units = Units::Imperial, int item = -1) {
    Given g;
    g.range = r;
    g.value = std::move(value);
    g.units = units;
    g.item = item;
    return g;
  }
  static Given Chosen(Choice c, std::string value = {}) {
    Given g;
    g.choice = c;
    g.value = std::move(value);
    return g;
  }
  const InputName& Name() const;
  // The value is in metric units, and its unit changes with them.
  bool Metric() const;
  // The unit of the value in its units ("m/s"), empty for an answer or a
  // choice.
  std::string_view Unit() const;
  // The input's legal values in the value's units.
  std::string Legal() const;
};

enum class FaultKind {
  NotANumber,     // subject: its value is no number as the dialogue reads one
  Illegal,        // subject: outside its field's legal range (the plate: for the diameter)
  Needed,         // subject needs other, which is not given (a cap above 0, the cap type)
  Excludes,       // subject given with other, which it excludes
  Requires,       // subject given without other, which it applies to
  TooManyPlates,  // solving for the plate: the subject, a diameter, has too many plates to scan
  TooLarge,       // subject: a number too large for its field to hold (input/field.h, TooLarge)
  // The gun and its target:
  UnknownName,       // subject: a choice whose value is none of its names
  Flight,            // subject (and other): what `flight`, a fault of the trajectory, is about
  StrikingVelocity,  // subject: a range whose striking velocity, other (the velocity, whole ft/sec),
                     // the model does not take
};

// What a fault raised above this layer carries beside its values: the
// trajectory's own fault of a row given by range (table::FlightDetail,
// read by table::FlightOf). The front end that words a fault of such a
// kind knows the detail it holds.
struct FaultDetail {
  FaultDetail() = default;
  FaultDetail(const FaultDetail&) = delete;
  FaultDetail& operator=(const FaultDetail&) = delete;
  virtual ~FaultDetail() = default;
};

struct Fault {
  FaultKind kind = FaultKind::Illegal;
  Given subject;
  Given other;
  // Why two inputs cannot stand together (Excludes, Requires).
  std::string_view reason = {};
  // An illegal plate: the diameter as used, inches.
  std::optional<float> diameter = {};
  // Flight: the trajectory's fault, in its units (yards, ft/sec, degrees),
  // and the drag function of the gun it is about.
  std::shared_ptr<const FaultDetail> detail = {};
  std::string_view drag = {};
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

// The inputs of a gun and its target given together (whatever their values)
// that cannot stand in one row: a form factor with published rows; a
// published figure without its range, a range without a figure; the best
// drag function without published rows. And for the rows of the model (an
// impact): a range with a striking velocity or an obliquity (the range
// gives them), or without a muzzle velocity; an input of the gun or the
// target without a range; a belt's inclination on a deck, a deck's slope on
// a belt. Throws the first such Fault. A range table and an immune zone take
// other inputs than an impact: their front ends check which.
struct ShotGiven {
  std::array<bool, kInputCount> number{};
  std::array<bool, kRangeInputCount> range{};
  std::array<bool, kChoiceCount> choice{};
  bool best_drag = false;
  bool deck = false;  // the armour given is the deck
  bool Has(Input i) const { return number[static_cast<std::size_t>(i)]; }
  bool Has(RangeInput r) const { return range[static_cast<std::size_t>(r)]; }
  bool Has(Choice c) const { return choice[static_cast<std::size_t>(c)]; }
};
enum class ShotUse { Impact, RangeTable, ImmuneZone };
void CheckShot(const ShotGiven& given, ShotUse use);

}  // namespace nbl::input

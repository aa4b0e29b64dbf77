// The answers that exclude each other, as data, in the dialogue's order.
#include "input/faults.h"

namespace nbl::input {

namespace {

// One input that a rule reads: an answer (Yes) or a numeric input (given).
struct Side {
  bool flag;
  int index;
};

struct Rule {
  Side subject;
  Side other;
  bool without;  // the subject without the other; else with it
  std::string_view reason;
};

constexpr Side A(Flag f) { return {true, static_cast<int>(f)}; }
constexpr Side N(Input i) { return {false, static_cast<int>(i)}; }

constexpr std::string_view kSoftNoEdge = "a soft/tough cap has no edge effect";

constexpr Rule kRules[] = {
    {A(Flag::SoftCap), A(Flag::NotchedCap), false, "a soft/tough cap is not notched or very hard"},
    {A(Flag::SoftCap), A(Flag::EdgeEffect), false, kSoftNoEdge},
    {A(Flag::SoftCap), N(Input::EdgeDrop), false, kSoftNoEdge},
    {A(Flag::SoftCap), N(Input::EdgeMult), false, kSoftNoEdge},
    {N(Input::IntactMult), A(Flag::IntactCap), true, "the multiplier applies only to an allowed intact cap effect"},
    {N(Input::EdgeDrop), A(Flag::EdgeEffect), true, "the drop applies only to an allowed edge effect"},
    {N(Input::EdgeMult), A(Flag::EdgeEffect), true, "the multiplier applies only to an allowed edge effect"},
};

Given GivenOf(Side s) {
  return s.flag ? Given::Answer(static_cast<Flag>(s.index)) : Given::Number(static_cast<Input>(s.index));
}

}  // namespace

const InputName& Given::Name() const {
  if (flag) return InfoOf(answer);
  return InfoOf(input);
}

void CheckAnswers(const std::array<bool, kFlagCount>& yes, const std::array<bool, kInputCount>& given) {
  const auto has = [&](Side s) {
    return s.flag ? yes[static_cast<std::size_t>(s.index)] : given[static_cast<std::size_t>(s.index)];
  };
  for (const Rule& r : kRules) {
    if (!has(r.subject) || has(r.other) == r.without) continue;
    Fault f;
    f.kind = r.without ? FaultKind::Requires : FaultKind::Excludes;
    f.subject = GivenOf(r.subject);
    f.other = GivenOf(r.other);
    f.reason = r.reason;
    throw f;
  }
}

Fault Refused(const Field& field, float entered, Given subject) {
  Fault f;
  f.kind = TooLarge(field, entered) ? FaultKind::TooLarge : FaultKind::Illegal;
  f.subject = std::move(subject);
  return f;
}

Fault HoodWithCap(Given hood, Given cap) {
  Fault f;
  f.kind = FaultKind::Excludes;
  f.subject = std::move(hood);
  f.other = std::move(cap);
  f.reason = "a hood and an AP cap exclude each other (one of them must be 0)";
  return f;
}

}  // namespace nbl::input

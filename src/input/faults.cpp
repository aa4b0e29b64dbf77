// The answers that exclude each other, as data, in the dialogue's order.
#include "input/faults.h"

namespace nbl::input {

namespace {

// One input that a rule reads: an answer (Yes) or a numeric input (given).
struct Side {
  // Says which enumeration the index belongs to, and so which of the two arrays CheckAnswers
  // reads.
  bool flag;
  int index;
};

// One forbidden pairing. If without is false, it is broken when both sides are given; if true,
// when the subject is given and the other is not. A rule whose subject is absent is never broken.
struct Rule {
  Side subject;
  Side other;
  bool without;  // the subject without the other; else with it
  std::string_view reason;
};

constexpr Side A(Flag f) { return {true, static_cast<int>(f)}; }
constexpr Side N(Input i) { return {false, static_cast<int>(i)}; }

constexpr std::string_view kSoftNoEdge = "a soft/tough cap has no edge effect";

// The order counts, since CheckAnswers throws at the first broken rule: a soft cap given with both
// the notch and the edge effect is reported for the notch alone.
constexpr Rule kRules[] = {
    {A(Flag::SoftCap), A(Flag::NotchedCap), false, "a soft/tough cap is not notched or very hard"},
    {A(Flag::SoftCap), A(Flag::EdgeEffect), false, kSoftNoEdge},
    {A(Flag::SoftCap), N(Input::EdgeDrop), false, kSoftNoEdge},
    {A(Flag::SoftCap), N(Input::EdgeMult), false, kSoftNoEdge},
    {N(Input::IntactMult), A(Flag::IntactCap), true, "the multiplier applies only to an allowed intact cap effect"},
    {N(Input::EdgeDrop), A(Flag::EdgeEffect), true, "the drop applies only to an allowed edge effect"},
    {N(Input::EdgeMult), A(Flag::EdgeEffect), true, "the multiplier applies only to an allowed edge effect"},
};

// A rule broken: the subject without the other input, or with it.
Fault RuleFault(bool without, Given subject, Given other, std::string_view reason) {
  Fault f;
  f.kind = without ? FaultKind::Requires : FaultKind::Excludes;
  f.subject = std::move(subject);
  f.other = std::move(other);
  // The Fault holds only a view of the reason, so the text must outlive it; the callers here pass
  // views of string literals.
  f.reason = reason;
  return f;
}

Given GivenOf(Side s) {
  return s.flag ? Given::Answer(static_cast<Flag>(s.index)) : Given::Number(static_cast<Input>(s.index));
}

}  // namespace

// The input member always holds a value, Diameter unless set, so it cannot show by itself whether
// it is meant. The flag, range and choice are therefore tested first and the numeric input is what
// remains; the methods below rely on the same rule.
const InputName& Given::Name() const {
  if (flag) return InfoOf(answer);
  if (range) return InfoOf(*range);
  if (choice) return InfoOf(*choice);
  return InfoOf(input);
}

bool Given::Metric() const {
  if (flag || choice) return false;
  if (range) return InfoOf(*range).Metric(units);
  return InfoOf(input).Metric(units);
}

std::string_view Given::Unit() const {
  if (flag || choice) return {};
  if (range) return InfoOf(*range).Unit(units);
  return InfoOf(input).Unit(units);
}

std::string Given::Legal() const {
  if (flag) return "yes or no";
  if (choice) return InfoOf(*choice).Legal();
  if (range) return std::string(InfoOf(*range).Legal(units));
  return std::string(InfoOf(input).Legal(units));
}

void CheckAnswers(const std::array<bool, kFlagCount>& yes, const std::array<bool, kInputCount>& given) {
  const auto has = [&](Side s) {
    return s.flag ? yes[static_cast<std::size_t>(s.index)] : given[static_cast<std::size_t>(s.index)];
  };
  for (const Rule& r : kRules) {
    // Take EdgeDrop given without a Yes to EdgeEffect: the subject holds, the other is false and
    // without is true, so they differ and the rule throws. With the Yes both are true and the loop
    // goes on.
    if (!has(r.subject) || has(r.other) == r.without) continue;
    throw RuleFault(r.without, GivenOf(r.subject), GivenOf(r.other), r.reason);
  }
}

namespace {

// The rules of a gun and its target: an input (a numeric one, one of the
// gun and target, a choice, or the best drag function or the deck chosen)
// with or without another.
struct ShotSide {
  // BestDrag and Deck stand for one particular value of a choice, where Choice asks only whether
  // the choice was given at all.
  enum class Kind { Number, Range, Choice, BestDrag, Deck } kind;
  int index = 0;
};

struct ShotRule {
  ShotSide subject;
  ShotSide other;
  bool without;
  std::string_view reason;
  bool impact_only;  // a rule of the rows of the model alone
};

constexpr ShotSide SN(Input i) { return {ShotSide::Kind::Number, static_cast<int>(i)}; }
constexpr ShotSide SR(RangeInput r) { return {ShotSide::Kind::Range, static_cast<int>(r)}; }
constexpr ShotSide SC(Choice c) { return {ShotSide::Kind::Choice, static_cast<int>(c)}; }
constexpr ShotSide kBest = {ShotSide::Kind::BestDrag, static_cast<int>(Choice::Drag)};
constexpr ShotSide kDeck = {ShotSide::Kind::Deck, static_cast<int>(Choice::Armour)};

constexpr std::string_view kByRange = "it applies to a row given by range";
constexpr std::string_view kFigureRange = "a published figure goes with its range";

// The first broken rule in this order is the one reported. For an impact, a form factor with
// FitRange but no Range is refused for the missing Range, although it also breaks the later rule
// on fitting.
constexpr ShotRule kShotRules[] = {
    {SR(RangeInput::Range), SN(Input::Velocity), false, "the range gives the striking velocity", true},
    {SR(RangeInput::Range), SN(Input::Obliquity), false,
     "the range gives the obliquity, from the angle of fall and the armour", true},
    {SR(RangeInput::Range), SR(RangeInput::MuzzleVelocity), true, "the gun's trajectory needs its muzzle velocity",
     true},
    {SR(RangeInput::MuzzleVelocity), SR(RangeInput::Range), true, kByRange, true},
    {SR(RangeInput::FormFactor), SR(RangeInput::Range), true, kByRange, true},
    {SC(Choice::Drag), SR(RangeInput::Range), true, kByRange, true},
    {SC(Choice::Atmosphere), SR(RangeInput::Range), true, kByRange, true},
    {SR(RangeInput::FitRange), SR(RangeInput::Range), true, kByRange, true},
    {SC(Choice::Armour), SR(RangeInput::Range), true, kByRange, true},
    {SR(RangeInput::TargetAngle), SR(RangeInput::Range), true, kByRange, true},
    {SR(RangeInput::BeltInclination), SR(RangeInput::Range), true, kByRange, true},
    {SR(RangeInput::DeckSlope), SR(RangeInput::Range), true, kByRange, true},
    {SR(RangeInput::FormFactor), SR(RangeInput::FitRange), false, "the form factor is fitted to the published rows",
     false},
    {SR(RangeInput::FitElevation), SR(RangeInput::FitRange), true, kFigureRange, false},
    {SR(RangeInput::FitTime), SR(RangeInput::FitRange), true, kFigureRange, false},
    {SR(RangeInput::FitFall), SR(RangeInput::FitRange), true, kFigureRange, false},
    {kBest, SR(RangeInput::FitRange), true, "best is the drag function that fits the published rows best", false},
    {SR(RangeInput::BeltInclination), kDeck, false, "the inclination is a belt's (a deck has a slope)", true},
    {SR(RangeInput::DeckSlope), kDeck, true, "the slope is a deck's", true},
};

bool Holds(const ShotGiven& g, ShotSide s) {
  switch (s.kind) {
    case ShotSide::Kind::Number:
      return g.number[static_cast<std::size_t>(s.index)];
    case ShotSide::Kind::Range:
      return g.range[static_cast<std::size_t>(s.index)];
    case ShotSide::Kind::Choice:
      return g.choice[static_cast<std::size_t>(s.index)];
    case ShotSide::Kind::BestDrag:
      return g.best_drag;
    case ShotSide::Kind::Deck:
      break;
  }
  // Deck leaves the switch to land here, so the function ends in a return without a default label
  // that would hide a new kind from compiler warnings.
  return g.deck;
}

Given GivenOf(ShotSide s) {
  switch (s.kind) {
    case ShotSide::Kind::Number:
      return Given::Number(static_cast<Input>(s.index));
    case ShotSide::Kind::Range:
      return Given::Range(static_cast<RangeInput>(s.index));
    case ShotSide::Kind::BestDrag:
      // The value is filled in because only this name breaks the rule; a plain Choice below is
      // named without one.
      return Given::Chosen(Choice::Drag, std::string(kBestDrag));
    case ShotSide::Kind::Deck:
      return Given::Chosen(Choice::Armour, "deck");
    case ShotSide::Kind::Choice:
      break;
  }
  return Given::Chosen(static_cast<Choice>(s.index));
}

}  // namespace

void CheckShot(const ShotGiven& given, ShotUse use) {
  for (const ShotRule& r : kShotRules) {
    // For a range table or an immune zone these rules are passed over: a form factor without Range
    // is accepted, but one with FitRange is still refused.
    if (r.impact_only && use != ShotUse::Impact) continue;
    if (!Holds(given, r.subject) || Holds(given, r.other) == r.without) continue;
    throw RuleFault(r.without, GivenOf(r.subject), GivenOf(r.other), r.reason);
  }
  // A rule in the table has a single other side, so a need met by any one of three figures is
  // tested here. The fault names FitElevation to stand for all three; its reason lists them.
  const bool figure = given.Has(RangeInput::FitElevation) || given.Has(RangeInput::FitTime) ||
                      given.Has(RangeInput::FitFall);
  if (given.Has(RangeInput::FitRange) && !figure) {
    throw RuleFault(true, Given::Range(RangeInput::FitRange), Given::Range(RangeInput::FitElevation),
                    "a published range needs its elevation, time of flight or angle of fall");
  }
}

// Legality is not tested here: whatever TooLarge does not claim is called Illegal, so call this
// only once the field has refused the value.
Fault Refused(const Field& field, float entered, Given subject) {
  Fault f;
  f.kind = TooLarge(field, entered) ? FaultKind::TooLarge : FaultKind::Illegal;
  f.subject = std::move(subject);
  return f;
}

// Builds the fault unconditionally; the caller has to know that both weights are above 0.
Fault HoodWithCap(Given hood, Given cap) {
  Fault f;
  f.kind = FaultKind::Excludes;
  f.subject = std::move(hood);
  f.other = std::move(cap);
  f.reason = "a hood and an AP cap exclude each other (one of them must be 0)";
  return f;
}

}  // namespace nbl::input

// Where a range becomes an impact: the gun made ready once, its flight to
// the range, the obliquity on the armour, and the two values the dialogue
// takes from them.
#include "table/shot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "digits/number_form.h"
#include "input/field.h"
#include "input/fields.h"
#include "state/startup.h"

namespace nbl::table {

namespace T = nbl::trajectory;
using input::ApplyEntry;
using input::Armour;
using input::Choice;
using input::ChoiceIndex;
using input::ChoiceInput;
using input::Fault;
using input::FaultKind;
using input::Given;
using input::InfoOf;
using input::Input;
using input::kBestDrag;
using input::kDiameter;
using input::kInputCount;
using input::kObliquity;
using input::kVelocity;
using input::kWeight;
using input::RangeInput;
using input::ShotGiven;
using input::Units;

namespace {

// The last argument of both strike calls in ShotSolver::At. Whether an obliquity is too steep is
// decided there afterwards, by the dialogue's own field.
constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// The shortest plain decimal that reads back as the single: a value as a
// fault names it where no text of it is kept.
std::string ShortText(float x) {
  for (int places = 0; places < digits::kMaxFixedPlaces; ++places) {
    std::string text = digits::PlainFixed(x, places);
    if (digits::NumberFromText(text) == x) return text;
  }
  return digits::PlainFixed(x, digits::kMaxFixedPlaces);
}

// A name the trajectory does not know gives the default drag function, not a fault. Make keeps the
// "best" choice away from here, since it names a search and not a function.
T::DragFunction DragOf(std::string_view name) {
  const std::optional<T::DragFunction> f = T::DragFunctionNamed(name);
  return f ? *f : T::kDefaultDrag;
}

T::Atmosphere AtmosphereOf(std::string_view name) {
  const std::optional<T::Atmosphere> a = T::AtmosphereNamed(name);
  return a ? *a : T::kDefaultAtmosphere;
}

int DefaultIndex(Choice c) { return ChoiceIndex(c, InfoOf(c).default_name).value_or(0); }

// The figures of the published rows as the fit takes them: for each row its
// elevation, time and fall, in that order, and which row and list each is.
std::vector<T::FitRow> FitRows(const std::vector<PublishedRow>& rows,
                               std::vector<std::pair<int, RangeInput>>& figures) {
  std::vector<T::FitRow> out;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const PublishedRow& p = rows[k];
    const auto add = [&](const std::optional<float>& v, T::FitKind kind, RangeInput list) {
      if (!v) return;
      out.push_back({static_cast<double>(p.range), kind, static_cast<double>(*v)});
      figures.emplace_back(static_cast<int>(k), list);
    };
    add(p.elevation, T::FitKind::Elevation, RangeInput::FitElevation);
    add(p.time, T::FitKind::TimeOfFlight, RangeInput::FitTime);
    add(p.fall, T::FitKind::AngleOfFall, RangeInput::FitFall);
  }
  return out;
}

// A gun made ready: its form factor given, fitted or chosen with the best
// drag function, and its range table.
GunTables::Made Make(const GunKey& key) {
  GunTables::Made made;
  made.key = key;
  // The index is used unchecked: the key must hold a valid index among the drag names, as
  // ShotSolver::Gun puts there.
  const std::string_view drag_name = InfoOf(Choice::Drag).names[static_cast<std::size_t>(key.drag)];
  const bool best = drag_name == kBestDrag;
  T::Gun gun;
  gun.diameter = static_cast<double>(key.diameter);
  gun.weight = static_cast<double>(key.weight);
  gun.muzzle_velocity = static_cast<double>(key.muzzle_velocity);
  // For "best" the default is a starting value, replaced below by the function BestDrag picks.
  // Without published rows there is nothing to choose by, and the default stays.
  gun.drag = best ? T::kDefaultDrag : DragOf(drag_name);
  gun.atmosphere = AtmosphereOf(InfoOf(Choice::Atmosphere).names[static_cast<std::size_t>(key.atmosphere)]);
  T::FormFactor law;
  // Published rows win over a form factor given as a number. With neither, the law stays as
  // FormFactor's default constructor leaves it.
  if (!key.published.empty()) {
    const std::vector<T::FitRow> rows = FitRows(key.published, made.figures);
    if (best) {
      T::Result<T::DragChoice> choice = T::BestDrag(gun, rows);
      if (!choice) {
        made.fault = choice.fault();
        return made;
      }
      gun.drag = choice->drag;
      law = choice->fit.law;
    } else {
      T::Result<T::FormFactorFit> fit = T::FitFormFactor(gun, rows);
      if (!fit) {
        made.fault = fit.fault();
        return made;
      }
      law = fit->law;
    }
  } else if (key.form_factor_given) {
    T::Result<T::FormFactor> constant = T::FormFactor::Constant(static_cast<double>(key.form_factor));
    if (!constant) {
      made.fault = constant.fault();
      return made;
    }
    law = *constant;
  }
  T::Result<T::RangeTable> table = T::RangeTable::Make(gun, law);
  if (!table) {
    made.fault = table.fault();
    return made;
  }
  // The table is held as const behind a shared pointer, because every thread that asks for this
  // gun gets the same one.
  made.gun = GunTable{gun.drag, std::make_shared<const T::RangeTable>(std::move(table.value()))};
  return made;
}

// Tells whether a row repeats the gun of the key without building a new key, which would copy the
// published rows. It must compare every field of GunKey: a field added there and left out here
// would let ShotSolver::Gun fly a row with the previous row's gun. The form factor counts only
// when given, and the four-iterator equal also compares the lengths.
bool SameGun(const GunKey& k, const ShotInputs& in, float diameter, float weight, int drag, int atmosphere) {
  const bool form_factor = in.Given(RangeInput::FormFactor);
  return k.diameter == diameter && k.weight == weight &&
         k.muzzle_velocity == in.Number(RangeInput::MuzzleVelocity) && k.drag == drag &&
         k.atmosphere == atmosphere && k.form_factor_given == form_factor &&
         (!form_factor || k.form_factor == in.Number(RangeInput::FormFactor)) &&
         std::equal(k.published.begin(), k.published.end(), in.published.begin(), in.published.end());
}

// The value of a list input in a published row.
std::optional<float> ItemOf(const PublishedRow& p, RangeInput list) {
  switch (list) {
    case RangeInput::FitElevation:
      return p.elevation;
    case RangeInput::FitTime:
      return p.time;
    case RangeInput::FitFall:
      return p.fall;
    default:
      return p.range;
  }
}

Given RangeGiven(const ShotInputs& in, RangeInput r) { return Given::Range(r, ShortText(in.NumberOr(r))); }

// A row of -1, or one past the end, names the list alone, without a value. A figure the published
// row does not have gives an empty text.
Given ItemGiven(const ShotInputs& in, int row, RangeInput list) {
  if (row < 0 || static_cast<std::size_t>(row) >= in.published.size()) return Given::Range(list);
  const std::optional<float> v = ItemOf(in.published[static_cast<std::size_t>(row)], list);
  return Given::Range(list, v ? ShortText(*v) : std::string(), Units::Imperial, row);
}

}  // namespace

bool RangeValueLegal(RangeInput input, float value) {
  // Infinity would pass the tests for above 0 below, so values that are not finite are refused
  // first.
  if (!std::isfinite(value)) return false;
  const double v = static_cast<double>(value);
  switch (input) {
    case RangeInput::MuzzleVelocity:
    case RangeInput::FormFactor:
    case RangeInput::Range:
    case RangeInput::FitRange:
    case RangeInput::FitTime:
      return v > 0.0;
    case RangeInput::TargetAngle:
      return v >= T::kLeastTargetAngle && v <= T::kMostTargetAngle;
    case RangeInput::BeltInclination:
      return v >= T::kLeastInclination && v <= T::kMostInclination;
    case RangeInput::DeckSlope:
      return v >= T::kLeastDeckSlope && v <= T::kMostDeckSlope;
    case RangeInput::FitElevation:
    case RangeInput::FitFall:
      // Both ends are excluded: 0 and 90 are refused. The target's angles above include their
      // limits.
      return v > 0.0 && v < 90.0;
    case RangeInput::Belt:
    case RangeInput::Deck:
      break;
  }
  // A plate's legal range depends on the diameter: the row finds it.
  return true;
}

// An input that has no start-up value reads as 0 when it is not given.
float ShotInputs::NumberOr(RangeInput r) const {
  if (Given(r)) return Number(r);
  return InfoOf(r).startup.value_or(0.0f);
}

std::string_view ShotInputs::Name(Choice c) const {
  const auto i = static_cast<std::size_t>(c);
  const ChoiceInput& info = InfoOf(c);
  // The index in choice means something only where chosen is set; otherwise it is just the zero it
  // was initialised with, which need not be the default name's index.
  return chosen[i] ? info.names[static_cast<std::size_t>(choice[i])] : info.default_name;
}

bool ShotInputs::Deck() const { return Name(Choice::Armour) == "deck"; }

bool ShotInputs::BestDrag() const { return Name(Choice::Drag) == kBestDrag; }

bool ShotInputs::Choose(Choice c, std::string_view name) {
  const std::optional<int> k = ChoiceIndex(c, name);
  // An unknown name leaves an earlier choice as it was.
  if (!k) return false;
  choice[static_cast<std::size_t>(c)] = *k;
  chosen[static_cast<std::size_t>(c)] = true;
  return true;
}

// One published row with a figure is enough to mark that figure's list as given: if the first has
// a time and the second a fall, FitRange, FitTime and FitFall are all set. Flags already in given
// are kept.
ShotGiven ShotInputs::GivenOf(const std::array<bool, kInputCount>& numbers) const {
  ShotGiven g;
  g.number = numbers;
  g.range = given;
  g.choice = chosen;
  g.best_drag = BestDrag();
  g.deck = Deck();
  // The published rows given stand for their lists.
  if (!published.empty()) {
    g.range[static_cast<std::size_t>(RangeInput::FitRange)] = true;
    for (const PublishedRow& p : published) {
      if (p.elevation) g.range[static_cast<std::size_t>(RangeInput::FitElevation)] = true;
      if (p.time) g.range[static_cast<std::size_t>(RangeInput::FitTime)] = true;
      if (p.fall) g.range[static_cast<std::size_t>(RangeInput::FitFall)] = true;
    }
  }
  return g;
}

// --- The guns made ready -------------------------------------------------------------

std::shared_ptr<const GunTables::Made> GunTables::For(const GunKey& key) {
  std::shared_ptr<Entry> entry;
  {
    const std::lock_guard<std::mutex> lock(m_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == key) {
        // Moves the entry to the front, which keeps the list in order of use. Splicing copies
        // nothing, neither the key nor the pointer.
        entries_.splice(entries_.begin(), entries_, it);
        entry = it->second;
        break;
      }
    }
    if (!entry) {
      entry = std::make_shared<Entry>();
      entries_.emplace_front(key, entry);
      // Drops the gun unused for longest, with the default keep when a 65th comes in. A thread
      // still making or waiting for it holds its own pointer to the entry, so the entry lives on;
      // a later request makes the gun again.
      if (entries_.size() > keep_) entries_.pop_back();
    }
  }
  // The first thread to ask makes the gun; the others wait for it here.
  const std::lock_guard<std::mutex> lock(entry->m);
  // A gun that cannot fly is also stored, so its fit is not tried again while the entry is kept.
  // If Make throws, made stays null and the next thread to ask tries anew.
  if (!entry->made) {
    entry->made = std::make_shared<const Made>(Make(key));
    // Taken while the entry's lock is held. This cannot deadlock, because m_ has been released
    // before any entry's lock is taken; keep that order.
    const std::lock_guard<std::mutex> count(m_);
    ++made_;
  }
  return entry->made;
}

std::size_t GunTables::made() const {
  const std::lock_guard<std::mutex> lock(m_);
  return made_;
}

// --- The shots of one thread -----------------------------------------------------------

ShotSolver::ShotSolver(std::shared_ptr<GunTables> guns) : guns_(std::move(guns)) {
  // The probe needs a full state, because At tries its velocity and obliquity on it as dialogue
  // entries.
  state::LoadStartUpValues(probe_);
}

// The reference points into last_, so it holds until a call with another gun replaces that. The
// solver changes key_, last_ and probe_ as it goes, which is why threads cannot share one.
const GunTable& ShotSolver::Gun(const ShotInputs& in, float diameter, float weight) {
  // The default is resolved to its index before comparing, so a row that names the default drag
  // function and one that leaves it out are the same gun.
  const int drag = in.chosen[static_cast<std::size_t>(Choice::Drag)]
                       ? in.choice[static_cast<std::size_t>(Choice::Drag)]
                       : DefaultIndex(Choice::Drag);
  const int atmosphere = in.chosen[static_cast<std::size_t>(Choice::Atmosphere)]
                             ? in.choice[static_cast<std::size_t>(Choice::Atmosphere)]
                             : DefaultIndex(Choice::Atmosphere);
  if (!last_ || !SameGun(key_, in, diameter, weight, drag, atmosphere)) {
    key_.diameter = diameter;
    key_.weight = weight;
    key_.muzzle_velocity = in.Number(RangeInput::MuzzleVelocity);
    key_.drag = drag;
    key_.atmosphere = atmosphere;
    key_.form_factor_given = in.Given(RangeInput::FormFactor);
    // A fixed 1 where none is given keeps the keys of such rows equal, since GunKey's own
    // comparison includes this field.
    key_.form_factor = key_.form_factor_given ? in.Number(RangeInput::FormFactor) : 1.0f;
    key_.published.assign(in.published.begin(), in.published.end());
    last_ = guns_->For(key_);
  }
  // The fault is kept with the gun, so every row that repeats the gun throws it again, with the
  // subject taken from that row's inputs.
  if (last_->fault) throw FlightFault(*last_->fault, last_.get(), in);
  return *last_->gun;
}

T::Flight ShotSolver::FlightTo(const GunTable& gun, const ShotInputs& in, double range) {
  T::Result<T::Flight> f = gun.table->AtRange(range);
  if (!f) {
    Fault fault = FlightFault(f.fault(), nullptr, in);
    // FlightFault is given no gun here and cannot name the drag function, so it is added by hand.
    fault.drag = T::NameOf(gun.drag);
    throw fault;
  }
  return *f;
}

// The order matters: the flight gives the angle of fall, which the strike needs for the obliquity,
// and both are then rounded to what a user could type.
Shot ShotSolver::At(const GunTable& gun, const ShotInputs& in, double range, Armour armour) {
  Shot s;
  s.flight = FlightTo(gun, in, range);
  s.drag = gun.drag;
  const double target = static_cast<double>(in.NumberOr(RangeInput::TargetAngle));
  const T::Result<T::Strike> strike =
      armour == Armour::Deck
          ? T::OnDeck(s.flight.fall, target, static_cast<double>(in.NumberOr(RangeInput::DeckSlope)), kNoLimit)
          : T::OnBelt(s.flight.fall, target, static_cast<double>(in.NumberOr(RangeInput::BeltInclination)),
                      kNoLimit);
  if (!strike) throw FlightFault(strike.fault(), nullptr, in);
  s.obliquity = strike->obliquity;
  // The striking velocity as the whole ft/sec nearest it, halves up.
  const double whole = std::floor(s.flight.striking_velocity + 0.5);
  s.velocity_entry = static_cast<float>(whole);
  if (!ApplyEntry(probe_, kVelocity, s.velocity_entry)) {
    Fault fault;
    // The refused velocity was not typed by the user, so the fault is laid on the range that led
    // to it, and the velocity goes along as the other value.
    fault.kind = FaultKind::StrikingVelocity;
    fault.subject = Given::Range(RangeInput::Range, ShortText(static_cast<float>(range)));
    fault.other = Given::Number(Input::Velocity, ShortText(s.velocity_entry));
    throw fault;
  }
  // The obliquity as its decimal of 3 places reads when typed.
  const double thousandths = std::round(s.obliquity * 1000.0) / 1000.0;
  s.obliquity_entry = digits::NumberFromText(digits::FixedDigits(static_cast<float>(thousandths), 3));
  // Unlike a refused velocity, this is a flag and not a fault: the shot is returned with its
  // flight and obliquity. The rounded value is what counts, so 80.0004 is tried as 80.000 and
  // 80.0006 as 80.001.
  s.outside_model = !ApplyEntry(probe_, kObliquity, s.obliquity_entry);
  return s;
}

Shot ShotSolver::At(const ShotInputs& in, float diameter, float weight) {
  const GunTable& gun = Gun(in, diameter, weight);
  // The range is read with Number, so no start-up value takes the place of one the row leaves out.
  return At(gun, in, static_cast<double>(in.Number(RangeInput::Range)), in.Deck() ? Armour::Deck : Armour::Belt);
}

// Runs the two entries on a state of its own and reads back what the dialogue made of them. The
// outputs are written after both are accepted, so a refused weight does not leave a new diameter
// behind.
bool DiameterAndWeight(const std::array<bool, kInputCount>& given, const std::array<float, kInputCount>& number,
                       float& diameter, float& weight) {
  state::RunState s;
  state::LoadStartUpValues(s);
  const auto entry = [&](Input i) {
    const auto k = static_cast<std::size_t>(i);
    return given[k] ? std::optional<float>(number[k]) : std::nullopt;
  };
  if (!ApplyEntry(s, kDiameter, entry(Input::Diameter)) || !ApplyEntry(s, kWeight, entry(Input::Weight))) {
    return false;
  }
  diameter = s.D;
  weight = s.WT;
  return true;
}

// The pointer leads into the fault's shared detail, and must not be used after the last copy of
// that fault is gone. A fault without detail gives null too.
const T::Fault* FlightOf(const Fault& f) {
  const auto* d = dynamic_cast<const FlightDetail*>(f.detail.get());
  return d != nullptr ? &d->flight : nullptr;
}

// Turns the trajectory's terms into the user's: the subject becomes the input to correct. Gun
// passes the made gun, whose figures are needed to trace a fit row; FlightTo and At pass null, as
// their faults come after the fit.
Fault FlightFault(const T::Fault& f, const GunTables::Made* made, const ShotInputs& in) {
  Fault fault;
  fault.kind = FaultKind::Flight;
  fault.detail = std::make_shared<const FlightDetail>(f);
  if (made != nullptr && made->gun) fault.drag = T::NameOf(made->gun->drag);
  // The gun failed before it had a drag function to report, so the name comes from the key. For
  // "best" it is the default, the one Make started from.
  if (made != nullptr && !made->gun) {
    const std::string_view name = InfoOf(Choice::Drag).names[static_cast<std::size_t>(made->key.drag)];
    fault.drag = name == kBestDrag ? T::NameOf(T::kDefaultDrag) : name;
  }
  // A fit row's figure: the published row and the list it is in.
  const auto figure = [&](int row) -> std::pair<int, RangeInput> {
    // Without a gun, or for an index outside its figures, the row is -1, which makes ItemGiven
    // name the list alone.
    if (made == nullptr || row < 0 || static_cast<std::size_t>(row) >= made->figures.size()) {
      return {-1, RangeInput::FitRange};
    }
    return made->figures[static_cast<std::size_t>(row)];
  };
  switch (f.kind) {
    case T::FaultKind::DiameterNotPositive:
      fault.subject = Given::Number(Input::Diameter, ShortText(static_cast<float>(f.value)));
      break;
    case T::FaultKind::WeightNotPositive:
      fault.subject = Given::Number(Input::Weight, ShortText(static_cast<float>(f.value)));
      break;
    case T::FaultKind::MuzzleVelocityNotPositive:
    case T::FaultKind::MuzzleVelocityAboveTable:
    // A Mach number is not an input, so the fault is laid on the muzzle velocity.
    case T::FaultKind::MachAboveTable:
      fault.subject = RangeGiven(in, RangeInput::MuzzleVelocity);
      break;
    case T::FaultKind::FormFactorNotPositive:
      fault.subject = RangeGiven(in, RangeInput::FormFactor);
      break;
    case T::FaultKind::RangeNotPositive:
    case T::FaultKind::RangeBeyondMaximum:
      // A row index means the range is that of a published row; otherwise it is the range being
      // flown to. With the figures (0, FitElevation), (0, FitTime), (1, FitFall), a row of 2 leads
      // to published row 1.
      if (f.row >= 0) {
        fault.subject = ItemGiven(in, figure(f.row).first, RangeInput::FitRange);
      } else {
        fault.subject = Given::Range(RangeInput::Range, ShortText(static_cast<float>(f.value)));
      }
      break;
    case T::FaultKind::UnknownDragFunction:
      fault.subject = Given::Chosen(Choice::Drag, f.name);
      break;
    case T::FaultKind::UnknownAtmosphere:
      fault.subject = Given::Chosen(Choice::Atmosphere, f.name);
      break;
    case T::FaultKind::NoFitRows:
      fault.subject = Given::Range(RangeInput::FitRange);
      break;
    case T::FaultKind::FitValueOutOfRange:
    case T::FaultKind::FitRowUnreachable: {
      // The subject is the figure itself and the other value is the range of its published row, so
      // that a message can name both.
      const auto [row, list] = figure(f.row);
      fault.subject = ItemGiven(in, row, list);
      fault.other = ItemGiven(in, row, RangeInput::FitRange);
      break;
    }
    case T::FaultKind::FitFigureRepeated:
    case T::FaultKind::FitRowsAtOneElevation:
      // The fault lies between two published rows, and both are named by their ranges.
      fault.subject = ItemGiven(in, figure(f.row).first, RangeInput::FitRange);
      fault.other = ItemGiven(in, figure(f.other_row).first, RangeInput::FitRange);
      break;
    case T::FaultKind::InclinationOutOfRange:
      fault.subject = RangeGiven(in, RangeInput::BeltInclination);
      break;
    case T::FaultKind::TargetAngleOutOfRange:
      fault.subject = RangeGiven(in, RangeInput::TargetAngle);
      break;
    case T::FaultKind::DeckSlopeOutOfRange:
      fault.subject = RangeGiven(in, RangeInput::DeckSlope);
      break;
  }
  return fault;
}

}  // namespace nbl::table

// One row of nbl-table: the dialogue's entries by the dialogue's own field
// descriptions and derivations, the model in the driver's order, and the
// values the report would print, each only where the report prints it.
#include "table/rows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "digits/number_form.h"
#include "input/answers.h"
#include "input/derivations.h"
#include "input/entry.h"
#include "input/fields.h"
#include "input/given_answers.h"
#include "report/engine.h"
#include "report/values.h"
#include "state/rounding.h"
#include "table/blocks.h"
#include "table/columns.h"
#include "table/fault_text.h"
#include "table/impacts.h"
#include "table/shot.h"
#include "table/solve.h"

namespace nbl::table {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::input;
using namespace nbl::report;

namespace {

// A single's bits (std::bit_cast is not in every library the program is
// built with).
std::uint32_t BitsOf(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// How a fault names the row's values: as the options or the impact give
// them, and where the impact is.
class EntryNames final : public ValueNames {
 public:
  explicit EntryNames(const RowEntries& e) : e_(e) {}
  Given Named(Input input) const override { return e_.GivenOf(input); }
  std::string Where() const override { return e_.Where(); }

 private:
  const RowEntries& e_;
};

// The dialogue answered from the row's options: each field takes the
// option's value, or ENTER alone when it is not given; an illegal value is
// the row's fault.
struct OptionAnswers {
  explicit OptionAnswers(const RowEntries& e) : names(e), answers(e.number, e.given, e.flags, names) {}
  EntryNames names;
  GivenAnswers answers;
};

}  // namespace

// --- Entries -------------------------------------------------------------------

Given RowEntries::GivenOf(Input input) const {
  const auto i = static_cast<std::size_t>(input);
  if (!given.at(i)) return Given::Number(input, "(start-up value)");
  const bool of_impact = values.at(i) == nullptr && impact != nullptr && impact->given.at(i);
  std::string text = written.at(i) != nullptr  ? *written.at(i)
                     : of_impact               ? std::string(impact->text.at(i))
                     : values.at(i) == nullptr ? digits::PlainFixed(number.at(i), 9)
                                               : values.at(i)->TextAt(index.at(i));
  return Given::Number(input, std::move(text), metric.at(i) ? Units::Metric : Units::Imperial);
}

void RowEntries::WrittenText(Input input, std::string& text) const {
  const auto i = static_cast<std::size_t>(input);
  if (given.at(i) && written.at(i) != nullptr) {
    text = *written.at(i);
  } else if (given.at(i) && values.at(i) != nullptr) {
    text = values.at(i)->TextAt(index.at(i));
  } else if (given.at(i) && impact != nullptr && impact->given.at(i)) {
    text.assign(impact->text.at(i));
  } else {
    text.clear();
  }
}

std::string RowEntries::Where() const {
  if (impact == nullptr || impacts == nullptr) return {};
  return impacts->file + " line " + std::to_string(impact->line);
}

Given RowEntries::GivenOf(RangeInput input, int item) const {
  const auto i = static_cast<std::size_t>(input);
  const input::RangeNumberInput& info = input::InfoOf(input);
  if (info.list) {
    if (published_text == nullptr || item < 0) return Given::Range(input);
    const std::vector<std::string>& texts = (*published_text)[PublishedList(input)];
    if (static_cast<std::size_t>(item) >= texts.size()) return Given::Range(input);
    return Given::Range(input, texts[static_cast<std::size_t>(item)],
                        published_metric && info.quantity != Quantity::None ? Units::Metric : Units::Imperial, item);
  }
  if (!shot.given.at(i)) return Given::Range(input, "(start-up value)");
  std::string text = shot_written.at(i) != nullptr  ? *shot_written.at(i)
                     : shot_values.at(i) == nullptr ? digits::PlainFixed(shot.number.at(i), 9)
                                                    : shot_values.at(i)->TextAt(shot_index.at(i));
  return Given::Range(input, std::move(text), shot_metric.at(i) ? Units::Metric : Units::Imperial);
}

input::Fault RowEntries::Named(input::Fault f) const {
  // The layer below names a value by its shortest digits: here it is named
  // as written, in the units it was given in.
  const auto name = [&](input::Given& g) {
    if (!g.range) return;
    const input::RangeInput r = *g.range;
    if (input::InfoOf(r).list && g.item < 0) return;
    if (!input::InfoOf(r).list && !shot.Given(r)) return;
    g = GivenOf(r, g.item);
  };
  name(f.subject);
  name(f.other);
  if (f.where.empty()) f.where = Where();
  return f;
}

void RowEntries::Type(Input input, float x) {
  const auto i = static_cast<std::size_t>(input);
  given.at(i) = true;
  number.at(i) = x;
  values.at(i) = nullptr;
  index.at(i) = 0;
}

RowCursor::RowCursor(const Request& r)
    : r_(r), rows_(RowCount(r)), per_impact_(SweepRows(r)), at_(r.sweeps.size(), 0) {
  for (int f = 0; f < kFlagCount; ++f) e_.flags[f] = r.flags[f];
  for (std::size_t k = 0; k < r.sweeps.size(); ++k) {
    const Sweep& s = r.sweeps[k];
    if (s.values.size() > 1) varying_.push_back(k);
    if (s.range) {
      const auto i = static_cast<std::size_t>(*s.range);
      e_.shot.given[i] = true;
      e_.shot_values[i] = &s.values;
      e_.shot_metric[i] = s.values.metric != Quantity::None;
      continue;
    }
    const auto i = static_cast<std::size_t>(s.input);
    e_.given[i] = true;
    e_.values[i] = &s.values;
    e_.metric[i] = s.values.metric != Quantity::None;
  }
  e_.TakeGun(r);
  if (r.impacts) {
    e_.impacts = r.impacts.get();
    if (rows_ > 0) reader_ = std::make_unique<ImpactReader>(*r.impacts, r.keep_going);
  }
  if (rows_ > 0) Seek(0);
}

RowCursor::~RowCursor() = default;

void RowCursor::LoadImpact(std::uint64_t impact) {
  impact_ = impact;
  Apply(reader_->At(impact));
}

void RowCursor::Start(const ImpactList* list, const Impact& impact) {
  Seek(0);
  e_.impacts = list;
  Apply(impact);
}

void RowCursor::Apply(const Impact& m) {
  // The impacts give no input that an option gives: every input is the
  // impact's, but those of the options, which keep their values.
  e_.impact = &m;
  std::array<float, kInputCount> swept{};
  for (std::size_t k = 0; k < r_.sweeps.size(); ++k) {
    if (!r_.sweeps[k].range) swept[k] = e_.number[static_cast<std::size_t>(r_.sweeps[k].input)];
  }
  e_.given = m.given;
  e_.number = m.number;
  e_.metric = m.metric;
  for (std::size_t k = 0; k < r_.sweeps.size(); ++k) {
    const Sweep& s = r_.sweeps[k];
    if (s.range) continue;
    const auto i = static_cast<std::size_t>(s.input);
    e_.given[i] = true;
    e_.number[i] = swept[k];
    e_.metric[i] = s.values.metric != Quantity::None;
  }
  for (int f = 0; f < kFlagCount; ++f) e_.flags[f] = r_.flags[f] || m.flags[f];
  // The gun and its target, where the file has columns of them.
  if (e_.impacts == nullptr || !e_.impacts->shot_columns) return;
  for (std::size_t i = 0; i < e_.shot.given.size(); ++i) {
    if (e_.shot_values[i] != nullptr) continue;
    e_.shot.given[i] = m.shot.given[i];
    e_.shot.number[i] = m.shot.number[i];
    e_.shot_written[i] = m.shot.given[i] ? &m.shot_text[i] : nullptr;
    e_.shot_metric[i] = m.shot_metric[i];
  }
  for (std::size_t c = 0; c < e_.shot.chosen.size(); ++c) {
    if (r_.chosen[c]) continue;
    e_.shot.chosen[c] = m.shot.chosen[c];
    e_.shot.choice[c] = m.shot.choice[c];
  }
  if (r_.published.empty()) {
    e_.shot.published = m.published;
    e_.published_text = &m.published_text;
    e_.published_metric = m.published_metric;
  }
}

void RowCursor::Load(std::size_t sweep) {
  const Sweep& s = r_.sweeps[sweep];
  if (s.range) {
    const auto i = static_cast<std::size_t>(*s.range);
    e_.shot_index[i] = at_[sweep];
    e_.shot.number[i] = s.values.NumberAt(at_[sweep]);
    return;
  }
  const auto i = static_cast<std::size_t>(s.input);
  e_.index[i] = at_[sweep];
  e_.number[i] = s.values.NumberAt(at_[sweep]);
}

void RowCursor::Seek(std::uint64_t row) {
  row_ = row;
  if (r_.impacts) {
    LoadImpact(row / per_impact_);
    row %= per_impact_;
  }
  for (std::size_t k = r_.sweeps.size(); k-- > 0;) {
    const std::uint64_t n = r_.sweeps[k].values.size();
    at_[k] = row % n;
    row /= n;
    Load(k);
  }
  changed_ = kAllInputs;
}

bool RowCursor::Next() {
  if (row_ + 1 >= rows_) return false;
  ++row_;
  changed_ = 0;
  bool carry = true;
  // A sweep of one value never changes: only the others are stepped.
  for (std::size_t v = varying_.size(); v-- > 0;) {
    const std::size_t k = varying_[v];
    const Sweep& s = r_.sweeps[k];
    const bool wrapped = ++at_[k] == s.values.size();
    if (wrapped) at_[k] = 0;
    if (s.range) {
      // What a gun or a range changes in the row is worked out as it is
      // entered (RowEntering).
      Load(k);
    } else {
      const auto i = static_cast<std::size_t>(s.input);
      const std::uint32_t before = BitsOf(e_.number[i]);
      Load(k);
      // A value that reads as the same single changes nothing in the row.
      if (BitsOf(e_.number[i]) != before) changed_ |= Bit(s.input);
    }
    if (!wrapped) {
      carry = false;
      break;
    }
  }
  // Past the last row of the sweeps: the next impact, whose answers may
  // differ too.
  if (carry && r_.impacts) {
    LoadImpact(impact_ + 1);
    changed_ = kAllInputs;
  }
  return true;
}

namespace {

// The row with the striking velocity and obliquity of its strike typed, or
// no obliquity where the strike is outside the model; false where the
// diameter or weight is illegal (the row's entry finds that fault). Throws
// the fault of a gun that cannot fly or a strike the model does not take.
bool TypeStrike(const RowEntries& e, table::ShotSolver& shots, RowEntries& typed, std::optional<table::Shot>& strike) {
  strike.reset();
  float diameter = 0, weight = 0;
  if (!table::DiameterAndWeight(e.given, e.number, diameter, weight)) return false;
  try {
    strike = shots.At(e.shot, diameter, weight);
  } catch (const input::Fault& f) {
    throw e.Named(f);
  }
  typed = e;
  typed.Type(Input::Velocity, strike->velocity_entry);
  if (strike->outside_model) {
    typed.given[static_cast<std::size_t>(Input::Obliquity)] = false;
  } else {
    typed.Type(Input::Obliquity, strike->obliquity_entry);
  }
  return true;
}

std::shared_ptr<table::GunTables> GunsOf(const RowEntries& e) {
  if (e.guns == nullptr) throw std::logic_error("a row given by range without the guns of its run");
  // Not owned: the run's guns outlive its rows.
  return std::shared_ptr<table::GunTables>(std::shared_ptr<table::GunTables>(), e.guns);
}

}  // namespace

void EnterRow(const RowEntries& e, RunState& s, std::optional<table::Shot>* strike) {
  LoadStartUpValues(s);
  if (strike != nullptr) strike->reset();
  if (e.ByRange()) {
    table::ShotSolver shots(GunsOf(e));
    RowEntries typed;
    std::optional<table::Shot> found;
    if (TypeStrike(e, shots, typed, found)) {
      if (strike != nullptr) *strike = found;
      OptionAnswers o(typed);
      EnterRun(s, o.answers);
      return;
    }
  }
  OptionAnswers o(e);
  EnterRun(s, o.answers);
}

RowEntering::RowEntering() { LoadStartUpValues(start_); }

void RowEntering::Enter(const RowEntries& e, InputSet changed) {
  if (!e.ByRange()) {
    // After a row given by range, the velocity and obliquity it typed are
    // gone.
    if (strike_ || typed_valid_) changed |= Bit(Input::Velocity) | Bit(Input::Obliquity);
    strike_.reset();
    typed_valid_ = false;
    EnterTyped(e, changed);
    return;
  }
  if (!shots_) shots_ = std::make_unique<table::ShotSolver>(GunsOf(e));
  if (!TypeStrike(e, *shots_, typed_, strike_)) {
    typed_valid_ = false;
    EnterTyped(e, kAllInputs);
    return;
  }
  const table::Shot& s = *strike_;
  if (!typed_valid_ || BitsOf(s.velocity_entry) != BitsOf(typed_velocity_)) changed |= Bit(Input::Velocity);
  if (!typed_valid_ || s.outside_model != typed_outside_ ||
      (!s.outside_model && BitsOf(s.obliquity_entry) != BitsOf(typed_obliquity_))) {
    changed |= Bit(Input::Obliquity);
  }
  typed_velocity_ = s.velocity_entry;
  typed_obliquity_ = s.obliquity_entry;
  typed_outside_ = s.outside_model;
  typed_valid_ = true;
  try {
    EnterTyped(typed_, changed);
  } catch (...) {
    typed_valid_ = false;
    throw;
  }
}

void RowEntering::EnterTyped(const RowEntries& e, InputSet changed) {
  OptionAnswers o(e);
  GivenAnswers& answers = o.answers;
  Stage stage = Stage::ProjectileAndPlate;
  int first = 0;
  if (valid_) {
    const InputSet hit = changed & read_all_;
    // The same values read: the same dialogue.
    if (hit == 0) return;
    if ((hit == Bit(Input::Velocity) && last_ == Input::Velocity) || hit == Bit(Input::Plate)) {
      // A fault leaves no state to enter again from.
      valid_ = false;
      if (hit == Bit(Input::Plate)) {
        EnterPlateAgain(state_, answers);
        // The states kept before the later stages hold the plate before.
        plate_again_ = true;
      } else {
        EnterVelocityAgain(state_, answers);
      }
      valid_ = true;
      return;
    }
    while ((read_[first] & hit) == 0) ++first;
    if (plate_again_) first = 0;
    restarts_ |= 1u << static_cast<unsigned>(stage_[first]);
    // From the last stage at or before it whose state was kept.
    while (first > 0 && !kept_[first]) --first;
    stage = stage_[first];
    state_ = first == 0 ? start_ : before_[first];
  } else {
    state_ = start_;
  }
  valid_ = false;
  InputSet read = 0;
  for (int k = 0; k < first; ++k) read |= read_[k];
  int k = first;
  for (; stage != Stage::Done; ++k) {
    stage_[k] = stage;
    // The state before a stage is kept only where rows have begun again.
    kept_[k] = k > 0 && (restarts_ >> static_cast<unsigned>(stage) & 1u) != 0;
    if (kept_[k]) before_[k] = state_;
    answers.read = 0;
    stage = EnterStage(stage, state_, answers);
    read_[k] = answers.read;
    read |= answers.read;
  }
  read_all_ = read;
  last_ = answers.last;
  plate_again_ = false;
  valid_ = true;
}

// --- Evaluation ------------------------------------------------------------------

RowEvaluator::RowEvaluator(bool solve_plate, bool keep_going, bool given, Mode mode)
    : solve_(solve_plate), keep_going_(keep_going), given_(given), mode_(mode) {
  if (solve_) solver_ = std::make_unique<PlateSolver>();
  if (mode_ == Mode::ImmuneZone) zones_ = std::make_unique<ZoneFinder>();
  LoadStartUpValues(start_);
}

RowEvaluator::~RowEvaluator() = default;

std::size_t RowEvaluator::plate_evaluations() const { return solver_ ? solver_->evaluations() : 0; }

const Row& RowEvaluator::Evaluate(const RowEntries& e, InputSet changed) {
  if (mode_ != Mode::Impacts) {
    if (keep_going_ && e.impact != nullptr && e.impact->fault) return Fault(e, *e.impact->fault);
    if (keep_going_) {
      if (const input::Fault* fault = ValueFault(e, changed)) return Fault(e, *fault);
    }
    try {
      row_ = Row{};
      if (mode_ == Mode::Trajectory) {
        Trajectory(e);
      } else {
        zones_->Find(e, row_);
      }
    } catch (const input::Fault& fault) {
      if (!keep_going_) throw;
      return Fault(e, fault);
    }
    row_.name = e.impact != nullptr ? std::string_view(e.impact->name) : std::string_view();
    return row_;
  }
  if (keep_going_) {
    if (e.impact != nullptr && e.impact->fault) return Fault(e, *e.impact->fault);
    if (const input::Fault* fault = ValueFault(e, changed)) return Fault(e, *fault);
    // After a row that was not entered, the state is not the one before.
    const InputSet from = stale_ ? kAllInputs : changed;
    stale_ = false;
    try {
      entering_.Enter(e, from);
      CheckPlates(entering_.state(), e, solve_);
    } catch (const input::Fault& fault) {
      return Fault(e, fault);
    }
  } else {
    entering_.Enter(e, changed);
  }
  const std::optional<table::Shot>& strike = entering_.strike();
  if (strike && strike->outside_model) {
    // No verdict of the model, and no plate found, stands for the strike.
    row_.v = OutsideModel(entering_.state());
    if (solve_) {
      row_.v.plate.reset();
      row_.v.plate_cal.reset();
    }
    row_.solved = false;
    row_.perforated_to.reset();
  } else if (solve_) {
    solver_->Solve(entering_.state(), row_);
  } else {
    work_ = entering_.state();
    row_.v = report::Evaluate(work_);
    row_.solved = false;
    row_.perforated_to.reset();
  }
  // Cleared only where there may be something to clear: most tables have
  // no row given by range.
  if (strike || range_kept_) row_.range = RangeValues{};
  range_kept_ = strike.has_value();
  if (strike) FillRange(e, *strike, row_.range);
  row_.name = e.impact != nullptr ? std::string_view(e.impact->name) : std::string_view();
  row_.fault.clear();
  KeepGiven(e);
  return row_;
}

void RowEvaluator::KeepGiven(const RowEntries& e) {
  if (!given_) return;
  for (int i = 0; i < kInputCount; ++i) e.WrittenText(static_cast<Input>(i), row_.given[static_cast<std::size_t>(i)]);
}

namespace {

// The model's diameter and weight of a row, as used; the row's fault (its
// entry names it) where one is illegal.
void GunOfRow(const RowEntries& e, float& diameter, float& weight) {
  if (table::DiameterAndWeight(e.given, e.number, diameter, weight)) return;
  RunState s;
  EnterRow(e, s);
  throw std::logic_error("a diameter and weight refused alone but entered in the row");
}

}  // namespace

void RowEvaluator::Trajectory(const RowEntries& e) {
  float diameter = 0, weight = 0;
  GunOfRow(e, diameter, weight);
  if (!shots_) shots_ = std::make_unique<table::ShotSolver>(GunsOf(e));
  try {
    const table::GunTable& gun = shots_->Gun(e.shot, diameter, weight);
    table::Shot s;
    s.flight = shots_->FlightTo(gun, e.shot, static_cast<double>(e.shot.Number(RangeInput::Range)));
    s.drag = gun.drag;
    FillRange(e, s, row_.range);
  } catch (const input::Fault& f) {
    throw e.Named(f);
  }
  row_.v.diameter = RoundPlaces(diameter, 3);
  row_.v.weight = RoundPlaces(weight, 5);
  // A range table strikes nothing.
  row_.range.armour = {};
  row_.range.target_angle.reset();
  row_.range.obliquity.reset();
  row_.range.outside_model.reset();
}

void FillRange(const RowEntries& e, const table::Shot& s, RangeValues& out) {
  const table::ShotInputs& in = e.shot;
  const auto single = [](double x) { return static_cast<float>(x); };
  out.muzzle_velocity = in.Number(RangeInput::MuzzleVelocity);
  out.drag = trajectory::NameOf(s.drag);
  out.atmosphere = in.Name(input::Choice::Atmosphere);
  out.form_factor = single(s.flight.form_factor);
  out.range = single(s.flight.range);
  out.elevation = single(s.flight.elevation);
  out.time_of_flight = single(s.flight.time);
  out.striking_velocity = single(s.flight.striking_velocity);
  out.angle_of_fall = single(s.flight.fall);
  out.max_height = single(s.flight.max_height);
  out.armour = in.Deck() ? "deck" : "belt";
  out.target_angle = in.NumberOr(RangeInput::TargetAngle);
  if (in.Deck()) {
    out.deck_slope = in.NumberOr(RangeInput::DeckSlope);
  } else {
    out.belt_inclination = in.NumberOr(RangeInput::BeltInclination);
  }
  out.obliquity = s.obliquity_entry;
  out.outside_model = s.outside_model;
}

void ShotAsGiven(const table::ShotInputs& in, Row& row) {
  const auto given = [&](RangeInput r, report::Number& out) {
    if (in.Given(r)) out = in.Number(r);
  };
  given(RangeInput::MuzzleVelocity, row.range.muzzle_velocity);
  given(RangeInput::FormFactor, row.range.form_factor);
  given(RangeInput::Range, row.range.range);
  given(RangeInput::TargetAngle, row.range.target_angle);
  given(RangeInput::BeltInclination, row.range.belt_inclination);
  given(RangeInput::DeckSlope, row.range.deck_slope);
  given(RangeInput::Belt, row.zone.belt);
  given(RangeInput::Deck, row.zone.deck);
  if (in.chosen[static_cast<std::size_t>(input::Choice::Drag)] && !in.BestDrag()) {
    row.range.drag = in.Name(input::Choice::Drag);
  }
  if (in.chosen[static_cast<std::size_t>(input::Choice::Atmosphere)]) {
    row.range.atmosphere = in.Name(input::Choice::Atmosphere);
  }
  if (in.chosen[static_cast<std::size_t>(input::Choice::Armour)]) row.range.armour = in.Name(input::Choice::Armour);
}

report::ReportValues OutsideModel(const RunState& entered) {
  report::ReportValues v = report::InputsOf(entered);
  v.obliquity.reset();
  v.shatter_plate.reset();
  v.shatter_plate_inches.reset();
  v.edge_plate.reset();
  v.edge_plate_inches.reset();
  return v;
}

// --- The immune zone --------------------------------------------------------------

bool ZoneFinder::Resists(int plate, const table::GunTable& gun, double range) {
  const input::Armour armour = plate == 0 ? input::Armour::Belt : input::Armour::Deck;
  table::Shot s;
  try {
    s = shots_->At(gun, row_->shot, range, armour);
  } catch (const input::Fault& f) {
    input::Fault named = row_->Named(f);
    // The range is the scan's, not one the row gives.
    if (named.subject.range == RangeInput::Range) named.subject.value = digits::PlainFixed(static_cast<float>(range), 2);
    throw named;
  }
  // A shell that glances off the plate does not get through it.
  if (s.outside_model) return true;
  RowEntries& typed = typed_[static_cast<std::size_t>(plate)];
  typed.Type(Input::Velocity, s.velocity_entry);
  typed.Type(Input::Obliquity, s.obliquity_entry);
  RowEntering& entering = entering_[static_cast<std::size_t>(plate)];
  entering.Enter(typed, Bit(Input::Velocity) | Bit(Input::Obliquity));
  work_ = entering.state();
  return report::Evaluate(work_).verdict == report::Verdict::None;
}

void ZoneFinder::Check(const RowEntries& e) {
  Row out;
  const table::GunTable& gun = Prepare(e, out);
  // The fastest strike, at the nearest range scanned, is one the model
  // takes (or the zone's fault).
  const double nearest = std::min(kNearest, gun.table->maximum().range);
  Resists(0, gun, nearest);
  Resists(1, gun, nearest);
}

const table::GunTable& ZoneFinder::Prepare(const RowEntries& e, Row& out) {
  float diameter = 0, weight = 0;
  GunOfRow(e, diameter, weight);
  if (!shots_) shots_ = std::make_unique<table::ShotSolver>(GunsOf(e));
  row_ = &e;
  const table::GunTable* gun = nullptr;
  try {
    gun = &shots_->Gun(e.shot, diameter, weight);
  } catch (const input::Fault& f) {
    throw e.Named(f);
  }
  // The belt and the deck are the plates of two rows otherwise alike,
  // entered afresh for each row of the zone.
  for (int plate = 0; plate < 2; ++plate) {
    const RangeInput which = plate == 0 ? RangeInput::Belt : RangeInput::Deck;
    RowEntries& typed = typed_[static_cast<std::size_t>(plate)];
    typed = e;
    typed.Type(Input::Plate, e.shot.Number(which));
    typed.Type(Input::Velocity, 1500.0f);
    typed.Type(Input::Obliquity, 0.0f);
    try {
      entering_[static_cast<std::size_t>(plate)].Enter(typed, kAllInputs);
    } catch (input::Fault& f) {
      // An illegal plate is the belt's or the deck's.
      if (f.subject.input == Input::Plate && !f.subject.flag && !f.subject.range) {
        const float d = f.diameter.value_or(diameter);
        f = e.Named(f);
        f.subject = e.GivenOf(which);
        f.diameter = d;
      }
      throw f;
    }
    if (plate == 0) {
      out.v = OutsideModel(entering_[0].state());
      out.v.plate.reset();
      out.v.plate_cal.reset();
      out.v.velocity.reset();
    }
    const report::Number used = entering_[static_cast<std::size_t>(plate)].state().T;
    (plate == 0 ? out.zone.belt : out.zone.deck) = RoundPlaces(*used, 3);
  }
  return *gun;
}

void ZoneFinder::Find(const RowEntries& e, Row& out) {
  const table::GunTable* gun = &Prepare(e, out);
  const double greatest = gun->table->maximum().range;
  const trajectory::Scan scan{std::min(kNearest, greatest), greatest, 100.0, 10.0};
  const trajectory::ImmuneZone z = trajectory::FindImmuneZone(
      [&](double r) {
        return trajectory::ZoneVerdicts{Resists(0, *gun, r), Resists(1, *gun, r)};
      },
      scan);
  table::Shot at;
  at.drag = gun->drag;
  at.flight.form_factor = gun->table->form_factor().At(0.0);
  FillRange(e, at, out.range);
  out.range.form_factor.reset();
  if (gun->table->form_factor().constant()) out.range.form_factor = static_cast<float>(at.flight.form_factor);
  out.range.range.reset();
  out.range.elevation.reset();
  out.range.time_of_flight.reset();
  out.range.striking_velocity.reset();
  out.range.angle_of_fall.reset();
  out.range.max_height.reset();
  out.range.obliquity.reset();
  out.range.outside_model.reset();
  out.range.armour = {};
  out.range.belt_inclination = e.shot.NumberOr(RangeInput::BeltInclination);
  out.range.deck_slope = e.shot.NumberOr(RangeInput::DeckSlope);
  if (z.single) {
    out.zone.zone = "zone";
    out.zone.inner = static_cast<float>(z.inner);
    out.zone.outer = static_cast<float>(z.outer);
    out.zone.width = static_cast<float>(z.width);
    out.zone.from_nearest = z.from_start;
    out.zone.to_maximum = z.to_end;
  } else {
    out.zone.zone = z.both.empty() ? "none" : "split";
  }
}

namespace {

// Where a value given for an input is shown in the record.
Number ReportValues::*MemberOf(Input input) {
  switch (input) {
    case Input::Diameter: return &ReportValues::diameter;
    case Input::Weight: return &ReportValues::weight;
    case Input::Plate: return &ReportValues::plate;
    case Input::Quality: return &ReportValues::quality;
    case Input::Elongation: return &ReportValues::elongation;
    case Input::Obliquity: return &ReportValues::obliquity;
    case Input::Windscreen: return &ReportValues::windscreen;
    case Input::WindscreenMult: return &ReportValues::windscreen_mult;
    case Input::Hood: return &ReportValues::hood;
    case Input::Cap: return &ReportValues::cap;
    case Input::CapType: return &ReportValues::cap_type;
    case Input::Decap: return &ReportValues::decap;
    case Input::ShatterMult: return &ReportValues::shatter_mult;
    case Input::ShatterNormal: return &ReportValues::shatter_normal;
    case Input::IntactMult: return &ReportValues::intact_mult;
    case Input::EdgeDrop: return &ReportValues::edge_drop;
    case Input::EdgeMult: return &ReportValues::edge_mult;
    case Input::UserNbl: return &ReportValues::user_nbl;
    case Input::Velocity: break;
  }
  return &ReportValues::velocity;
}

Answer ReportValues::*MemberOf(Flag flag) {
  switch (flag) {
    case Flag::SoftCap: return &ReportValues::soft_cap;
    case Flag::NotchedCap: return &ReportValues::notched_cap;
    case Flag::IntactCap: return &ReportValues::intact_cap;
    case Flag::EdgeEffect: break;
  }
  return &ReportValues::edge_effect;
}

}  // namespace

const Row& RowEvaluator::Fault(const RowEntries& e, const input::Fault& fault) {
  ++faults_;
  stale_ = true;
  row_ = Row{};
  for (int i = 0; i < kInputCount; ++i) {
    const auto input = static_cast<Input>(i);
    if (e.Given(input)) row_.v.*MemberOf(input) = e.Number(input);
  }
  for (int f = 0; f < kFlagCount; ++f) {
    if (e.flags[static_cast<std::size_t>(f)]) row_.v.*MemberOf(static_cast<Flag>(f)) = true;
  }
  ShotAsGiven(e.shot, row_);
  range_kept_ = true;
  row_.name = e.impact != nullptr ? std::string_view(e.impact->name) : std::string_view();
  row_.fault = FaultText(fault, e.Where());
  KeepGiven(e);
  return row_;
}

const input::Fault* RowEvaluator::ValueFault(const RowEntries& e, InputSet changed) {
  if (!checked_) changed = kAllInputs;
  checked_ = true;
  for (int i = 0; i < kInputCount; ++i) {
    const auto input = static_cast<Input>(i);
    // The plate's legal range depends on the diameter: the row's entry
    // finds it.
    if ((changed & Bit(input)) == 0 || e.values[static_cast<std::size_t>(i)] == nullptr || input == Input::Plate) {
      continue;
    }
    const NumberInput& o = InfoOf(input);
    RunState s = start_;
    if (ApplyEntry(s, *o.field, e.Number(input))) {
      illegal_ &= ~Bit(input);
    } else {
      illegal_ |= Bit(input);
      illegal_fault_[static_cast<std::size_t>(i)] = Refused(*o.field, e.Number(input), e.GivenOf(input));
    }
  }
  // The gun's and target's values of the options, on their own.
  for (const input::RangeNumberInput& o : input::RangeNumberInputs()) {
    const auto i = static_cast<std::size_t>(o.input);
    if (e.shot_values[i] == nullptr || table::RangeValueLegal(o.input, e.shot.number[i])) continue;
    shot_fault_.subject = e.GivenOf(o.input);
    return &shot_fault_;
  }
  if (illegal_ == 0) return nullptr;
  for (int i = 0; i < kInputCount; ++i) {
    if ((illegal_ & Bit(static_cast<Input>(i))) != 0) return &illegal_fault_[static_cast<std::size_t>(i)];
  }
  return nullptr;
}

void CheckPlates(const RunState& s, const RowEntries& e, bool solve_plate) {
  if (!solve_plate || PlateSteps(s.D) <= kMaxPlateSteps) return;
  input::Fault fault;
  fault.kind = FaultKind::TooManyPlates;
  fault.subject = e.GivenOf(Input::Diameter);
  fault.diameter = s.D;
  fault.where = e.Where();
  throw fault;
}

void CheckRow(const RowEntries& e, const std::vector<Input>& order, bool solve_plate) {
  RunState start;
  LoadStartUpValues(start);
  for (const Input i : order) {
    // The plate's legal range depends on the diameter: the row's entry
    // finds it.
    if (!e.Given(i) || i == Input::Plate) continue;
    RunState s = start;
    if (!ApplyEntry(s, *InfoOf(i).field, e.Number(i))) {
      input::Fault fault = Refused(*InfoOf(i).field, e.Number(i), e.GivenOf(i));
      fault.where = e.Where();
      throw fault;
    }
  }
  CheckAnswers(e.flags, e.given);
  RunState s;
  EnterRow(e, s);
  CheckPlates(s, e, solve_plate);
}

// --- The check of every row -------------------------------------------------------

namespace {

// The rows of one thread entered one after another. A block with a fault
// writes a mark, and the fault of its first row that has one is kept by
// the block's first row.
class CheckWorker final : public BlockWorker {
 public:
  explicit CheckWorker(const Request& r) : r_(r), cursor_(r) {
    if (r.mode == Mode::Trajectory) trajectory_ = std::make_unique<RowEvaluator>(r);
    if (r.mode == Mode::ImmuneZone) zones_ = std::make_unique<ZoneFinder>();
  }
  void Run(std::uint64_t first, std::uint64_t end, Buffer& out) override {
    cursor_.Seek(first);
    for (std::uint64_t row = first; row < end; ++row) {
      if (row > first) cursor_.Next();
      try {
        if (trajectory_) {
          trajectory_->Evaluate(cursor_.entries(), cursor_.changed());
        } else if (zones_) {
          zones_->Check(cursor_.entries());
        } else {
          entering_.Enter(cursor_.entries(), cursor_.changed());
          CheckPlates(entering_.state(), cursor_.entries(), r_.solve_plate);
        }
      } catch (const input::Fault& fault) {
        faults.emplace_back(first, fault);
        out.Append("fault");
        return;
      }
    }
  }

  std::vector<std::pair<std::uint64_t, input::Fault>> faults;

 private:
  const Request& r_;
  RowCursor cursor_;
  RowEntering entering_;
  std::unique_ptr<RowEvaluator> trajectory_;
  std::unique_ptr<ZoneFinder> zones_;
};

}  // namespace

Request CheckedSweeps(const Request& request) {
  Request r = request;
  // (A sweep of one value after it does not vary.)
  std::size_t fastest = r.sweeps.size();
  while (fastest > 0 && r.sweeps[fastest - 1].values.size() <= 1) --fastest;
  if (fastest > 0 && r.sweeps[fastest - 1].input == Input::Velocity) {
    Values first;
    Item item;
    const Values& all = request.sweeps[fastest - 1].values;
    item.text = all.TextAt(0);
    item.number = all.NumberAt(0);
    first.Add(std::move(item));
    r.sweeps[fastest - 1].values = std::move(first);
  }
  return r;
}

void CheckRows(const Request& request, unsigned jobs,
                      const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
  const Request r = CheckedSweeps(request);
  const std::uint64_t rows = RowCount(r);
  if (jobs < 1) jobs = 1;
  std::vector<std::unique_ptr<CheckWorker>> workers;
  std::vector<BlockWorker*> pointers;
  for (unsigned i = 0; i < jobs; ++i) {
    workers.push_back(std::make_unique<CheckWorker>(r));
    pointers.push_back(workers.back().get());
  }
  std::uint64_t block_rows = rows / (8 * static_cast<std::uint64_t>(jobs));
  block_rows = std::clamp<std::uint64_t>(block_rows, 1, 16384);
  if (jobs == 1) block_rows = 65536;
  std::optional<std::uint64_t> faulty;
  RunBlocks(rows, block_rows, pointers, [&](std::uint64_t block, std::string_view text) {
    if (progress) progress(std::min(rows, (block + 1) * block_rows), rows);
    if (text.empty()) return true;
    faulty = block * block_rows;
    return false;
  });
  if (!faulty) return;
  for (const auto& w : workers) {
    for (const auto& [first, fault] : w->faults) {
      if (first == *faulty) throw fault;
    }
  }
  throw std::logic_error("a faulty block without its fault");
}

}  // namespace nbl::table

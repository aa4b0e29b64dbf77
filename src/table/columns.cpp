// nbl-table's columns: the column table over the record of the report's
// values, and each cell written straight into the output from it by the
// digit code (exact, no printf, no locale).
#include "table/columns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "digits/number_form.h"
#include "input/fields.h"
#include "input/units.h"
#include "report/values.h"
#include "state/rounding.h"
#include "table/impacts.h"

namespace nbl::table {

using namespace nbl::console;
using namespace nbl::report;
using input::Quantity;
using input::Units;
using input::UnitsOf;

namespace {

// Returns the new end of the text, as every cell writer here does. Nothing checks the room at out:
// the caller must hold enough of it for the longest word a column can give.
char* WriteText(char* out, std::string_view text) {
  // An empty text may have no data (a word a row does not have).
  if (text.empty()) return out;
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The most places a metric input cell takes to be entered as its value.
constexpr int kMostInputPlaces = 12;

// The same single, bit for bit (so 0 and -0 differ, as their cells may).
bool SameSingle(float a, float b) {
  // The bits are copied out because == on the floats would take 0 and -0 as equal, and a NaN as
  // different from itself.
  std::uint32_t x = 0, y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

// Whether a metric cell, read back as nbl-table reads an impact's value, is
// the value: as its single (a value given in a faulty row), or once the
// field has rounded it, as the record holds it (with the report's places).
bool ReadsBack(const Column& c, std::string_view cell, float x) {
  // The column must have a field in entered_by, which is dereferenced here; MetricNumber returns
  // before this for a column without one. The first test takes the value as it was read, the
  // second after the field's rounding and then the column's places.
  const float read = input::FromMetricText(c.quantity, cell);
  return SameSingle(read, x) || SameSingle(state::RoundPlaces(input::RoundedEntry(*c.entered_by, read), c.places), x);
}

// A number of the column in metric units: the cell as the dialogue's unit
// prints it, converted; an input as used with the places it needs to read
// back as itself (0.0004 pound is 0.000181 kg, not 0.000).
char* MetricNumber(char* out, const Column& c, float x) {
  // The conversion starts from the printed imperial digits and not from the single, so that the
  // metric cell states the same value as the imperial one. A diameter held as 1.457 inches is
  // converted from the text 1.457, which is 37.0078 mm and prints as 37.01.
  char imperial[kMaxCell];
  const char* end = digits::NumberCell(imperial, x, c.places);
  const std::string_view text(imperial, static_cast<std::size_t>(end - imperial));
  if (c.entered_by == nullptr) return ToMetric(out, c.quantity, text, c.metric_places, c.metric_fixed);
  // Each try writes over the last from the same out, with one place more, until the cell reads
  // back as x. 37.01 mm is 1.45709 inches, which rounds to 1.457 again, so the first try is enough
  // there. The test for kMostInputPlaces comes first and ends the loop for a value that no number
  // of places brings back; metric_places must therefore not start above it.
  for (int places = c.metric_places;; ++places) {
    char* const cell = ToMetric(out, c.quantity, text, places, c.metric_fixed);
    if (places == kMostInputPlaces || ReadsBack(c, std::string_view(out, static_cast<std::size_t>(cell - out)), x)) {
      return cell;
    }
  }
}

// A number of the column in its units.
inline char* NumberIn(char* out, const Column& c, float x) {
  // A column without a quantity has no other unit, so it prints the same digits in either system.
  if (!c.metric || c.quantity == Quantity::None) return digits::NumberCell(out, x, c.places);
  return MetricNumber(out, c, x);
}

}  // namespace

// The last fate leaves the switch and is named after it, so that every path returns a text. There
// is no default label, which lets a compiler that checks switches over enumerations point out a
// new fate without a case. The words must stay in step with the values listed for the fate columns
// in LimitColumns.
std::string_view FateName(Fate f) {
  switch (f) {
    case Fate::Attached:
      return "attached";
    case Fate::Separated:
      return "separated";
    case Fate::Destroyed:
      return "destroyed";
    case Fate::Decapped:
      return "decapped";
    case Fate::Shattered:
      break;
  }
  return "shattered";
}

// Built like FateName. The words here, with the two that WriteOther puts in their place (fault and
// outside-model), are the ones the verdict column lists as its values.
std::string_view VerdictName(Verdict v) {
  switch (v) {
    case Verdict::None:
      return "none";
    case Verdict::NoseFirst:
      return "nose-first";
    case Verdict::BaseFirst:
      return "base-first";
    case Verdict::NoLimit:
      break;
  }
  return "no-limit";
}

// Writes the cell at out and returns its end; an absent value writes nothing, which leaves an
// empty cell. Both tests below are needed: a number beside the record has kind Number too, but its
// member pointer is null and must not be followed.
char* Column::Write(char* out, const Row& r) const {
  // The model's numbers, most of a row's cells, first and alone, so that
  // their path saves nothing it does not use.
  if (kind == Kind::Number && extra_number == nullptr) {
    const Number& x = r.v.*number;
    return x ? NumberIn(out, *this, *x) : out;
  }
  return WriteOther(out, r);
}

// The kinds that Write does not take itself. Name, Fault and Given write nothing here, since their
// text has no bound that a cell's buffer could be sized for; the caller gets it from Text instead.
char* Column::WriteOther(char* out, const Row& r) const {
  switch (kind) {
    case Kind::Number: {
      const Number& x = NumberOf(r);
      return x ? NumberIn(out, *this, *x) : out;
    }
    case Kind::Answer: {
      const Answer& a = AnswerOf(r);
      return a ? WriteText(out, *a ? "yes" : "no") : out;
    }
    case Kind::Word:
      return WriteText(out, word(r));
    case Kind::Fate: {
      const std::optional<Fate>& f = r.v.*fate;
      return f ? WriteText(out, FateName(*f)) : out;
    }
    // The order decides the word. A fault comes before everything else, as such a row could not be
    // evaluated; then an obliquity beyond the model's, where the record's verdict does not stand
    // for the row; and only then the verdict. An absent outside_model counts as no, so rows not
    // given by range reach the verdict.
    case Kind::Verdict:
      if (!r.fault.empty()) return WriteText(out, "fault");
      if (r.range.outside_model.value_or(false)) return WriteText(out, kOutsideModel);
      return WriteText(out, VerdictName(r.v.verdict));
    case Kind::Name:
    case Kind::Fault:
    case Kind::Given:
      return out;
    // Solved leaves the switch for the number written below it, which lies in the row and not in
    // the record.
    case Kind::Solved:
      break;
  }
  const Number& x = NumberOf(r);
  return x ? NumberIn(out, *this, *x) : out;
}

// The view is no copy: it must not outlive the text that the row holds or refers to. For a column
// of any other kind the result is empty, and Write has the cell.
std::string_view Column::Text(const Row& r) const {
  if (kind == Kind::Name) return r.name;
  if (kind == Kind::Fault) return r.fault;
  if (kind == Kind::Given) return r.given[static_cast<std::size_t>(given)];
  return {};
}

// Sorts the columns by where their value lies, so that Of runs through one plain list for each
// sort instead of choosing by kind for every cell. The lists of values beside the record keep
// pointers to the columns themselves, so the vector passed in must outlive this object and must
// not be changed or moved in memory meanwhile.
CellChanges::CellChanges(const std::vector<Column>& columns) : changed_(columns.size() / 64 + 1, 0) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    // Each column has one bit in the mask, found from its index: column 70 is bit 6 of word 1. The
    // order of the bits is that of the columns, whatever list a column goes to.
    const Place p{i / 64, std::uint64_t{1} << (i % 64)};
    switch (c.kind) {
      case Column::Kind::Number:
      case Column::Kind::Solved:
        // A number beside the record (the row's gun, flight, strike or zone)
        // is found through the column.
        if (c.extra_number != nullptr) {
          beside_numbers_.push_back({p, &c});
        } else if (c.kind == Column::Kind::Number) {
          numbers_.push_back({p, c.number});
        } else {
          solved_.push_back({p, c.solved});
        }
        break;
      case Column::Kind::Answer:
        if (c.extra_answer != nullptr) {
          beside_answers_.push_back({p, &c});
        } else {
          answers_.push_back({p, c.answer});
        }
        break;
      case Column::Kind::Fate:
        fates_.push_back({p, c.fate});
        break;
      case Column::Kind::Verdict:
        verdicts_.push_back(p);
        break;
      case Column::Kind::Name:
      case Column::Kind::Fault:
      case Column::Kind::Given:
      case Column::Kind::Word:
        // Texts have no key: Of marks them as changed in every row, which saves comparing them and
        // costs at most a cell written again.
        texts_.push_back(p);
        break;
    }
  }
  // The keys in the order Of compares them.
  keys_.assign(numbers_.size() + solved_.size() + beside_numbers_.size() + answers_.size() + beside_answers_.size() +
                   fates_.size() + verdicts_.size(),
               0);
}

namespace {

// Bit 32 says that there is a value and the low 32 bits hold it, so that an absent number (key 0)
// differs from a present 0 (key 2^32). Going by the bits also keeps 0 and -0 apart, and makes a
// repeated NaN count as unchanged.
std::uint64_t KeyOf(const Number& x) {
  if (!x) return 0;
  std::uint32_t bits;
  std::memcpy(&bits, &*x, sizeof bits);
  return std::uint64_t{1} << 32 | bits;
}

}  // namespace

// Compares the row with the one given in the call before, not with a fixed row, and keeps its keys
// for the next call. The rows must therefore come in the order in which they are written, each of
// them once. The mask returned is the object's own and is overwritten by the next call.
const std::vector<std::uint64_t>& CellChanges::Of(const Row& r) {
  // A key that differs from the column's last, or any key for the first row.
  const bool all = !known_;
  std::uint64_t* const changed = changed_.data();
  for (std::size_t w = 0; w < changed_.size(); ++w) changed[w] = 0;
  std::uint64_t* key = keys_.data();
  // The key pointer moves on at every call, changed or not. This is what ties a key to its column,
  // so the loops below must run through the lists in the same order and number for every row; a
  // loop that skipped an entry would compare every later column with another one's key.
  const auto set = [&](const Place& p, std::uint64_t k) {
    if (k != *key || all) {
      *key = k;
      changed[p.word] |= p.bit;
    }
    ++key;
  };
  for (const auto& c : numbers_) set(c.place, KeyOf(r.v.*c.member));
  for (const auto& c : solved_) set(c.place, KeyOf(r.*c.member));
  for (const auto& c : beside_numbers_) set(c.place, KeyOf(c.member->NumberOf(r)));
  // Three states in one key: 0 for no answer, 1 for no and 2 for yes. The fates are shifted by 1
  // in the same way, since their first value is 0 and would look like an absent one.
  const auto answer = [](const Answer& a) { return a ? 1 + static_cast<std::uint64_t>(*a) : 0; };
  for (const auto& c : answers_) set(c.place, answer(r.v.*c.member));
  for (const auto& c : beside_answers_) set(c.place, answer(c.member->AnswerOf(r)));
  for (const auto& c : fates_) {
    const std::optional<Fate>& f = r.v.*c.member;
    set(c.place, f ? 1 + static_cast<std::uint64_t>(*f) : 0);
  }
  for (const Place& p : verdicts_) set(p, r.fault.empty() ? 1 + static_cast<std::uint64_t>(r.v.verdict) : 0);
  for (const Place& p : texts_) changed[p.word] |= p.bit;
  known_ = true;
  return changed_;
}

// Takes a text column through Text because its length is not bounded; all other cells must fit in
// kMaxCell characters, the words of the word columns included.
std::string Column::Cell(const Row& r) const {
  if (IsText()) return std::string(Text(r));
  char text[kMaxCell];
  return std::string(text, Write(text, r));
}

namespace {

using V = ReportValues;
using K = Column::Kind;
using Q = Quantity;

// The initialisers of this and the next two functions go by position, so they depend on the order
// of Column's members. Each sets the one member pointer that its kind reads and leaves the others
// null; members after the last one named take their defaults.
constexpr Column Num(std::string_view name, std::string_view unit, Number V::*m, int places) {
  return Column{name, unit, K::Number, m, nullptr, nullptr, places, nullptr};
}
constexpr Column Yes(std::string_view name, Answer V::*m) {
  return Column{name, "yes/no", K::Answer, nullptr, m, nullptr, 0, nullptr};
}
constexpr Column FateOf(std::string_view name, std::optional<Fate> V::*m) {
  return Column{name, "fate", K::Fate, nullptr, nullptr, m, 0, nullptr};
}

// What a column holds, and the texts of a text column.
constexpr Column Means(Column c, std::string_view meaning, std::string_view values = {}) {
  // The column is taken and returned by value, so these helpers can be nested and still be used
  // for constants.
  c.meaning = meaning;
  c.values = values;
  return c;
}

// A column whose unit changes with the units: an input as used is shown
// converted back with every place (2 for millimetres and metres per second,
// 3 for kilograms, and more where the field that reads it back needs them),
// an output with one place more than the dialogue's unit is printed with.
constexpr Column Input(Column c, Q q, std::string_view metric_name, const input::Field* entered_by = nullptr) {
  c.quantity = q;
  c.metric_places = UnitsOf(q).places_as_used;
  c.metric_fixed = true;
  c.metric_name = metric_name;
  // Without a field MetricNumber does not try to read the cell back and keeps to metric_places;
  // perforated_to, which no field enters, is made that way.
  c.entered_by = entered_by;
  return c;
}
// The added place is counted from the column's own: a limit in whole ft/sec is shown to 0.1 m/s,
// and a penetrator weight with 5 places in pounds has 6 in kilograms.
constexpr Column Output(Column c, Q q, std::string_view metric_name) {
  c.quantity = q;
  c.metric_places = c.places + 1;
  c.metric_name = metric_name;
  return c;
}

// The inputs as used, but the plate and its calibers.
std::vector<Column> InputColumns() {
  // The diameter and the weight must stay the first two: LimitColumns puts the plate in after them
  // and TrajectoryColumns takes them by index. ZoneColumns leaves some of the others out by name,
  // so renaming one of those here means changing its test as well.
  return {
      Means(Input(Num("diameter", "inches", &V::diameter, 3), Q::Length, "diameter_mm", &input::kDiameter),
            "projectile diameter, as used: to 3 places of an inch, as nbl works (37 mm is used as 1.457 inches, "
            "shown as 37.01 mm); diameter_given has it as given"),
      Means(Input(Num("weight", "pounds", &V::weight, 5), Q::Weight, "weight_kg", &input::kWeight),
            "projectile full weight, as used: to 3 places of a pound (5 below 1 pound), as nbl works; "
            "weight_given has it as given"),
      Means(Num("quality", "T(STS)/T(plate)", &V::quality, 3),
            "plate quality: the thickness of STS plate with the same NBL, over the plate's"),
      Means(Num("elongation", "percent", &V::elongation, 3),
            "plate % elongation, as used (above 25 is taken as 25)"),
      Means(Num("obliquity", "degrees", &V::obliquity, 3), "obliquity angle OB, as used (80 is taken as 79.9999)"),
      Means(Num("windscreen", "percent of weight", &V::windscreen, 3),
            "windscreen weight, % of the projectile's weight (0: none)"),
      Means(Num("windscreen_mult", "multiplier", &V::windscreen_mult, 3),
            "windscreen effects multiplier; with a windscreen"),
      Means(Num("hood", "percent of weight", &V::hood, 3), "hood weight, % of the projectile's weight (0: none)"),
      Means(Num("cap", "percent of weight", &V::cap, 3), "AP cap weight, % of the projectile's weight (0: none)"),
      Means(Num("cap_type", "1 or 2", &V::cap_type, 0),
            "AP cap #, the modelled cap it behaves like (--cap-model, formerly --cap-type), not how firmly it is "
            "held: 1 = Navy 6-in Mk 35 MOD 5 AP, 2 = Army 76mm (3-in) M62 APC; with a cap"),
      Means(Yes("soft_cap", &V::soft_cap), "the AP cap is soft/tough; with a cap", "yes, no"),
      Means(Yes("notched_cap", &V::notched_cap),
            "the hard AP cap is deeply notched or its face 600 Brinell or more; with a hard cap", "yes, no"),
      Means(Num("decap", "calibers", &V::decap, 4), "decapping plate thickness; with a hood or a cap"),
      Means(Num("shatter_mult", "multiplier", &V::shatter_mult, 3), "cap shatter effect multiplier; with a cap"),
      Means(Num("shatter_normal", "calibers", &V::shatter_normal, 3),
            "cap shatter plate thickness at 0 degrees, as used (the cap's default for 0 or below, and where the row "
            "gives none); with a cap"),
      Means(Num("shatter_plate", "calibers", &V::shatter_plate, 3),
            "cap shatter plate thickness at the obliquity; with a cap"),
      Means(Yes("intact_cap", &V::intact_cap), "the intact (tilted) cap effect is allowed; with a cap", "yes, no"),
      Means(Num("intact_mult", "multiplier", &V::intact_mult, 3),
            "intact cap effect multiplier; with the intact cap effect"),
      Means(Yes("edge_effect", &V::edge_effect), "the cap edge effect is allowed; with a hard cap", "yes, no"),
      Means(Num("edge_drop", "percent", &V::edge_drop, 3),
            "edge effect % NBL drop, as entered; with the edge effect"),
      Means(Num("edge_mult", "multiplier", &V::edge_mult, 3),
            "edge effect minimum thickness multiplier; with the edge effect"),
      Means(Num("edge_plate", "calibers", &V::edge_plate, 3),
            "edge effect minimum plate thickness at the obliquity; with the edge effect, from 50 degrees"),
      Means(Input(Num("user_nbl", "ft/sec", &V::user_nbl, 0), Q::Velocity, "user_nbl_mps", &input::kUserNbl),
            "user NBL, used instead of the M79 computation, in whole ft/sec as nbl takes it; when one is given"),
      Means(Input(Num("velocity", "ft/sec", &V::velocity, 0), Q::Velocity, "velocity_mps", &input::kVelocity),
            "striking velocity V, as used: in whole ft/sec, as nbl takes it (550 m/s is used as 1804 ft/sec, shown "
            "as 549.86 m/s); velocity_given has it as given"),
  };
}

// Kept out of InputColumns because its place differs: after the weight where the plate is given,
// among the results where it is sought, and nowhere in the tables of trajectories and immune
// zones.
constexpr Column kPlate = Means(Input(Num("plate", "inches", &V::plate, 3), Q::Length, "plate_mm", &input::kThickness),
                                "plate thickness, as used: to 3 places of an inch, as nbl works (plate_given has it as "
                                "given); with --solve plate the thickest plate perforated");
constexpr Column kPlateCal = Means(Num("plate_cal", "calibers", &V::plate_cal, 3), "plate thickness T/D");
constexpr Column kTrueNbl = Means(Output(Num("true_nbl", "ft/sec", &V::true_nbl, 0), Q::Velocity, "true_nbl_mps"),
                                  "True NBL: the M79 NBL (or the user NBL) with every effect of the coverings");

std::vector<Column> LimitColumns() {
  std::vector<Column> c = InputColumns();
  // Index 2 is the place after the diameter and the weight, which gives diameter, weight, plate,
  // plate_cal, quality and so on.
  c.insert(c.begin() + 2, {kPlate, kPlateCal});
  const std::vector<Column> results = {
      Means(Output(Num("penetrator_weight", "pounds", &V::penetrator_weight, 5), Q::Weight, "penetrator_weight_kg"),
            "weight of what penetrates at the NBL: the projectile and the coverings that stay with it"),
      Means(FateOf("windscreen_fate", &V::windscreen_fate), "what becomes of the windscreen on the plate face",
            "attached, destroyed"),
      Means(FateOf("hood_fate", &V::hood_fate), "what becomes of the hood on the plate face",
            "attached, separated, destroyed"),
      Means(FateOf("cap_fate", &V::cap_fate), "what becomes of the AP cap on the plate face",
            "attached, decapped, shattered"),
      Means(Output(Num("m79_nbl", "ft/sec", &V::m79_nbl, 0), Q::Velocity, "m79_nbl_mps"),
            "M79 NBL: the baseline limit of the bare AP shot, from the M79 computation"),
      kTrueNbl,
      Means(Output(Num("nose_first_nbl", "ft/sec", &V::nose_first_nbl, 0), Q::Velocity, "nose_first_nbl_mps"),
            "NBL of a nose-first perforation; where a base-first band lies below it"),
      Means(Output(Num("energy_nbl", "ft/sec", &V::energy_nbl, 0), Q::Velocity, "energy_nbl_mps"),
            "energy NBL, from the energy to make the hole; nose-first above 45 degrees"),
      Means(Num("windscreen_change", "percent", &V::windscreen_change, 2), "% NBL change by the windscreen"),
      Means(Num("hood_change", "percent", &V::hood_change, 2), "% NBL change by the hood"),
      Means(Num("cap_change", "percent", &V::cap_change, 2), "% NBL change by the AP cap"),
      Means(Num("edge_change", "percent", &V::edge_change, 3), "% NBL change by the cap edge effect"),
      Means(Num("total_change", "percent", &V::total_change, 3), "% NBL change by every covering; with any"),
      Means(Num("vtn", "ratio", &V::vtn, 4), "striking velocity over the True NBL (V/TN)"),
      Means(Column{"verdict", "verdict", K::Verdict, nullptr, nullptr, nullptr, 0, nullptr},
            "the outcome at the striking velocity: no complete penetration, a nose-first or base-first "
            "perforation, no ballistic limit from the model (fault: a row --keep-going could not evaluate; "
            "outside-model: a row given by range whose obliquity is beyond the model's)",
            "none, nose-first, base-first, no-limit, fault, outside-model"),
      Means(Yes("can_penetrate", &V::can_penetrate),
            "whether any striking velocity up to 3500 ft/sec perforates: no where the True NBL is above it, which "
            "nbl's report says as NO PENETRATION POSSIBLE; with a limit",
            "yes, no"),
      Means(Output(Num("ked", "ft-lbs/in^3", &V::ked, 0), Q::KeDensity, "ked_jcm3"),
            "KE density: the energy at the True NBL over the volume of a hole of the projectile's diameter "
            "through the plate (total energy)"),
      Means(Output(Num("kedn", "ft-lbs/in^3", &V::kedn, 0), Q::KeDensity, "kedn_jcm3"),
            "the KE density's normal component: ked x cos(OB)^2"),
      Means(Num("exit_angle", "degrees", &V::exit_angle, 1),
            "exit angle EX, in the plane of the obliquity; for a nose-first perforation"),
      Means(Num("deflection", "degrees", &V::deflection, 1), "deflection angle OB - EX; for a nose-first perforation"),
      Means(Output(Num("remaining_velocity", "ft/sec", &V::remaining_velocity, 0), Q::Velocity,
                   "remaining_velocity_mps"),
            "remaining velocity VR of the penetrator; for a nose-first perforation"),
  };
  c.insert(c.end(), results.begin(), results.end());
  return c;
}

std::vector<Column> SolveColumns() {
  std::vector<Column> c = InputColumns();
  // The plate is a result here, so it follows all the inputs. The column perforated_to is built by
  // hand, as its value is a member of the row and not of the record, which the last initialiser
  // points to.
  c.insert(c.end(), {kPlate, kPlateCal, kTrueNbl,
                     Means(Input(Column{"perforated_to", "inches", K::Solved, nullptr, nullptr, nullptr, 3,
                                        &Row::perforated_to},
                                 Q::Length, "perforated_to_mm"),
                           "the thickest plate up to which every plate from the thinnest is perforated; below plate "
                           "where a thinner plate than the one found holds")});
  return c;
}

constexpr Column kName = Means(Column{"name", "text", K::Name, nullptr, nullptr, nullptr, 0, nullptr},
                               "the impact's name, from the name column of --impacts");
constexpr Column kFault = Means(Column{"fault", "text", K::Fault, nullptr, nullptr, nullptr, 0, nullptr},
                                "with --keep-going: why the row could not be evaluated (empty for the others)");

// --- The gun, the flight, the strike and the zone -----------------------------------

using Getter = const Number* (*)(const Row&);

// Makes a number that is read through a function, for values of the row that lie beside the
// record. The kind is Number with a null member pointer, so extra_number must be set: Write and
// CellChanges both go by it to keep away from the null pointer. The function gives the address of
// a value inside the row, and a lambda passed for it can have no captures, as it becomes a plain
// function pointer.
Column Extra(std::string_view name, std::string_view unit, Getter get, int places, std::string_view meaning) {
  Column c = Means(Column{name, unit, K::Number, nullptr, nullptr, nullptr, places, nullptr}, meaning);
  c.extra_number = get;
  return c;
}

// In metric units a value with `metric_places` places, every one written
// where `fixed` (an input as used).
Column InMetric(Column c, Q q, std::string_view metric_name, int metric_places, bool fixed) {
  // The places are given outright here, not derived from the column's as in Output, and entered_by
  // stays unset, so the cell is never lengthened to read back. The muzzle velocity therefore has 2
  // places in m/s whatever its value.
  c.quantity = q;
  c.metric_places = metric_places;
  c.metric_fixed = fixed;
  c.metric_name = metric_name;
  return c;
}

// The counterpart of Extra for a yes or no: the member pointer is null and extra_answer leads to
// the value, which CellChanges then files with the answers beside the record.
Column Flag(std::string_view name, const Answer* (*get)(const Row&), std::string_view meaning) {
  Column c = Means(Column{name, "yes/no", K::Answer, nullptr, nullptr, nullptr, 0, nullptr}, meaning, "yes, no");
  c.extra_answer = get;
  return c;
}

// The text comes from a function of the row and is written by Write like a number, not fetched
// through Text, so it has to stay short enough for a cell.
Column Word(std::string_view name, std::string_view unit, std::string_view (*get)(const Row&),
            std::string_view meaning, std::string_view values) {
  Column c = Means(Column{name, unit, K::Word, nullptr, nullptr, nullptr, 0, nullptr}, meaning, values);
  c.word = get;
  return c;
}

// The gun's columns.
std::vector<Column> GunColumns() {
  return {
      InMetric(Extra("muzzle_velocity", "ft/sec", [](const Row& r) { return &r.range.muzzle_velocity; }, 2,
                     "the gun's muzzle velocity, as given"),
               Q::Speed, "muzzle_velocity_mps", 2, true),
      Word("drag", "function", [](const Row& r) { return r.range.drag; },
           "the drag function of the trajectory; with --drag best, the one chosen",
           "KD1, KD2, KD6, KD7, KD8, 1938, 1940"),
      Word("atmosphere", "air", [](const Row& r) { return r.range.atmosphere; }, "the atmosphere of the trajectory",
           "US, British, ICAO"),
      Extra("form_factor", "i", [](const Row& r) { return &r.range.form_factor; }, 4,
            "the form factor at the elevation of the flight (given, or fitted to the published rows; in an immune "
            "zone's row only where it is one for every elevation)"),
  };
}

// The flight's columns.
std::vector<Column> FlightColumns() {
  return {
      InMetric(Extra("range", "yards", [](const Row& r) { return &r.range.range; }, 2, "the range of the impact"),
               Q::Distance, "range_m", 1, false),
      Extra("elevation", "degrees", [](const Row& r) { return &r.range.elevation; }, 2,
            "the gun's elevation for the range, on the low branch (the least that reaches it)"),
      Extra("time_of_flight", "seconds", [](const Row& r) { return &r.range.time_of_flight; }, 2,
            "the time of flight to the range"),
      InMetric(Extra("striking_velocity", "ft/sec", [](const Row& r) { return &r.range.striking_velocity; }, 1,
                     "the striking velocity of the trajectory, before it is taken as whole ft/sec (velocity)"),
               Q::Velocity, "striking_velocity_mps", 2, false),
      Extra("angle_of_fall", "degrees", [](const Row& r) { return &r.range.angle_of_fall; }, 2,
            "the angle of fall below the horizontal"),
  };
}

constexpr std::string_view kArmourValues = "belt, deck";

// The strike's columns.
std::vector<Column> StrikeColumns() {
  // ZoneColumns takes entries 1, 2 and 3 of this list by index (the target angle, the belt's
  // inclination and the deck's slope), so a column added or moved before them shifts what an
  // immune zone's row shows.
  return {
      Word("armour", "plate", [](const Row& r) { return r.range.armour; }, "what the shell strikes", kArmourValues),
      Extra("target_angle", "degrees", [](const Row& r) { return &r.range.target_angle; }, 3,
            "the gun's bearing from the target's bow: 90 beam on"),
      Extra("belt_inclination", "degrees", [](const Row& r) { return &r.range.belt_inclination; }, 3,
            "the belt's lean from the upright, above 0 with the top outboard; on a belt"),
      Extra("deck_slope", "degrees", [](const Row& r) { return &r.range.deck_slope; }, 3,
            "the deck's slope, above 0 running down outboard; on a deck"),
      Extra("strike_obliquity", "degrees", [](const Row& r) { return &r.range.obliquity; }, 3,
            "the obliquity on the armour from the angle of fall, the target angle and the inclination or slope, "
            "to 3 places as the obliquity field takes it (obliquity, where the model takes it)"),
      Flag("outside_model", [](const Row& r) { return &r.range.outside_model; },
           "the obliquity is beyond the model's 80 degrees (or misses the plate's face): no verdict or plate of "
           "the model stands for the row"),
  };
}

// The gun, the flight and the strike come before the model's columns. AllColumns and UseOf pass an
// empty list to get the first three groups alone.
std::vector<Column> ByRangeColumns(const std::vector<Column>& model) {
  std::vector<Column> c = GunColumns();
  for (const std::vector<Column>& part : {FlightColumns(), StrikeColumns()}) c.insert(c.end(), part.begin(), part.end());
  c.insert(c.end(), model.begin(), model.end());
  return c;
}

// Apart from FlightColumns because a table by range does not show it: only the trajectory's does.
Column MaxHeight() {
  return InMetric(Extra("max_height", "feet", [](const Row& r) { return &r.range.max_height; }, 0,
                        "the greatest height of the path above the muzzle"),
                  Q::Height, "max_height_m", 1, false);
}

std::vector<Column> TrajectoryColumns() {
  const std::vector<Column> inputs = InputColumns();
  std::vector<Column> c = {inputs[0], inputs[1]};  // the diameter and the weight
  for (const std::vector<Column>& part : {GunColumns(), FlightColumns()}) c.insert(c.end(), part.begin(), part.end());
  c.push_back(MaxHeight());
  return c;
}

Column ZoneRange(std::string_view name, Getter get, std::string_view metric_name, std::string_view meaning) {
  return InMetric(Extra(name, "yards", get, 0, meaning), Q::Distance, metric_name, 0, false);
}

std::vector<Column> ZoneColumns() {
  std::vector<Column> c;
  for (const Column& i : InputColumns()) {
    // The zone is over every range: no one obliquity or velocity.
    const std::string_view n = i.name;
    // The cap shatter plate and the edge effect's plate go as well, since both are thicknesses at
    // one obliquity. The normal thickness and the multipliers they come from stay.
    if (n == "obliquity" || n == "velocity" || n == "shatter_plate" || n == "edge_plate") continue;
    c.push_back(i);
  }
  for (const Column& g : GunColumns()) c.push_back(g);
  // The belt and the deck each stand before their own angle, so the strike's columns are taken one
  // by one and the two thicknesses set between them. The indices are those of the list in
  // StrikeColumns.
  const std::vector<Column> strike = StrikeColumns();
  c.push_back(strike[1]);  // the target angle
  c.push_back(InMetric(Extra("belt", "inches", [](const Row& r) { return &r.zone.belt; }, 3,
                             "the belt's thickness, as used"),
                       Q::Length, "belt_mm", 2, true));
  c.push_back(strike[2]);
  c.push_back(InMetric(Extra("deck", "inches", [](const Row& r) { return &r.zone.deck; }, 3,
                             "the deck's thickness, as used"),
                       Q::Length, "deck_mm", 2, true));
  c.push_back(strike[3]);
  c.push_back(Word("zone", "zone", [](const Row& r) { return r.zone.zone; },
                   "the ranges at which both the belt and the deck resist: one span (zone), none, or several (split)",
                   "zone, none, split"));
  c.push_back(ZoneRange("inner_edge", [](const Row& r) { return &r.zone.inner; }, "inner_edge_m",
                        "the least range from which the belt resists, to 10 yards; with a zone"));
  c.push_back(ZoneRange("outer_edge", [](const Row& r) { return &r.zone.outer; }, "outer_edge_m",
                        "the greatest range up to which the deck resists, to 10 yards; with a zone"));
  c.push_back(ZoneRange("width", [](const Row& r) { return &r.zone.width; }, "width_m",
                        "the zone's width, outer edge less inner edge"));
  c.push_back(Flag("from_nearest", [](const Row& r) { return &r.zone.from_nearest; },
                   "the belt resists from the nearest range scanned (100 yards): the inner edge may lie nearer"));
  c.push_back(Flag("to_maximum", [](const Row& r) { return &r.zone.to_maximum; },
                   "the deck resists up to the gun's maximum range: the outer edge is the maximum range"));
  return c;
}

}  // namespace

namespace {

// An input as given, named and described for every numeric input once.
struct GivenNames {
  std::string name, metric_name, meaning;
};

// The names are put together at run time, while a Column holds only views of its texts. The static
// list keeps the strings alive for the rest of the program, so a column made from them can be
// copied and kept freely.
const std::vector<GivenNames>& GivenNamesOf() {
  static const std::vector<GivenNames> names = [] {
    std::vector<GivenNames> out;
    for (const input::NumberInput& n : input::NumberInputs()) {
      const std::string keyword(n.keyword);
      // "the projectile diameter", "the AP cap #"
      std::string label(n.label);
      // The first letter is made small only where the second one is small already, so "Projectile"
      // becomes "projectile" while "AP" stays. The sum assumes that such a label begins with a
      // capital.
      if (label.size() > 1 && label[1] >= 'a' && label[1] <= 'z') label[0] = static_cast<char>(label[0] - 'A' + 'a');
      // The unit's suffix goes before "_given" in the metric name. An input without a quantity
      // gets an empty metric name, which OutputColumns takes to mean that there is none.
      out.push_back({keyword + "_given",
                     n.quantity == Q::None ? std::string() : keyword + std::string(UnitsOf(n.quantity).suffix) + "_given",
                     label + " as given: as written in its option or the impact's cell" +
                         (n.quantity == Q::None ? "" : ", in the units the column's name says") +
                         "; empty where the row gives none"});
    }
    return out;
  }();
  return names;
}

}  // namespace

std::vector<Column> GivenColumns(bool solve_plate) {
  std::vector<Column> out;
  for (const input::NumberInput& n : input::NumberInputs()) {
    if (solve_plate && n.input == input::Input::Plate) continue;
    // The list of names is in the order of NumberInputs but is indexed by the input's enumerator,
    // so the two orders have to agree.
    const GivenNames& names = GivenNamesOf()[static_cast<std::size_t>(n.input)];
    // In the unit of the input's column as used.
    std::string_view unit = n.unit;
    // The unit is taken from the column of the same name, so that both describe it in the same
    // words; an input without such a column keeps its own unit. The table for given plates is
    // searched in either case, as it has the plate too.
    for (const Column& used : Columns(false)) {
      if (used.name == n.keyword) unit = used.unit;
    }
    Column c{names.name, unit, K::Given, nullptr, nullptr, nullptr, 0, nullptr};
    c.quantity = n.quantity;
    c.metric_name = names.metric_name;
    c.meaning = names.meaning;
    c.given = n.input;
    out.push_back(c);
  }
  return out;
}

// Both lists are built at the first call and never change afterwards, so the references stay valid
// and can be read from several threads. Callers that need other names or units change copies, as
// InUnits does.
const std::vector<Column>& Columns(bool solve_plate) {
  static const std::vector<Column> limits = LimitColumns();
  static const std::vector<Column> solve = SolveColumns();
  return solve_plate ? solve : limits;
}

std::vector<Column> TableColumns(const Request& r) {
  switch (r.mode) {
    case Mode::Trajectory:
      return TrajectoryColumns();
    case Mode::ImmuneZone:
      return ZoneColumns();
    case Mode::Impacts:
      break;
  }
  // The plate may be sought for impacts by range too: the same model columns follow the gun's, the
  // flight's and the strike's.
  if (r.by_range) return ByRangeColumns(Columns(r.solve_plate));
  return Columns(r.solve_plate);
}

std::vector<Column> AllColumns() {
  std::vector<Column> all = Columns(false);
  const auto add = [&](const std::vector<Column>& more) {
    for (const Column& c : more) {
      // The first column of a name is kept and later ones are dropped, so plate, which both of the
      // first two lists have, appears once, in its place among the inputs. The name, the fault and
      // the inputs as given are added after this without the test.
      if (std::none_of(all.begin(), all.end(), [&](const Column& a) { return a.name == c.name; })) all.push_back(c);
    }
  };
  add(Columns(true));
  add(ByRangeColumns({}));
  add({MaxHeight()});
  add(ZoneColumns());
  all.push_back(kName);
  all.push_back(kFault);
  for (const Column& c : GivenColumns(false)) all.push_back(c);
  return all;
}

// Goes by the column's imperial name, so it must get a column that InUnits has not renamed. The
// name, the fault and the inputs as given are in none of the lists searched, which is why IsText
// sets limits for them.
ColumnUse UseOf(const Column& c) {
  const auto in = [&](const std::vector<Column>& cols) {
    return std::any_of(cols.begin(), cols.end(), [&](const Column& a) { return a.name == c.name; });
  };
  ColumnUse u;
  u.limits = c.IsText() || in(Columns(false));
  u.solve = in(Columns(true));
  u.by_range = in(ByRangeColumns({}));
  u.trajectory = in(TrajectoryColumns());
  u.immune_zone = in(ZoneColumns());
  return u;
}

namespace {

// Whether the request gives an input in metric units: its option with
// --units metric, or the file's column of it in metric units.
bool GivenInMetric(const Request& r, input::Input i) {
  if (input::InfoOf(i).quantity == Quantity::None) return false;
  // An option overrides the file's column, and its value is in the request's units; so is that of
  // an input given in neither. Only a value that does come from the file follows the units of its
  // own column, so with imperial units a file's diameter in millimetres still gives
  // diameter_mm_given.
  if (r.Find(i) != nullptr || !r.impacts || !r.impacts->given[static_cast<std::size_t>(i)]) {
    return r.units == Units::Metric;
  }
  return r.impacts->metric[static_cast<std::size_t>(i)];
}

// A column in the request's units; an input as given in the units it is
// given in.
Column InUnits(const Request& r, Column c) {
  // An input as given follows its own units and all other columns follow the request's. The column
  // is a copy, so the shared lists keep their imperial names.
  const bool metric = c.kind == Column::Kind::Given ? GivenInMetric(r, c.given)
                                                    : r.units == Units::Metric && c.quantity != Quantity::None;
  if (metric) {
    c.metric = true;
    c.name = c.metric_name;
  }
  return c;
}

}  // namespace

// Gathers the columns this request can show, then picks from them. Without --columns every
// candidate is written, with the impact's name first and the fault last; with it, only the named
// ones, in the order they are named. An unknown or repeated name throws a TableError.
std::vector<Column> OutputColumns(const Request& r) {
  std::vector<Column> candidates;
  if (r.impacts && r.impacts->named) candidates.push_back(kName);
  for (const Column& c : TableColumns(r)) candidates.push_back(c);
  if (r.keep_going) candidates.push_back(kFault);
  std::vector<Column> chosen;
  if (!r.columns_given) {
    for (const Column& c : candidates) chosen.push_back(InUnits(r, c));
    return chosen;
  }
  // The inputs as given, only where --columns names them.
  for (const Column& c : GivenColumns(r.solve_plate)) candidates.push_back(c);
  std::vector<bool> taken(candidates.size(), false);
  for (const std::string& name : r.columns) {
    // Either name of a column, in either units.
    std::size_t found = 0;
    // The test for an empty metric name matters where the name asked for is empty itself: it would
    // otherwise match the first column that has no metric name instead of being reported as
    // unknown.
    while (found < candidates.size() && name != candidates[found].name &&
           (candidates[found].metric_name.empty() || name != candidates[found].metric_name)) {
      ++found;
    }
    if (found == candidates.size()) {
      std::vector<std::string_view> names;
      std::string known;
      for (const Column& c : candidates) {
        const Column shown = InUnits(r, c);
        // The view outlives the local copy it is taken from, because a column's name refers to a
        // literal or to the static list of GivenNamesOf and not to memory of its own.
        names.push_back(shown.name);
        known += known.empty() ? "" : ", ";
        known += shown.name;
      }
      const std::string near = Nearest(name, names, "");
      std::string message = "--columns: unknown column '" + Shown(name) + "'";
      if (!near.empty()) message += " (did you mean " + near + "?)";
      message += "; the columns are ";
      message += known;
      throw TableError{message};
    }
    // The mark belongs to the column and not to the name, so asking for both diameter and
    // diameter_mm counts as giving it twice.
    if (taken[found]) throw TableError{"--columns: the column '" + Shown(name) + "' is given twice"};
    taken[found] = true;
    chosen.push_back(InUnits(r, candidates[found]));
  }
  return chosen;
}

}  // namespace nbl::table

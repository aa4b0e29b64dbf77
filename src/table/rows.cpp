// One row of nbl-table: the dialogue's entries by the dialogue's own field
// descriptions and derivations, the model in the driver's order, and the
// values the report would print, each only where the report prints it.
#include "table/rows.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "console/null_console.h"
#include "input/answers.h"
#include "input/derivations.h"
#include "input/entry.h"
#include "input/fields.h"
#include "state/rounding.h"
#include "model/model.h"
#include "report/values.h"
#include "state/nbl_change.h"

namespace nbl::table {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::model;
using namespace nbl::input;
using namespace nbl::report;

namespace {

// A row that cannot be entered: the message for the user.
struct RowFault {
  std::string message;
};

std::string Text(const Value* v) { return v ? v->text : std::string("(start-up value)"); }

Input InputOf(const Field& f) {
  for (const NumericOption& o : NumericOptions())
    if (o.field == &f) return o.input;
  throw std::logic_error("a field without an option");
}

Flag FlagOf(Question q) {
  switch (q) {
    case Question::SoftCap:
      return Flag::SoftCap;
    case Question::NotchedCap:
      return Flag::NotchedCap;
    case Question::IntactCap:
      return Flag::IntactCap;
    case Question::EdgeEffect:
      break;
  }
  return Flag::EdgeEffect;
}

// The dialogue answered from the row's options: each field takes the option's
// value, or ENTER alone when it is not given; an illegal value is the row's
// fault.
class OptionAnswers final : public Answers {
 public:
  explicit OptionAnswers(const RowEntries& e) : e_(e) {}

  Entry Number(RunState& s, const Field& f) override {
    const Input input = InputOf(f);
    const Value* v = e_.Of(input);
    if (ApplyEntry(s, f, v ? std::optional<float>(v->number) : std::nullopt))
      return v ? Entry::Typed : Entry::Kept;
    const NumericOption& o = OptionOf(input);
    if (!v && input == Input::CapType)
      throw RowFault{"--cap " + Text(e_.Of(Input::Cap)) + " needs --cap-type 1 or 2"};
    if (!v) throw RowFault{"--" + std::string(o.name) + " is needed here: legal is " + std::string(o.legal)};
    if (input == Input::Plate) {
      throw RowFault{"--plate " + v->text + ": legal is " + std::string(o.legal) + "; the diameter is " +
                     Plain(s.D, 3) + (s.D <= 1.0f ? " inch" : " inches")};
    }
    throw RowFault{"--" + std::string(o.name) + " " + v->text + ": legal is " + std::string(o.legal)};
  }

  bool YesNo(Question q, std::string_view) override { return e_.Has(FlagOf(q)); }

  Console& Screen() override { return screen_; }

  // A hood skips the cap dialogue; a cap above 0 in the same row contradicts it.
  void NotAsked(const RunState& s, const Field& f) override {
    const Value* cap = e_.Of(Input::Cap);
    if (&f != &kCapWeight || !cap) return;
    RunState probe = s;
    if (ApplyEntry(probe, kCapWeight, cap->number) && probe.CAPPCT > 0.0f) {
      throw RowFault{"--hood " + Text(e_.Of(Input::Hood)) + " with --cap " + cap->text +
                     ": a hood and an AP cap exclude each other (one of them must be 0)"};
    }
  }

 private:
  const RowEntries& e_;
  NullConsole screen_;
};

// The model up to the True NBL, in the driver's order.
void LimitModel(RunState& s) {
  PenetratorWeight(s);
  BaselineLimit(s);
  CoveringEffects(s);
}

bool Perforates(const RunState& s) { return s.TN <= s.VINT; }

}  // namespace

std::string Plain(float x, int places) {
  if (!std::isfinite(x)) return {};
  // printf's "%.*f" in the C locale, whatever the locale of the program that
  // hosts the library: the exact value rounded to the places, ties to even.
  // Where the C++ library has no to_chars for floats (the web page's, whose
  // C locale is fixed), printf itself.
  char buf[512];
#if defined(__cpp_lib_to_chars)
  const std::to_chars_result r =
      std::to_chars(buf, buf + sizeof buf, static_cast<double>(x), std::chars_format::fixed, places);
  std::string s(buf, r.ptr);
#else
  std::snprintf(buf, sizeof buf, "%.*f", places, static_cast<double>(x));
  std::string s(buf);
#endif
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

void ForEachRow(const Request& r, const std::function<void(const RowEntries&)>& visit) {
  RowEntries e;
  for (int f = 0; f < kFlagCount; ++f) e.flags[f] = r.flags[f];
  const std::size_t n = r.sweeps.size();
  std::vector<std::size_t> at(n, 0);
  for (const Sweep& s : r.sweeps)
    if (s.values.empty()) return;
  for (;;) {
    for (std::size_t i = 0; i < n; ++i) {
      e.values[static_cast<int>(r.sweeps[i].input)] = &r.sweeps[i].values[at[i]];
    }
    visit(e);
    std::size_t i = n;
    while (i > 0) {
      --i;
      if (++at[i] < r.sweeps[i].values.size()) break;
      at[i] = 0;
      if (i == 0) return;
    }
    if (n == 0) return;
  }
}

bool EnterRow(const RowEntries& e, RunState& s, std::string* error) {
  LoadStartUpValues(s);
  OptionAnswers answers(e);
  try {
    EnterRun(s, answers);
  } catch (const RowFault& fault) {
    if (error) *error = fault.message;
    return false;
  }
  return true;
}

Row EvaluateRow(const RowEntries& e) {
  Row r;
  RunState s;
  EnterRow(e, s, nullptr);
  LimitModel(s);
  r.v = WorkOut(s);
  return r;
}

long long PlateSteps(float diameter) {
  // Plates up to the largest whose T/D still rounds to 6 (taken as 6 calibers).
  const double top = static_cast<double>(diameter) * 6.0005 * 1000.0;
  if (!(top < static_cast<double>(kMaxPlateSteps) * 2)) return kMaxPlateSteps + 1;
  return static_cast<long long>(top) + 1;
}

Row SolvePlate(const RowEntries& entries) {
  RowEntries e = entries;
  RunState s;
  EnterRow(e, s, nullptr);  // the row at the start-up plate
  const long long steps = PlateSteps(s.D);
  Value plate;
  e.values[static_cast<int>(Input::Plate)] = &plate;
  for (long long k = steps; k >= 1; --k) {
    // The plate typed as k thousandths of an inch.
    plate.number = static_cast<float>(static_cast<double>(k) / 1000.0);
    if (!EnterRow(e, s, nullptr)) continue;  // below .001 or above 6 calibers
    LimitModel(s);
    if (!Perforates(s)) continue;
    const ReportValues v = WorkOut(s);
    if (!v.limit) continue;
    return Row{v, true};
  }
  Row r;
  EnterRow(entries, s, nullptr);
  r.v = InputsOf(s);
  r.v.plate.reset();
  r.v.plate_cal.reset();
  return r;
}

std::string CheckRows(const Request& r) {
  std::string error;
  RunState s;
  bool failed = false;
  ForEachRow(r, [&](const RowEntries& e) {
    if (failed) return;
    if (!EnterRow(e, s, &error)) {
      failed = true;
      return;
    }
    if (r.solve_plate && PlateSteps(s.D) > kMaxPlateSteps) {
      error = "--solve plate with --diameter " + Plain(s.D, 3) +
              ": too many plates of .001 inch to scan (legal is a diameter up to 1666 inches)";
      failed = true;
    }
  });
  return failed ? error : std::string();
}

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

std::string Column::Cell(const Row& r) const {
  switch (kind) {
    case Kind::Number: {
      const Number& x = r.v.*number;
      return x ? Plain(*x, places) : std::string();
    }
    case Kind::Answer: {
      const Answer& a = r.v.*answer;
      return a ? std::string(*a ? "yes" : "no") : std::string();
    }
    case Kind::Fate: {
      const std::optional<Fate>& f = r.v.*fate;
      return f ? std::string(FateName(*f)) : std::string();
    }
    case Kind::Verdict:
      break;
  }
  return std::string(VerdictName(r.v.verdict));
}

namespace {

using V = ReportValues;
using K = Column::Kind;

constexpr Column Num(std::string_view name, std::string_view unit, Number V::*m, int places) {
  return Column{name, unit, K::Number, m, nullptr, nullptr, places};
}
constexpr Column Yes(std::string_view name, Answer V::*m) {
  return Column{name, "yes/no", K::Answer, nullptr, m, nullptr, 0};
}
constexpr Column FateOf(std::string_view name, std::optional<Fate> V::*m) {
  return Column{name, "fate", K::Fate, nullptr, nullptr, m, 0};
}

// The inputs as used, but the plate and its calibers.
std::vector<Column> InputColumns() {
  return {
      Num("diameter", "inches", &V::diameter, 3),
      Num("weight", "pounds", &V::weight, 5),
      Num("quality", "T(STS)/T(plate)", &V::quality, 3),
      Num("elongation", "percent", &V::elongation, 3),
      Num("obliquity", "degrees", &V::obliquity, 2),
      Num("windscreen", "percent of weight", &V::windscreen, 3),
      Num("windscreen_mult", "multiplier", &V::windscreen_mult, 3),
      Num("hood", "percent of weight", &V::hood, 3),
      Num("cap", "percent of weight", &V::cap, 3),
      Num("cap_type", "1 or 2", &V::cap_type, 0),
      Yes("soft_cap", &V::soft_cap),
      Yes("notched_cap", &V::notched_cap),
      Num("decap", "calibers", &V::decap, 4),
      Num("shatter_mult", "multiplier", &V::shatter_mult, 3),
      Num("shatter_normal", "calibers", &V::shatter_normal, 3),
      Num("shatter_plate", "calibers", &V::shatter_plate, 3),
      Yes("intact_cap", &V::intact_cap),
      Num("intact_mult", "multiplier", &V::intact_mult, 3),
      Yes("edge_effect", &V::edge_effect),
      Num("edge_drop", "percent", &V::edge_drop, 3),
      Num("edge_mult", "multiplier", &V::edge_mult, 3),
      Num("edge_plate", "calibers", &V::edge_plate, 3),
      Num("user_nbl", "ft/sec", &V::user_nbl, 0),
      Num("velocity", "ft/sec", &V::velocity, 0),
  };
}

constexpr Column kPlate = Num("plate", "inches", &V::plate, 3);
constexpr Column kPlateCal = Num("plate_cal", "calibers", &V::plate_cal, 3);
constexpr Column kTrueNbl = Num("true_nbl", "ft/sec", &V::true_nbl, 0);

std::vector<Column> LimitColumns() {
  std::vector<Column> c = InputColumns();
  c.insert(c.begin() + 2, {kPlate, kPlateCal});
  const std::vector<Column> results = {
      Num("penetrator_weight", "pounds", &V::penetrator_weight, 5),
      FateOf("windscreen_fate", &V::windscreen_fate),
      FateOf("hood_fate", &V::hood_fate),
      FateOf("cap_fate", &V::cap_fate),
      Num("m79_nbl", "ft/sec", &V::m79_nbl, 0),
      kTrueNbl,
      Num("nose_first_nbl", "ft/sec", &V::nose_first_nbl, 0),
      Num("energy_nbl", "ft/sec", &V::energy_nbl, 0),
      Num("windscreen_change", "percent", &V::windscreen_change, 2),
      Num("hood_change", "percent", &V::hood_change, 2),
      Num("cap_change", "percent", &V::cap_change, 2),
      Num("edge_change", "percent", &V::edge_change, 3),
      Num("total_change", "percent", &V::total_change, 3),
      Num("vtn", "ratio", &V::vtn, 4),
      Column{"verdict", "verdict", K::Verdict, nullptr, nullptr, nullptr, 0},
      Num("ked", "ft-lbs/in^3", &V::ked, 0),
      Num("kedn", "ft-lbs/in^3", &V::kedn, 0),
      Num("exit_angle", "degrees", &V::exit_angle, 1),
      Num("deflection", "degrees", &V::deflection, 1),
      Num("remaining_velocity", "ft/sec", &V::remaining_velocity, 0),
  };
  c.insert(c.end(), results.begin(), results.end());
  return c;
}

std::vector<Column> SolveColumns() {
  std::vector<Column> c = InputColumns();
  c.insert(c.end(), {kPlate, kPlateCal, kTrueNbl});
  return c;
}

}  // namespace

const std::vector<Column>& Columns(bool solve_plate) {
  static const std::vector<Column> limits = LimitColumns();
  static const std::vector<Column> solve = SolveColumns();
  return solve_plate ? solve : limits;
}

}  // namespace nbl::table

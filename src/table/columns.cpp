// nbl-table's columns: the column table over the record of the report's
// values, and each cell written straight into the output from it.
#include <cstring>

#include "console/number_form.h"
#include "report/values.h"
#include "table/rows.h"

namespace nbl::table {

using namespace nbl::report;

namespace {

char* WriteText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

std::string Plain(float x, int places) { return console::PlainFixed(x, places); }

char* NumberCell(char* out, float x, int places) { return console::PlainFixed(out, x, places); }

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

char* Column::Write(char* out, const Row& r) const {
  switch (kind) {
    case Kind::Number: {
      const Number& x = r.v.*number;
      return x ? NumberCell(out, *x, places) : out;
    }
    case Kind::Answer: {
      const Answer& a = r.v.*answer;
      return a ? WriteText(out, *a ? "yes" : "no") : out;
    }
    case Kind::Fate: {
      const std::optional<Fate>& f = r.v.*fate;
      return f ? WriteText(out, FateName(*f)) : out;
    }
    case Kind::Verdict:
      return WriteText(out, VerdictName(r.v.verdict));
    case Kind::Solved:
      break;
  }
  const Number& x = r.*solved;
  return x ? NumberCell(out, *x, places) : out;
}

std::string Column::Cell(const Row& r) const {
  char text[kMaxCell];
  return std::string(text, Write(text, r));
}

namespace {

using V = ReportValues;
using K = Column::Kind;

constexpr Column Num(std::string_view name, std::string_view unit, Number V::*m, int places) {
  return Column{name, unit, K::Number, m, nullptr, nullptr, places, nullptr};
}
constexpr Column Yes(std::string_view name, Answer V::*m) {
  return Column{name, "yes/no", K::Answer, nullptr, m, nullptr, 0, nullptr};
}
constexpr Column FateOf(std::string_view name, std::optional<Fate> V::*m) {
  return Column{name, "fate", K::Fate, nullptr, nullptr, m, 0, nullptr};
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
      Column{"verdict", "verdict", K::Verdict, nullptr, nullptr, nullptr, 0, nullptr},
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

// nbl-table's columns: the column table over the record of the report's
// values, and each cell written straight into the output from it.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "console/number_form.h"
#include "report/values.h"
#include "table/rows.h"

namespace nbl::table {

using namespace nbl::report;

namespace {

constexpr std::uint64_t kPow10[] = {1u,          10u,          100u,          1000u,          10000u,
                                    100000u,     1000000u,     10000000u,     100000000u,     1000000000u,
                                    10000000000u, 100000000000u, 1000000000000u, 10000000000000u,
                                    100000000000000u, 1000000000000000u, 10000000000000000u,
                                    100000000000000000u, 1000000000000000000u, 10000000000000000000u};

// "00" to "99": digits are written two at a time.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Exactly `count` digits of v (v below 10^count), leading zeros included.
void WriteDigits(char* out, std::uint64_t v, int count) {
  while (count >= 2) {
    count -= 2;
    std::memcpy(out + count, kPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (count == 1) out[0] = static_cast<char>('0' + v);
}

// The digits of v, no leading zeros.
char* WriteWhole(char* out, std::uint64_t v) {
  int count = 1;
  while (count < 20 && v >= kPow10[count]) ++count;
  WriteDigits(out, v, count);
  return out + count;
}

// The digits of a whole number below 2^128.
char* WriteWide(char* out, unsigned __int128 v) {
  constexpr std::uint64_t kPiece = 10000000000000000000u;  // 10^19
  if (v < kPiece) return WriteWhole(out, static_cast<std::uint64_t>(v));
  const unsigned __int128 high = v / kPiece;
  out = WriteWide(out, high);
  WriteDigits(out, static_cast<std::uint64_t>(v - high * kPiece), 19);
  return out + 19;
}

// n / 10^kPlaces with the fraction's trailing zeros dropped: n is x * 10^kPlaces
// rounded, above 0. The divisor is a constant for each count of places.
template <int kPlaces>
char* WriteScaled(char* out, std::uint64_t n) {
  out = WriteWhole(out, n / kPow10[kPlaces]);
  if constexpr (kPlaces > 0) {
    std::uint64_t fraction = n % kPow10[kPlaces];
    if (fraction != 0) {
      int count = kPlaces;
      while (fraction % 10 == 0) {
        fraction /= 10;
        --count;
      }
      *out++ = '.';
      WriteDigits(out, fraction, count);
      out += count;
    }
  }
  return out;
}

// Plain into out: the single's exact value m * 2^e, rounded to nearest with
// ties to even at the given places.
char* WritePlain(char* out, float x, int places) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const bool negative = (bits >> 31) != 0;
  const int biased = static_cast<int>(bits >> 23 & 0xffu);
  if (biased == 0xff) return out;  // no number
  std::uint64_t m = bits & 0x7fffffu;
  int e = -149;
  if (biased != 0) {
    m |= 0x800000u;
    e = biased - 150;
  }
  if (places < 0) places = 0;
  if (places > 9) places = 9;
  if (m == 0) {
    *out = '0';
    return out + 1;
  }
  if (e >= 0) {  // a whole number, at least 2^23
    if (negative) *out++ = '-';
    return WriteWide(out, static_cast<unsigned __int128>(m) << e);
  }
  // x * 10^places = m * 10^places / 2^s, below 2^54.
  const std::uint64_t scaled = m * kPow10[places];
  const int s = -e;
  std::uint64_t n = 0;
  if (s < 64) {
    n = scaled >> s;
    const std::uint64_t rest = scaled - (n << s);
    const std::uint64_t half = std::uint64_t{1} << (s - 1);
    if (rest > half || (rest == half && (n & 1u) != 0)) ++n;
  }
  if (n == 0) {
    *out = '0';
    return out + 1;
  }
  if (negative) *out++ = '-';
  switch (places) {
    case 0: return WriteScaled<0>(out, n);
    case 1: return WriteScaled<1>(out, n);
    case 2: return WriteScaled<2>(out, n);
    case 3: return WriteScaled<3>(out, n);
    case 4: return WriteScaled<4>(out, n);
    case 5: return WriteScaled<5>(out, n);
    case 6: return WriteScaled<6>(out, n);
    case 7: return WriteScaled<7>(out, n);
    case 8: return WriteScaled<8>(out, n);
    default: return WriteScaled<9>(out, n);
  }
}

char* WriteText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

std::string Plain(float x, int places) {
  char text[kMaxCell];
  return std::string(text, WritePlain(text, x, places));
}

char* NumberCell(char* out, float x, int places) {
  if (std::fabs(x) >= 1e7f && std::isfinite(x)) {
    // The report's form, without its sign place and trailing blank.
    const std::string form = NumberForm(x);
    const std::size_t begin = form.front() == ' ' ? 1 : 0;
    return WriteText(out, std::string_view(form).substr(begin, form.size() - 1 - begin));
  }
  return WritePlain(out, x, places);
}

std::string CellText(float x, int places) {
  char text[kMaxCell];
  return std::string(text, NumberCell(text, x, places));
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
  c.insert(c.end(), {kPlate, kPlateCal, kTrueNbl,
                     Column{"perforated_to", "inches", K::Solved, nullptr, nullptr, nullptr, 3, &Row::perforated_to}});
  return c;
}

}  // namespace

const std::vector<Column>& Columns(bool solve_plate) {
  static const std::vector<Column> limits = LimitColumns();
  static const std::vector<Column> solve = SolveColumns();
  return solve_plate ? solve : limits;
}

}  // namespace nbl::table

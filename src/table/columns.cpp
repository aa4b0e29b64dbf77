// nbl-table's columns: the column table over the record of the report's
// values, and each cell written straight into the output from it by the
// console's digit code (exact, no printf, no locale).
#include <cmath>
#include <cstdint>
#include <cstring>

#include "console/number_form.h"
#include "report/values.h"
#include "table/rows.h"

namespace nbl::table {

using namespace nbl::console;
using namespace nbl::report;

namespace {

char* WriteText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// --- The digits of a cell -------------------------------------------------------
//
// PlainFixed for the values cells hold most, below 2^23 with at most 5 places,
// in fewer instructions: the same exact rounding of the single's binary value
// (m * 10^places / 2^s, ties to even), then the whole part (at most 7 digits)
// and the fraction two digits at a time, with a constant divisor for each
// count of places. tests/table_cells_test.cpp compares it with PlainFixed.

constexpr std::uint32_t kTen[] = {1u, 10u, 100u, 1000u, 10000u, 100000u};
constexpr int kMostFastPlaces = 5;

// "00" to "99".
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Exactly `count` digits of v, leading zeros included, ending at end.
inline void DigitsBefore(char* end, std::uint32_t v, int count) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, kPairs + std::size_t{2} * (v % 100u), 2);
    v /= 100;
  }
  if (count == 1) end[-1] = static_cast<char>('0' + v);
}

// The digits of v (below 10^8), no leading zeros.
inline char* Whole(char* out, std::uint32_t v) {
  const int count = v < 10u        ? 1
                    : v < 100u     ? 2
                    : v < 1000u    ? 3
                    : v < 10000u   ? 4
                    : v < 100000u  ? 5
                    : v < 1000000u ? 6
                    : v < 10000000u ? 7
                                    : 8;
  DigitsBefore(out + count, v, count);
  return out + count;
}

// n / 10^kPlaces (n above 0) without trailing zeros in the fraction.
template <int kPlaces>
char* Scaled(char* out, std::uint64_t n) {
  constexpr std::uint64_t kScale = kTen[kPlaces];
  out = Whole(out, static_cast<std::uint32_t>(n / kScale));
  if constexpr (kPlaces > 0) {
    auto fraction = static_cast<std::uint32_t>(n % kScale);
    if (fraction != 0) {
      int count = kPlaces;
      while (fraction % 10u == 0) {
        fraction /= 10u;
        --count;
      }
      *out++ = '.';
      DigitsBefore(out + count, fraction, count);
      out += count;
    }
  }
  return out;
}

inline char* FastPlain(char* out, float x, int places) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int biased = static_cast<int>(bits >> 23 & 0xffu);
  // At least 2^23 (and no number), or more places: the general code.
  if (biased >= 150 || places < 0 || places > kMostFastPlaces) return PlainFixed(out, x, places);
  std::uint64_t m = bits & 0x7fffffu;
  int e = -149;
  if (biased != 0) {
    m |= 0x800000u;
    e = biased - 150;
  }
  const int s = -e;  // 1 to 149
  std::uint64_t n = 0;
  if (s < 64) {
    const std::uint64_t scaled = m * kTen[places];  // below 2^41
    n = scaled >> s;
    const std::uint64_t rest = scaled - (n << s);
    const std::uint64_t half = std::uint64_t{1} << (s - 1);
    if (rest > half || (rest == half && (n & 1u) != 0)) ++n;
  }  // else below 2^41 / 2^64: zero
  if (n == 0) {
    *out = '0';
    return out + 1;
  }
  if ((bits >> 31) != 0) *out++ = '-';
  switch (places) {
    case 0: return Scaled<0>(out, n);
    case 1: return Scaled<1>(out, n);
    case 2: return Scaled<2>(out, n);
    case 3: return Scaled<3>(out, n);
    case 4: return Scaled<4>(out, n);
    default: return Scaled<5>(out, n);
  }
}

}  // namespace

std::string Plain(float x, int places) { return PlainFixed(x, places); }

char* NumberCell(char* out, float x, int places) {
  if (std::fabs(x) >= 1e7f && std::isfinite(x)) {
    // The report's form, without its sign place and trailing blank.
    const std::string form = NumberForm(x);
    const std::size_t begin = form.front() == ' ' ? 1 : 0;
    return WriteText(out, std::string_view(form).substr(begin, form.size() - 1 - begin));
  }
  return FastPlain(out, x, places);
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

CellWriter::CellWriter(const std::vector<Column>& columns) : columns_(columns), memo_(columns.size()) {}

char* CellWriter::Write(char* out, std::size_t column, const Row& r) {
  const Column& c = columns_[column];
  const Number* x = nullptr;
  if (c.kind == Column::Kind::Number) {
    x = &(r.v.*c.number);
  } else if (c.kind == Column::Kind::Solved) {
    x = &(r.*c.solved);
  } else {
    return c.Write(out, r);
  }
  if (!*x) return out;
  std::uint32_t bits;
  std::memcpy(&bits, &**x, sizeof bits);
  Memo& m = memo_[column];
  if (m.valid && m.bits == bits) {
    std::memcpy(out, m.text, kMemoCell);
    return out + m.size;
  }
  char* const end = NumberCell(out, **x, c.places);
  m.size = static_cast<std::size_t>(end - out);
  m.valid = m.size <= kMemoCell;
  m.bits = bits;
  if (m.valid) std::memcpy(m.text, out, kMemoCell);
  return end;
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

// --solve plate by pieces and bisection, with a curve of evaluated plates for
// each gun and obliquity.
#include "table/solve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "input/entry.h"
#include "input/fields.h"
#include "report/engine.h"
#include "model/tables.h"
#include "report/values.h"
#include "state/rounding.h"

namespace nbl::table {

using namespace nbl::state;
using namespace nbl::input;
using namespace nbl::model;
using namespace nbl::report;

namespace {

// What a solver keeps: a few curves, and a bounded number of plates in all.
constexpr std::size_t kMaxCurves = 16;
constexpr std::size_t kMaxSamples = std::size_t{1} << 15;

// A run state's bits, as words: every member is 4 bytes, so none is padding.
static_assert(sizeof(RunState) % sizeof(std::uint32_t) == 0);
using StateBits = std::array<std::uint32_t, sizeof(RunState) / sizeof(std::uint32_t)>;
StateBits Bits(const RunState& s) {
  StateBits bits;
  std::memcpy(bits.data(), &s, sizeof s);
  return bits;
}

// The entered row without its velocity: what a curve is the curve of.
RunState GunOf(const RunState& row) {
  RunState gun = row;
  gun.V = 0.0f;
  return gun;
}

}  // namespace

class PlateSolver::Curve {
 public:
  Curve(const RunState& row, std::size_t* evaluations) : gun_(GunOf(row)), evaluations_(evaluations) {
    // The legal plates are those whose T/D rounds to .001 through 6: one
    // run of plates, around the plate of 3 calibers.
    const auto legal = [&](long long k) {
      RunState s = gun_;
      return ApplyEntry(s, kThickness, PlateOfThousandths(k));
    };
    const long long steps = PlateSteps(gun_.D);
    const long long middle =
        std::clamp(static_cast<long long>(std::llround(static_cast<double>(gun_.D) * 3000.0)), 1LL, steps);
    if (!legal(middle)) return;  // kmin > kmax: no plate
    long long lo = 1, hi = middle;
    if (legal(lo)) {
      hi = lo;
    } else {
      while (hi - lo > 1) {
        const long long mid = lo + (hi - lo) / 2;
        (legal(mid) ? hi : lo) = mid;
      }
    }
    kmin = hi;
    lo = middle;
    hi = steps;
    if (legal(hi)) {
      lo = hi;
    } else {
      while (hi - lo > 1) {
        const long long mid = lo + (hi - lo) / 2;
        (legal(mid) ? lo : hi) = mid;
      }
    }
    kmax = lo;
    // The plates at which the pieces end, each found by the entry of the
    // plate alone (no model): the first plate past it, bracketed from its
    // estimate and then bisected. Cuts on either side of it, so that the
    // switch falls between two neighbouring plates.
    cuts.push_back(kmin);
    const double d = static_cast<double>(gun_.D) * 1000.0;
    // Another plate entered replaces everything the plate before gave: one
    // state serves every plate tried.
    RunState s = gun_;
    const auto past = [&](const PieceEnd& end, long long k) {
      return EnterPlateAgain(s, PlateOfThousandths(k)) && Past(end, s);
    };
    for (const PieceEnd& end : PieceEnds(gun_)) {
      const double estimate = end.calibers * d;
      if (!(estimate > static_cast<double>(kmin) && estimate < static_cast<double>(kmax))) continue;
      long long before = std::max(kmin, static_cast<long long>(estimate) - 2);
      long long after = std::min(kmax, static_cast<long long>(estimate) + 2);
      for (long long w = 4; past(end, before) && before > kmin; w *= 2) before = std::max(kmin, before - w);
      for (long long w = 4; !past(end, after) && after < kmax; w *= 2) after = std::min(kmax, after + w);
      if (past(end, before) || !past(end, after)) continue;  // not within the legal plates
      while (after - before > 1) {
        const long long mid = before + (after - before) / 2;
        (past(end, mid) ? after : before) = mid;
      }
      for (const long long c : {before, after}) {
        if (c > kmin && c < kmax) cuts.push_back(c);
      }
    }
    cuts.push_back(kmax);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  }

  // The same gun: every bit of the entered state the same (a NaN or a -0
  // only makes a curve of its own).
  bool Matches(const RunState& gun) const { return Bits(gun) == Bits(gun_); }
  bool any() const { return kmin <= kmax; }
  const RunState& gun() const { return gun_; }
  std::size_t size() const { return samples_.size(); }
  void Forget() { samples_.clear(); }

  // The plate of k thousandths (a legal one), evaluated once.
  PlateSample At(long long k) {
    if (const auto found = samples_.find(k); found != samples_.end()) return found->second;
    RunState s = gun_;
    if (!EnterPlateAgain(s, PlateOfThousandths(k))) throw std::logic_error("an illegal plate evaluated");
    TrueLimit(s);
    ++*evaluations_;
    return samples_.emplace(k, SampleOf(s)).first->second;
  }

  long long kmin = 1;
  long long kmax = 0;
  // kmin, the plates the pieces are first cut at, and kmax, in order.
  std::vector<long long> cuts;

 private:
  RunState gun_;
  std::unordered_map<long long, PlateSample> samples_;
  std::size_t* evaluations_;
};

namespace {

// One row's search on a curve: the thickest plate perforated at the row's
// velocity, and the thinnest plate not perforated.
class Search {
 public:
  Search(PlateSolver::Curve& c, const RunState& row, Row& out)
      : c_(c), row_(row), out_(out), v_(std::floor(row.V + 0.5f)) {}

  // The thickest plate in [a, b] that is perforated, with its record in
  // the row; 0 for none.
  long long Down(long long a, long long b) {
    const PlateSample pa = c_.At(a), pb = c_.At(b);
    if (b - a <= 1) {
      if (Perforated(b, pb, true)) return b;
      if (a < b && Perforated(a, pa, true)) return a;
      return 0;
    }
    const PlateBounds bounds = BoundsBetween(c_.gun(), pa, pb);
    if (bounds.known) {
      if (bounds.no_limit || bounds.tn_low > v_) return 0;
      if (bounds.tn_high <= v_ && bounds.limit_certain && Perforated(b, pb, true)) return b;
    }
    const long long m = a + (b - a) / 2;
    if (const long long k = Down(m, b)) return k;
    return Down(a, m);
  }

  // The thinnest plate in [a, b] that is not perforated; 0 for none.
  long long FirstHeld(long long a, long long b) {
    const PlateSample pa = c_.At(a), pb = c_.At(b);
    if (b - a <= 1) {
      if (!Perforated(a, pa, false)) return a;
      if (a < b && !Perforated(b, pb, false)) return b;
      return 0;
    }
    const PlateBounds bounds = BoundsBetween(c_.gun(), pa, pb);
    if (bounds.known) {
      if (bounds.no_limit || bounds.tn_low > v_) return a;
      if (bounds.tn_high <= v_ && bounds.limit_certain) return 0;
    }
    const long long m = a + (b - a) / 2;
    if (const long long k = FirstHeld(a, m)) return k;
    return FirstHeld(m, b);
  }

 private:
  // Whether plate k is perforated: a True NBL at or below the velocity, and
  // a limit (the record worked out, unless the bounds of the plate alone make
  // it certain; with `record`, always, and kept in the row).
  bool Perforated(long long k, const PlateSample& p, bool record) {
    if (!(p.tn <= v_)) return false;
    if (!record) {
      const PlateBounds b = BoundsBetween(c_.gun(), p, p);
      if (b.known && b.no_limit) return false;
      if (b.known && b.limit_certain) return true;
    }
    RunState s = row_;
    if (!EnterPlateAgain(s, PlateOfThousandths(k))) return false;
    TrueLimit(s);
    if (!(s.TN <= s.VINT)) return false;
    ReportValues v = WorkOut(s);
    if (!v.limit) return false;
    if (record) out_.v = v;
    return true;
  }

  PlateSolver::Curve& c_;
  const RunState& row_;
  Row& out_;
  float v_;
};

}  // namespace

// The largest T/D that rounds to the thickest plate's, to 3 places: half a
// thousandth above it.
constexpr double kLastPlateOfTheThickest = static_cast<double>(kThickestPlate) + 0.0005;

long long PlateSteps(float diameter) {
  // Plates up to the largest whose T/D still rounds to 6 (taken as 6 calibers).
  const double top = static_cast<double>(diameter) * kLastPlateOfTheThickest * 1000.0;
  if (!(top < static_cast<double>(kMaxPlateSteps) * 2)) return kMaxPlateSteps + 1;
  return static_cast<long long>(top) + 1;
}

float PlateOfThousandths(long long k) { return static_cast<float>(static_cast<double>(k) / 1000.0); }

Row Unsolved(const RunState& row) {
  Row r;
  r.v = InputsOf(row);
  r.v.plate.reset();
  r.v.plate_cal.reset();
  return r;
}

PlateSolver::PlateSolver() = default;
PlateSolver::~PlateSolver() = default;

PlateSolver::Curve& PlateSolver::CurveFor(const RunState& row) {
  const RunState gun = GunOf(row);
  for (std::size_t i = 0; i < curves_.size(); ++i) {
    if (curves_[i]->Matches(gun)) {
      std::rotate(curves_.begin(), curves_.begin() + static_cast<std::ptrdiff_t>(i),
                  curves_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return *curves_.front();
    }
  }
  if (curves_.size() >= kMaxCurves) curves_.pop_back();
  curves_.insert(curves_.begin(), std::make_unique<Curve>(row, &evaluations_));
  // The plates kept in all stay bounded: the curves used least long ago
  // forget theirs first.
  std::size_t kept = 0;
  for (const auto& c : curves_) kept += c->size();
  for (std::size_t i = curves_.size(); kept > kMaxSamples / 2 && i-- > 1;) {
    kept -= curves_[i]->size();
    curves_[i]->Forget();
  }
  return *curves_.front();
}

void PlateSolver::Solve(const RunState& row, Row& out) {
  Curve& c = CurveFor(row);
  if (c.size() > kMaxSamples) c.Forget();
  out = Row{};
  if (!c.any()) {
    out = Unsolved(row);
    return;
  }
  Search search(c, row, out);
  // The pieces from the thickest down, until one has a perforated plate.
  long long found = 0;
  for (std::size_t i = c.cuts.size() - 1; found == 0 && i > 0; --i) found = search.Down(c.cuts[i - 1], c.cuts[i]);
  if (found == 0 && c.cuts.size() == 1) found = search.Down(c.kmin, c.kmax);
  if (found == 0) {
    out = Unsolved(row);
    return;
  }
  out.solved = true;
  // Then from the thinnest up to it, until one has a plate that holds.
  long long held = 0;
  for (std::size_t i = 0; held == 0 && i + 1 < c.cuts.size() && c.cuts[i] < found; ++i) {
    held = search.FirstHeld(c.cuts[i], std::min(c.cuts[i + 1], found));
  }
  if (c.cuts.size() == 1) held = search.FirstHeld(c.kmin, found);
  if (held == 0) {
    out.perforated_to = out.v.plate;
  } else if (held > c.kmin) {
    out.perforated_to = RoundPlaces(c.At(held - 1).t, 3);
  }
}

}  // namespace nbl::table

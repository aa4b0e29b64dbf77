// The range table: its flights, the maximum, and the cubics between flights.
#include "trajectory/range_table.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nbl::trajectory {

namespace {

// Where two neighbouring cubics part by more than this at the middle of a
// span, it is split by one more flight; a span is never split below a
// thousandth of a degree, nor more than six times over.
constexpr double kRangeAgreement = 0.001;      // yards
constexpr double kVelocityAgreement = 0.002;   // ft/sec
constexpr double kAngleAgreement = 1e-5;       // degrees
constexpr double kTimeAgreement = 1e-5;        // seconds
constexpr double kNarrowestSpan = 1e-3;        // degrees
constexpr int kMostRefinements = 6;

// The polynomial through the points (x[k], y[k]), k < n (n from 1 to 4), as
// coefficients in u = x - origin.
std::array<double, 4> Polynomial(const double* x, const double* y, std::size_t n, double origin) {
  // Newton's divided differences, then the nested form multiplied out.
  std::array<double, 4> a{};
  for (std::size_t k = 0; k < n; ++k) a[k] = y[k];
  for (std::size_t level = 1; level < n; ++level) {
    for (std::size_t k = n - 1; k >= level; --k) a[k] = (a[k] - a[k - 1]) / (x[k] - x[k - level]);
  }
  std::array<double, 4> c{};
  c[0] = a[n - 1];
  std::size_t degree = 0;
  for (std::size_t k = n - 1; k-- > 0;) {
    // c = c * (u - (x[k] - origin)) + a[k]
    const double d = x[k] - origin;
    for (std::size_t i = degree + 1; i > 0; --i) c[i] = c[i - 1] - d * c[i];
    c[0] = -d * c[0] + a[k];
    ++degree;
  }
  return c;
}

double Value(const std::array<double, 4>& c, double u) { return ((c[3] * u + c[2]) * u + c[1]) * u + c[0]; }

double Slope(const std::array<double, 4>& c, double u) { return (3 * c[3] * u + 2 * c[2]) * u + c[1]; }

// A u in [0, h] where the cubic equals `target`, given that it lies below
// the target at 0 and not below it at h: Newton's steps, kept inside the
// bracket by bisection.
double Solve(const std::array<double, 4>& c, double target, double h) {
  double lo = 0.0, hi = h;
  double u = h * (target - c[0]) / (Value(c, h) - c[0]);
  if (!(u > lo && u < hi)) u = 0.5 * (lo + hi);
  for (int k = 0; k < 100; ++k) {
    const double f = Value(c, u) - target;
    if (f < 0.0) lo = u; else hi = u;
    const double slope = Slope(c, u);
    double next = slope != 0.0 ? u - f / slope : u;
    if (std::fabs(next - u) <= 1e-12 * h && next >= lo && next <= hi) return next;
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (hi - lo <= 1e-12 * h) return next;
    u = next;
  }
  return u;
}

}  // namespace

double GridStep(double elevation) {
  for (const auto& band : kTableGrid) {
    if (elevation < band.below) return band.step;
  }
  return kTableGrid.back().step;
}

Result<RangeTable> RangeTable::Make(const Gun& gun, const FormFactor& law, double step) {
  if (const auto fault = CheckGun(gun)) return *fault;
  RangeTable table;
  table.gun_ = gun;
  table.law_ = law;
  table.step_ = step;

  // The elevations where the form factor bends, within the table.
  std::vector<double> bends;
  if (!law.constant()) {
    for (const FormFactorPoint& p : law.points()) {
      if (p.elevation > 0.0 && p.elevation < 90.0) bends.push_back(p.elevation);
    }
  }
  const double last_bend = bends.empty() ? 0.0 : bends.back();

  // Flights at 0, then a step apart and at each bend (a step's elevation
  // within a quarter step of a bend gives way to it), until the range has
  // fallen twice in a row beyond the last bend, or 90 degrees.
  auto fly = [&](double e, bool bend) -> std::optional<Fault> {
    auto f = Fly(gun, law, e, step);
    if (!f) return f.fault();
    table.nodes_.push_back({*f, bend});
    return std::nullopt;
  };
  if (auto fault = fly(0.0, false)) return *fault;
  std::size_t next_bend = 0;
  for (double grid = 0.0;;) {
    const double apart = GridStep(grid);
    grid = std::min(grid + apart, 90.0);
    while (next_bend < bends.size() && bends[next_bend] < grid + apart / 4) {
      if (auto fault = fly(bends[next_bend], true)) return *fault;
      ++next_bend;
    }
    if (grid > table.nodes_.back().flight.elevation + apart / 4) {
      if (auto fault = fly(grid, false)) return *fault;
    }
    const std::size_t n = table.nodes_.size();
    // Beyond the last bend the form factor is one value, with which the
    // range rises to a single top and falls: falling twice there, it is past
    // every top.
    const bool done =
        n >= 3 && table.nodes_[n - 3].flight.elevation >= last_bend &&
        table.nodes_[n - 1].flight.range < table.nodes_[n - 2].flight.range &&
        table.nodes_[n - 2].flight.range < table.nodes_[n - 3].flight.range;
    if (done || grid >= 90.0) break;
  }
  table.Fit();

  // The maximum: the best flight, or better, where the range's cubic on
  // either side of it is level.
  std::size_t best = table.top_;
  Flight top = table.nodes_[best].flight;
  for (std::size_t j = best > 0 ? best - 1 : 0; j <= best && j + 1 < table.nodes_.size(); ++j) {
    const Cubic& c = table.spans_[j].range;
    const double h = table.nodes_[j + 1].flight.elevation - table.nodes_[j].flight.elevation;
    // Roots of 3 c3 u^2 + 2 c2 u + c1 within the span.
    const double qa = 3 * c[3], qb = 2 * c[2], qc = c[1];
    std::vector<double> roots;
    if (qa == 0.0) {
      if (qb != 0.0) roots.push_back(-qc / qb);
    } else {
      const double disc = qb * qb - 4 * qa * qc;
      if (disc >= 0.0) {
        const double r = std::sqrt(disc);
        roots.push_back((-qb - r) / (2 * qa));
        roots.push_back((-qb + r) / (2 * qa));
      }
    }
    for (const double u : roots) {
      if (!(u > 0.0 && u < h)) continue;
      auto f = Fly(gun, law, table.nodes_[j].flight.elevation + u, step);
      if (!f) return f.fault();
      if (f->range > top.range) top = *f;
    }
  }
  if (top.elevation != table.nodes_[best].flight.elevation) {
    // The maximum joins the table; a step's flight within a quarter step of
    // it gives way.
    std::vector<Node> kept;
    for (const Node& node : table.nodes_) {
      const bool near = std::fabs(node.flight.elevation - top.elevation) < GridStep(top.elevation) / 4;
      if (near && !node.bend && node.flight.elevation > 0.0) continue;
      kept.push_back(node);
    }
    kept.push_back({top, false});
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Node& a, const Node& b) { return a.flight.elevation < b.flight.elevation; });
    table.nodes_ = std::move(kept);
    table.Fit();
  }
  if (auto fault = table.Refine()) return *fault;
  return table;
}

RangeTable::Piece RangeTable::PieceOf(std::size_t j) const {
  Piece p{j, j + 1};
  while (p.first > 0 && !nodes_[p.first].bend) --p.first;
  while (p.last + 1 < nodes_.size() && !nodes_[p.last].bend) ++p.last;
  return p;
}

RangeTable::Span RangeTable::Through(std::size_t j, std::size_t first, std::size_t count) const {
  std::array<double, 4> x{}, range{}, time{}, velocity{}, fall{}, height{};
  for (std::size_t k = 0; k < count; ++k) {
    const Flight& f = nodes_[first + k].flight;
    x[k] = f.elevation;
    range[k] = f.range;
    time[k] = f.time;
    velocity[k] = f.striking_velocity;
    fall[k] = f.fall;
    height[k] = f.max_height;
  }
  const double origin = nodes_[j].flight.elevation;
  Span s;
  s.range = Polynomial(x.data(), range.data(), count, origin);
  s.time = Polynomial(x.data(), time.data(), count, origin);
  s.velocity = Polynomial(x.data(), velocity.data(), count, origin);
  s.fall = Polynomial(x.data(), fall.data(), count, origin);
  s.height = Polynomial(x.data(), height.data(), count, origin);
  return s;
}

void RangeTable::Fit() {
  const std::size_t n = nodes_.size();
  spans_.assign(n > 0 ? n - 1 : 0, Span{});
  for (std::size_t j = 0; j + 1 < n; ++j) {
    // The four flights nearest the span within its piece, or as many as the
    // piece has.
    const Piece p = PieceOf(j);
    const std::size_t count = std::min<std::size_t>(4, p.last - p.first + 1);
    const std::size_t first = std::clamp(j > 0 ? j - 1 : 0, p.first, p.last + 1 - count);
    spans_[j] = Through(j, first, count);
  }
  reach_.assign(n, 0.0);
  top_ = 0;
  for (std::size_t j = 0; j < n; ++j) {
    if (nodes_[j].flight.range > nodes_[top_].flight.range) top_ = j;
    reach_[j] = nodes_[top_].flight.range;
  }
}

std::optional<Fault> RangeTable::Refine() {
  for (int pass = 0; pass < kMostRefinements; ++pass) {
    std::vector<double> splits;
    for (std::size_t j = 0; j < top_; ++j) {
      const double e0 = nodes_[j].flight.elevation;
      const double h = nodes_[j + 1].flight.elevation - e0;
      if (h < kNarrowestSpan) continue;
      // The span's cubic against the one through the next four flights of
      // the piece on the other side: where they part, neither is trusted.
      const Piece p = PieceOf(j);
      const std::size_t count = p.last - p.first + 1;
      bool split = count < 5;
      if (!split) {
        const std::size_t first = std::clamp(j > 0 ? j - 1 : 0, p.first, p.last - 3);
        const std::size_t other = first > p.first ? first - 1 : first + 1;
        const Span alt = Through(j, other, 4);
        const Span& s = spans_[j];
        const double u = h / 2;
        split = std::fabs(Value(s.range, u) - Value(alt.range, u)) > kRangeAgreement ||
                std::fabs(Value(s.velocity, u) - Value(alt.velocity, u)) > kVelocityAgreement ||
                std::fabs(Value(s.fall, u) - Value(alt.fall, u)) > kAngleAgreement ||
                std::fabs(Value(s.time, u) - Value(alt.time, u)) > kTimeAgreement;
      }
      if (split) splits.push_back(e0 + h / 2);
    }
    if (splits.empty()) break;
    for (const double e : splits) {
      auto f = Fly(gun_, law_, e, step_);
      if (!f) return f.fault();
      nodes_.push_back({*f, false});
    }
    std::stable_sort(nodes_.begin(), nodes_.end(),
                     [](const Node& a, const Node& b) { return a.flight.elevation < b.flight.elevation; });
    Fit();
  }
  return std::nullopt;
}

Result<Flight> RangeTable::AtRange(double range) const {
  if (!(range > 0.0)) return FaultOf(FaultKind::RangeNotPositive, range);
  const Flight& top = maximum();
  if (!(range <= top.range)) {
    Fault f = FaultOf(FaultKind::RangeBeyondMaximum, range, 0.0, top.range);
    f.elevation = top.elevation;
    return f;
  }
  // The cubic below the top may pass its range a hair before its elevation.
  if (range == top.range) return top;
  // The first flight that reaches the range; the one before it falls short.
  const auto first = std::lower_bound(reach_.begin(), reach_.begin() + static_cast<std::ptrdiff_t>(top_) + 1, range);
  const auto j = static_cast<std::size_t>(first - reach_.begin()) - 1;
  const Span& s = spans_[j];
  const double e0 = nodes_[j].flight.elevation;
  const double h = nodes_[j + 1].flight.elevation - e0;
  const double u = Solve(s.range, range, h);
  Flight f;
  f.elevation = e0 + u;
  f.form_factor = law_.At(f.elevation);
  f.range = range;
  f.time = Value(s.time, u);
  f.striking_velocity = Value(s.velocity, u);
  f.fall = Value(s.fall, u);
  f.max_height = Value(s.height, u);
  return f;
}

std::vector<Flight> RangeTable::flights() const {
  std::vector<Flight> out;
  out.reserve(nodes_.size());
  for (const Node& node : nodes_) out.push_back(node.flight);
  return out;
}

Result<std::shared_ptr<const RangeTable>> RangeTables::For(const Gun& gun, const FormFactor& law, double step) {
  for (auto it = tables_.begin(); it != tables_.end(); ++it) {
    const RangeTable& t = **it;
    if (t.gun() == gun && t.form_factor() == law && t.step() == step) {
      std::rotate(tables_.begin(), it, it + 1);
      return tables_.front();
    }
  }
  auto table = RangeTable::Make(gun, law, step);
  if (!table) return table.fault();
  ++made_;
  tables_.insert(tables_.begin(), std::make_shared<const RangeTable>(std::move(table.value())));
  if (tables_.size() > keep_) tables_.resize(keep_);
  return tables_.front();
}

}  // namespace nbl::trajectory

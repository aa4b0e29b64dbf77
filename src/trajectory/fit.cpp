// The form factor fitted to published rows, and the drag function that
// fits them best.
#include "trajectory/fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "trajectory/roots.h"
#include "trajectory/units.h"

namespace nbl::trajectory {

namespace {

constexpr double kRangeTolerance = 1e-6;  // yards, in the search for an elevation
// The form factors tried, from 1 outwards, to bracket a figure's.
constexpr double kOutwards[] = {1.1, 1.25, 1.5, 2.0, kMostFormFactor};
constexpr double kInwards[] = {0.9, 0.75, 0.55, kLeastFormFactor};

// The flights of one gun; the first fault of a flight is kept, no flight is
// made after it, and every range asked after it is no number.
class Flights {
 public:
  Flights(const Gun& gun, double step) : gun_(gun), step_(step) {}

  std::optional<Flight> At(double form_factor, double elevation) {
    if (fault_) return std::nullopt;
    if (last_ && last_->form_factor == form_factor && last_->elevation == elevation) return last_;
    auto f = Fly(gun_, form_factor, elevation, step_);
    if (!f) {
      fault_ = f.fault();
      return std::nullopt;
    }
    last_ = *f;
    return last_;
  }

  double RangeAt(double form_factor, double elevation) {
    const auto f = At(form_factor, elevation);
    return f ? f->range : std::nan("");
  }

  // The low-branch flight to a range with one form factor, searched from a
  // guessed elevation; none when the range is beyond the maximum. With one
  // form factor the range rises to a single top and falls, so the root
  // where it rises is the least elevation that reaches the range.
  std::optional<Flight> ToRange(double form_factor, double range, double guess) {
    const auto short_by = [&](double e) { return RangeAt(form_factor, e) - range; };
    const auto near = SecantNear(short_by, std::clamp(guess, 0.5, 89.5), 0.02, 0.0, 90.0, true, kRangeTolerance);
    if (fault()) return std::nullopt;
    if (near) return At(form_factor, *near);
    // The guess reaches the range: the root lies between 0, which falls
    // short, and the guess. Else between 0 and the top, if the top reaches
    // it; a single top lies in (0, 90), where the golden sections find it.
    double hi = std::clamp(guess, 0.5, 89.5);
    double fhi = short_by(hi);
    if (std::isnan(fhi)) return std::nullopt;  // a flight's fault
    if (fhi < 0.0) {
      hi = TopBetween(short_by, 0.0, 90.0, 1e-3);
      fhi = short_by(hi);
      if (!(fhi >= 0.0)) return std::nullopt;
    }
    const double found = RootBetween(short_by, 0.0, -range, hi, fhi, 1e-10, kRangeTolerance);
    return At(form_factor, found);
  }

  const std::optional<Fault>& fault() const { return fault_; }

 private:
  Gun gun_;
  double step_;
  std::optional<Fault> fault_;
  std::optional<Flight> last_;
};

// An elevation to start a search for a range from: a little above the one
// without air.
double FirstGuess(const Gun& gun, double range) {
  const double v0 = gun.muzzle_velocity * kMetresPerFoot;
  const double vacuum = 0.5 * std::asin(std::min(1.0, range * kMetresPerYard * Gravity(0.0) / (v0 * v0)));
  return std::clamp(1.3 * vacuum / kRadiansPerDegree, 1.0, 60.0);
}

Fault RowFault(FaultKind kind, int row, double value, double low = 0, double high = 0) {
  Fault f = FaultOf(kind, value, low, high);
  f.row = row;
  return f;
}

std::optional<Fault> CheckRow(const FitRow& r, int row) {
  if (!(r.range > 0.0) || !std::isfinite(r.range)) return RowFault(FaultKind::RangeNotPositive, row, r.range);
  if (r.kind == FitKind::TimeOfFlight) {
    if (!(r.value > 0.0) || !std::isfinite(r.value))
      return RowFault(FaultKind::FitValueOutOfRange, row, r.value, 0.0, kUnbounded);
  } else if (!(r.value > 0.0 && r.value < 90.0)) {
    return RowFault(FaultKind::FitValueOutOfRange, row, r.value, 0.0, 90.0);
  }
  return std::nullopt;
}

// The form factor of one figure, as if it held at every elevation.
Result<FittedRow> FitRowAlone(Flights& flights, const Gun& gun, const FitRow& r, int row) {
  const Fault unreachable = RowFault(FaultKind::FitRowUnreachable, row, r.value, kLeastFormFactor, kMostFormFactor);
  if (r.kind == FitKind::Elevation) {
    // More drag, less range: one crossing of the band at most.
    const auto beyond = [&](double i) { return flights.RangeAt(i, r.value) - r.range; };
    const double least = beyond(kLeastFormFactor);
    const double most = beyond(kMostFormFactor);
    if (flights.fault()) return *flights.fault();
    if (least < 0.0 || most > 0.0) return unreachable;
    const double i = RootBetween(beyond, kLeastFormFactor, least, kMostFormFactor, most, 1e-12, 1e-5);
    if (flights.fault()) return *flights.fault();
    return FittedRow{r.value, i};
  }
  // The time of flight and the angle of fall at the range grow with the
  // drag, up to the form factor whose maximum range is the row's range;
  // beyond it the range is out of reach, as if the figure were endless.
  double guess = FirstGuess(gun, r.range);
  double elevation = 0;
  const auto over = [&](double i) {
    const auto f = flights.ToRange(i, r.range, guess);
    if (flights.fault()) return 0.0;
    if (!f) return kUnbounded;
    guess = f->elevation;
    elevation = f->elevation;
    return (r.kind == FitKind::TimeOfFlight ? f->time : f->fall) - r.value;
  };
  const double tolerance = 1e-6;  // seconds or degrees
  // A bracket from 1 outwards, then false position within it.
  double lo = 1.0, flo = over(lo);
  if (flights.fault()) return *flights.fault();
  double hi = lo, fhi = flo;
  if (flo < 0.0) {
    for (const double i : kOutwards) {
      lo = hi;
      flo = fhi;
      hi = i;
      fhi = over(hi);
      if (flights.fault()) return *flights.fault();
      if (!(fhi < 0.0)) break;
    }
    if (fhi < 0.0) return unreachable;
  } else {
    for (const double i : kInwards) {
      hi = lo;
      fhi = flo;
      lo = i;
      flo = over(lo);
      if (flights.fault()) return *flights.fault();
      if (!(flo > 0.0)) break;
    }
    if (!(flo <= 0.0)) return unreachable;
  }
  const double i = RootBetween(over, lo, flo, hi, fhi, 1e-12, tolerance);
  const double left = over(i);
  if (flights.fault()) return *flights.fault();
  // A root that is only the edge of the reach misses the figure.
  if (!(std::fabs(left) <= 100 * tolerance)) return unreachable;
  return FittedRow{elevation, i};
}

Fault TwoRows(FaultKind kind, double value, std::size_t a, std::size_t b) {
  Fault f = FaultOf(kind, value);
  f.row = static_cast<int>(std::min(a, b));
  f.other_row = static_cast<int>(std::max(a, b));
  return f;
}

// The rows of each range (a published row), ranges in the order first given.
std::vector<std::vector<std::size_t>> ByRange(std::span<const FitRow> rows) {
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const std::vector<std::size_t>& g) { return rows[g.front()].range == rows[k].range; });
    if (it == groups.end()) {
      groups.push_back({k});
    } else {
      it->push_back(k);
    }
  }
  return groups;
}

// BestDrag's score of one function's fit: the spread of the logarithms of
// the form factors of each range with several figures, averaged; else over
// all the figures.
double Score(std::span<const FitRow> rows, const FormFactorFit& fit) {
  const auto spread = [&](const std::vector<std::size_t>& of) {
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const std::size_t k : of) {
      lo = std::min(lo, std::log(fit.rows[k].form_factor));
      hi = std::max(hi, std::log(fit.rows[k].form_factor));
    }
    return hi - lo;
  };
  double sum = 0;
  int several = 0;
  for (const auto& g : ByRange(rows)) {
    if (g.size() < 2) continue;
    sum += spread(g);
    ++several;
  }
  if (several > 0) return sum / several;
  std::vector<std::size_t> all(rows.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  return spread(all);
}

}  // namespace

Result<FormFactorFit> FitFormFactor(const Gun& gun, std::span<const FitRow> rows, double step) {
  if (const auto fault = CheckGun(gun)) return *fault;
  if (rows.empty()) return FaultOf(FaultKind::NoFitRows);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (const auto fault = CheckRow(rows[k], static_cast<int>(k))) return *fault;
  }
  const auto groups = ByRange(rows);
  for (const auto& g : groups) {
    for (std::size_t a = 0; a < g.size(); ++a) {
      for (std::size_t b = a + 1; b < g.size(); ++b) {
        if (rows[g[a]].kind == rows[g[b]].kind) return TwoRows(FaultKind::FitFigureRepeated, rows[g[b]].value, g[a], g[b]);
      }
    }
  }
  FormFactorFit fit;
  Flights flights(gun, step);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    auto row = FitRowAlone(flights, gun, rows[k], static_cast<int>(k));
    if (!row) return row.fault();
    fit.rows.push_back(*row);
  }
  // A point for each range: the form factor of its one figure, or the
  // geometric mean of its figures' at the elevation that mean reaches it by.
  struct Point {
    FormFactorPoint at;
    std::size_t row;
  };
  std::vector<Point> points;
  for (const auto& g : groups) {
    if (g.size() == 1) {
      points.push_back({{fit.rows[g[0]].elevation, fit.rows[g[0]].form_factor}, g[0]});
      continue;
    }
    double logs = 0;
    for (const std::size_t k : g) logs += std::log(fit.rows[k].form_factor);
    const double i = std::exp(logs / static_cast<double>(g.size()));
    const auto f = flights.ToRange(i, rows[g[0]].range, fit.rows[g[0]].elevation);
    if (flights.fault()) return *flights.fault();
    // The mean lies between form factors that each reach the range.
    if (!f) return RowFault(FaultKind::FitRowUnreachable, static_cast<int>(g[0]), rows[g[0]].value, kLeastFormFactor, kMostFormFactor);
    points.push_back({{f->elevation, i}, g[0]});
  }
  std::stable_sort(points.begin(), points.end(),
                   [](const Point& a, const Point& b) { return a.at.elevation < b.at.elevation; });
  std::vector<FormFactorPoint> law;
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (k > 0 && points[k].at.elevation - points[k - 1].at.elevation < 1e-6)
      return TwoRows(FaultKind::FitRowsAtOneElevation, points[k].at.elevation, points[k - 1].row, points[k].row);
    law.push_back(points[k].at);
  }
  fit.law = FormFactor::ByElevation(std::move(law));
  return fit;
}

Result<DragChoice> BestDrag(const Gun& gun, std::span<const FitRow> rows, double step) {
  DragChoice choice;
  std::optional<double> best;
  std::optional<Fault> default_fault;
  // The default first, so that it wins a tie.
  std::vector<std::size_t> order{static_cast<std::size_t>(kDefaultDrag)};
  for (std::size_t k = 0; k < kDragFunctionCount; ++k) {
    if (k != order[0]) order.push_back(k);
  }
  for (const std::size_t k : order) {
    Gun g = gun;
    g.drag = DragFunctions()[k];
    auto fit = FitFormFactor(g, rows, step);
    if (!fit) {
      switch (fit.fault().kind) {
        case FaultKind::MuzzleVelocityAboveTable:
        case FaultKind::MachAboveTable:
        case FaultKind::FitRowUnreachable:
          // This function cannot fit these rows; another may.
          if (g.drag == kDefaultDrag) default_fault = fit.fault();
          continue;
        default:
          return fit.fault();  // the gun or the rows themselves
      }
    }
    const double score = Score(rows, *fit);
    choice.spread.at(k) = score;
    if (!best || score < *best) {
      best = score;
      choice.drag = g.drag;
      choice.fit = std::move(fit.value());
    }
  }
  if (!best) return *default_fault;
  return choice;
}

}  // namespace nbl::trajectory

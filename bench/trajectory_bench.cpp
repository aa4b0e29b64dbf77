// Micro-benchmarks of the trajectory layer: one flight, the range table of a
// gun, the flight to a range read from it (the elevation search), the
// 5,000-to-40,000-yard sweep in 100-yard steps (the trajectory's part of a
// --solve plate sweep) and the immune-zone scan with verdicts of the flight
// alone (the trajectory's part of an immune-zone row), and the fits.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "trajectory/fit.h"
#include "trajectory/obliquity.h"
#include "trajectory/range_table.h"
#include "trajectory/units.h"
#include "trajectory/zone.h"

namespace nbl::trajectory {
namespace {

const Gun kBritish{16, 2048, 2525, DragFunction::KD8, Atmosphere::British};
// A 16-inch shell of 2,700 lb at 2,500 ft/sec: 42,569 yards at most.
const Gun kHeavy{16, 2700, 2500, DragFunction::KD8, Atmosphere::US};

void BM_Trajectory(benchmark::State& state, double elevation) {
  for (auto _ : state) {
    auto f = Fly(kBritish, 1.0, elevation);
    benchmark::DoNotOptimize(f);
  }
}
BENCHMARK_CAPTURE(BM_Trajectory, 16in_10deg, 10.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Trajectory, 16in_30deg, 30.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Trajectory, 16in_45deg, 45.0)->Unit(benchmark::kMicrosecond);

// The table of one gun, made afresh: what the first range of a gun costs.
void BM_RangeTable(benchmark::State& state) {
  for (auto _ : state) {
    auto t = RangeTable::Make(kHeavy, FormFactor());
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_RangeTable)->Unit(benchmark::kMillisecond);

// The elevation search: the flight to a range read from a table made once,
// and with the belt's obliquity, as a row given by range needs it.
void BM_ElevationSearch(benchmark::State& state) {
  const auto table = RangeTable::Make(kBritish, FormFactor());
  double range = 5000;
  for (auto _ : state) {
    auto f = table->AtRange(range);
    auto s = OnBelt(f->fall, 60, 12, 80);
    benchmark::DoNotOptimize(s);
    range = range < 38000 ? range + 97.3 : 5000;
  }
}
BENCHMARK(BM_ElevationSearch)->Unit(benchmark::kNanosecond);

// 5,000 to 40,000 yards in 100-yard steps, belt and deck obliquities at
// each: with the gun's table made in each pass (cold) and made once (warm).
void BM_RangeSweep(benchmark::State& state, bool cold) {
  auto made = RangeTable::Make(kHeavy, FormFactor());
  for (auto _ : state) {
    if (cold) made = RangeTable::Make(kHeavy, FormFactor());
    double sum = 0;
    for (int k = 0; k <= 350; ++k) {
      const double range = 5000 + 100 * k;
      const auto f = made->AtRange(range);
      sum += OnBelt(f->fall, 90, 0, 80)->obliquity + OnDeck(f->fall, 90, 0, 80)->obliquity;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK_CAPTURE(BM_RangeSweep, 5000_to_40000_cold, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RangeSweep, 5000_to_40000_warm, false)->Unit(benchmark::kMicrosecond);

// An immune zone from 5,000 yards to the maximum, scanned every 100 yards
// and bisected to 10, the verdicts from the velocity along the normal of
// each plate; the table made in each pass.
void BM_ImmuneZoneScan(benchmark::State& state) {
  for (auto _ : state) {
    const auto table = RangeTable::Make(kHeavy, FormFactor());
    const ImmuneZone z = FindImmuneZone(
        [&](double r) {
          const Flight f = *table->AtRange(r);
          const double belt = f.striking_velocity * std::cos(OnBelt(f.fall, 90, 0, 80)->obliquity * kRadiansPerDegree);
          const double deck = f.striking_velocity * std::cos(OnDeck(f.fall, 90, 0, 80)->obliquity * kRadiansPerDegree);
          return ZoneVerdicts{belt < 1300, deck < 900};
        },
        Scan{5000, table->maximum().range, 100, 10});
    benchmark::DoNotOptimize(z);
  }
}
BENCHMARK(BM_ImmuneZoneScan)->Unit(benchmark::kMillisecond);

// Fits, made once for a gun: one elevation, one angle of fall, and the best
// of the seven drag functions for four rows of three figures each.
void BM_Fit(benchmark::State& state, FitKind kind, double value) {
  const FitRow row{37000, kind, value};
  const Gun us{16, 2100, 2600, DragFunction::KD8, Atmosphere::US};
  for (auto _ : state) {
    auto fit = FitFormFactor(us, std::span(&row, 1));
    benchmark::DoNotOptimize(fit);
  }
}
BENCHMARK_CAPTURE(BM_Fit, elevation, FitKind::Elevation, 35.46)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fit, fall, FitKind::AngleOfFall, 47.78)->Unit(benchmark::kMillisecond);

void BM_BestDrag(benchmark::State& state) {
  const Gun us{16, 2100, 2600, DragFunction::KD8, Atmosphere::US};
  const std::vector<FitRow> rows = {
      {37000, FitKind::Elevation, 35.4617}, {37000, FitKind::AngleOfFall, 47.7833}, {37000, FitKind::TimeOfFlight, 77.70},
      {38000, FitKind::Elevation, 38.0667}, {38000, FitKind::AngleOfFall, 50.15},   {38000, FitKind::TimeOfFlight, 82.28},
      {39000, FitKind::Elevation, 41.3333}, {39000, FitKind::AngleOfFall, 52.8833}, {39000, FitKind::TimeOfFlight, 87.60},
      {39600, FitKind::Elevation, 45.2483}, {39600, FitKind::AngleOfFall, 55.9},    {39600, FitKind::TimeOfFlight, 94.60},
  };
  for (auto _ : state) {
    auto best = BestDrag(us, rows);
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_BestDrag)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nbl::trajectory

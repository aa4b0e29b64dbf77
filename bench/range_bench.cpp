// nbl-table's rows given by range: the --solve plate sweep of 5,000 to
// 40,000 yards in 100-yard steps and an immune-zone row, each with the gun
// made afresh (its range table) and with it made; and a long range sweep
// against the same rows given as striking velocities and obliquities.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "table/columns.h"
#include "table/options.h"
#include "table/rows.h"
#include "table/shot.h"

namespace nbl {
namespace {

const std::vector<std::string> kGun = {"--diameter", "16",       "--weight", "2700", "--cap", "10",
                                       "--cap-type", "1",        "--muzzle-velocity", "2500"};

std::vector<std::string> With(std::vector<std::string> more) {
  std::vector<std::string> args = kGun;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Every row of the request on one thread, each written as CSV cells into
// memory; with `fresh`, the guns are made again each time.
std::uint64_t RunRows(table::Request& r, bool fresh) {
  if (fresh) r.guns = std::make_shared<table::GunTables>();
  const std::vector<table::Column> columns = table::OutputColumns(r);
  static thread_local std::string line(4096, '\0');
  table::RowCursor cursor(r);
  table::RowEvaluator evaluator(r);
  std::uint64_t rows = 0;
  do {
    const table::Row& row = evaluator.Evaluate(cursor.entries(), cursor.changed());
    char* p = line.data();
    for (const table::Column& c : columns) {
      if (!c.IsText()) p = c.Write(p, row);
      *p++ = ',';
    }
    benchmark::DoNotOptimize(p);
    ++rows;
  } while (cursor.Next());
  return rows;
}

void ByRange(benchmark::State& state, const std::vector<std::string>& args, bool fresh) {
  table::Request r = table::ParseArguments(args);
  std::uint64_t rows = 0;
  RunRows(r, false);  // the gun made once, where it is kept
  for (auto _ : state) rows += RunRows(r, fresh);
  state.counters["row"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The thickest belt and deck perforated at each range, the gun's range
// table made afresh each time (cold) and kept (warm).
BENCHMARK_CAPTURE(ByRange, solve_belt_5000_to_40000_cold, With({"--range", "5000:40000:100", "--solve", "plate"}),
                  true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ByRange, solve_deck_5000_to_40000_cold,
                  With({"--armour", "deck", "--range", "5000:40000:100", "--solve", "plate"}), true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ByRange, solve_belt_5000_to_40000_warm, With({"--range", "5000:40000:100", "--solve", "plate"}),
                  false)
    ->Unit(benchmark::kMillisecond);
// One immune-zone row: a gun and a target angle.
BENCHMARK_CAPTURE(ByRange, immune_zone_cold, With({"--immune-zone", "--belt", "14", "--deck", "7", "--target-angle",
                                                   "60"}),
                  true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ByRange, immune_zone_warm, With({"--immune-zone", "--belt", "14", "--deck", "7", "--target-angle",
                                                   "60"}),
                  false)
    ->Unit(benchmark::kMillisecond);

// A long sweep of ranges (100,001 rows from 5,000 to 40,000 yards), and the
// same rows given by the striking velocity and obliquity each range gives:
// the rows by range may take at most 3 times as long a row.
const std::vector<std::string> kLongSweep = With({"--plate", "13.5", "--range", "5000:40000:0.35"});

BENCHMARK_CAPTURE(ByRange, long_sweep_by_range, kLongSweep, false)->Unit(benchmark::kMillisecond);

void LongSweepByVelocityAndObliquity(benchmark::State& state) {
  // The velocities and obliquities the ranges give.
  table::Request ranged = table::ParseArguments(kLongSweep);
  std::vector<std::pair<float, float>> strikes;
  {
    table::RowCursor cursor(ranged);
    table::RowEntering entering;
    do {
      entering.Enter(cursor.entries(), cursor.changed());
      strikes.emplace_back(entering.strike()->velocity_entry, entering.strike()->obliquity_entry);
    } while (cursor.Next());
  }
  const table::Request r = table::ParseArguments(
      {"--diameter", "16", "--weight", "2700", "--cap", "10", "--cap-type", "1", "--plate", "13.5", "--obliquity", "0",
       "--velocity", "1500"});
  const std::vector<table::Column> columns = table::OutputColumns(r);
  std::string line(4096, '\0');
  std::uint64_t rows = 0;
  for (auto _ : state) {
    table::RowCursor cursor(r);
    table::RowEntries e = cursor.entries();
    table::RowEvaluator evaluator(r);
    table::InputSet changed = table::kAllInputs;
    for (const auto& [v, ob] : strikes) {
      e.Type(input::Input::Velocity, v);
      e.Type(input::Input::Obliquity, ob);
      const table::Row& row = evaluator.Evaluate(e, changed);
      changed = table::Bit(input::Input::Velocity) | table::Bit(input::Input::Obliquity);
      char* p = line.data();
      for (const table::Column& c : columns) {
        p = c.Write(p, row);
        *p++ = ',';
      }
      benchmark::DoNotOptimize(p);
      ++rows;
    }
  }
  state.counters["row"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(LongSweepByVelocityAndObliquity)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nbl

// Micro-benchmarks: the model of one run, one whole report into memory, the
// standard numeric form, and whole scripted run passes without the process
// and its system calls around them.
#include <benchmark/benchmark.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// The printf formulations the digit code replaces (tests/).
#include "printf_forms.h"

#include "app/driver.h"
#include "state/run_state.h"
#include "console/console.h"
#include "digits/number_form.h"
#include "console/script_console.h"
#include "input/derivations.h"
#include "report/engine.h"
#include "report/report.h"
#include "report/values.h"
#include "table/options.h"
#include "table/columns.h"
#include "table/rows.h"

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::digits;
using namespace nbl::report;
using namespace nbl::input;
using namespace nbl::app;

namespace nbl {
namespace {

// --- Run states as the dialogue leaves them ---------------------------------

struct Shot {
  float D = 3.0f;
  float WT = 15.0f;
  float T = 3.0f;
  float OB = 0.0f;
  float V = 1500.0f;
};

// The start-up values with this projectile, plate and velocity, and what the
// projectile and plate entry derives from them, in the dialogue's order.
RunState Filled(const Shot& shot) {
  RunState s;
  LoadStartUpValues(s);
  s.D = shot.D;
  s.WT = shot.WT;
  WeightAndScale(s);
  s.T = shot.T;
  PlateCalibers(s);
  ClampPlate(s);
  s.OB = shot.OB;
  ClampObliquity(s);
  ObliquityAndExactPlate(s);
  s.V = shot.V;
  return s;
}

// 3 in, 15 lb bare shot against 3 in at normal, 2000 ft/sec: perforates.
RunState BareShot() { return Filled({.T = 3.0f, .OB = 0.0f, .V = 2000.0f}); }

// Cap #2 (13.9 %, hard, notched) at 60 deg on a 1 in plate, 2500 ft/sec:
// decapped, with the cap edge effect, the energy NBL and an exit.
RunState CappedWithEdge() {
  RunState s = Filled({.T = 1.0f, .OB = 60.0f, .V = 2500.0f});
  s.CAPPCT = 13.9f;
  s.CAPNO = 2.0f;
  CapBaseWeight(s);
  s.SOFTCAP = 0.0f;
  s.CAPMULT = 0.75f;
  s.DECAPT = 0.0805f;
  DecappedByThickness(s);
  s.SHATMULT = 1.0f;
  s.SHATNORM = 0.66f;
  ShatterThicknessAtObliquity(s);
  DecappedByShatter(s);
  s.INTACTCAP = 0.0f;
  s.INTMULT = 1.0f;
  s.EDGEALLOW = 1.0f;
  s.EDGEDROP = -12.0f;
  s.EDGEMULT = 1.0f;
  EdgeEffectOccurs(s);
  return s;
}

// Bare shot at 70 deg on 0.3 in, 855 ft/sec: between the True NBL and the
// nose-first limit, so it goes through base first.
RunState BaseFirstCase() { return Filled({.T = 0.3f, .OB = 70.0f, .V = 855.0f}); }

// --- The model of one run -----------------------------------------------------

// Each case is checked once to take the path it is named for, so that a
// change in the model cannot quietly turn it into a shorter one.
bool TakesPath(const std::string& name, RunState s) {
  const bool limit = Evaluate(s).limit;
  if (name == "bare") return limit && s.BFSTATE == BaseFirst::NOSE_ONLY && s.VINT >= s.TN;
  if (name == "capped_edge") {
    return limit && s.EDGEON == 1.0f && s.DECAPPED == 1.0f && s.BFSTATE == BaseFirst::NO_BAND &&
           s.VINT >= s.TN;
  }
  if (name == "base_first") return limit && s.BFSTATE == BaseFirst::BELOW_NF && s.VINT >= s.TN;
  return false;
}

void BM_Model(benchmark::State& state, const std::string& name, RunState (*make)()) {
  const RunState filled = make();
  if (!TakesPath(name, filled)) {
    state.SkipWithError("the case no longer takes the path it is named for");
    return;
  }
  for (auto _ : state) {
    RunState s = filled;
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(Evaluate(s));
  }
  RunState s = filled;
  Evaluate(s);
  state.SetLabel("TN=" + NumberForm(s.TN) + "V=" + NumberForm(s.VINT));
}
BENCHMARK_CAPTURE(BM_Model, bare, std::string("bare"), BareShot);
BENCHMARK_CAPTURE(BM_Model, capped_edge, std::string("capped_edge"), CappedWithEdge);
BENCHMARK_CAPTURE(BM_Model, base_first, std::string("base_first"), BaseFirstCase);

// --- One whole report ---------------------------------------------------------

// A console whose output goes into a string and which has no keys: all the
// formatting and buffering of the real consoles, none of their system calls.
class MemoryConsole : public Console {
 public:
  MemoryConsole() : Console(OutputMode{}) {}
  std::string& text() { return text_; }

 protected:
  void Emit(std::string_view bytes) override { text_.append(bytes); }
  EnteredLine ReadEntry() override { throw EndOfInput{}; }
  int ReadKey() override { throw EndOfInput{}; }

 private:
  std::string text_;
};

void BM_Report(benchmark::State& state) {
  // The record as the driver hands it to the report.
  RunState computed = CappedWithEdge();
  const ReportValues v = Evaluate(computed);

  MemoryConsole c;
  std::size_t bytes = 0;
  for (auto _ : state) {
    c.text().clear();
    PrintReport(v, c);
    c.Flush();
    bytes += c.text().size();
    benchmark::DoNotOptimize(c.text().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetLabel(std::to_string(c.text().size()) + " bytes");
}
BENCHMARK(BM_Report);

// --- The standard numeric form ------------------------------------------------

void BM_NumberForm(benchmark::State& state, float x) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    std::string text = NumberForm(x);
    benchmark::DoNotOptimize(text.data());
  }
  std::string label = "'";
  label += NumberForm(x);
  label += "'";
  state.SetLabel(label);
}
BENCHMARK_CAPTURE(BM_NumberForm, whole, 1447.0f);
BENCHMARK_CAPTURE(BM_NumberForm, fraction, 1.7277f);
BENCHMARK_CAPTURE(BM_NumberForm, below_one, 0.0805f);
BENCHMARK_CAPTURE(BM_NumberForm, negative, -12.0f);
BENCHMARK_CAPTURE(BM_NumberForm, exponent, 1.5e7f);

// --- Fixed places (nbl-table's cells) -----------------------------------------

// The project's digits into a buffer, and the snprintf formulation they replace.
void BM_PlainFixed(benchmark::State& state, float x, int places) {
  char text[kMaxFixedLength];
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(PlainFixed(text, x, places));
  }
  state.SetLabel("'" + PlainFixed(x, places) + "'");
}
void BM_PlainPrintf(benchmark::State& state, float x, int places) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    std::string text = printf_forms::Plain(x, places);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetLabel("'" + printf_forms::Plain(x, places) + "'");
}
BENCHMARK_CAPTURE(BM_PlainFixed, limit_0, 1447.3f, 0);
BENCHMARK_CAPTURE(BM_PlainFixed, plate_3, 1.7277f, 3);
BENCHMARK_CAPTURE(BM_PlainFixed, weight_5, 0.0805f, 5);
BENCHMARK_CAPTURE(BM_PlainPrintf, limit_0, 1447.3f, 0);
BENCHMARK_CAPTURE(BM_PlainPrintf, plate_3, 1.7277f, 3);
BENCHMARK_CAPTURE(BM_PlainPrintf, weight_5, 0.0805f, 5);

// --- Whole run passes, in memory ----------------------------------------------

// The passes of the benchmark sessions (bench/passes.txt), "\n" unescaped.
std::vector<std::string> LoadPasses() {
  std::ifstream in(NBL_BENCH_PASSES);
  if (!in) throw std::runtime_error("cannot read " NBL_BENCH_PASSES);
  std::vector<std::string> passes;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::string keys;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
        keys += '\n';
        ++i;
      } else {
        keys += line[i];
      }
    }
    passes.push_back(keys);
  }
  return passes;
}

// The scripted console with its keys from a string and its output into one:
// the dialogue, model and report of a pass without reads and writes.
class MemoryScriptConsole : public ScriptConsole {
 public:
  MemoryScriptConsole() : ScriptConsole(OutputMode{}) {}
  void SetKeys(const std::string& keys) {
    keys_ = &keys;
    pos_ = 0;
  }
  bool AllKeysRead() const { return keys_ != nullptr && pos_ == keys_->size(); }
  std::string& text() { return text_; }

 protected:
  void Emit(std::string_view bytes) override { text_.append(bytes); }
  int ReadByte() override {
    if (keys_ == nullptr || pos_ == keys_->size()) return -1;
    return static_cast<unsigned char>((*keys_)[pos_++]);
  }

 private:
  const std::string* keys_ = nullptr;
  std::size_t pos_ = 0;
  std::string text_;
};

void BM_RunPasses(benchmark::State& state) {
  const std::vector<std::string> passes = LoadPasses();
  MemoryScriptConsole c;
  RunState s;
  LoadStartUpValues(s);
  // Every key of every pass must be taken by exactly that pass.
  for (const std::string& keys : passes) {
    c.SetKeys(keys);
    RunPass(s, c);
    if (!c.AllKeysRead()) {
      state.SkipWithError("a pass of bench/passes.txt does not match the dialogue");
      return;
    }
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    c.text().clear();
    for (const std::string& keys : passes) {
      c.SetKeys(keys);
      RunPass(s, c);
    }
    c.Flush();
    bytes += c.text().size();
    benchmark::DoNotOptimize(c.text().data());
  }
  const double n = static_cast<double>(passes.size());
  state.counters["pass"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetLabel(std::to_string(passes.size()) + " passes a cycle");
}
BENCHMARK(BM_RunPasses);

// --- nbl-table's rows ----------------------------------------------------------

// The rows of a request one after another, as one thread of nbl-table takes
// them, each written as CSV cells into memory.
void TableRows(benchmark::State& state, const std::vector<std::string>& args) {
  const table::Request r = table::ParseArguments(args);
  const std::vector<table::Column>& columns = table::Columns(r.solve_plate);
  std::string line(columns.size() * (table::kMaxCell + 1) + 1, '\0');
  std::uint64_t rows = 0, evaluations = 0;
  for (auto _ : state) {
    table::RowCursor cursor(r);
    table::RowEvaluator evaluator(r);
    do {
      const table::Row& row = evaluator.Evaluate(cursor.entries(), cursor.changed());
      char* p = line.data();
      for (const table::Column& c : columns) {
        p = c.Write(p, row);
        *p++ = ',';
      }
      benchmark::DoNotOptimize(p);
      ++rows;
    } while (cursor.Next());
    evaluations += evaluator.plate_evaluations();
  }
  state.counters["row"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate |
                                                                           benchmark::Counter::kInvert);
  if (r.solve_plate) {
    state.counters["plates/row"] = static_cast<double>(evaluations) / static_cast<double>(rows);
  }
}

// The rows of a request entered and evaluated one after another, as one
// thread of nbl-table (or of the Python module) takes them, without cells:
// the entry path and the engine.
void TableEntry(benchmark::State& state, const std::vector<std::string>& args) {
  const table::Request r = table::ParseArguments(args);
  std::uint64_t rows = 0;
  for (auto _ : state) {
    table::RowCursor cursor(r);
    table::RowEvaluator evaluator(r);
    do {
      benchmark::DoNotOptimize(evaluator.Evaluate(cursor.entries(), cursor.changed()).v.true_nbl);
      ++rows;
    } while (cursor.Next());
  }
  state.counters["row"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate |
                                                                           benchmark::Counter::kInvert);
}

// The same 60,000 rows of a capped 8-inch-class shell with the edge effect in
// two orders: the velocity fastest, so that a row differs from the one
// before in the velocity alone, and the diameter fastest, so that every row
// is a new gun. Each row goes through the same model either way.
std::vector<std::string> EntryRows(bool gun_fastest) {
  std::vector<std::string> args = {"--weight", "260", "--cap", "20", "--cap-type", "1", "--edge-effect",
                                   "--plate", "2.5", "--obliquity", "55"};
  const std::vector<std::string> diameters = {"--diameter", "7:9.99:0.01"};
  const std::vector<std::string> velocities = {"--velocity", "1000:2999:10"};
  const auto& outer = gun_fastest ? velocities : diameters;
  const auto& inner = gun_fastest ? diameters : velocities;
  args.insert(args.end(), outer.begin(), outer.end());
  args.insert(args.end(), inner.begin(), inner.end());
  return args;
}
BENCHMARK_CAPTURE(TableEntry, velocity_fastest, EntryRows(false))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TableEntry, gun_fastest, EntryRows(true))->Unit(benchmark::kMillisecond);

// A part of the 1.2-million-row CSV sweep: a 16-inch capped shell at 10
// inches, 61 obliquities by 2001 velocities.
BENCHMARK_CAPTURE(TableRows, csv_sweep,
                  std::vector<std::string>{"--diameter", "16", "--weight", "2700", "--cap", "10", "--cap-type", "1",
                                           "--obliquity", "0:6:0.1", "--velocity", "1000:3000:1", "--plate", "10"})
    ->Unit(benchmark::kMillisecond);
// The 17,901 rows of the plate solve, and the same rows at one plate.
BENCHMARK_CAPTURE(TableRows, solve_17901,
                  std::vector<std::string>{"--diameter", "16", "--weight", "2700", "--cap", "10", "--cap-type", "1",
                                           "--obliquity", "0:80:1", "--velocity", "800:3000:10", "--solve", "plate"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TableRows, plain_17901,
                  std::vector<std::string>{"--diameter", "16", "--weight", "2700", "--cap", "10", "--cap-type", "1",
                                           "--obliquity", "0:80:1", "--velocity", "800:3000:10", "--plate", "10"})
    ->Unit(benchmark::kMillisecond);
// Every row a gun of its own, so that no curve serves another row: a 16-inch
// and a 1,666-inch capped shell with the edge effect at 60 degrees, and
// 3-inch shots over every obliquity.
BENCHMARK_CAPTURE(TableRows, solve_new_gun_16,
                  std::vector<std::string>{"--diameter", "16", "--weight", "2000:3000:10", "--cap", "10", "--cap-type",
                                           "1", "--edge-effect", "--obliquity", "60", "--velocity", "1800", "--solve",
                                           "plate"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TableRows, solve_new_gun_1666,
                  std::vector<std::string>{"--diameter", "1666", "--weight", "2000000000:3000000000:10000000", "--cap",
                                           "10", "--cap-type", "1", "--edge-effect", "--obliquity", "60",
                                           "--velocity", "1800", "--solve", "plate"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TableRows, solve_new_gun_3,
                  std::vector<std::string>{"--obliquity", "0:80:0.25", "--hood", "5", "--velocity", "1500", "--solve",
                                           "plate"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nbl

BENCHMARK_MAIN();

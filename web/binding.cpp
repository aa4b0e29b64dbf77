// The web page's entry points into the library (WebAssembly build only).
// Nothing is computed here: every table comes from nbl-table's own run, and
// the report is nbl's own report of a row entered by nbl-table's rules.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "digits/decimal.h"
#include "digits/number_form.h"
#include "input/derivations.h"
#include "input/fields.h"
#include "report/engine.h"
#include "report/report.h"
#include "state/startup.h"
#include "table/options.h"
#include "table/columns.h"
#include "table/output.h"
#include "table/rows.h"
#include "table/solve.h"
#include "table/units.h"

namespace {

using emscripten::val;

std::vector<std::string> ArgsOf(const val& array) {
  return emscripten::vecFromJSArray<std::string>(array);
}

val Result(int status, const std::string& out_name, const std::string& out, const std::string& err) {
  val r = val::object();
  r.set("status", status);
  r.set(out_name, out);
  r.set("err", err);
  return r;
}

// nbl-table's whole run for its arguments (without the program name):
// {status, out, err}, as the program gives its exit status, standard output
// and standard error.
val RunTable(const val& args) {
  std::ostringstream out, err;
  const int status = nbl::table::RunTable(ArgsOf(args), out, err);
  return Result(status, "out", out.str(), err.str());
}

// nbl's report for one impact given as nbl-table's options: {status, report,
// err}. The row is entered as nbl-table enters it (the dialogue's rules, a
// fresh run from the start-up values), then the engine and the report run on
// it: the text nbl prints from "BEGIN OUTPUTS:" to its last line. A fault is
// nbl-table's message (status 2); an option that gives more than one row is
// refused, as the page shows one impact.
val Report(const val& js_args) {
  namespace t = nbl::table;
  const std::vector<std::string> args = ArgsOf(js_args);
  try {
    const t::Request r = t::ParseArguments(args);
    if (r.help || r.version || r.solve_plate || r.format != t::Format::Csv) {
      throw t::TableError{"the report takes the inputs of one impact only"};
    }
    for (const t::Sweep& s : r.sweeps) {
      if (s.values.size() != 1) {
        throw t::TableError{"--" + std::string(nbl::input::InfoOf(s.input).option) +
                            ": one value here, not a list or a range"};
      }
    }
    if (const std::string fault = t::CheckRows(r); !fault.empty()) throw t::TableError{fault};
    std::string report;
    t::ForEachRow(r, [&](const t::RowEntries& e) {
      nbl::state::RunState s;
      std::string error;
      if (!t::EnterRow(e, s, &error)) throw t::TableError{error};
      report = nbl::report::ReportText(nbl::report::Evaluate(s));
    });
    return Result(0, "report", report, "");
  } catch (const t::TableError& e) {
    return Result(2, "report", "", "nbl-table: " + e.message + "\n");
  }
}

// The options of nbl-table with their units, legal ranges and start-up
// values, and the yes/no answers with their meanings: what the page's form
// shows beside each field.
val Options() {
  namespace t = nbl::table;
  nbl::state::RunState start;
  nbl::state::LoadStartUpValues(start);
  val numeric = val::array();
  for (const nbl::input::NumberInput& o : nbl::input::NumberInputs()) {
    const float v = start.*(o.field->value);
    val item = val::object();
    item.set("name", std::string(o.option));
    item.set("unit", std::string(o.unit));
    item.set("legal", std::string(o.legal));
    item.set("startup", o.input == nbl::input::Input::CapType && v == 0.0f ? std::string() : nbl::digits::PlainFixed(v, 4));
    numeric.call<void>("push", item);
  }
  val flags = val::array();
  for (const nbl::input::FlagInput& f : nbl::input::FlagInputs()) {
    val item = val::object();
    item.set("name", std::string(f.option));
    item.set("meaning", std::string(f.meaning));
    flags.call<void>("push", item);
  }
  val r = val::object();
  r.set("numeric", numeric);
  r.set("flags", flags);
  return r;
}

// The thinnest and the thickest plate (whole thousandths of an inch, as
// nbl-table writes range values) that the plate field accepts for the
// diameter given as nbl-table's --diameter value: {lo, hi} in thousandths, or
// {} when the diameter itself is not legal.
val PlateRange(const std::string& diameter) {
  nbl::state::RunState s;
  nbl::state::LoadStartUpValues(s);
  val r = val::object();
  if (!diameter.empty() &&
      !nbl::input::ApplyEntry(s, nbl::input::kDiameter, nbl::digits::NumberFromText(diameter))) {
    return r;
  }
  const long long top = nbl::table::PlateSteps(s.D);
  auto legal = [&s](long long k) {
    nbl::state::RunState p = s;
    // The plate as nbl-table reads the range value k/1000 written out.
    char text[nbl::digits::kMaxScaledLength];
    const char* end = nbl::digits::WriteScaled(text, k, 3);
    return nbl::input::ApplyEntry(p, nbl::input::kThickness,
                                  nbl::digits::NumberFromText(std::string_view(text, static_cast<std::size_t>(end - text))));
  };
  long long lo = 1;
  while (lo <= top && !legal(lo)) ++lo;
  long long hi = top;
  while (hi >= lo && !legal(hi)) --hi;
  if (lo > hi) return r;
  r.set("lo", static_cast<double>(lo));
  r.set("hi", static_cast<double>(hi));
  return r;
}

// nbl-table's metric units, for the page's own conversions: the metric name
// of a column (its name when it has no unit to change) and a cell of it
// converted as --units metric converts it; and the single a metric entry of
// an option ("plate", "velocity", ...) is used as, in the dialogue's unit
// (NaN for an option without a metric unit).
const nbl::table::Column* ColumnNamed(const std::string& name) {
  for (const bool solve : {false, true}) {
    for (const nbl::table::Column& c : nbl::table::Columns(solve)) {
      if (c.name == name) return &c;
    }
  }
  return nullptr;
}

std::string MetricName(const std::string& column) {
  const nbl::table::Column* c = ColumnNamed(column);
  return c == nullptr || c->metric_name.empty() ? column : std::string(c->metric_name);
}

std::string MetricCell(const std::string& column, const std::string& cell) {
  const nbl::table::Column* c = ColumnNamed(column);
  if (c == nullptr || c->quantity == nbl::input::Quantity::None || cell.empty()) return cell;
  return nbl::table::ToMetric(c->quantity, cell, c->metric_places, c->metric_fixed);
}

double FromMetric(const std::string& option, const std::string& text) {
  for (const nbl::input::NumberInput& o : nbl::input::NumberInputs()) {
    const nbl::input::Quantity q = nbl::input::InfoOf(o.input).quantity;
    if (o.option == option && q != nbl::input::Quantity::None) return nbl::table::FromMetricText(q, text);
  }
  return std::nan("");
}

}  // namespace

EMSCRIPTEN_BINDINGS(nbl) {
  emscripten::function("metricName", &MetricName);
  emscripten::function("metricCell", &MetricCell);
  emscripten::function("fromMetric", &FromMetric);
  emscripten::function("runTable", &RunTable);
  emscripten::function("report", &Report);
  emscripten::function("options", &Options);
  emscripten::function("plateRange", &PlateRange);
}

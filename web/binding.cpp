// The web page's entry points into the library (WebAssembly build only):
// the table of inputs for the form, the page's own calls (web/page.h) and
// nbl-table's whole run for the charts' sweeps. Nothing is computed here but
// the conversion of JavaScript values.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <sstream>
#include <string>
#include <vector>

#include "input/inputs.h"
#include "page.h"
#include "table/columns.h"
#include "table/run.h"

namespace {

using emscripten::val;
using nbl::input::Units;

std::vector<std::string> ArgsOf(const val& array) { return emscripten::vecFromJSArray<std::string>(array); }

val Strings(const std::vector<std::string_view>& items) {
  val out = val::array();
  for (const std::string_view s : items) out.call<void>("push", std::string(s));
  return out;
}

// The form's entries: {values: {option: text}, yes: [option], metric: bool}.
nbl::web::Entries EntriesOf(const val& js) {
  nbl::web::Entries e;
  const val values = js["values"];
  for (const nbl::input::NumberInput& n : nbl::input::NumberInputs()) {
    const val v = values[std::string(n.option)];
    if (!v.isUndefined() && !v.isNull()) e.text[static_cast<std::size_t>(n.input)] = v.as<std::string>();
  }
  const std::vector<std::string> yes = ArgsOf(js["yes"]);
  for (const nbl::input::FlagInput& f : nbl::input::FlagInputs()) {
    for (const std::string& y : yes) {
      if (y == f.option) e.yes[static_cast<std::size_t>(f.flag)] = true;
    }
  }
  e.units = js["metric"].as<bool>() ? Units::Metric : Units::Imperial;
  return e;
}

val Cells(const std::map<std::string, std::string>& cells) {
  val out = val::object();
  for (const auto& [name, cell] : cells) out.set(name, cell);
  return out;
}

// nbl-table's whole run for its arguments (without the program name):
// {status, out, err}, as the program gives its exit status, standard output
// and standard error.
val RunTable(const val& args) {
  std::ostringstream out, err;
  const int status = nbl::table::RunTable(ArgsOf(args), out, err);
  val r = val::object();
  r.set("status", status);
  r.set("out", out.str());
  r.set("err", err.str());
  return r;
}

// The inputs in the dialogue's order, as the form shows them in each unit
// system.
val Inputs() {
  val list = val::array();
  for (const nbl::input::InputRef& ref : nbl::input::DialogueOrder()) {
    const nbl::input::InputName& name = ref.Name();
    val item = val::object();
    item.set("name", std::string(name.option));
    item.set("label", std::string(name.label));
    item.set("group", std::string(name.group));
    item.set("flag", ref.flag);
    if (ref.flag) {
      item.set("meaning", std::string(nbl::input::FlagInputs()[static_cast<std::size_t>(ref.index)].meaning));
    } else {
      const nbl::input::NumberInput& n = nbl::input::NumberInputs()[static_cast<std::size_t>(ref.index)];
      item.set("unit", std::string(n.Unit(Units::Imperial)));
      item.set("metricUnit", std::string(n.Unit(Units::Metric)));
      item.set("shortUnit", std::string(n.quantity == nbl::input::Quantity::None
                                            ? n.unit
                                            : nbl::input::UnitsOf(n.quantity).imperial_short));
      item.set("legal", std::string(n.Legal(Units::Imperial)));
      item.set("metricLegal", std::string(n.Legal(Units::Metric)));
      item.set("startup", nbl::web::StartupText(n.input, Units::Imperial));
      item.set("metricStartup", nbl::web::StartupText(n.input, Units::Metric));
      item.set("changes", n.quantity != nbl::input::Quantity::None);
    }
    list.call<void>("push", item);
  }
  return list;
}

// The name of each column in nbl's units, by its name in either units.
val ColumnNames() {
  val names = val::object();
  for (const bool solve : {false, true}) {
    for (const nbl::table::Column& c : nbl::table::Columns(solve)) {
      names.set(std::string(c.name), std::string(c.name));
      if (!c.metric_name.empty()) names.set(std::string(c.metric_name), std::string(c.name));
    }
  }
  return names;
}

// {refusal: {message, fields}} or {row: {imperial, metric}, report}.
val Evaluate(const val& entries) {
  const nbl::web::Evaluation e = nbl::web::Evaluate(EntriesOf(entries));
  val r = val::object();
  if (e.refusal) {
    val refusal = val::object();
    refusal.set("message", e.refusal->message);
    refusal.set("fields", Strings(e.refusal->fields));
    r.set("refusal", refusal);
    return r;
  }
  val row = val::object();
  row.set("imperial", Cells(e.row.imperial));
  row.set("metric", Cells(e.row.metric));
  r.set("row", row);
  r.set("report", e.report);
  return r;
}

val Asked(const val& entries) { return Strings(nbl::web::Asked(EntriesOf(entries))); }

val Arguments(const val& entries, const std::string& except) {
  val out = val::array();
  for (const std::string& a : nbl::web::Arguments(EntriesOf(entries), except)) out.call<void>("push", a);
  return out;
}

std::string SweepIn(const std::string& option, const std::string& imperial, bool metric) {
  for (const nbl::input::NumberInput& n : nbl::input::NumberInputs()) {
    if (n.option == option) return nbl::web::SweepIn(n.input, imperial, metric ? Units::Metric : Units::Imperial);
  }
  return imperial;
}

std::string PlateSweep(const val& entries, int points) { return nbl::web::PlateSweep(EntriesOf(entries), points); }

// The entries in the other units, in the form the page gives them.
val InOtherUnits(const val& entries) {
  const nbl::web::Entries e = nbl::web::InOtherUnits(EntriesOf(entries));
  val values = val::object();
  for (const nbl::input::NumberInput& n : nbl::input::NumberInputs()) {
    const std::string& text = e.text[static_cast<std::size_t>(n.input)];
    if (!text.empty()) values.set(std::string(n.option), text);
  }
  val out = val::object();
  out.set("values", values);
  out.set("yes", entries["yes"]);
  out.set("metric", e.units == Units::Metric);
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(nbl) {
  emscripten::function("inputs", &Inputs);
  emscripten::function("columnNames", &ColumnNames);
  emscripten::function("evaluate", &Evaluate);
  emscripten::function("asked", &Asked);
  emscripten::function("arguments", &Arguments);
  emscripten::function("sweepIn", &SweepIn);
  emscripten::function("plateSweep", &PlateSweep);
  emscripten::function("inOtherUnits", &InOtherUnits);
  emscripten::function("runTable", &RunTable);
}

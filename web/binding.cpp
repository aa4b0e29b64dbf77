// The web page's entry points into the library (WebAssembly build only):
// the table of inputs for the form, the dialogue's help screens, the page's
// own calls (web/page.h) and nbl-table's whole run for the downloads. Nothing
// is computed here but the conversion of JavaScript values; the charts'
// numbers pass as typed arrays.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <sstream>
#include <string>
#include <vector>

#include "input/inputs.h"
#include "page.h"
#include "table/columns.h"
#include "table/output.h"
#include "table/run.h"
#include "texts/screens.h"

#ifndef NBL_VERSION
#error "NBL_VERSION must name the program version"
#endif

namespace {

using emscripten::val;
using nbl::input::Units;

std::vector<std::string> ArgsOf(const val& array) { return emscripten::vecFromJSArray<std::string>(array); }

template <class List>
val Strings(const List& items) {
  val out = val::array();
  for (const auto& s : items) out.call<void>("push", std::string(s));
  return out;
}

// A copy of numbers as a typed array of JavaScript's own.
template <class T>
val Typed(const char* type, const std::vector<T>& numbers) {
  return val::global(type).new_(emscripten::typed_memory_view(numbers.size(), numbers.data())).template call<val>("slice");
}

// The form's entries: {values: {option: text}, typedIn: {option: "metric" or
// "imperial"}, yes: [option], metric: bool}. A value whose units are not
// named was typed in the page's units.
nbl::web::Entries EntriesOf(const val& js) {
  nbl::web::Entries e;
  e.SetUnits(js["metric"].as<bool>() ? Units::Metric : Units::Imperial);
  const val values = js["values"];
  const val typed_in = js["typedIn"];
  for (const nbl::input::NumberInput& n : nbl::input::NumberInputs()) {
    const std::string option(n.option);
    const val v = values[option];
    if (v.isUndefined() || v.isNull()) continue;
    const auto k = static_cast<std::size_t>(n.input);
    e.text[k] = v.as<std::string>();
    if (!typed_in.isUndefined() && !typed_in.isNull()) {
      const val u = typed_in[option];
      if (u.isString()) e.typed_in[k] = u.as<std::string>() == "metric" ? Units::Metric : Units::Imperial;
    }
  }
  // The gun's and the target's fields, under their options too.
  for (const nbl::input::RangeNumberInput& o : nbl::input::RangeNumberInputs()) {
    const std::string option(o.option);
    const val v = values[option];
    if (v.isUndefined() || v.isNull()) continue;
    const auto k = static_cast<std::size_t>(o.input);
    e.gun_text[k] = v.as<std::string>();
    if (!typed_in.isUndefined() && !typed_in.isNull()) {
      const val u = typed_in[option];
      if (u.isString()) e.gun_typed_in[k] = u.as<std::string>() == "metric" ? Units::Metric : Units::Imperial;
    }
  }
  for (const nbl::input::ChoiceInput& c : nbl::input::ChoiceInputs()) {
    const val v = values[std::string(c.option)];
    if (v.isString()) e.choice[static_cast<std::size_t>(c.choice)] = v.as<std::string>();
  }
  const std::vector<std::string> yes = ArgsOf(js["yes"]);
  for (const nbl::input::FlagInput& f : nbl::input::FlagInputs()) {
    for (const std::string& y : yes) {
      if (y == f.option) e.yes[static_cast<std::size_t>(f.flag)] = true;
    }
  }
  return e;
}

val Cells(const std::map<std::string, std::string>& cells) {
  val out = val::object();
  for (const auto& [name, cell] : cells) out.set(name, cell);
  return out;
}

val BothUnits(const nbl::web::RowCells& cells) {
  val out = val::object();
  out.set("imperial", Cells(cells.imperial));
  out.set("metric", Cells(cells.metric));
  return out;
}

// nbl-table's whole run for its arguments (without the program name), with
// the text of the file that --impacts names, if any: {status, out, err}, as
// the program gives its exit status, standard output and standard error.
val RunTableWith(const val& args, const std::string& impacts) {
  std::ostringstream out, err;
  nbl::table::StreamOutput output(out);
  nbl::table::RunOptions options;
  options.read = [&](const std::string&) { return impacts; };
  const int status = nbl::table::RunTable(ArgsOf(args), output, err, options);
  val r = val::object();
  r.set("status", status);
  r.set("out", out.str());
  r.set("err", err.str());
  return r;
}

val RunTable(const val& args) { return RunTableWith(args, {}); }

// The inputs in the dialogue's order, as the form shows them in each unit
// system, with the page's plain label and the help screens that explain them.
val Inputs() {
  val list = val::array();
  for (const nbl::input::InputRef& ref : nbl::input::DialogueOrder()) {
    const nbl::input::InputName& name = ref.Name();
    val item = val::object();
    item.set("name", std::string(name.option));
    item.set("label", std::string(name.label));
    const nbl::web::FieldWords words = nbl::web::WordsOf(name);
    item.set("plain", std::string(words.plain));
    item.set("help", Strings(words.help));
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

// The gun's and the target's inputs as the form shows them, as inputs()
// gives the dialogue's, with gun: true; a choice with its names (choice:
// true), a published row's field with list: true (the page takes one row).
val GunInputs() {
  val list = val::array();
  for (const nbl::input::RangeNumberInput& o : nbl::input::RangeNumberInputs()) {
    val item = val::object();
    item.set("name", std::string(o.option));
    item.set("label", std::string(o.label));
    item.set("plain", std::string(o.label));
    item.set("help", val::array());
    item.set("group", std::string(o.group));
    item.set("flag", false);
    item.set("gun", true);
    item.set("choice", false);
    item.set("list", o.list);
    item.set("meaning", std::string(o.meaning));
    item.set("unit", std::string(o.Unit(Units::Imperial)));
    item.set("metricUnit", std::string(o.Unit(Units::Metric)));
    item.set("shortUnit", std::string(o.quantity == nbl::input::Quantity::None
                                          ? o.unit
                                          : nbl::input::UnitsOf(o.quantity).imperial_short));
    item.set("legal", std::string(o.Legal(Units::Imperial)));
    item.set("metricLegal", std::string(o.Legal(Units::Metric)));
    item.set("startup", nbl::web::StartupText(o.input, Units::Imperial));
    item.set("metricStartup", nbl::web::StartupText(o.input, Units::Metric));
    item.set("changes", o.quantity != nbl::input::Quantity::None);
    list.call<void>("push", item);
  }
  for (const nbl::input::ChoiceInput& c : nbl::input::ChoiceInputs()) {
    val item = val::object();
    item.set("name", std::string(c.option));
    item.set("label", std::string(c.label));
    item.set("plain", std::string(c.label));
    item.set("help", val::array());
    item.set("group", std::string(c.group));
    item.set("flag", false);
    item.set("gun", true);
    item.set("choice", true);
    item.set("list", false);
    item.set("meaning", std::string(c.meaning));
    item.set("names", Strings(c.names));
    item.set("unit", std::string());
    item.set("metricUnit", std::string());
    item.set("shortUnit", std::string());
    item.set("legal", c.Legal());
    item.set("metricLegal", c.Legal());
    item.set("startup", std::string(c.default_name));
    item.set("metricStartup", std::string(c.default_name));
    item.set("changes", false);
    list.call<void>("push", item);
  }
  return list;
}

// The guns the page has made ready, held by the page from one call to the
// next: a gun's fit (the best drag function's search among them) and range
// table are made once, until its inputs change.
class Guns {
 public:
  // The charts against range for the entries: {refusal: {message, fields}},
  // or {ranges, range, belt, deck, velocity, fall (Float64Array), drag,
  // fault, zone, inner, outer, maximum}.
  val Charts(const val& entries, int points) {
    const nbl::web::RangeCharts c = nbl::web::RangeOf(EntriesOf(entries), tables_, points);
    val r = val::object();
    if (c.refusal) {
      val refusal = val::object();
      refusal.set("message", c.refusal->message);
      refusal.set("fields", Strings(c.refusal->fields));
      r.set("refusal", refusal);
      return r;
    }
    r.set("ranges", c.ranges);
    r.set("range", Typed("Float64Array", c.range));
    r.set("belt", Typed("Float64Array", c.belt));
    r.set("deck", Typed("Float64Array", c.deck));
    r.set("velocity", Typed("Float64Array", c.velocity));
    r.set("fall", Typed("Float64Array", c.fall));
    r.set("drag", c.drag);
    r.set("fault", c.fault);
    r.set("zone", c.zone);
    r.set("inner", c.inner);
    r.set("outer", c.outer);
    r.set("maximum", c.maximum);
    return r;
  }

 private:
  nbl::table::GunTables tables_;
};

val RangeArguments(const val& entries, const std::string& ranges, bool trajectory) {
  return Strings(nbl::web::RangeArguments(EntriesOf(entries), ranges, trajectory));
}

std::string ThicknessImpacts(const val& entries) { return nbl::web::ThicknessImpacts(EntriesOf(entries)); }

// The dialogue's screens by name: {name: [line]}.
val Screens() {
  val out = val::object();
  for (const nbl::texts::Screen& s : nbl::texts::AllScreens()) out.set(std::string(s.name), Strings(s.lines));
  return out;
}

// Each column by its name in nbl's units: {name: {metricName, metricFixed,
// metricPlaces}}; a metric cell with fixed places writes every place, every
// other cell none of its trailing zeros.
val Columns() {
  val columns = val::object();
  for (const bool solve : {false, true}) {
    for (const nbl::table::Column& c : nbl::table::Columns(solve)) {
      val column = val::object();
      column.set("metricName", std::string(c.metric_name.empty() ? c.name : c.metric_name));
      column.set("metricFixed", c.metric_fixed);
      column.set("metricPlaces", c.metric_places);
      columns.set(std::string(c.name), column);
    }
  }
  return columns;
}

// The sweeps of charts, each {name, option, values} (values in nbl's units,
// or "plates" for the plate chart's, "all plates" for every legal plate) with
// the columns it draws: {name: {values, columns: [Float64Array], fault}}.
// The obliquity sweep named "obliquity", if any, is also handed back.
val Charts(const nbl::web::Entries& e, const val& charts, nbl::web::Sweep* obliquity) {
  val out = val::object();
  const unsigned count = charts["length"].as<unsigned>();
  for (unsigned i = 0; i < count; ++i) {
    const val chart = charts[i];
    const std::string option = chart["option"].as<std::string>();
    const std::string asked = chart["values"].as<std::string>();
    const std::vector<std::string> columns = ArgsOf(chart["columns"]);
    nbl::input::Input input = nbl::input::Input::Diameter;
    for (const nbl::input::NumberInput& n : nbl::input::NumberInputs()) {
      if (n.option == option) input = n.input;
    }
    const std::string values = asked == "plates" || asked == "all plates"
                                   ? nbl::web::PlateSweep(e, chart["points"].as<int>(), asked == "all plates")
                                   : nbl::web::SweepIn(input, asked, e.units);
    val result = val::object();
    result.set("values", values);
    if (values.empty()) {
      result.set("fault", std::string("no legal plate for this diameter"));
    } else {
      nbl::web::Sweep sweep = nbl::web::SweepOf(e, input, values, columns);
      result.set("fault", sweep.fault);
      val data = val::array();
      for (const std::vector<double>& c : sweep.columns) data.call<void>("push", Typed("Float64Array", c));
      result.set("columns", data);
      if (obliquity != nullptr && input == nbl::input::Input::Obliquity && sweep.fault.empty()) {
        *obliquity = std::move(sweep);
      }
    }
    out.set(chart["name"].as<std::string>(), result);
  }
  return out;
}

// Everything the page shows for the entries and the charts asked for:
// {asked, shown, refusal: {message, fields}} for a row it refuses, else
// {asked, shown, row: {imperial, metric}, report, thickest: {imperial,
// metric}, steepest, charts}; steepest only when asked for (it depends on
// every input but the obliquity, as the obliquity chart does).
val Compute(const val& entries, const val& charts, bool steepest) {
  const nbl::web::Entries e = EntriesOf(entries);
  const nbl::web::Evaluation ev = nbl::web::Evaluate(e);
  val r = val::object();
  r.set("asked", Strings(nbl::web::Asked(e)));
  val shown = val::object();
  for (const auto& [option, text] : ev.shown) shown.set(std::string(option), text);
  r.set("shown", shown);
  if (ev.refusal) {
    val refusal = val::object();
    refusal.set("message", ev.refusal->message);
    refusal.set("fields", Strings(ev.refusal->fields));
    r.set("refusal", refusal);
    return r;
  }
  r.set("row", BothUnits(ev.row));
  r.set("report", ev.report);
  r.set("thickest", BothUnits(ev.thickest));
  nbl::web::Sweep obliquities;
  r.set("charts", Charts(e, charts, &obliquities));
  if (steepest) {
    if (obliquities.swept.empty()) {
      obliquities = nbl::web::SweepOf(e, nbl::input::Input::Obliquity, "0:80:0.1", {});
    }
    r.set("steepest", nbl::web::SteepestPerforated(e, obliquities));
  }
  return r;
}

// The charts' sweeps alone (a kept impact's).
val Sweeps(const val& entries, const val& charts) { return Charts(EntriesOf(entries), charts, nullptr); }

val Arguments(const val& entries, const std::string& except) {
  return Strings(nbl::web::Arguments(EntriesOf(entries), except));
}

// The impacts file of [{name, entries}] in the units.
std::string ImpactsFile(const val& impacts, bool metric) {
  std::vector<nbl::web::NamedEntries> list;
  const unsigned count = impacts["length"].as<unsigned>();
  for (unsigned i = 0; i < count; ++i) {
    list.push_back({impacts[i]["name"].as<std::string>(), EntriesOf(impacts[i]["entries"])});
  }
  return nbl::web::ImpactsFile(list, metric ? Units::Metric : Units::Imperial);
}

// The plate chart's sweep for the entries, without its rows (for the
// benchmark's CSV way).
std::string PlateSweep(const val& entries, int points, bool all) {
  return nbl::web::PlateSweep(EntriesOf(entries), points, all);
}

double FastestVelocity(bool metric) { return nbl::web::FastestVelocity(metric ? Units::Metric : Units::Imperial); }

std::string Version() { return NBL_VERSION; }

}  // namespace

EMSCRIPTEN_BINDINGS(nbl) {
  emscripten::function("inputs", &Inputs);
  emscripten::function("gunInputs", &GunInputs);
  emscripten::class_<Guns>("Guns").constructor<>().function("charts", &Guns::Charts);
  emscripten::function("rangeArguments", &RangeArguments);
  emscripten::function("thicknessImpacts", &ThicknessImpacts);
  emscripten::function("screens", &Screens);
  emscripten::function("columns", &Columns);
  emscripten::function("compute", &Compute);
  emscripten::function("sweeps", &Sweeps);
  emscripten::function("arguments", &Arguments);
  emscripten::function("impactsFile", &ImpactsFile);
  emscripten::function("plateSweep", &PlateSweep);
  emscripten::function("fastestVelocity", &FastestVelocity);
  emscripten::function("runTable", &RunTable);
  emscripten::function("runTableWith", &RunTableWith);
  emscripten::function("version", &Version);
}

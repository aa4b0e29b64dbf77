// The library, compiled to WebAssembly: the table of inputs, the dialogue's
// help screens, the page's own calls (the row and its refusal, the report,
// the headline figures, the fields the dialogue asks, the charts' sweeps as
// typed arrays) and nbl-table's whole run for the downloads. Every number and
// every unit conversion on the page comes from here.
import createNblModule from 'nbl-wasm';

export async function loadEngine() {
  return new Engine(await createNblModule());
}

export class Engine {
  constructor(module) {
    this.module = module;
    this.inputs = module.inputs(); // in the dialogue's order
    this.gunInputs = module.gunInputs(); // the gun's and the target's, then the choices
    // The guns made ready (fits, the best drag function, range tables), kept
    // from one call to the next.
    this.guns = new module.Guns();
    this.screens = module.screens(); // the dialogue's help screens by name: [line]
    this.columns = module.columns(); // by name: {metricName, metricFixed, metricPlaces}
    this.version = module.version();
    this.fastest = { imperial: module.fastestVelocity(false), metric: module.fastestVelocity(true) };
  }

  // The entries: {values: {name: text}, typedIn: {name: 'metric' or
  // 'imperial'}, yes: [name], metric}, and the charts' sweeps: [{name,
  // option, values, points, columns}]. Gives {asked, shown, refusal} or
  // {asked, shown, row: {imperial, metric}, report, thickest: {imperial,
  // metric}, steepest, charts: {name: {values, columns: [Float64Array], fault}}}.
  // The greatest obliquity perforated is left out where `steepest` is false.
  compute(entries, charts, steepest = true) {
    const r = this.module.compute(entries, charts, steepest);
    r.asked = new Set(r.asked);
    return r;
  }

  // The charts' sweeps alone: {name: {values, columns, fault}}.
  sweeps(entries, charts) {
    return this.module.sweeps(entries, charts);
  }

  // The charts against range for the entries (the gun's and target's among
  // them), about `points` ranges: {refusal} or {ranges, range, belt, deck,
  // velocity, fall (Float64Array), drag, fault, zone, inner, outer, maximum}.
  rangeCharts(entries, points) {
    return this.guns.charts(entries, points);
  }

  // nbl-table's arguments for a chart against range: the thickest plate
  // (with the impacts file of thicknessImpacts) or the range table.
  rangeArgs(entries, ranges, trajectory) {
    return this.module.rangeArguments(entries, ranges, trajectory);
  }

  thicknessImpacts(entries) {
    return this.module.thicknessImpacts(entries);
  }

  // nbl-table's arguments for the entries, in the page's units, but `except`.
  args(entries, except = '') {
    return this.module.arguments(entries, except);
  }

  // nbl-table with these arguments, and the text of the file its --impacts
  // names: {status, out, err}.
  table(args, impacts = '') {
    return this.module.runTableWith(args, impacts);
  }

  // nbl-table's impacts file of [{name, entries}], in the units.
  impactsFile(impacts, metric) {
    return this.module.impactsFile(impacts, metric);
  }

  // A cell's text from its value (a double nearest to the decimal the cell
  // shows): a metric cell with fixed places writes every place, any other
  // none of its trailing zeros.
  cellText(column, value, metric) {
    if (value === null || value === undefined || Number.isNaN(value)) return '';
    const c = this.columns[column];
    return metric && c && c.metricFixed ? value.toFixed(c.metricPlaces) : String(value);
  }
}

// The message of nbl-table's standard error, without the program's name.
export function faultText(err) {
  return err.replace(/^nbl-table: /, '').trim();
}

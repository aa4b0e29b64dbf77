// The library, compiled to WebAssembly: the table of inputs, the page's own
// calls (a row's refusal, the row in both units, the report, the fields the
// dialogue asks, the sweeps in the page's units) and nbl-table's whole run.
// Every number and every unit conversion on the page comes from here.
import createNblModule from 'nbl-wasm';

export async function loadEngine() {
  return new Engine(await createNblModule());
}

export class Engine {
  constructor(module) {
    this.module = module;
    this.inputs = module.inputs(); // in the dialogue's order
    this.baseNames = module.columnNames(); // a column's name in nbl's units, by either name
  }

  // The form's entries: {values: {name: text}, yes: [name], metric}.
  // {refusal: {message, fields}} or {row: {imperial, metric}, report}.
  evaluate(entries) {
    return this.module.evaluate(entries);
  }

  // The names of the fields the dialogue asks for the entries.
  asked(entries) {
    return new Set(this.module.asked(entries));
  }

  // nbl-table's arguments for the entries, in their units, but `except`.
  args(entries, except = '') {
    return this.module.arguments(entries, except);
  }

  // A sweep written in nbl's units, in the page's units.
  sweepIn(name, text, metric) {
    return this.module.sweepIn(name, text, metric);
  }

  // The plates of a chart for the entries' diameter ('' for none).
  plateSweep(entries, points) {
    return this.module.plateSweep(entries, points);
  }

  // The entries in the other unit system: each value as used, converted.
  inOtherUnits(entries) {
    return this.module.inOtherUnits(entries);
  }

  // nbl-table with these arguments: {status, out, err}.
  table(args) {
    return this.module.runTable(args);
  }

  // nbl-table's CSV: a header and rows of plain cells (no cell holds a comma
  // or a quote). Cells are kept as text; an empty cell is a value not shown.
  // A column is found by its name in either units.
  parseCsv(text) {
    const lines = text.split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    const columns = lines.length ? lines[0].split(',') : [];
    const rows = [];
    for (let i = 1; i < lines.length; ++i) rows.push(lines[i].split(','));
    const index = new Map();
    columns.forEach((c, i) => {
      index.set(c, i);
      if (this.baseNames[c] !== undefined) index.set(this.baseNames[c], i);
    });
    return { columns, rows, index, text };
  }
}

// The message of nbl-table's standard error, without the program's name.
export function faultText(err) {
  return err.replace(/^nbl-table: /, '').trim();
}

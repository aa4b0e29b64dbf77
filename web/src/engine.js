// The library, compiled to WebAssembly: nbl-table's whole run, nbl's report
// of one impact, and nbl-table's option table. Every number on the page comes
// from here.
import createNblModule from 'nbl-wasm';

export async function loadEngine() {
  return new Engine(await createNblModule());
}

export class Engine {
  constructor(module) {
    this.module = module;
    const o = module.options();
    this.numeric = o.numeric; // [{name, unit, legal, startup}], in dialogue order
    this.flags = o.flags; // [{name, meaning}]
  }

  // nbl-table with these arguments: {status, out, err}.
  table(args) {
    return this.module.runTable(args);
  }

  // nbl's report for one impact given as nbl-table's options: {status, report, err}.
  report(args) {
    return this.module.report(args);
  }

  // The legal plates for a --diameter value (empty: the start-up diameter),
  // in whole thousandths of an inch: {lo, hi}, or {} for an illegal diameter.
  plateRange(diameter) {
    return this.module.plateRange(diameter ?? '');
  }
}

// nbl-table's CSV: a header and rows of plain cells (no cell holds a comma or
// a quote). Cells are kept as text; an empty cell is a value not shown.
export function parseCsv(text) {
  const lines = text.split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  const columns = lines.length ? lines[0].split(',') : [];
  const rows = [];
  for (let i = 1; i < lines.length; ++i) rows.push(lines[i].split(','));
  const index = new Map(columns.map((c, i) => [c, i]));
  return { columns, rows, index, text };
}

// The values of one column as numbers (null where the cell is empty).
export function numbers(table, column) {
  const i = table.index.get(column);
  const out = new Array(table.rows.length);
  for (let r = 0; r < table.rows.length; ++r) {
    const cell = i === undefined ? '' : table.rows[r][i];
    out[r] = cell === '' ? null : Number(cell);
  }
  return out;
}

// The message of nbl-table's standard error, without the program's name.
export function faultText(err) {
  return err.replace(/^nbl-table: /, '').trim();
}

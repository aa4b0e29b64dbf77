// Metric units for the page, by the rules nbl-table's --units metric is to
// follow: millimetres, kilograms and metres per second (KE densities in
// J/cm^3) on input and output; percentages, calibers, multipliers and angles
// unchanged. The exact factors are used in double precision.
//
// An input converts to the dialogue's unit in double, is stored once as a
// single, and then takes the dialogue's rounding (the library does that); a
// velocity or user NBL converts to the nearest whole ft/sec, as the dialogue
// takes whole velocities only. An input as used is shown converted back with
// 2 places for millimetres and metres per second, 3 for kilograms; an output
// converts its printed value with one place more than nbl-table prints.

const MM_PER_INCH = 25.4;
const KG_PER_POUND = 0.45359237;
const M_PER_FOOT = 0.3048;
// ft-lbf per cubic inch to joules per cubic centimetre.
const JCM3_PER_FTLB_IN3 = (M_PER_FOOT * KG_PER_POUND * 9.80665) / (2.54 * 2.54 * 2.54);

const LENGTH = { factor: MM_PER_INCH, unit: 'mm', suffix: '_mm' };
const WEIGHT = { factor: KG_PER_POUND, unit: 'kg', suffix: '_kg' };
const VELOCITY = { factor: M_PER_FOOT, unit: 'm/s', suffix: '_mps' };
const ENERGY = { factor: JCM3_PER_FTLB_IN3, unit: 'J/cm^3', suffix: '_jcm3' };

// Inputs: option name -> quantity, places shown.
const INPUTS = {
  diameter: { q: LENGTH, places: 2 },
  weight: { q: WEIGHT, places: 3 },
  plate: { q: LENGTH, places: 2 },
  'user-nbl': { q: VELOCITY, places: 2, whole: true },
  velocity: { q: VELOCITY, places: 2, whole: true },
};

// Columns of nbl-table: column -> quantity, places in metric. The input
// columns have the places of the inputs, the outputs one more than
// nbl-table's own.
const COLUMNS = {
  diameter: { q: LENGTH, places: 2, input: true },
  weight: { q: WEIGHT, places: 3, input: true },
  plate: { q: LENGTH, places: 2, input: true },
  perforated_to: { q: LENGTH, places: 2, input: true },
  user_nbl: { q: VELOCITY, places: 2, input: true },
  velocity: { q: VELOCITY, places: 2, input: true },
  penetrator_weight: { q: WEIGHT, places: 6 },
  m79_nbl: { q: VELOCITY, places: 1 },
  true_nbl: { q: VELOCITY, places: 1 },
  nose_first_nbl: { q: VELOCITY, places: 1 },
  energy_nbl: { q: VELOCITY, places: 1 },
  ked: { q: ENERGY, places: 1 },
  kedn: { q: ENERGY, places: 1 },
  remaining_velocity: { q: VELOCITY, places: 1 },
};

// The units of the page's fields and columns.
export const IMPERIAL_UNITS = { LENGTH: 'inches', WEIGHT: 'pounds', VELOCITY: 'ft/sec', ENERGY: 'ft-lbs/in^3' };

export function isMetricInput(name) {
  return name in INPUTS;
}

export function metricUnit(name) {
  return INPUTS[name]?.q.unit;
}

// A number as nbl-table reads it: sign, digits, at most one point, an
// exponent.
const PLAIN = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

// The exact decimal value of a double, without an exponent.
function exactDecimal(x) {
  if (Number.isInteger(x)) return BigInt(x).toString();
  let text = x.toFixed(100);
  text = text.replace(/0+$/, '').replace(/\.$/, '');
  return text === '-0' ? '0' : text;
}

// The text nbl-table is given for a metric entry of an input: the value in
// the dialogue's unit, converted in double; a length or weight stored as the
// nearest single (its exact decimal reads back as that single), a velocity
// as the nearest whole ft/sec. A text that is not a plain decimal is passed
// as it is, so that nbl-table refuses it with its own message.
export function toDialogueText(name, text) {
  const input = INPUTS[name];
  const t = text.trim();
  if (!input || !PLAIN.test(t)) return t;
  const converted = Number(t) / input.q.factor;
  if (!Number.isFinite(converted)) return t;
  if (input.whole) {
    const whole = Math.sign(converted) * Math.round(Math.abs(converted));
    return exactDecimal(whole === 0 ? 0 : whole);
  }
  return exactDecimal(Math.fround(converted));
}

function plainPlaces(x, places) {
  let s = x.toFixed(places);
  if (s.includes('.')) s = s.replace(/0+$/, '').replace(/\.$/, '');
  return s === '-0' ? '0' : s;
}

// The library's conversions of printed values (nbl-table's --units metric),
// once its module is loaded: exact decimal arithmetic, so that a value on a
// half-way point (0.825 inch is 20.955 mm) rounds as nbl-table rounds it,
// where the product in double may fall on either side of it. Before that,
// and without it, the same conversion in double.
let library = null;
export function useLibrary(module) {
  library = module;
}

// An input as used (nbl-table's cell, in the dialogue's unit) in metric.
export function inputFromUsed(name, cell) {
  const input = INPUTS[name];
  if (!input || cell === '') return cell;
  if (library) return library.metricCell(name.replace('-', '_'), cell);
  return (Number(cell) * input.q.factor).toFixed(input.places);
}

// One cell of nbl-table's output in metric.
export function metricCell(column, cell) {
  const c = COLUMNS[column];
  if (!c || cell === '') return cell;
  if (library) return library.metricCell(column, cell);
  const x = Number(cell) * c.q.factor;
  return c.input ? x.toFixed(c.places) : plainPlaces(x, c.places);
}

export function metricColumn(column) {
  const c = COLUMNS[column];
  return c ? column + c.q.suffix : column;
}

// A whole table of nbl-table's output in metric: the cells converted, and a
// text whose header names carry their units. The index stays by nbl-table's
// own names, for the page's use.
export function metricTable(table) {
  const columns = table.columns.map(metricColumn);
  const rows = table.rows.map((row) => row.map((cell, i) => metricCell(table.columns[i], cell)));
  const text = [columns, ...rows].map((r) => r.join(',')).join('\n') + '\n';
  return { columns, rows, index: table.index, text };
}

// The unit of a quantity for axis titles and headline figures.
export function unitOf(kind, metric) {
  const q = { LENGTH, WEIGHT, VELOCITY, ENERGY }[kind];
  return metric ? q.unit : IMPERIAL_UNITS[kind];
}

// A number in the dialogue's unit of a kind, for charts and headline figures.
export function scale(kind, metric) {
  return metric ? { LENGTH, WEIGHT, VELOCITY, ENERGY }[kind].factor : 1;
}

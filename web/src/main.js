// The page: a form with every input of the dialogue, nbl's report for it,
// headline figures and three charts, all recomputed on every change by the
// library compiled to WebAssembly. The inputs live in the address's fragment
// under nbl-table's option names, so that a link reproduces the page.
import { loadEngine, parseCsv, faultText } from './engine.js';
import * as units from './units.js';
import { Chart, KEPT_COLOURS } from './charts.js';

// The inputs, grouped and ordered as the dialogue asks them.
const GROUPS = [
  ['Projectile and plate', ['diameter', 'weight', 'plate', 'quality', 'elongation', 'obliquity']],
  ['Windscreen', ['windscreen', 'windscreen-mult']],
  ['Hood', ['hood']],
  [
    'AP cap',
    ['cap', 'cap-type', 'soft-cap', 'notched-cap', 'decap', 'shatter-mult', 'shatter-normal',
      'intact-cap', 'intact-mult', 'edge-effect', 'edge-drop', 'edge-mult'],
  ],
  ['User NBL', ['user-nbl']],
  ['Striking velocity', ['velocity']],
];

const LABELS = {
  diameter: 'Projectile diameter',
  weight: 'Projectile total weight',
  plate: 'Plate thickness',
  quality: 'Plate quality factor',
  elongation: 'Percent elongation of the armour',
  obliquity: 'Obliquity angle',
  windscreen: 'Windscreen weight',
  'windscreen-mult': 'Windscreen effect multiplier',
  hood: 'Hood weight',
  cap: 'AP cap weight',
  'cap-type': 'AP cap #',
  'soft-cap': 'Soft/tough cap',
  'notched-cap': 'Notched or very hard cap',
  decap: 'Decapping plate thickness',
  'shatter-mult': 'Shattered cap effect multiplier',
  'shatter-normal': 'Cap shatter plate at normal',
  'intact-cap': 'Intact cap effect',
  'intact-mult': 'Intact cap effect multiplier',
  'edge-effect': 'Cap edge effect',
  'edge-drop': 'Edge effect % NBL drop',
  'edge-mult': 'Edge effect thickness multiplier',
  'user-nbl': 'Non-M79 bare-nosed NBL',
  velocity: 'Striking velocity',
};

// The sweeps of the charts, as nbl-table's range values. Obliquity and
// striking velocity are fixed; the plates run from the thinnest legal plate
// to 6 calibers, in at least 800 steps where there are that many.
const POINTS = 800;
const OBLIQUITY_SWEEP = '0:80:0.1';
const VELOCITY_SWEEP = '1:3500:4,3500';

function thousandths(k) {
  return `${Math.floor(k / 1000)}.${String(k % 1000).padStart(3, '0')}`;
}

function plateSweep(range) {
  const step = Math.max(1, Math.floor((range.hi - range.lo) / (POINTS - 1)));
  let sweep = `${thousandths(range.lo)}:${thousandths(range.hi)}:${thousandths(step)}`;
  if ((range.hi - range.lo) % step !== 0) sweep += `,${thousandths(range.hi)}`;
  return sweep;
}

const IMPERIAL_SHORT = { diameter: 'in', plate: 'in', weight: 'lb', velocity: 'ft/sec', 'user-nbl': 'ft/sec' };

class Page {
  constructor(engine) {
    this.engine = engine;
    this.options = new Map(engine.numeric.map((o) => [o.name, o]));
    this.flagNames = engine.flags.map((f) => f.name);
    this.flagMeaning = new Map(engine.flags.map((f) => [f.name, f.meaning]));
    this.values = new Map(); // numeric input -> text as typed (in the page's units)
    this.flags = new Set();
    this.metric = false;
    this.linkFaults = []; // what the address held that the page cannot take
    this.kept = [];
    this.result = null;
    this.fields = new Map();
    this.buildForm();
    this.charts = {};
    for (const kind of ['obliquity', 'plate', 'velocity']) {
      this.charts[kind] = new Chart(kind, document.querySelector(`#chart-${kind} .plot`));
      document.querySelector(`#chart-${kind} button.csv`).addEventListener('click', () => this.download(kind));
    }
    document.getElementById('keep').addEventListener('click', () => this.keep());
    new ResizeObserver(() => Object.values(this.charts).forEach((c) => c.resize())).observe(
      document.getElementById('charts'),
    );
    window.addEventListener('hashchange', () => {
      if (location.hash !== this.lastHash) this.load();
    });
  }

  // --- The form -----------------------------------------------------------

  buildForm() {
    const form = document.getElementById('inputs');
    const units = document.createElement('div');
    units.className = 'units';
    units.innerHTML =
      '<label for="f-units">Units</label> <select id="f-units" name="units">' +
      '<option value="imperial">imperial (inches, pounds, ft/sec)</option>' +
      '<option value="metric">metric (mm, kg, m/s)</option></select>';
    form.appendChild(units);
    this.unitsSelect = units.querySelector('select');
    this.unitsSelect.addEventListener('change', () => this.switchUnits(this.unitsSelect.value === 'metric'));

    for (const [title, names] of GROUPS) {
      const set = document.createElement('fieldset');
      const legend = document.createElement('legend');
      legend.textContent = title;
      set.appendChild(legend);
      for (const name of names) set.appendChild(this.buildField(name));
      form.appendChild(set);
    }
  }

  buildField(name) {
    const box = document.createElement('div');
    box.className = 'field';
    box.dataset.name = name;
    const id = `f-${name}`;
    const label = document.createElement('label');
    label.htmlFor = id;
    label.textContent = LABELS[name];
    const entry = document.createElement('div');
    entry.className = 'entry';
    const legal = document.createElement('div');
    legal.className = 'legal';
    const msg = document.createElement('div');
    msg.className = 'msg';
    msg.setAttribute('role', 'alert');
    let input;
    const unit = document.createElement('span');
    unit.className = 'unit';
    const used = document.createElement('span');
    used.className = 'used';
    if (this.flagNames.includes(name)) {
      box.classList.add('flag');
      input = document.createElement('input');
      input.type = 'checkbox';
      legal.textContent = this.flagMeaning.get(name);
      input.addEventListener('change', () => {
        if (input.checked) this.flags.add(name);
        else this.flags.delete(name);
        this.changed();
      });
      entry.append(input, label);
      box.append(entry, legal, msg);
    } else {
      const o = this.options.get(name);
      if (name === 'cap-type') {
        input = document.createElement('select');
        for (const [value, text] of [['', 'none'], ['1', '1 = 6-in Mk 35-5'], ['2', '2 = Army 76mm M62']]) {
          const option = document.createElement('option');
          option.value = value;
          option.textContent = text;
          input.appendChild(option);
        }
        input.addEventListener('change', () => this.typed(name, input.value));
      } else {
        input = document.createElement('input');
        input.type = 'text';
        input.inputMode = 'decimal';
        input.autocomplete = 'off';
        input.spellcheck = false;
        input.addEventListener('input', () => this.typed(name, input.value));
      }
      legal.textContent = `legal: ${o.legal}` + (o.startup === '' ? '' : `; start-up ${o.startup}`);
      entry.append(input, unit, used);
      box.append(label, entry, legal, msg);
    }
    input.id = id;
    input.name = name;
    this.fields.set(name, { box, input, unit, used, msg, legal });
    return box;
  }

  // The text of a field at start-up, in the page's units.
  startupText(name) {
    const o = this.options.get(name);
    if (this.metric && units.isMetricInput(name)) return units.inputFromUsed(name, o.startup);
    return o.startup;
  }

  typed(name, text) {
    const t = text.trim();
    // An empty field or the start-up value is ENTER alone: the value kept.
    if (t === '' || t === this.startupText(name)) this.values.delete(name);
    else this.values.set(name, t);
    this.changed();
  }

  // Writes the state into the form (after loading an address or a switch).
  fillForm() {
    this.unitsSelect.value = this.metric ? 'metric' : 'imperial';
    for (const [name, f] of this.fields) {
      if (f.input.type === 'checkbox') {
        f.input.checked = this.flags.has(name);
        continue;
      }
      const text = this.values.has(name) ? this.values.get(name) : this.startupText(name);
      if (f.input.tagName === 'SELECT' && ![...f.input.options].some((o) => o.value === text)) {
        // A value from the address that the list does not hold: shown, and refused below.
        const option = document.createElement('option');
        option.value = text;
        option.textContent = text;
        f.input.appendChild(option);
      }
      f.input.value = text;
      const o = this.options.get(name);
      // The cap type's list says what each number is.
      if (name !== 'cap-type') f.unit.textContent = this.metric && units.isMetricInput(name) ? units.metricUnit(name) : o.unit;
    }
  }

  // --- The address ----------------------------------------------------------

  load() {
    this.values.clear();
    this.flags.clear();
    this.metric = false;
    this.linkFaults = [];
    const hash = location.hash.replace(/^#/, '');
    for (const part of hash ? hash.split('&') : []) {
      const eq = part.indexOf('=');
      const name = decodeURIComponent(eq < 0 ? part : part.slice(0, eq));
      const value = eq < 0 ? '' : decodeURIComponent(part.slice(eq + 1).replace(/\+/g, ' '));
      if (name === 'units') {
        if (value === 'metric') this.metric = true;
        else if (value !== 'imperial') this.linkFaults.push(`units=${value}: legal is imperial or metric`);
      } else if (this.flagNames.includes(name)) {
        if (value === 'yes') this.flags.add(name);
        else if (value !== 'no') this.linkFaults.push(`${name}=${value}: legal is yes (absent means no)`);
      } else if (this.options.has(name)) {
        if (value.trim() !== '') this.values.set(name, value.trim());
      } else {
        this.linkFaults.push(`${name}: not an input of the page`);
      }
    }
    this.fillForm();
    this.recompute();
  }

  fragment() {
    const parts = [];
    for (const o of this.engine.numeric) {
      if (this.values.has(o.name)) parts.push(`${o.name}=${encodeURIComponent(this.values.get(o.name))}`);
    }
    for (const name of this.flagNames) if (this.flags.has(name)) parts.push(`${name}=yes`);
    if (this.metric) parts.push('units=metric');
    return parts.join('&');
  }

  writeAddress() {
    const hash = '#' + this.fragment();
    this.lastHash = hash === '#' ? '' : hash;
    if (location.hash !== this.lastHash) history.replaceState(null, '', hash === '#' ? location.pathname + location.search : hash);
  }

  // --- Computing ------------------------------------------------------------

  // nbl-table's arguments for the inputs, in the dialogue's unit.
  args(except) {
    const args = [];
    for (const o of this.engine.numeric) {
      if (o.name === except || !this.values.has(o.name)) continue;
      const text = this.values.get(o.name);
      args.push(`--${o.name}`, this.metric ? units.toDialogueText(o.name, text) : text);
    }
    for (const name of this.flagNames) if (this.flags.has(name)) args.push(`--${name}`);
    return args;
  }

  // Everything the page shows for the inputs: the row, the report and the
  // three sweeps, each a run of nbl-table (the report: nbl's own).
  compute() {
    const args = this.args();
    const one = this.engine.table(args);
    if (one.status !== 0) return { fault: faultText(one.err) };
    const report = this.engine.report(args);
    if (report.status !== 0) return { fault: faultText(report.err) };
    const row = parseCsv(one.out);
    const sweep = (name, values) => {
      const r = this.engine.table([...this.args(name), `--${name}`, values]);
      const table = r.status === 0 ? parseCsv(r.out) : { fault: faultText(r.err) };
      table.sweep = values;
      return table;
    };
    const range = this.engine.plateRange(this.metric ? units.toDialogueText('diameter', this.values.get('diameter') ?? '') : this.values.get('diameter'));
    return {
      row,
      report: report.report,
      sweeps: {
        obliquity: sweep('obliquity', OBLIQUITY_SWEEP),
        plate: range.lo === undefined ? { fault: 'no legal plate for this diameter' } : sweep('plate', plateSweep(range)),
        velocity: sweep('velocity', VELOCITY_SWEEP),
      },
    };
  }

  changed() {
    this.linkFaults = [];
    this.recompute();
  }

  recompute() {
    this.result = this.compute();
    this.render();
    this.writeAddress();
  }

  // The table in the page's units.
  shown(table) {
    if (!table || table.fault) return null;
    return this.metric ? units.metricTable(table) : table;
  }

  // --- Showing --------------------------------------------------------------

  render() {
    const r = this.result;
    const fault = r.fault ?? null;
    const named = new Set(fault ? [...fault.matchAll(/--([a-z-]+)/g)].map((m) => m[1]) : []);
    // The first field the fault names carries its message; every named field is marked.
    const first = [...this.fields.keys()].find((n) => named.has(n));
    const row = fault ? null : r.row;
    const cell = (column) => (row && row.index.has(column) ? row.rows[0][row.index.get(column)] : '');
    for (const [name, f] of this.fields) {
      const isFault = named.has(name);
      f.box.classList.toggle('refused', isFault);
      f.msg.textContent = name === first ? fault : '';
      f.input.disabled = !isFault && !this.asked(name);
      f.box.classList.toggle('off', f.input.disabled);
      // A value the dialogue replaced or rounded: shown as used.
      let usedText = '';
      if (row && f.input.type === 'text') {
        const column = name.replace(/-/g, '_');
        let used = cell(column);
        if (used !== '' && this.metric && units.isMetricInput(name)) used = units.inputFromUsed(name, used);
        const entered = this.values.has(name) ? this.values.get(name) : this.startupText(name);
        if (used !== '' && this.metric && units.isMetricInput(name)) {
          // The report stays in the dialogue's units: the value used in both.
          usedText = `used: ${used} (${cell(column)} ${IMPERIAL_SHORT[name]})`;
        } else if (used !== '' && Number(used) !== Number(entered)) {
          usedText = `used: ${used}`;
        }
      }
      f.used.textContent = usedText;
      f.used.title = usedText;
    }
    const notice = document.getElementById('notice');
    notice.textContent = this.linkFaults.length ? `Not taken from the address: ${this.linkFaults.join('; ')}` : '';

    this.renderHeadline(row, fault);
    const report = document.getElementById('report');
    report.textContent = fault ? '' : r.report;
    report.classList.toggle('empty', !!fault);
    const refused = document.getElementById('refused');
    refused.textContent = fault ? `Refused: ${fault}` : '';
    refused.title = refused.textContent;
    document.getElementById('keep').disabled = !!fault;
    this.renderCharts();
  }

  renderHeadline(row, fault) {
    const get = (c) => (row ? row.rows[0][row.index.get(c)] : '');
    const v = (c) => {
      const x = get(c);
      if (x === '') return '—';
      return this.metric ? units.metricCell(c, x) : x;
    };
    const unit = units.unitOf('VELOCITY', this.metric);
    const verdicts = {
      none: 'no complete penetration',
      'nose-first': 'nose-first penetration',
      'base-first': 'base-first penetration',
      'no-limit': 'no ballistic limit',
    };
    document.getElementById('h-true').textContent = fault ? '—' : v('true_nbl');
    document.getElementById('h-true-unit').textContent = unit;
    document.getElementById('h-verdict').textContent = fault ? 'refused' : verdicts[get('verdict')] ?? get('verdict');
    document.getElementById('h-remaining').textContent = fault ? '—' : v('remaining_velocity');
    document.getElementById('h-remaining-unit').textContent = unit;
  }

  unitNames() {
    return {
      velocity: units.unitOf('VELOCITY', this.metric),
      length: units.unitOf('LENGTH', this.metric),
    };
  }

  renderCharts() {
    const r = this.result;
    const names = this.unitNames();
    for (const kind of Object.keys(this.charts)) {
      const box = document.getElementById(`chart-${kind}`);
      const table = r.fault ? null : r.sweeps[kind];
      const current = this.shown(table);
      const kept = this.kept.map((k) => ({ name: k.name, colour: k.colour, table: this.shown(k.sweeps[kind]) }))
        .filter((k) => k.table);
      box.querySelector('.chart-fault').textContent = table && table.fault ? table.fault : '';
      box.querySelector('button.csv').disabled = !current;
      box.dataset.sweep = table?.sweep ?? '';
      this.charts[kind].update(current, kept, names, current ? this.markOf(kind) : null);
    }
  }

  // The current impact on a chart: its x and its value on the first series.
  markOf(kind) {
    const row = this.shown(this.result.row);
    const get = (c) => {
      const x = row.rows[0][row.index.get(c)];
      return x === '' || x === undefined ? null : Number(x);
    };
    const x = { obliquity: 'obliquity', plate: 'plate', velocity: 'velocity' }[kind];
    const y = { obliquity: 'true_nbl', plate: 'true_nbl', velocity: 'remaining_velocity' }[kind];
    return { x: get(x), y: get(y) };
  }

  download(kind) {
    const table = this.shown(this.result.sweeps?.[kind]);
    if (!table) return;
    const blob = new Blob([table.text], { type: 'text/csv' });
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = `nbl-${kind}.csv`;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }

  // --- Kept impacts ---------------------------------------------------------

  keep() {
    if (!this.result || this.result.fault) return;
    const n = this.kept.length;
    this.kept.push({
      name: `Impact ${n + 1}`,
      colour: KEPT_COLOURS[n % KEPT_COLOURS.length],
      sweeps: this.result.sweeps,
      link: location.hash,
    });
    this.renderKept();
    this.renderCharts();
  }

  renderKept() {
    const list = document.getElementById('kept');
    list.textContent = '';
    this.kept.forEach((k, i) => {
      const li = document.createElement('li');
      const swatch = document.createElement('span');
      swatch.className = 'swatch';
      swatch.style.background = k.colour;
      const name = document.createElement('input');
      name.type = 'text';
      name.value = k.name;
      name.setAttribute('aria-label', 'Name of the kept impact');
      name.addEventListener('change', () => {
        k.name = name.value.trim() || `Impact ${i + 1}`;
        this.renderCharts();
      });
      const link = document.createElement('a');
      link.href = k.link || '#';
      link.textContent = 'inputs';
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = 'remove';
      remove.addEventListener('click', () => {
        this.kept.splice(i, 1);
        this.renderKept();
        this.renderCharts();
      });
      li.append(swatch, name, link, remove);
      list.appendChild(li);
    });
  }

  // --- Units ----------------------------------------------------------------

  switchUnits(metric) {
    if (metric === this.metric) return;
    const row = this.result && !this.result.fault ? this.result.row : null;
    for (const name of [...this.values.keys()]) {
      if (!units.isMetricInput(name)) continue;
      // The field takes the value used, in the other unit.
      const column = name.replace(/-/g, '_');
      let used = row ? row.rows[0][row.index.get(column)] : undefined;
      if (used === undefined || used === '') used = this.metric ? units.toDialogueText(name, this.values.get(name)) : this.values.get(name);
      this.values.set(name, metric ? units.inputFromUsed(name, used) : used);
    }
    this.metric = metric;
    for (const name of [...this.values.keys()]) if (this.values.get(name) === this.startupText(name)) this.values.delete(name);
    this.fillForm();
    this.changed();
  }

  // Whether the dialogue asks for a field, given the others.
  asked(name) {
    const num = (n) => {
      const t = this.values.has(n) ? this.values.get(n) : this.options.get(n).startup;
      const x = Number(t);
      return Number.isFinite(x) ? x : 0;
    };
    // Zero once rounded to 3 places, as the dialogue tests it.
    const above = (n) => Math.round(num(n) * 1000) > 0;
    const hood = above('hood');
    const cap = above('cap');
    const soft = this.flags.has('soft-cap');
    switch (name) {
      case 'windscreen-mult':
        return above('windscreen');
      case 'hood':
        return !(cap && !hood);
      case 'cap':
        return !(hood && !cap);
      case 'cap-type':
      case 'soft-cap':
      case 'decap':
      case 'shatter-mult':
      case 'shatter-normal':
      case 'intact-cap':
        return cap && !hood;
      case 'notched-cap':
      case 'edge-effect':
        return cap && !hood && !soft;
      case 'intact-mult':
        return cap && !hood && this.flags.has('intact-cap');
      case 'edge-drop':
      case 'edge-mult':
        return cap && !hood && !soft && this.flags.has('edge-effect');
      default:
        return true;
    }
  }
}

async function start() {
  const status = document.getElementById('status');
  try {
    const engine = await loadEngine();
    units.useLibrary(engine.module);
    const page = new Page(engine);
    window.nblPage = page;
    page.load();
    status.textContent = '';
    document.body.classList.add('ready');
  } catch (e) {
    status.textContent = `The calculator did not start: ${e.message ?? e}`;
    throw e;
  }
}

// For the benchmark: the recompute of the report and the three charts, n
// times, alternating two plates; resolves with the times in milliseconds,
// each up to the charts' drawing.
window.nblBench = async (n) => {
  const page = window.nblPage;
  const times = [];
  const input = page.fields.get('plate').input;
  const original = input.value;
  for (let i = 0; i < n; ++i) {
    input.value = i % 2 ? '3' : '4.5';
    const t0 = performance.now();
    input.dispatchEvent(new Event('input'));
    await Promise.resolve();
    times.push(performance.now() - t0);
  }
  input.value = original;
  input.dispatchEvent(new Event('input'));
  return times;
};

start();

// The page: a form with every input of the dialogue, nbl's report for it,
// headline figures and three charts, all recomputed on every change by the
// library compiled to WebAssembly. The form is built from the library's table
// of inputs (labels, sections, units, legal values and start-up values in
// both unit systems), the library says which fields the dialogue asks and
// words a refusal, and the page hands it the units with the entries: no
// conversion is made here. The inputs live in the address's fragment under
// nbl-table's option names, so that a link reproduces the page.
import { loadEngine, faultText } from './engine.js';
import { Chart, KEPT_COLOURS } from './charts.js';

// The sweeps of the charts, as nbl-table's range values in nbl's units (the
// library writes them in the page's units). Obliquity and striking velocity
// are fixed; the plates run from the thinnest legal plate to 6 calibers, in
// at least 800 steps where there are that many.
const POINTS = 800;
const OBLIQUITY_SWEEP = '0:80:0.1';
const VELOCITY_SWEEP = '1:3500:4,3500';

class Page {
  constructor(engine) {
    this.engine = engine;
    this.inputs = new Map(engine.inputs.map((i) => [i.name, i]));
    this.numeric = engine.inputs.filter((i) => !i.flag);
    this.flagNames = engine.inputs.filter((i) => i.flag).map((i) => i.name);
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

    // A section for each run of inputs of one group, in the dialogue's order.
    let set = null;
    for (const input of this.engine.inputs) {
      if (!set || set.dataset.group !== input.group) {
        set = document.createElement('fieldset');
        set.dataset.group = input.group;
        const legend = document.createElement('legend');
        legend.textContent = input.group;
        set.appendChild(legend);
        form.appendChild(set);
      }
      set.appendChild(this.buildField(input));
    }
  }

  buildField(o) {
    const name = o.name;
    const box = document.createElement('div');
    box.className = 'field';
    box.dataset.name = name;
    const id = `f-${name}`;
    const label = document.createElement('label');
    label.htmlFor = id;
    label.textContent = o.label;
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
    if (o.flag) {
      box.classList.add('flag');
      input = document.createElement('input');
      input.type = 'checkbox';
      legal.textContent = o.meaning;
      input.addEventListener('change', () => {
        if (input.checked) this.flags.add(name);
        else this.flags.delete(name);
        this.changed();
      });
      entry.append(input, label);
      box.append(entry, legal, msg);
    } else {
      if (name === 'cap-type') {
        // Its unit lists the choices: "1 = ..., 2 = ...".
        input = document.createElement('select');
        for (const [value, text] of [['', 'none'], ...o.unit.split(', ').map((c) => [c.split(' = ')[0], c])]) {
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
    const o = this.inputs.get(name);
    return this.metric ? o.metricStartup : o.startup;
  }

  typed(name, text) {
    const t = text.trim();
    // An empty field or the start-up value is ENTER alone: the value kept.
    if (t === '' || t === this.startupText(name)) this.values.delete(name);
    else this.values.set(name, t);
    this.changed();
  }

  // Writes the state into the form (after loading an address or a switch):
  // the values, and each field's unit and hint in the page's units.
  fillForm() {
    this.unitsSelect.value = this.metric ? 'metric' : 'imperial';
    for (const [name, f] of this.fields) {
      if (f.input.type === 'checkbox') {
        f.input.checked = this.flags.has(name);
        continue;
      }
      const o = this.inputs.get(name);
      const text = this.values.has(name) ? this.values.get(name) : this.startupText(name);
      if (f.input.tagName === 'SELECT' && ![...f.input.options].some((option) => option.value === text)) {
        // A value from the address that the list does not hold: shown, and refused below.
        const option = document.createElement('option');
        option.value = text;
        option.textContent = text;
        f.input.appendChild(option);
      }
      f.input.value = text;
      // The cap type's list says what each number is.
      if (name !== 'cap-type') f.unit.textContent = this.metric ? o.metricUnit : o.unit;
      const startup = this.startupText(name);
      f.legal.textContent = `legal: ${this.metric ? o.metricLegal : o.legal}` + (startup === '' ? '' : `; start-up ${startup}`);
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
      } else if (this.inputs.has(name)) {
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
    for (const o of this.numeric) {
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

  // The form's entries, as the library takes them.
  entries() {
    return { values: Object.fromEntries(this.values), yes: [...this.flags], metric: this.metric };
  }

  // The three sweeps of the charts for entries: each a run of nbl-table in
  // the entries' units.
  sweepsFor(entries) {
    const sweep = (name, values) => {
      const r = this.engine.table([...this.engine.args(entries, name), `--${name}`, values]);
      const table = r.status === 0 ? this.engine.parseCsv(r.out) : { fault: faultText(r.err) };
      table.sweep = values;
      return table;
    };
    const plate = this.engine.plateSweep(entries, POINTS);
    return {
      obliquity: sweep('obliquity', this.engine.sweepIn('obliquity', OBLIQUITY_SWEEP, entries.metric)),
      plate: plate === '' ? { fault: 'no legal plate for this diameter' } : sweep('plate', plate),
      velocity: sweep('velocity', this.engine.sweepIn('velocity', VELOCITY_SWEEP, entries.metric)),
    };
  }

  // Everything the page shows for the inputs: the row and the report (or the
  // refusal) and the three sweeps.
  compute() {
    const entries = this.entries();
    const e = this.engine.evaluate(entries);
    if (e.refusal) return { fault: e.refusal };
    return { entries, row: e.row, report: e.report, sweeps: this.sweepsFor(entries) };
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

  // A cell of the row, in the page's units or in nbl's.
  cell(column, metric = this.metric) {
    const row = this.result && !this.result.fault ? this.result.row : null;
    if (!row) return '';
    return (metric ? row.metric : row.imperial)[column] ?? '';
  }

  // --- Showing --------------------------------------------------------------

  render() {
    const r = this.result;
    const fault = r.fault ?? null;
    const named = new Set(fault ? fault.fields : []);
    // The first field the fault names carries its message; every named field is marked.
    const first = [...this.fields.keys()].find((n) => named.has(n));
    const asked = this.engine.asked(this.entries());
    for (const [name, f] of this.fields) {
      const isFault = named.has(name);
      f.box.classList.toggle('refused', isFault);
      f.msg.textContent = name === first ? fault.message : '';
      f.input.disabled = !isFault && !asked.has(name);
      f.box.classList.toggle('off', f.input.disabled);
      // A value the dialogue replaced or rounded: shown as used.
      let usedText = '';
      if (!fault && f.input.type === 'text') {
        const o = this.inputs.get(name);
        const column = name.replace(/-/g, '_');
        const used = this.cell(column);
        const entered = this.values.has(name) ? this.values.get(name) : this.startupText(name);
        if (used !== '' && this.metric && o.changes) {
          // The report stays in the dialogue's units: the value used in both.
          usedText = `used: ${used} (${this.cell(column, false)} ${o.shortUnit})`;
        } else if (used !== '' && Number(used) !== Number(entered)) {
          usedText = `used: ${used}`;
        }
      }
      f.used.textContent = usedText;
      f.used.title = usedText;
    }
    const notice = document.getElementById('notice');
    notice.textContent = this.linkFaults.length ? `Not taken from the address: ${this.linkFaults.join('; ')}` : '';

    this.renderHeadline(fault);
    const report = document.getElementById('report');
    report.textContent = fault ? '' : r.report;
    report.classList.toggle('empty', !!fault);
    const refused = document.getElementById('refused');
    refused.textContent = fault ? `Refused: ${fault.message}` : '';
    refused.title = refused.textContent;
    document.getElementById('keep').disabled = !!fault;
    this.renderCharts();
  }

  // The unit of an input in the page's units.
  unitOf(name) {
    const o = this.inputs.get(name);
    return this.metric ? o.metricUnit : o.unit;
  }

  renderHeadline(fault) {
    const v = (c) => (this.cell(c) === '' ? '—' : this.cell(c));
    const unit = this.unitOf('velocity');
    const verdicts = {
      none: 'no complete penetration',
      'nose-first': 'nose-first penetration',
      'base-first': 'base-first penetration',
      'no-limit': 'no ballistic limit',
    };
    const verdict = this.cell('verdict');
    document.getElementById('h-true').textContent = fault ? '—' : v('true_nbl');
    document.getElementById('h-true-unit').textContent = unit;
    document.getElementById('h-verdict').textContent = fault ? 'refused' : verdicts[verdict] ?? verdict;
    document.getElementById('h-remaining').textContent = fault ? '—' : v('remaining_velocity');
    document.getElementById('h-remaining-unit').textContent = unit;
  }

  unitNames() {
    return { velocity: this.unitOf('velocity'), length: this.unitOf('plate') };
  }

  // The sweeps of a kept impact in the page's units, worked out when first
  // shown in them.
  keptSweeps(k) {
    const units = this.metric ? 'metric' : 'imperial';
    if (!k.sweeps[units]) k.sweeps[units] = this.sweepsFor(k.entries[units]);
    return k.sweeps[units];
  }

  renderCharts() {
    const r = this.result;
    const names = this.unitNames();
    for (const kind of Object.keys(this.charts)) {
      const box = document.getElementById(`chart-${kind}`);
      const table = r.fault ? null : r.sweeps[kind];
      const current = table && !table.fault ? table : null;
      const kept = this.kept
        .map((k) => ({ name: k.name, colour: k.colour, table: this.keptSweeps(k)[kind] }))
        .filter((k) => k.table && !k.table.fault);
      box.querySelector('.chart-fault').textContent = table && table.fault ? table.fault : '';
      box.querySelector('button.csv').disabled = !current;
      box.dataset.sweep = table?.sweep ?? '';
      this.charts[kind].update(current, kept, names, current ? this.markOf(kind) : null);
    }
  }

  // The current impact on a chart: its x and its value on the first series.
  markOf(kind) {
    const get = (c) => {
      const x = this.cell(c);
      return x === '' ? null : Number(x);
    };
    const x = { obliquity: 'obliquity', plate: 'plate', velocity: 'velocity' }[kind];
    const y = { obliquity: 'true_nbl', plate: 'true_nbl', velocity: 'remaining_velocity' }[kind];
    return { x: get(x), y: get(y) };
  }

  download(kind) {
    const table = this.result.sweeps?.[kind];
    if (!table || table.fault) return;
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
    const entries = this.result.entries;
    const other = this.engine.inOtherUnits(entries);
    const units = this.metric ? 'metric' : 'imperial';
    this.kept.push({
      name: `Impact ${n + 1}`,
      colour: KEPT_COLOURS[n % KEPT_COLOURS.length],
      entries: { [units]: entries, [this.metric ? 'imperial' : 'metric']: other },
      sweeps: { [units]: this.result.sweeps },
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

  // Each field takes the value used, in the other units (the library's
  // conversion); a value that is then the start-up value is ENTER alone.
  switchUnits(metric) {
    if (metric === this.metric) return;
    const other = this.engine.inOtherUnits(this.entries());
    this.values = new Map(Object.entries(other.values));
    this.metric = metric;
    for (const name of [...this.values.keys()]) if (this.values.get(name) === this.startupText(name)) this.values.delete(name);
    this.fillForm();
    this.changed();
  }
}

async function start() {
  const status = document.getElementById('status');
  try {
    const engine = await loadEngine();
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

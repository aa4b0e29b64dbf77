// The page: a form with every input of the dialogue, nbl's report for it,
// headline figures, a comparison of kept impacts and three charts, all
// recomputed on every change by the library compiled to WebAssembly. The
// form is built from the library's table of inputs (labels, sections, units,
// legal values and start-up values in both unit systems, the dialogue's help
// screens), the library says which fields the dialogue asks and words a
// refusal, and the page hands it the units with the entries: no conversion
// is made here. Each value stays the value typed, in the units it was typed
// in, until the user types another; switching the units shows it in the
// other units. The inputs and the kept impacts live in the address's
// fragment (address.js), written when typing pauses.
import { loadEngine } from './engine.js';
import { Chart, CHARTS, KEPT_COLOURS, RANGE_CHARTS, sweepRequest } from './charts.js';
import { readFragment, writeFragment } from './address.js';

// The most impacts kept for comparison: each is drawn on every chart in a
// colour of its own, and a keystroke redraws them all (with this many, a
// keystroke takes well within twice its time with none kept: make web-bench).
export const KEEP_LIMIT = KEPT_COLOURS.length;
// The address follows the inputs once typing pauses this long (ms).
const ADDRESS_PAUSE = 400;
// The charts against range follow once typing pauses this long (ms): a new
// gun's range table (and the best drag function's search, about a second)
// is made then, not at every keystroke.
const RANGE_PAUSE = 300;
// About this many ranges on the charts against range.
const RANGE_POINTS = 120;
// The inputs of a row given by range that the range gives instead.
const NOT_BY_RANGE = ['plate', 'obliquity', 'velocity'];

const VERDICTS = {
  none: 'no complete penetration',
  'nose-first': 'nose-first penetration',
  'base-first': 'base-first penetration',
  'no-limit': 'no ballistic limit',
};

// The columns of the comparison beside the inputs that differ.
const COMPARED = [
  ['true_nbl', 'True NBL', 'velocity'],
  ['verdict', 'Verdict', ''],
  ['remaining_velocity', 'Remaining velocity', 'velocity'],
];

const keywordOf = (name) => name.replace(/-/g, '_');
// The level of the current impact's belt and deck on the chart against range.
const CURRENT_LEVEL = '#555';

class Page {
  constructor(engine) {
    this.engine = engine;
    // The dialogue's inputs, then the gun's and the target's.
    this.allInputs = [...engine.inputs, ...engine.gunInputs];
    this.inputs = new Map(this.allInputs.map((i) => [i.name, i]));
    this.range = null; // the charts against range: {key, data}
    this.rangeTimer = null;
    this.values = new Map(); // numeric input -> {text as typed, metric: typed in metric units}
    this.flags = new Set();
    this.metric = false; // the page's units
    this.allPlates = false;
    this.linkFaults = []; // what the address held that the page cannot take
    this.kept = [];
    this.result = null;
    this.fields = new Map();
    this.addressTimer = null;
    this.lastHash = null;
    document.getElementById('version').textContent = engine.version;
    document.getElementById('footer-version').textContent = engine.version;
    this.buildForm();
    this.charts = {};
    const text = (column, value) => engine.cellText(column, value, this.metric);
    for (const kind of Object.keys(CHARTS)) {
      const box = document.getElementById(`chart-${kind}`);
      box.querySelector('.title').textContent = CHARTS[kind].caption;
      this.charts[kind] = new Chart(kind, box.querySelector('.plot'), text);
      box.querySelector('button.csv').addEventListener('click', () => this.download(kind));
    }
    this.rangeCharts = {};
    for (const kind of Object.keys(RANGE_CHARTS)) {
      const box = document.getElementById(`chart-${kind}`);
      box.querySelector('.title').textContent = RANGE_CHARTS[kind].caption;
      this.rangeCharts[kind] = new Chart(kind, box.querySelector('.plot'), text, RANGE_CHARTS[kind]);
      box.querySelector('button.csv').addEventListener('click', () => this.downloadRange(kind));
    }
    document.getElementById('all-plates').addEventListener('change', (e) => {
      this.allPlates = e.target.checked;
      this.recompute();
    });
    document.getElementById('keep').addEventListener('click', () => this.keep());
    document.getElementById('comparison-csv').addEventListener('click', () => this.downloadComparison());
    new ResizeObserver(() => Object.values(this.charts).forEach((c) => c.resize())).observe(
      document.getElementById('charts'),
    );
    new ResizeObserver(() => Object.values(this.rangeCharts).forEach((c) => c.resize())).observe(
      document.getElementById('range-charts'),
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
    // The gun and its target, for the charts against range: a section for
    // each of their groups.
    set = null;
    for (const input of this.engine.gunInputs) {
      // The charts sweep every range and show the belt and the deck both.
      if (input.name === 'range' || input.name === 'armour') continue;
      if (!set || set.dataset.group !== input.group) {
        set = [...form.querySelectorAll('fieldset')].find((f) => f.dataset.group === input.group) ?? null;
      }
      if (!set) {
        set = document.createElement('fieldset');
        set.dataset.group = input.group;
        set.className = 'gun';
        const legend = document.createElement('legend');
        legend.textContent = input.group === 'Gun' ? 'Gun (for the charts against range)' : `${input.group} (for the charts against range)`;
        set.appendChild(legend);
        form.appendChild(set);
      }
      set.appendChild(this.buildField(input));
    }
  }

  // The label: the plain words, the model's own term beside them, and the
  // button that opens the dialogue's help for the field.
  buildLabel(o, id) {
    const label = document.createElement('label');
    label.htmlFor = id;
    label.className = 'name';
    const plain = document.createElement('span');
    plain.className = 'plain';
    plain.textContent = o.plain;
    label.appendChild(plain);
    if (o.label !== o.plain) {
      const term = document.createElement('span');
      term.className = 'term';
      term.textContent = o.label;
      label.append(' ', term);
    }
    return label;
  }

  buildHelp(o) {
    if (!o.help.length) return [null, null];
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'help-toggle';
    button.textContent = '?';
    button.setAttribute('aria-expanded', 'false');
    button.setAttribute('aria-controls', `help-${o.name}`);
    button.setAttribute('aria-label', `What the dialogue says about ${o.plain}`);
    const help = document.createElement('div');
    help.className = 'help';
    help.id = `help-${o.name}`;
    help.hidden = true;
    const pre = document.createElement('pre');
    pre.textContent = o.help.map((name) => this.engine.screens[name].join('\n')).join('\n\n');
    help.appendChild(pre);
    button.addEventListener('click', () => {
      help.hidden = !help.hidden;
      button.setAttribute('aria-expanded', String(!help.hidden));
    });
    return [button, help];
  }

  buildField(o) {
    const name = o.name;
    const box = document.createElement('div');
    box.className = 'field';
    box.dataset.name = name;
    const id = `f-${name}`;
    const label = this.buildLabel(o, id);
    const [helpButton, help] = this.buildHelp(o);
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
      if (helpButton) entry.append(helpButton);
      box.append(entry, legal, msg);
    } else {
      if (o.choice) {
        // The names to choose from; none chosen is the start-up one.
        input = document.createElement('select');
        for (const value of ['', ...o.names]) {
          const option = document.createElement('option');
          option.value = value;
          option.textContent = value === '' ? `${o.startup} (start-up)` : value;
          input.appendChild(option);
        }
        input.addEventListener('change', () => this.typed(name, input.value));
      } else if (name === 'cap-type') {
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
      const head = document.createElement('div');
      head.className = 'head';
      head.append(label);
      if (helpButton) head.append(helpButton);
      box.append(head, entry, legal, msg);
    }
    if (help) box.append(help);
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
    else this.values.set(name, { text: t, metric: this.metric });
    this.changed();
  }

  // What a field shows: the value typed, in the units it was typed in if
  // they are the page's, else the value used in the page's units.
  fieldText(name) {
    const v = this.values.get(name);
    if (!v) return this.startupText(name);
    if (!this.inputs.get(name).changes || v.metric === this.metric) return v.text;
    return this.result?.shown?.[name] ?? v.text;
  }

  // Writes the state into the form (after loading an address or a switch):
  // the values, and each field's unit and hint in the page's units.
  fillForm() {
    this.unitsSelect.value = this.metric ? 'metric' : 'imperial';
    document.getElementById('all-plates').checked = this.allPlates;
    for (const [name, f] of this.fields) {
      if (f.input.type === 'checkbox') {
        f.input.checked = this.flags.has(name);
        continue;
      }
      const o = this.inputs.get(name);
      const text = this.fieldText(name);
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

  // The page's state as the address holds it.
  addressState() {
    return {
      values: this.values,
      flags: this.flags,
      metric: this.metric,
      kept: this.kept.map((k) => ({ name: k.name, values: k.values, flags: k.flags, metric: k.metric })),
    };
  }

  // Reads the whole address, then takes it: a part that cannot be read is
  // listed in the notice, and the input it names keeps its value.
  load() {
    const inputs = this.allInputs;
    const a = readFragment(location.hash.replace(/^#/, ''), inputs);
    const values = new Map(a.values);
    const flags = new Set(a.flags);
    for (const name of a.unread) {
      if (this.inputs.get(name).flag) {
        if (this.flags.has(name)) flags.add(name);
        else flags.delete(name);
      } else if (this.values.has(name)) {
        values.set(name, this.values.get(name));
      }
    }
    const faults = [...a.faults];
    if (a.kept.length > KEEP_LIMIT) faults.push(`only the first ${KEEP_LIMIT} kept impacts are taken (at most ${KEEP_LIMIT} are kept)`);
    // Kept impacts the page already holds keep what it worked out for them.
    const held = new Map(this.kept.map((k) => [writeFragment(k, inputs), k]));
    const kept = [];
    for (const k of a.kept.slice(0, KEEP_LIMIT)) {
      const state = { name: k.name || `Impact ${kept.length + 1}`, values: k.values, flags: k.flags, metric: k.metric };
      kept.push(held.get(writeFragment(state, inputs)) ?? this.keptImpact(state, kept));
    }
    this.values = values;
    this.flags = flags;
    this.metric = a.metric;
    this.kept = kept;
    this.linkFaults = faults;
    this.recompute();
    this.recomputeRange();
    this.fillForm();
    this.writeAddress();
  }

  writeAddress() {
    clearTimeout(this.addressTimer);
    this.addressTimer = null;
    const fragment = writeFragment(this.addressState(), this.allInputs);
    const hash = fragment === '' ? '' : `#${fragment}`;
    this.lastHash = hash;
    if (location.hash !== hash) history.replaceState(null, '', hash === '' ? location.pathname + location.search : hash);
  }

  // The address follows once typing pauses.
  scheduleAddress() {
    clearTimeout(this.addressTimer);
    this.addressTimer = setTimeout(() => this.writeAddress(), ADDRESS_PAUSE);
  }

  // --- Computing ------------------------------------------------------------

  // Entries as the library takes them, for values, answers and the page's
  // units.
  entriesOf(values, flags, metric) {
    const texts = {};
    const typedIn = {};
    for (const [name, v] of values) {
      texts[name] = v.text;
      typedIn[name] = v.metric ? 'metric' : 'imperial';
    }
    return { values: texts, typedIn, yes: [...flags], metric };
  }

  entries() {
    return this.entriesOf(this.values, this.flags, this.metric);
  }

  request() {
    return sweepRequest(CHARTS, { allPlates: this.allPlates });
  }

  changed() {
    this.linkFaults = [];
    this.recompute();
    this.scheduleAddress();
    this.scheduleRange();
  }

  // A chart's sweep depends on every input but the one it sweeps: a sweep
  // whose other inputs are those of the last one is the same sweep, and is
  // not worked out again (a keystroke in the plate leaves the plate chart's
  // curves as they were, and only its mark moves).
  sweepKey(entries, chart) {
    const values = { ...entries.values };
    const typedIn = { ...entries.typedIn };
    delete values[chart.option];
    delete typedIn[chart.option];
    return JSON.stringify([values, typedIn, entries.yes, entries.metric, chart]);
  }

  recompute() {
    const entries = this.entries();
    const request = this.request();
    const last = this.sweeps ?? new Map();
    const asked = request.filter((c) => last.get(c.name)?.key !== this.sweepKey(entries, c));
    // The greatest obliquity perforated depends on what the obliquity chart does.
    const obliquity = last.get('obliquity');
    const steepest = asked.some((c) => c.name === 'obliquity') || obliquity?.steepest === undefined;
    const result = this.engine.compute(entries, asked, steepest);
    if (result.charts) {
      if (!steepest) result.steepest = obliquity.steepest;
      for (const c of request) {
        if (result.charts[c.name]) last.set(c.name, { key: this.sweepKey(entries, c), data: result.charts[c.name] });
        else result.charts[c.name] = last.get(c.name).data;
      }
      last.get('obliquity').steepest = result.steepest;
      this.sweeps = last;
    }
    this.result = result;
    this.render();
  }

  // --- The charts against range ------------------------------------------------

  // The charts against range depend on every input but the impact's plate,
  // obliquity and velocity: the same key, the same charts.
  rangeKey(entries) {
    const values = { ...entries.values };
    const typedIn = { ...entries.typedIn };
    for (const name of NOT_BY_RANGE) {
      delete values[name];
      delete typedIn[name];
    }
    return JSON.stringify([values, typedIn, entries.yes, entries.metric]);
  }

  // A gun is given: its muzzle velocity.
  hasGun(values) {
    return values.has('muzzle-velocity');
  }

  // The range charts of entries, worked out again only when their key changes.
  rangeOf(holder, values, flags) {
    if (!this.hasGun(values)) return null;
    const entries = this.entriesOf(values, flags, this.metric);
    const key = this.rangeKey(entries);
    if (holder.range?.key !== key) holder.range = { key, data: this.engine.rangeCharts(entries, RANGE_POINTS) };
    return holder.range.data;
  }

  scheduleRange() {
    clearTimeout(this.rangeTimer);
    this.rangeTimer = setTimeout(() => this.recomputeRange(), RANGE_PAUSE);
  }

  recomputeRange() {
    clearTimeout(this.rangeTimer);
    this.rangeTimer = null;
    this.rangeOf(this, this.values, this.flags);
    this.renderRange();
  }

  renderRange() {
    const data = this.hasGun(this.values) ? this.range?.data : null;
    const note = document.getElementById('range-note');
    const section = document.getElementById('range-charts');
    const refusal = data?.refusal ?? null;
    // A refusal of the gun's or target's fields beside the first it names.
    const named = new Set(refusal ? refusal.fields : []);
    const first = this.engine.gunInputs.map((o) => o.name).find((n) => named.has(n));
    for (const o of this.engine.gunInputs) {
      const f = this.fields.get(o.name);
      if (!f) continue;
      f.box.classList.toggle('refused', named.has(o.name));
      f.msg.textContent = o.name === first ? refusal.message : '';
    }
    section.classList.toggle('empty', !data || !!refusal);
    if (!this.hasGun(this.values)) {
      note.textContent = 'Give the gun\'s muzzle velocity (Gun section) for the thickest belt and deck perforated, the immune zone and the trajectory against range.';
    } else if (!data) {
      note.textContent = 'Working out the charts against range…';
    } else if (refusal) {
      note.textContent = `Refused: ${refusal.message}`;
    } else if (data.fault) {
      note.textContent = data.fault;
    } else {
      const unit = this.unitOf('range');
      const zone = data.zone === 'zone'
        ? `Immune zone from ${this.text('range', data.inner)} to ${this.text('range', data.outer)} ${unit}`
        : data.zone === 'none' ? 'No immune zone: at no range do both the belt and the deck resist'
          : data.zone === 'split' ? 'No single immune zone: the ranges at which both resist are several spans' : '';
      note.textContent = [`Drag function ${data.drag}; maximum range ${this.text('range', Math.floor(data.maximum))} ${unit}`, zone]
        .filter((t) => t).join('. ') + '.';
    }
    const usable = data && !refusal && !data.fault;
    const names = { ...this.unitNames(), range: this.unitOf('range') };
    const kept = this.kept
      .map((k) => ({ k, d: this.rangeOf(k, k.values, k.flags) }))
      .filter(({ d }) => d && !d.refusal && !d.fault);
    for (const kind of Object.keys(this.rangeCharts)) {
      const spec = RANGE_CHARTS[kind];
      const box = document.getElementById(`chart-${kind}`);
      box.querySelector('button.csv').disabled = !usable;
      box.dataset.sweep = usable ? data.ranges : '';
      const columns = (d) => [d.range, ...spec.current.map((s) => d[s.column])];
      const keptOf = kept.map(({ k, d }) => ({ name: k.name, colour: k.colour, columns: columns(d) }));
      const current = usable ? { columns: columns(data) } : null;
      const top = (d) => {
        let most = 0;
        for (const s of spec.current) {
          if (s.style.scale === 'deg') continue;
          for (const v of d[s.column]) if (Number.isFinite(v) && v > most) most = v;
        }
        return most;
      };
      const all = [...(usable ? [data] : []), ...kept.map(({ d }) => d)];
      const most = Math.max(1, ...all.map(top));
      const xs = Math.max(1, ...all.map((d) => d.maximum));
      const guides = { bands: [], levels: [], xs: [] };
      if (kind === 'armour' && usable && data.zone === 'zone') {
        guides.bands.push({
          from: data.inner, to: data.outer, fill: 'rgba(46, 125, 50, 0.15)', colour: '#2e7d32', label: 'immune zone',
          fromLabel: `inner edge ${this.text('range', data.inner)} ${names.range}`,
          toLabel: `outer edge ${this.text('range', data.outer)} ${names.range}`,
        });
        const belt = this.gunNumber('belt');
        const deck = this.gunNumber('deck');
        if (Number.isFinite(belt)) guides.levels.push({ y: belt, label: `belt ${this.gunText('belt')} ${names.length}`, colour: CURRENT_LEVEL });
        if (Number.isFinite(deck)) guides.levels.push({ y: deck, label: `deck ${this.gunText('deck')} ${names.length}`, colour: CURRENT_LEVEL });
      }
      const box2 = box.querySelector('.chart-fault');
      box2.textContent = usable && kind === 'armour' && data.belt.every((v) => Number.isNaN(v)) ? 'no belt perforated at any range' : '';
      this.rangeCharts[kind].update({
        current,
        kept: keptOf,
        units: names,
        view: { x: [0, Math.ceil(xs)], y: [0, Math.ceil(most * 1.05)] },
        guides,
        idle: {},
      });
    }
  }

  // A gun's or target's field as the charts show it: the value typed, in the
  // page's units where it was typed in them.
  gunText(name) {
    const v = this.values.get(name);
    return v && v.metric === this.metric ? v.text : '';
  }

  gunNumber(name) {
    const t = this.gunText(name);
    return t === '' ? NaN : Number(t);
  }

  text(column, value) {
    return this.engine.cellText(column, value, this.metric);
  }

  // A chart against range's CSV: nbl-table's rows for its ranges.
  downloadRange(kind) {
    const data = this.range?.data;
    if (!data || data.refusal || data.fault) return;
    const entries = this.entries();
    const trajectory = kind === 'flight';
    const args = this.engine.rangeArgs(entries, data.ranges, trajectory);
    const r = this.engine.table(args, trajectory ? '' : this.engine.thicknessImpacts(entries));
    if (r.status === 0) this.save(trajectory ? 'trajectory' : 'armour', r.out);
  }

  // A cell of the current row, in the page's units or in nbl's.
  cell(column, metric = this.metric) {
    const row = this.result && !this.result.refusal ? this.result.row : null;
    if (!row) return '';
    return (metric ? row.metric : row.imperial)[column] ?? '';
  }

  // --- Showing --------------------------------------------------------------

  render() {
    const r = this.result;
    const fault = r.refusal ?? null;
    const named = new Set(fault ? fault.fields : []);
    // The first field the fault names carries its message; every named field is marked.
    const first = [...this.fields.keys()].find((n) => named.has(n));
    for (const [name, f] of this.fields) {
      const isFault = named.has(name);
      f.box.classList.toggle('refused', isFault);
      f.msg.textContent = name === first ? fault.message : '';
      // The gun's and the target's fields are the charts against range's:
      // the dialogue never asks them.
      f.input.disabled = !isFault && !r.asked.has(name) && !this.inputs.get(name).gun;
      f.box.classList.toggle('off', f.input.disabled);
      f.used.textContent = this.usedText(name, f, fault);
      f.used.title = f.used.textContent;
    }
    const notice = document.getElementById('notice');
    notice.textContent = this.linkFaults.length ? `Not taken from the address: ${this.linkFaults.join('; ')}` : '';

    this.renderHeadline(fault);
    const report = document.getElementById('report');
    report.textContent = fault ? '' : r.report;
    report.classList.toggle('empty', !!fault);
    document.getElementById('report-units').textContent = this.metric
      ? "nbl's report, in nbl's own units: inches, pounds and ft/sec (the figures above and the charts are in mm, kg and m/s)"
      : "nbl's report, in nbl's own units: inches, pounds and ft/sec";
    const refused = document.getElementById('refused');
    refused.textContent = fault ? `Refused: ${fault.message}` : '';
    refused.title = refused.textContent;
    this.renderComparison();
    this.renderCharts();
    this.renderRange();
  }

  // Beside a field: the value it was typed as, where the page shows it in
  // other units, and the value used where the dialogue replaced or rounded it.
  usedText(name, f, fault) {
    if (f.input.type !== 'text' && f.input.tagName !== 'SELECT') return '';
    const o = this.inputs.get(name);
    const v = this.values.get(name);
    const typed = v && o.changes && v.metric !== this.metric ? `typed as ${v.text} ${v.metric ? o.metricUnit : o.shortUnit}` : '';
    if (fault || f.input.tagName === 'SELECT') return typed;
    const column = keywordOf(name);
    const used = this.cell(column);
    const entered = this.fieldText(name);
    let text = '';
    if (used !== '' && this.metric && o.changes) {
      // The report stays in the dialogue's units: the value used in both.
      text = `used: ${used} (${this.cell(column, false)} ${o.shortUnit})`;
    } else if (used !== '' && Number(used) !== Number(entered)) {
      text = `used: ${used}`;
    }
    return [typed, text].filter((t) => t).join('; ');
  }

  // The unit of an input in the page's units.
  unitOf(name) {
    const o = this.inputs.get(name);
    return this.metric ? o.metricUnit : o.unit;
  }

  renderHeadline(fault) {
    const set = (id, text) => {
      document.getElementById(id).textContent = text;
    };
    const v = (c) => (this.cell(c) === '' ? '—' : this.cell(c));
    const unit = this.unitOf('velocity');
    const verdict = this.cell('verdict');
    set('h-true', fault ? '—' : v('true_nbl'));
    set('h-true-unit', unit);
    set('h-verdict', fault ? 'refused' : VERDICTS[verdict] ?? verdict);
    set('h-remaining', fault ? '—' : v('remaining_velocity'));
    set('h-remaining-unit', unit);
    const thickest = fault ? '' : this.result.thickest[this.metric ? 'metric' : 'imperial'].perforated_to ?? '';
    set('h-thickest', fault ? '—' : thickest === '' ? 'none' : thickest);
    set('h-thickest-unit', this.unitOf('plate'));
    set('h-steepest', fault ? '—' : this.result.steepest === '' ? 'none' : this.result.steepest);
  }

  unitNames() {
    return { velocity: this.unitOf('velocity'), length: this.unitOf('plate') };
  }

  unitsKey() {
    return `${this.metric ? 'metric' : 'imperial'}${this.allPlates ? '/all' : ''}`;
  }

  // A kept impact's sweeps in the page's units, worked out when first shown
  // in them; only the columns its charts draw are held.
  keptCharts(k) {
    const key = this.unitsKey();
    if (!k.charts[key]) k.charts[key] = this.engine.sweeps(this.entriesOf(k.values, k.flags, this.metric), this.request());
    return k.charts[key];
  }

  // Where each chart looks: the x of its sweep, and velocities up to a
  // little above the model's fastest striking velocity.
  viewOf(kind, table) {
    const spec = CHARTS[kind];
    const fastest = this.engine.fastest[this.metric ? 'metric' : 'imperial'];
    const x = table ? table.columns[0] : null;
    const xs = x && x.length ? [x[0], x[x.length - 1]] : [0, 1];
    if (spec.x.unit === 'velocity') xs[0] = 0;
    return { x: xs, y: [0, spec.y.top === 'fastest' ? Math.ceil(fastest * 1.05) : 1] };
  }

  renderCharts() {
    const r = this.result;
    const names = this.unitNames();
    const fault = r.refusal ?? null;
    const cellOf = (c) => this.cell(c);
    const number = (c) => (this.cell(c) === '' ? NaN : Number(this.cell(c)));
    for (const kind of Object.keys(this.charts)) {
      const spec = CHARTS[kind];
      const box = document.getElementById(`chart-${kind}`);
      const table = fault ? null : r.charts[kind];
      const current = table && !table.fault ? table : null;
      const kept = this.kept
        .map((k) => ({ name: k.name, colour: k.colour, data: this.keptCharts(k)[kind] }))
        .filter((k) => k.data && !k.data.fault)
        .map((k) => ({ name: k.name, colour: k.colour, columns: k.data.columns }));
      box.querySelector('.chart-fault').textContent = table && table.fault ? table.fault : '';
      box.querySelector('button.csv').disabled = !current;
      box.dataset.sweep = table?.values ?? '';
      const guides = current ? this.guidesOf(kind, number) : null;
      const idle = {};
      for (const s of [spec.x, ...spec.current]) idle[s.column] = current ? cellOf(s.column) : '';
      this.charts[kind].update({ current, kept, units: names, view: this.viewOf(kind, current), guides, idle });
    }
  }

  // The current impact on a chart: its dot, the striking velocity, and the
  // headline's limits where the chart shows them.
  guidesOf(kind, number) {
    const spec = CHARTS[kind];
    const out = { mark: { x: number(spec.x.column), y: number(spec.mark) }, levels: [], xs: [] };
    const velocity = `striking velocity ${this.cell('velocity')} ${this.unitOf('velocity')}`;
    if (kind === 'obliquity') {
      out.levels.push({ y: number('velocity'), label: velocity });
      if (this.result.steepest !== '') {
        out.xs.push({ x: Number(this.result.steepest), label: `limiting obliquity ${this.result.steepest}°`, colour: '#b3261e' });
      }
    } else if (kind === 'plate') {
      const t = this.result.thickest[this.metric ? 'metric' : 'imperial'].perforated_to ?? '';
      if (t !== '') out.xs.push({ x: Number(t), label: `thickest perforated ${t} ${this.unitOf('plate')}`, colour: '#b3261e' });
    }
    return out;
  }

  // --- Downloads --------------------------------------------------------------

  save(name, text) {
    const blob = new Blob([text], { type: 'text/csv' });
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = `nbl-${this.engine.version}-${name}.csv`;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }

  // nbl-table's arguments for a chart's sweep.
  chartArguments(kind) {
    const spec = CHARTS[kind];
    const table = this.result.charts?.[kind];
    if (!table || table.fault) return null;
    return [...this.engine.args(this.entries(), spec.option), `--${spec.option}`, table.values];
  }

  // A chart's CSV: nbl-table's rows for its sweep.
  download(kind) {
    const args = this.chartArguments(kind);
    if (!args) return;
    const r = this.engine.table(args);
    if (r.status === 0) this.save(kind, r.out);
  }

  // The comparison's impacts file and nbl-table's arguments for it.
  comparisonCall() {
    const impacts = [];
    if (!this.result.refusal) impacts.push({ name: 'Current impact', entries: this.entries() });
    for (const k of this.kept) impacts.push({ name: k.name, entries: this.entriesOf(k.values, k.flags, this.metric) });
    const file = this.engine.impactsFile(impacts, this.metric);
    const args = ['--impacts', 'comparison.csv', ...(this.metric ? ['--units', 'metric'] : [])];
    return { file, args };
  }

  // Every impact of the comparison, as nbl-table's CSV with a name column.
  downloadComparison() {
    const { file, args } = this.comparisonCall();
    const r = this.engine.table(args, file);
    if (r.status === 0) this.save('comparison', r.out);
  }

  // --- Kept impacts ---------------------------------------------------------

  // A kept impact from its inputs: its colour, what the comparison shows of
  // it and, worked out when first drawn, its charts' columns.
  keptImpact(state, others = this.kept) {
    const r = this.engine.compute(this.entriesOf(state.values, state.flags, state.metric), [], false);
    return { ...state, colour: this.freeColour(others), summary: this.summaryOf(r), charts: {} };
  }

  // The first colour no other kept impact has.
  freeColour(others) {
    const used = new Set(others.map((k) => k.colour));
    return KEPT_COLOURS.find((c) => !used.has(c)) ?? KEPT_COLOURS[others.length % KEPT_COLOURS.length];
  }

  // What the comparison shows of a result: the row's cells and the thickest
  // plate, in both units.
  summaryOf(r) {
    if (r.refusal) return { refusal: r.refusal.message };
    return { row: r.row, thickest: r.thickest };
  }

  keep() {
    if (!this.result || this.result.refusal || this.kept.length >= KEEP_LIMIT) return;
    const n = this.kept.length;
    const k = {
      name: `Impact ${n + 1}`,
      values: new Map(this.values),
      flags: new Set(this.flags),
      metric: this.metric,
      colour: this.freeColour(this.kept),
      summary: this.summaryOf(this.result),
      charts: { [this.unitsKey()]: this.result.charts },
    };
    this.kept.push(k);
    this.render();
    this.scheduleAddress();
  }

  // The comparison: the current impact and every kept one side by side, the
  // inputs in which they differ, the True NBL, the verdict, the remaining
  // velocity and the thickest plate perforated, in the page's units.
  renderComparison() {
    const units = this.metric ? 'metric' : 'imperial';
    const current = { name: 'Current impact', summary: this.summaryOf(this.result), current: true };
    const impacts = [current, ...this.kept];
    const cellOf = (i, column) => (i.summary.row ? i.summary.row[units][column] ?? '' : '');
    // An input differs where two impacts whose dialogue asked it (its cell is
    // not empty) have different values: the cap's options of a capped and a
    // bare shell do not, its weight does.
    const differing = this.engine.inputs.filter((o) => {
      const cells = impacts.filter((i) => i.summary.row).map((i) => cellOf(i, keywordOf(o.name))).filter((c) => c !== '');
      return cells.some((c) => c !== cells[0]);
    });
    const table = document.getElementById('comparison-table');
    table.textContent = '';
    const head = table.createTHead().insertRow();
    const th = (text, unit) => {
      const cell = document.createElement('th');
      cell.scope = 'col';
      cell.textContent = text;
      if (unit) {
        const u = document.createElement('span');
        u.className = 'unit';
        u.textContent = ` (${unit})`;
        cell.appendChild(u);
      }
      head.appendChild(cell);
    };
    th('Impact');
    // (The cap type's unit is the list of its choices.)
    for (const o of differing) th(o.plain, o.flag || o.name === 'cap-type' ? '' : this.unitOf(o.name));
    for (const [, label, unit] of COMPARED) th(label, unit ? this.unitOf(unit) : '');
    th('Thickest plate perforated', this.unitOf('plate'));
    th('');
    const body = table.createTBody();
    impacts.forEach((i, index) => {
      const row = body.insertRow();
      row.className = i.current ? 'current' : 'kept';
      const name = document.createElement('th');
      name.scope = 'row';
      if (i.current) {
        name.textContent = i.name;
      } else {
        const swatch = document.createElement('span');
        swatch.className = 'swatch';
        swatch.style.background = i.colour;
        const field = document.createElement('input');
        field.type = 'text';
        field.value = i.name;
        field.setAttribute('aria-label', 'Name of the kept impact');
        field.addEventListener('change', () => {
          i.name = field.value.trim() || `Impact ${index}`;
          this.render();
          this.scheduleAddress();
        });
        name.append(swatch, field);
      }
      row.appendChild(name);
      const add = (text) => {
        row.insertCell().textContent = text;
      };
      if (!i.summary.row) {
        // As many cells as a row with figures, so that nothing moves.
        for (const o of differing) add('—');
        for (const [column] of COMPARED) add(column === 'verdict' ? 'refused' : '—');
        add('—');
        row.title = `refused: ${i.summary.refusal}`;
      } else {
        for (const o of differing) add(cellOf(i, keywordOf(o.name)) || '—');
        for (const [column] of COMPARED) {
          const c = cellOf(i, column);
          add(column === 'verdict' ? VERDICTS[c] ?? c : c || '—');
        }
        add(i.summary.thickest[units].perforated_to || 'none');
      }
      const actions = row.insertCell();
      actions.className = 'actions';
      if (!i.current) {
        const use = document.createElement('button');
        use.type = 'button';
        use.textContent = 'use these inputs';
        use.addEventListener('click', () => {
          this.values = new Map(i.values);
          this.flags = new Set(i.flags);
          this.linkFaults = [];
          this.recompute();
          this.recomputeRange();
          this.fillForm();
          this.scheduleAddress();
        });
        const remove = document.createElement('button');
        remove.type = 'button';
        remove.textContent = 'remove';
        remove.addEventListener('click', () => {
          this.kept.splice(this.kept.indexOf(i), 1);
          this.render();
          this.scheduleAddress();
        });
        actions.append(use, remove);
      }
    });
    const full = this.kept.length >= KEEP_LIMIT;
    document.getElementById('keep').disabled = !!this.result.refusal || full;
    document.getElementById('keep-note').textContent = full
      ? `At most ${KEEP_LIMIT} impacts are kept: remove one to keep another.`
      : '';
  }

  // --- Units ----------------------------------------------------------------

  // The values stay as typed; the fields show them in the other units.
  switchUnits(metric) {
    if (metric === this.metric) return;
    this.metric = metric;
    this.linkFaults = [];
    this.recompute();
    this.recomputeRange();
    this.fillForm();
    this.scheduleAddress();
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

// For the benchmark: the recompute of the report, the headline and the three
// charts, n times, a field alternating two values (two plates unless told);
// resolves with the times in milliseconds, each up to the charts' drawing.
window.nblBench = async (n, field = 'plate', values = ['4.5', '3']) => {
  const page = window.nblPage;
  const times = [];
  const input = page.fields.get(field).input;
  const original = input.value;
  for (let i = 0; i < n; ++i) {
    input.value = values[i % 2];
    const t0 = performance.now();
    input.dispatchEvent(new Event('input'));
    // uPlot draws in a microtask: the one awaited here comes after it.
    await Promise.resolve();
    times.push(performance.now() - t0);
    await new Promise((r) => setTimeout(r, 0));
  }
  input.value = original;
  input.dispatchEvent(new Event('input'));
  return times;
};

start();

// The charts, drawn with uPlot from the library's sweeps (typed arrays of
// nbl-table's cells in the page's units): the current impact with its mark
// and guide lines, and every kept impact in its own colour. A chart shows a
// view the page chooses (the range that matters); dragging zooms, a double
// click goes back to the view. Its legend shows the values at the cursor, or
// at the current impact when the cursor is elsewhere, each with its unit.
//
// A chart is described by an entry of CHARTS: the input it sweeps and the
// values (nbl-table's option value in nbl's units, or 'plates'), its x
// column, and its series. A new chart is a new entry.
import uPlot from 'uplot';

const CURRENT = '#1f4e9c';
const CURRENT_2 = '#b5471b';
const CURRENT_3 = '#2e7d32';
const LEVEL = '#7a7a7a';
const GUIDE = '#222';
const HEIGHT = 280;

// The kept impacts' colours, in turn.
export const KEPT_COLOURS = ['#8e24aa', '#00897b', '#f57c00', '#c2185b', '#5d4037', '#3949ab', '#7cb342', '#546e7a'];

// Units by what they measure: {velocity, length, range} come from the page,
// angles are degrees.
const unitOf = (u, kind) => (kind === 'deg' ? 'degrees' : kind ? u[kind] : '');

// Each chart: the sweep (option, values, points), the x column and its kind
// of unit, the y axes, and the series of an impact as {column, label, unit,
// style}, the current impact's and a kept one's (one curve each: every kept
// impact's series is drawn again at every keystroke); `keptLevel`, a column
// the same in every row of a sweep, drawn as a level for a kept impact.
// `mark` is the column the current impact's dot sits on.
export const CHARTS = {
  obliquity: {
    caption: 'True, nose-first and energy NBL against obliquity, with the striking velocity',
    option: 'obliquity',
    values: '0:80:0.1',
    x: { column: 'obliquity', label: 'Obliquity', unit: 'deg' },
    y: { label: 'Navy Ballistic Limit', unit: 'velocity', top: 'fastest' },
    current: [
      { column: 'true_nbl', label: 'True NBL', unit: 'velocity', style: { stroke: CURRENT, width: 2 } },
      { column: 'nose_first_nbl', label: 'Nose-first NBL', unit: 'velocity', style: { stroke: CURRENT_2, width: 1.5, dash: [6, 4] } },
      { column: 'energy_nbl', label: 'Energy NBL', unit: 'velocity', style: { stroke: CURRENT_3, width: 1.5, dash: [2, 3] } },
    ],
    kept: [{ column: 'true_nbl', label: 'True NBL', unit: 'velocity', style: { width: 1.5 } }],
    mark: 'true_nbl',
  },
  plate: {
    caption: 'True NBL against plate thickness, with the striking velocity',
    option: 'plate',
    values: 'plates',
    points: 800,
    x: { column: 'plate', label: 'Plate thickness', unit: 'length' },
    y: { label: 'Velocity', unit: 'velocity', top: 'fastest' },
    current: [
      { column: 'true_nbl', label: 'True NBL', unit: 'velocity', style: { stroke: CURRENT, width: 2 } },
      { column: 'velocity', label: 'Striking velocity', unit: 'velocity', style: { stroke: LEVEL, width: 1.5, dash: [8, 4] } },
    ],
    // A kept impact's striking velocity, the same on every plate, is a level.
    kept: [{ column: 'true_nbl', label: 'True NBL', unit: 'velocity', style: { width: 1.5 } }],
    keptLevel: 'velocity',
    mark: 'true_nbl',
  },
  velocity: {
    caption: 'Remaining velocity and exit angle against striking velocity',
    option: 'velocity',
    values: '1:3500:4,3500',
    x: { column: 'velocity', label: 'Striking velocity', unit: 'velocity' },
    y: { label: 'Remaining velocity', unit: 'velocity', top: 'fastest' },
    y2: { label: 'Exit angle', unit: 'deg', range: [0, 90] },
    current: [
      { column: 'remaining_velocity', label: 'Remaining velocity', unit: 'velocity', style: { stroke: CURRENT, width: 2 } },
      { column: 'exit_angle', label: 'Exit angle', unit: 'deg', style: { stroke: CURRENT_2, width: 1.5, dash: [6, 4], scale: 'deg' } },
    ],
    kept: [{ column: 'remaining_velocity', label: 'remaining velocity', unit: 'velocity', style: { width: 1.5 } }],
    mark: 'remaining_velocity',
  },
};

// The charts against range: the library's range charts (engine.rangeCharts),
// whose arrays are named as their columns here. Not sweeps of compute().
export const RANGE_CHARTS = {
  armour: {
    caption: 'Thickest belt and deck perforated against range, with the immune zone',
    x: { column: 'range', label: 'Range', unit: 'range' },
    y: { label: 'Thickest plate perforated', unit: 'length', top: 'data' },
    current: [
      { column: 'belt', label: 'Belt', unit: 'length', style: { stroke: CURRENT, width: 2 } },
      { column: 'deck', label: 'Deck', unit: 'length', style: { stroke: CURRENT_2, width: 2, dash: [6, 4] } },
    ],
    kept: [
      { column: 'belt', label: 'belt', unit: 'length', style: { width: 1.5 } },
      { column: 'deck', label: 'deck', unit: 'length', style: { width: 1.5, dash: [6, 4] } },
    ],
  },
  flight: {
    caption: 'Striking velocity and angle of fall against range',
    x: { column: 'range', label: 'Range', unit: 'range' },
    y: { label: 'Striking velocity', unit: 'velocity', top: 'data' },
    y2: { label: 'Angle of fall', unit: 'deg', range: [0, 90] },
    current: [
      { column: 'velocity', label: 'Striking velocity', unit: 'velocity', style: { stroke: CURRENT, width: 2 } },
      { column: 'fall', label: 'Angle of fall', unit: 'deg', style: { stroke: CURRENT_2, width: 1.5, dash: [6, 4], scale: 'deg' } },
    ],
    kept: [{ column: 'velocity', label: 'striking velocity', unit: 'velocity', style: { width: 1.5 } }],
  },
};

// The columns a chart's sweep needs: x first, then every series' column.
export function columnsOf(spec) {
  const names = [spec.x.column];
  for (const s of [...spec.current, ...spec.kept]) if (!names.includes(s.column)) names.push(s.column);
  if (spec.keptLevel && !names.includes(spec.keptLevel)) names.push(spec.keptLevel);
  return names;
}

// The library's request for the sweeps of the charts.
export function sweepRequest(specs, options = {}) {
  return Object.entries(specs).map(([name, spec]) => ({
    name,
    option: spec.option,
    values: spec.values === 'plates' && options.allPlates ? 'all plates' : spec.values,
    points: spec.points ?? 0,
    columns: columnsOf(spec),
  }));
}

// The number nearest to x among sorted xs: its index.
function nearest(xs, x) {
  let lo = 0;
  let hi = xs.length - 1;
  while (hi - lo > 1) {
    const mid = (lo + hi) >> 1;
    if (xs[mid] <= x) lo = mid;
    else hi = mid;
  }
  return Math.abs(xs[hi] - x) < Math.abs(xs[lo] - x) ? hi : lo;
}

// Guide lines (a level, an x) and the current impact's dot.
function guidesPlugin(chart) {
  return {
    hooks: {
      draw: (u) => {
        const g = chart.guides;
        if (!g) return;
        const ctx = u.ctx;
        const { left, top, width, height } = u.bbox;
        ctx.save();
        ctx.beginPath();
        ctx.rect(left, top, width, height);
        ctx.clip();
        ctx.lineWidth = devicePixelRatio;
        ctx.font = `${12 * devicePixelRatio}px sans-serif`;
        // A band of x (the immune zone), shaded, each edge labelled.
        for (const band of g.bands ?? []) {
          if (!Number.isFinite(band.from) || !Number.isFinite(band.to)) continue;
          const x0 = u.valToPos(band.from, 'x', true);
          const x1 = u.valToPos(band.to, 'x', true);
          ctx.fillStyle = band.fill;
          ctx.fillRect(Math.min(x0, x1), top, Math.abs(x1 - x0), height);
          ctx.fillStyle = band.colour;
          ctx.textAlign = 'center';
          ctx.fillText(band.label, (x0 + x1) / 2, top + 14 * devicePixelRatio);
          ctx.textAlign = 'right';
          ctx.fillText(band.fromLabel, x0 - 4 * devicePixelRatio, top + height - 6 * devicePixelRatio);
          ctx.textAlign = 'left';
          ctx.fillText(band.toLabel, x1 + 4 * devicePixelRatio, top + height - 6 * devicePixelRatio);
        }
        for (const level of g.levels ?? []) {
          if (!Number.isFinite(level.y)) continue;
          const y = u.valToPos(level.y, 'y', true);
          ctx.strokeStyle = level.colour ?? LEVEL;
          ctx.setLineDash([4 * devicePixelRatio, 3 * devicePixelRatio]);
          ctx.beginPath();
          ctx.moveTo(left, y);
          ctx.lineTo(left + width, y);
          ctx.stroke();
          if (level.label) {
            ctx.fillStyle = level.colour ?? LEVEL;
            ctx.textAlign = 'left';
            ctx.fillText(level.label, left + 4 * devicePixelRatio, y - 4 * devicePixelRatio);
          }
        }
        for (const at of g.xs ?? []) {
          const x = u.valToPos(at.x, 'x', true);
          ctx.strokeStyle = at.colour ?? GUIDE;
          ctx.setLineDash(at.dash ?? [3 * devicePixelRatio, 3 * devicePixelRatio]);
          ctx.beginPath();
          ctx.moveTo(x, top);
          ctx.lineTo(x, top + height);
          ctx.stroke();
          if (at.label) {
            ctx.fillStyle = at.colour ?? GUIDE;
            ctx.textAlign = x > left + width / 2 ? 'right' : 'left';
            ctx.fillText(at.label, x + (ctx.textAlign === 'left' ? 4 : -4) * devicePixelRatio, top + 14 * devicePixelRatio);
          }
        }
        ctx.setLineDash([]);
        const m = g.mark;
        if (m && Number.isFinite(m.x) && Number.isFinite(m.y)) {
          ctx.fillStyle = CURRENT;
          ctx.strokeStyle = '#fff';
          ctx.lineWidth = 2 * devicePixelRatio;
          ctx.beginPath();
          ctx.arc(u.valToPos(m.x, 'x', true), u.valToPos(m.y, 'y', true), 5 * devicePixelRatio, 0, 2 * Math.PI);
          ctx.fill();
          ctx.stroke();
        }
        ctx.restore();
      },
    },
  };
}

function sameArray(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

export class Chart {
  // kind: a key of CHARTS (or of RANGE_CHARTS, with its spec); host: the
  // element to draw in; text(column, value): a cell's text from its value, in
  // the page's units.
  constructor(kind, host, text, spec = CHARTS[kind]) {
    this.kind = kind;
    this.spec = spec;
    this.host = host;
    this.text = text;
    this.plot = null;
    this.signature = '';
    this.viewKey = '';
    // uPlot's own double click scales to the data: the view follows it.
    host.addEventListener('dblclick', () => this.resetView());
    this.guides = null;
    this.sets = [];
  }

  // Draws the current impact and the kept ones. current: {columns} of the
  // sweep or none; kept: [{name, colour, columns}]; units: {velocity, length}
  // names; view: {x: [min, max], y: [min, max]}; guides: {mark: {x, y},
  // levels: [{y, label}], xs: [{x, label}]}; idle: the legend's texts at the
  // current impact for the current series, by column.
  update({ current, kept, units, view, guides, idle }) {
    const spec = this.spec;
    this.guides = guides;
    this.units = units;
    this.idle = idle ?? {};
    const sets = [];
    const series = [{ label: `${spec.x.label} (${unitOf(units, spec.x.unit)})`, value: (u, v, s, i) => this.legendX(i) }];
    const describe = [];
    const add = (columns, list, colour, prefix) => {
      const names = columnsOf(spec);
      const set = { x: columns[0], ys: [] };
      for (const s of list) {
        describe.push({ index: series.length, set: sets.length, y: set.ys.length, column: s.column, unit: s.unit, current: !prefix });
        set.ys.push(columns[names.indexOf(s.column)]);
        series.push({
          label: prefix ? `${prefix}: ${s.label}` : s.label,
          stroke: colour ?? s.style.stroke,
          width: s.style.width,
          dash: s.style.dash,
          scale: s.style.scale ?? 'y',
          points: { show: false },
          value: (u, v, si, i) => this.legendValue(si, i),
        });
      }
      sets.push(set);
    };
    if (current) add(current.columns, spec.current, null, '');
    for (const k of kept) add(k.columns, spec.kept, k.colour, k.name);
    if (spec.keptLevel) {
      const at = columnsOf(spec).indexOf(spec.keptLevel);
      const levels = kept.map((k) => ({ y: k.columns[at][0], colour: k.colour }));
      this.guides = guides ? { ...guides, levels: [...(guides.levels ?? []), ...levels] } : { levels };
    }
    this.sets = sets;
    this.describe = describe;
    if (!sets.length) {
      this.destroy();
      return;
    }
    // The same sweeps as last time (a keystroke in the input another chart
    // sweeps): only the marks move.
    const arrays = sets.flatMap((s) => [s.x, ...s.ys]);
    const same = this.plot && this.arrays && arrays.length === this.arrays.length && arrays.every((a, k) => a === this.arrays[k]);
    this.arrays = arrays;
    // One x for all where the sweeps share it (obliquity, velocity), else
    // joined, each series null where its sweep has no row.
    let data;
    if (same) {
      data = this.data;
    } else if (sets.every((s) => sameArray(s.x, sets[0].x))) {
      data = [sets[0].x, ...sets.flatMap((s) => s.ys)];
    } else {
      data = uPlot.join(sets.map((s) => [s.x, ...s.ys]), sets.map((s) => [0, ...s.ys.map(() => 1)]));
    }
    this.data = data;
    this.view = view;
    const signature = JSON.stringify([series.map((s) => [s.label, s.stroke]), units]);
    const viewKey = JSON.stringify(view);
    if (this.plot && signature === this.signature) {
      if (!same) this.plot.setData(data, false);
      if (viewKey !== this.viewKey) this.resetView();
      else this.plot.redraw(false);
      this.viewKey = viewKey;
      this.showIdle();
      return;
    }
    this.destroy();
    this.signature = signature;
    this.viewKey = viewKey;
    const axes = [
      { label: series[0].label, labelSize: 22 },
      { label: `${spec.y.label} (${unitOf(units, spec.y.unit)})`, labelSize: 22, size: 60 },
    ];
    const scales = { x: { time: false, auto: false, range: (u, min, max) => [min, max] }, y: { auto: false, range: (u, min, max) => [min, max] } };
    if (spec.y2) {
      scales.deg = { auto: false, range: () => spec.y2.range };
      axes.push({ label: `${spec.y2.label} (${unitOf(units, spec.y2.unit)})`, labelSize: 22, side: 1, scale: 'deg', size: 50, grid: { show: false } });
    }
    this.plot = new uPlot(
      {
        width: this.width(),
        height: HEIGHT,
        scales,
        axes,
        series,
        legend: { live: true },
        cursor: {
          drag: { x: true, y: true, uni: 30, setScale: true },
        },
        hooks: { setCursor: [() => { if (this.plot && this.plot.cursor.idx == null) this.showIdle(); }] },
        plugins: [guidesPlugin(this)],
      },
      data,
      this.host,
    );
    this.resetView();
    this.showIdle();
  }

  // The view the page chose, leaving any zoom.
  resetView() {
    if (!this.plot || !this.view) return;
    this.plot.batch(() => {
      this.plot.setScale('x', { min: this.view.x[0], max: this.view.x[1] });
      this.plot.setScale('y', { min: this.view.y[0], max: this.view.y[1] });
    });
  }

  // The legend at the current impact.
  showIdle() {
    if (this.plot && this.plot.cursor.idx == null) this.plot.setLegend({ idx: null });
  }

  // The x of the legend: at the cursor, else the current impact's.
  legendX(i) {
    const unit = unitOf(this.units, this.spec.x.unit);
    const text = i == null ? this.idle[this.spec.x.column] : this.text(this.spec.x.column, this.data[0][i]);
    return text ? `${text} ${unit}` : '';
  }

  // A series' value at the cursor, else at the current impact: a current
  // series shows the current row's cell; a kept one its row nearest to the
  // current impact's x, with that x where it differs.
  legendValue(si, i) {
    const d = this.describe.find((s) => s.index === si);
    if (!d) return '';
    const unit = unitOf(this.units, d.unit);
    const show = (v) => (v === null || v === undefined || Number.isNaN(v) ? 'none' : `${this.text(d.column, v)} ${unit}`);
    if (i != null) {
      const v = this.data[si][i];
      if (v !== null && v !== undefined) return show(v);
      // A sweep with no row at this x (a kept impact on the plate chart):
      // its nearest row.
      const set = this.sets[d.set];
      const k = nearest(set.x, this.data[0][i]);
      return `${show(set.ys[d.y][k])} at ${this.text(this.spec.x.column, set.x[k])}`;
    }
    if (d.current) {
      const t = this.idle[d.column];
      return t ? `${t} ${unit}` : 'none';
    }
    const x = Number(this.idle[this.spec.x.column]);
    const set = this.sets[d.set];
    if (!set.x.length || !Number.isFinite(x)) return 'none';
    const k = nearest(set.x, x);
    const v = show(set.ys[d.y][k]);
    return set.x[k] === x ? v : `${v} at ${this.text(this.spec.x.column, set.x[k])}`;
  }

  width() {
    return Math.max(240, Math.floor(this.host.clientWidth || 600));
  }

  resize() {
    if (this.plot) this.plot.setSize({ width: this.width(), height: HEIGHT });
  }

  destroy() {
    if (this.plot) this.plot.destroy();
    this.plot = null;
    this.arrays = null;
    this.signature = '';
  }
}

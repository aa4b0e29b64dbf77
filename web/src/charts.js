// The three charts, drawn with uPlot from nbl-table's own sweeps: the current
// impact, its mark, and every kept impact in its own colour.
import uPlot from 'uplot';

const CURRENT = '#1f4e9c';
const CURRENT_2 = '#b5471b';
const CURRENT_3 = '#2e7d32';
const LEVEL = '#7a7a7a';
const HEIGHT = 280;

// The kept impacts' colours, in turn.
export const KEPT_COLOURS = ['#8e24aa', '#00897b', '#f57c00', '#c2185b', '#5d4037', '#3949ab', '#7cb342', '#546e7a'];

// What each chart shows: its sweep column, axes, and the series of an impact
// as [column, label, style] (style: which scale, dash).
export const CHARTS = {
  obliquity: {
    title: 'NBL against obliquity',
    x: 'obliquity',
    xLabel: () => 'Obliquity (degrees)',
    yLabel: (u) => `Navy Ballistic Limit (${u.velocity})`,
    current: [
      ['true_nbl', 'True NBL', { stroke: CURRENT, width: 2 }],
      ['nose_first_nbl', 'Nose-first NBL', { stroke: CURRENT_2, width: 1.5, dash: [6, 4] }],
      ['energy_nbl', 'Energy NBL', { stroke: CURRENT_3, width: 1.5, dash: [2, 3] }],
    ],
    kept: [['true_nbl', 'True NBL', { width: 1.5 }]],
    mark: 'true_nbl',
  },
  plate: {
    title: 'True NBL against plate thickness',
    x: 'plate',
    xLabel: (u) => `Plate thickness (${u.length})`,
    yLabel: (u) => `Velocity (${u.velocity})`,
    current: [
      ['true_nbl', 'True NBL', { stroke: CURRENT, width: 2 }],
      ['velocity', 'Striking velocity', { stroke: LEVEL, width: 1.5, dash: [8, 4] }],
    ],
    kept: [
      ['true_nbl', 'True NBL', { width: 1.5 }],
      ['velocity', 'striking velocity', { width: 1, dash: [8, 4] }],
    ],
    mark: 'true_nbl',
  },
  velocity: {
    title: 'Remaining velocity and exit angle against striking velocity',
    x: 'velocity',
    xLabel: (u) => `Striking velocity (${u.velocity})`,
    yLabel: (u) => `Remaining velocity (${u.velocity})`,
    y2Label: () => 'Exit angle (degrees)',
    current: [
      ['remaining_velocity', 'Remaining velocity', { stroke: CURRENT, width: 2 }],
      ['exit_angle', 'Exit angle', { stroke: CURRENT_2, width: 1.5, dash: [6, 4], scale: 'deg' }],
    ],
    kept: [
      ['remaining_velocity', 'remaining velocity', { width: 1.5 }],
      ['exit_angle', 'exit angle', { width: 1, dash: [6, 4], scale: 'deg' }],
    ],
    mark: 'remaining_velocity',
  },
};

function values(table, name) {
  const i = table.index.get(name);
  const out = new Array(table.rows.length);
  for (let r = 0; r < table.rows.length; ++r) {
    const cell = i === undefined ? '' : table.rows[r][i];
    out[r] = cell === '' ? null : Number(cell);
  }
  return out;
}

// The mark of the current impact: a dashed line at its x and a dot on its
// first series.
function markPlugin(chart) {
  return {
    hooks: {
      draw: (u) => {
        const m = chart.mark;
        if (!m || m.x === null || !Number.isFinite(m.x)) return;
        const ctx = u.ctx;
        const x = u.valToPos(m.x, 'x', true);
        ctx.save();
        ctx.strokeStyle = '#222';
        ctx.lineWidth = 1;
        ctx.setLineDash([3, 3]);
        ctx.beginPath();
        ctx.moveTo(x, u.bbox.top);
        ctx.lineTo(x, u.bbox.top + u.bbox.height);
        ctx.stroke();
        ctx.setLineDash([]);
        if (m.y !== null && Number.isFinite(m.y)) {
          const y = u.valToPos(m.y, 'y', true);
          ctx.fillStyle = CURRENT;
          ctx.strokeStyle = '#fff';
          ctx.lineWidth = 2;
          ctx.beginPath();
          ctx.arc(x, y, 5 * devicePixelRatio, 0, 2 * Math.PI);
          ctx.fill();
          ctx.stroke();
        }
        ctx.restore();
      },
    },
  };
}

export class Chart {
  constructor(kind, host) {
    this.kind = kind;
    this.spec = CHARTS[kind];
    this.host = host;
    this.plot = null;
    this.signature = '';
    this.mark = null;
  }

  // Draws the current impact's table and the kept impacts' tables (all in the
  // page's units). units: names of the units for the axis titles.
  update(current, kept, units, mark) {
    const spec = this.spec;
    const sets = [];
    const series = [{ label: spec.xLabel(units) }];
    const nullModes = [];
    const addSet = (table, list, colour, prefix) => {
      const set = [values(table, spec.x)];
      const modes = [0];
      for (const [column, label, style] of list) {
        set.push(values(table, column));
        modes.push(1);
        series.push({
          label: prefix ? `${prefix}: ${label}` : label,
          stroke: colour ?? style.stroke,
          width: style.width,
          dash: style.dash,
          scale: style.scale ?? 'y',
          points: { show: false },
        });
      }
      sets.push(set);
      nullModes.push(modes);
    };
    if (current) addSet(current, spec.current, null, '');
    for (const k of kept) addSet(k.table, spec.kept, k.colour, k.name);
    this.mark = mark;
    if (!sets.length) {
      this.destroy();
      return;
    }
    const data = sets.length === 1 ? sets[0] : uPlot.join(sets, nullModes);
    const signature = JSON.stringify([series.map((s) => [s.label, s.stroke]), units]);
    if (this.plot && signature === this.signature) {
      this.plot.setData(data);
      return;
    }
    this.destroy();
    this.signature = signature;
    const axes = [
      { label: spec.xLabel(units), labelSize: 22 },
      { label: spec.yLabel(units), labelSize: 22, size: 60 },
    ];
    const scales = { x: { time: false }, y: {} };
    if (spec.y2Label) {
      scales.deg = { range: [0, 90] };
      axes.push({ label: spec.y2Label(units), labelSize: 22, side: 1, scale: 'deg', size: 50, grid: { show: false } });
    }
    this.plot = new uPlot(
      {
        width: this.width(),
        height: HEIGHT,
        scales,
        axes,
        series,
        legend: { live: true },
        cursor: { drag: { x: false, y: false } },
        plugins: [markPlugin(this)],
      },
      data,
      this.host,
    );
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
    this.signature = '';
  }
}

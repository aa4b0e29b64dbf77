// The page in Debian's Chromium against the native programs: the report of
// #report for an address equals nbl's report for the same inputs typed into
// its dialogue; refusals are nbl-table's; typing updates the report and the
// address; the charts draw; their CSV downloads are nbl-table's rows.
import { mkdirSync, readFileSync, readdirSync, rmSync, existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, openPage } from './browser.mjs';
import { fragment, nativeReport, nativeTable, tableArgs } from './dialogue.mjs';

// Addresses whose report is compared with nbl's: [name, values, yes answers].
export const REPORT_CASES = [
  ['bare (start-up values)', {}, []],
  ['windscreen and hood', { plate: '0.3', obliquity: '30', windscreen: '5', 'windscreen-mult': '1.5', hood: '10', velocity: '1200' }, []],
  ['cap 1 attached', { plate: '0.2', cap: '20', 'cap-type': '1', velocity: '1000' }, []],
  ['cap 1 decapped', { plate: '0.5', cap: '20', 'cap-type': '1', velocity: '1400' }, []],
  ['soft cap shattered', { diameter: '16', weight: '2700', plate: '12', cap: '10', 'cap-type': '1', velocity: '1800' }, ['soft-cap']],
  ['cap 2 notched, edge effect', { plate: '1', obliquity: '60', cap: '13.9', 'cap-type': '2', velocity: '2500' }, ['notched-cap', 'edge-effect']],
  ['intact cap effect', { diameter: '6', weight: '105', plate: '2', obliquity: '50', cap: '20', 'cap-type': '1', 'intact-mult': '1.2', velocity: '2000' }, ['intact-cap']],
  ['decap, shatter and edge settings', { diameter: '14', weight: '1500', plate: '4', obliquity: '55', cap: '12', 'cap-type': '2', decap: '0.1605', 'shatter-mult': '1.4', 'shatter-normal': '0.4', 'edge-drop': '-8', 'edge-mult': '1.5', velocity: '2200' }, ['edge-effect']],
  ['user NBL', { obliquity: '50', 'user-nbl': '1800', velocity: '2000' }, []],
  ['base-first', { plate: '0.3', obliquity: '70', velocity: '855' }, []],
  ['no ballistic limit', { plate: '1', obliquity: '60', cap: '20', 'cap-type': '1', 'edge-drop': '-150' }, ['edge-effect']],
  ['values the dialogue replaces', { elongation: '30', obliquity: '80' }, []],
];

// Metric addresses: the page converts, nbl is typed the values in its own
// units by the rules (lengths and weights in double, then read as a single;
// velocities to whole ft/sec).
export const METRIC_CASES = [
  ['metric 16-inch shell', { diameter: '406.4', weight: '1224.7', plate: '305', velocity: '550' }, []],
];

const FACTORS = { diameter: 25.4, plate: 25.4, weight: 0.45359237, velocity: 0.3048, 'user-nbl': 0.3048 };
function dialogueValues(metricValues) {
  const out = {};
  for (const [k, v] of Object.entries(metricValues)) {
    const f = FACTORS[k];
    if (!f) out[k] = v;
    else if (k === 'velocity' || k === 'user-nbl') out[k] = String(Math.round(Number(v) / f));
    else out[k] = String(Number(v) / f);
  }
  return out;
}

const BACKGROUND_FREE = (selector) => {
  // Pixels of the chart's canvas that are not transparent: uPlot draws on a
  // transparent canvas, so any such pixel is ink.
  const canvas = document.querySelector(selector);
  if (!canvas) return -1;
  const ctx = canvas.getContext('2d');
  const { data } = ctx.getImageData(0, 0, canvas.width, canvas.height);
  let ink = 0;
  for (let i = 3; i < data.length; i += 4) if (data[i] !== 0) ++ink;
  return ink;
};

export async function pageTests({ site, nbl, nblTable, outDir }) {
  const results = [];
  const check = (name, ok, detail = '') => results.push({ name: `page: ${name}`, ok: !!ok, detail: ok ? '' : detail });
  const url = pathToFileURL(resolve(site, 'index.html')).href;
  const { browser, close } = await launch();
  try {
    // Reports for addresses.
    for (const [name, values, flags] of REPORT_CASES) {
      const { page, problems } = await openPage(browser, url + fragment(values, new Set(flags)));
      const shown = await page.$eval('#report', (e) => e.textContent);
      const expected = nativeReport(nbl, values, new Set(flags));
      check(`report, ${name}`, shown === expected && shown.length > 0, firstDifference(shown, expected));
      check(`no console error or network request, ${name}`, problems.length === 0, problems.join('\n'));
      // The headline figures are the row's.
      const row = nativeTable(nblTable, tableArgs(values, flags));
      const cells = parseRow(row.out);
      const headline = await page.evaluate(() => [document.getElementById('h-true').textContent, document.getElementById('h-remaining').textContent]);
      const want = [cells.true_nbl || '—', cells.remaining_velocity || '—'];
      check(`headline figures, ${name}`, headline[0] === want[0] && headline[1] === want[1], `shown ${headline}, nbl-table ${want}`);
      await page.close();
    }
    for (const [name, values, flags] of METRIC_CASES) {
      const { page, problems } = await openPage(browser, url + fragment(values, new Set(flags), 'units=metric'));
      const shown = await page.$eval('#report', (e) => e.textContent);
      const expected = nativeReport(nbl, dialogueValues(values), new Set(flags));
      check(`report, ${name}`, shown === expected && shown.length > 0, firstDifference(shown, expected));
      check(`no console error, ${name}`, problems.length === 0, problems.join('\n'));
      // 305 mm is used as 12.008 inches and shown as 305.00 mm; 550 m/s as 1804 ft/sec, 549.86 m/s.
      const used = await page.evaluate(() => ({
        plate: document.querySelector('[data-name="plate"] .used').textContent,
        velocity: document.querySelector('[data-name="velocity"] .used').textContent,
        unit: document.querySelector('[data-name="plate"] .unit').textContent,
      }));
      check('metric inputs shown as used', used.plate === 'used: 305.00 (12.008 in)' && used.velocity === 'used: 549.86 (1804 ft/sec)' && used.unit === 'mm', JSON.stringify(used));
      await page.close();
    }

    // The units switch converts the fields and keeps the values used.
    {
      const { page, problems } = await openPage(browser, url + '#plate=12&velocity=1800');
      await page.select('[name="units"]', 'metric');
      const after = await page.evaluate(() => ({
        plate: document.querySelector('[name="plate"]').value,
        velocity: document.querySelector('[name="velocity"]').value,
        diameter: document.querySelector('[name="diameter"]').value,
        hash: location.hash,
        report: document.getElementById('report').textContent,
        truth: document.getElementById('h-true').textContent,
      }));
      const expected = nativeReport(nbl, { plate: '12', velocity: '1800' }, new Set());
      const row = parseRow(nativeTable(nblTable, ['--plate', '12', '--velocity', '1800']).out);
      // True NBL in m/s: the printed ft/sec times 0.3048, one place more.
      const truth = (Number(row.true_nbl) * 0.3048).toFixed(1).replace(/\.0$/, '');
      check('units switch converts the fields and the headline, the report stays',
        after.plate === '304.80' && after.velocity === '548.64' && after.diameter === '76.20' &&
          after.hash === '#plate=304.80&velocity=548.64&units=metric' && after.report === expected && after.truth === truth,
        JSON.stringify({ ...after, report: firstDifference(after.report, expected), expectedTruth: truth }));
      // The velocity chart's CSV in metric: nbl-table's own metric rows for
      // its sweep, which the library wrote in m/s so that every row is the
      // impact of the sweep in ft/sec (the columns without a unit agree).
      const metricSweep = await page.evaluate(() => window.nblPage.result.sweeps.velocity);
      const nativeMetric = nativeTable(nblTable, ['--plate', '304.80', '--units', 'metric', '--velocity', metricSweep.sweep]).out;
      const plainColumns = ['vtn', 'verdict', 'exit_angle', 'deflection'];
      const imperialRows = nativeTable(nblTable, ['--plate', '12', '--velocity', '1:3500:4,3500', '--columns', plainColumns.join(',')]).out;
      const metricRows = nativeTable(nblTable, ['--plate', '304.80', '--units', 'metric', '--velocity', metricSweep.sweep, '--columns', plainColumns.join(',')]).out;
      const header = metricSweep.text.split('\n')[0].split(',');
      check('metric CSV: nbl-table --units metric for its sweep, the same impacts as in ft/sec',
        metricSweep.text === nativeMetric && metricRows === imperialRows && metricSweep.sweep === '0.3048:1066.8:1.2192,1066.8' &&
          header.includes('velocity_mps') && header.includes('remaining_velocity_mps') && header.includes('ked_jcm3'),
        `${metricSweep.sweep}\n${firstDifference(metricSweep.text, nativeMetric)}\n${firstDifference(metricRows, imperialRows)}`);
      await page.select('[name="units"]', 'imperial');
      const back = await page.evaluate(() => [document.querySelector('[name="plate"]').value, location.hash]);
      check('units switch back', back[0] === '12' && back[1] === '#plate=12&velocity=1800', JSON.stringify(back));
      check('no console error, units switch', problems.length === 0, problems.join('\n'));
      await page.close();
    }

    // Refusals in the page's words (the field's label, the value as typed,
    // the user's units), beside the field, with no result; nbl-table refuses
    // the same inputs for the same legal values.
    for (const [name, values, field, want, metric] of [
      ['plate above 6 calibers', { plate: '20' }, 'plate',
        'Plate thickness 20 inches: legal is .001 to 6 calibers as T/D rounded to 3 places (the plate is rounded to 3 places; 6 calibers is taken as D x 5.99999); the diameter is 3 inches'],
      ['cap type not 1 or 2', { cap: '10', 'cap-type': '3' }, 'cap-type', 'AP cap # 3: legal is 1 or 2'],
      ['a cap without its type', { cap: '10' }, 'cap', 'AP cap weight 10 needs AP cap # 1 or 2'],
      ['text that is not a number', { velocity: '18OO' }, 'velocity', 'Striking velocity 18OO: not a number'],
      ['metric velocity', { velocity: '1100' }, 'velocity',
        'Striking velocity 1100 m/s: legal is 0.1524 to 1066.9524 m/s, taken as the nearest whole ft/sec', true],
      ['metric plate for its diameter', { diameter: '37', plate: '300' }, 'plate',
        'Plate thickness 300 mm: legal is .001 to 6 calibers as T/D rounded to 3 places (the plate is converted to inches and rounded to 3 places; 6 calibers is taken as D x 5.99999); the diameter is 37.01 mm', true],
    ]) {
      const { page, problems } = await openPage(browser, url + fragment(values, new Set(), metric ? 'units=metric' : ''));
      const native = nativeTable(nblTable, [...tableArgs(values, []), ...(metric ? ['--units', 'metric'] : [])]);
      const message = native.err.replace(/^nbl-table: /, '').trim();
      const shown = await page.evaluate((f) => ({
        msg: document.querySelector(`[data-name="${f}"] .msg`).textContent,
        marked: document.querySelector(`[data-name="${f}"]`).classList.contains('refused'),
        report: document.getElementById('report').textContent,
        truth: document.getElementById('h-true').textContent,
        value: document.querySelector(`[name="${f}"]`).value,
      }), field);
      const tail = (m) => (m.includes(': ') ? m.slice(m.indexOf(': ')) : '');
      check(`refused, ${name}`, native.status === 2 && shown.msg === want && shown.marked && !shown.msg.includes('--') &&
        (want.endsWith('not a number') || tail(shown.msg) === tail(message)) &&
        shown.report === '' && shown.truth === '—' && shown.value === values[field],
        `page ${JSON.stringify(shown)}, nbl-table (${native.status}) ${message}`);
      check(`no console error, refused ${name}`, problems.length === 0, problems.join('\n'));
      await page.close();
    }

    // In metric units every hint beside a field whose unit changes is in
    // metric units: the unit, the legal values and the start-up value.
    {
      const { page, problems } = await openPage(browser, url + '#units=metric');
      const hints = await page.evaluate(() => window.nblPage.engine.inputs.filter((i) => i.changes).map((i) => ({
        name: i.name,
        want: { unit: i.metricUnit, legal: `legal: ${i.metricLegal}; start-up ${i.metricStartup}`, imperialLegal: i.legal },
        unit: document.querySelector(`[data-name="${i.name}"] .unit`).textContent,
        legal: document.querySelector(`[data-name="${i.name}"] .legal`).textContent,
        value: document.querySelector(`[name="${i.name}"]`).value,
        startup: i.metricStartup,
      })));
      const bad = hints.filter((h) => h.unit !== h.want.unit || h.legal !== h.want.legal || h.value !== h.startup ||
        h.want.legal.includes(h.want.imperialLegal));
      check(`metric hints beside ${hints.length} fields`, hints.length === 5 && bad.length === 0 &&
        hints.find((h) => h.name === 'velocity').legal === 'legal: 0.1524 to 1066.9524 m/s, taken as the nearest whole ft/sec; start-up 457.20',
        JSON.stringify(bad.length ? bad : hints));
      check('no console error, metric hints', problems.length === 0, problems.join('\n'));
      await page.close();
    }

    // The page takes or refuses each row at the edges of the legal ranges as
    // nbl-table does, in both unit systems (tests/legal_edges.json).
    {
      const { page, problems } = await openPage(browser, url);
      const edges = JSON.parse(readFileSync(new URL('../../tests/legal_edges.json', import.meta.url), 'utf8')).cases;
      const decided = await page.evaluate((cases) => cases.map((c) => {
        const e = window.nblPage.engine.evaluate({ values: c.values, yes: c.yes ?? [], metric: !!c.metric });
        return e.refusal ? e.refusal.message : '';
      }), edges);
      const bad = [];
      edges.forEach((c, i) => {
        const args = [...tableArgs(c.values, c.yes ?? []), '--units', c.metric ? 'metric' : 'imperial'];
        const native = nativeTable(nblTable, args);
        if ((native.status === 2) !== (decided[i] !== '')) bad.push(`${args.join(' ')}: page '${decided[i]}', nbl-table ${native.status} ${native.err.trim()}`);
      });
      check(`legal edges: the page decides as nbl-table (${edges.length} rows)`, bad.length === 0 && edges.length > 50, bad.join('\n'));
      check('no console error, legal edges', problems.length === 0, problems.join('\n'));
      await page.close();
    }

    // Typing: the report and the address follow.
    {
      const { page, problems } = await openPage(browser, url + '#cap=10&cap-type=1');
      const before = await page.$eval('#report', (e) => e.textContent);
      const layout = () => page.evaluate(() => ['report', 'charts', 'f-velocity', 'f-edge-mult', 'h-remaining']
        .map((id) => { const r = document.getElementById(id).getBoundingClientRect(); return `${id} ${r.left + scrollX},${r.top + scrollY},${r.width},${r.height}`; }).join('; '));
      const layoutBefore = await layout();
      // The dialogue asks for the hood in every run, for the intact cap
      // multiplier only with the intact cap effect.
      const disabledBefore = await page.evaluate(() => ['hood', 'intact-mult', 'edge-drop']
        .map((n) => document.querySelector(`[name="${n}"]`).disabled).join(','));
      await page.click('[name="plate"]', { clickCount: 3 });
      await page.keyboard.type('4.25');
      await page.click('[name="velocity"]', { clickCount: 3 });
      await page.keyboard.type('2100');
      await page.click('[name="soft-cap"]');
      const after = await page.$eval('#report', (e) => e.textContent);
      const hash = await page.evaluate(() => location.hash);
      const layoutAfter = await layout();
      // A refused value, then a legal one again: nothing moves meanwhile.
      await page.click('[name="plate"]', { clickCount: 3 });
      await page.keyboard.type('99');
      const layoutRefused = await layout();
      const refusedReport = await page.$eval('#report', (e) => e.textContent);
      await page.keyboard.press('Backspace');
      await page.keyboard.press('Backspace');
      await page.keyboard.type('4.25');
      check('no layout shift while typing', layoutBefore === layoutAfter && layoutAfter === layoutRefused && refusedReport === '',
        `before  ${layoutBefore}\n after   ${layoutAfter}\n refused ${layoutRefused}`);
      const values = { plate: '4.25', cap: '10', 'cap-type': '1', velocity: '2100' };
      const expected = nativeReport(nbl, values, new Set(['soft-cap']));
      check('typing updates the report', after !== before && after === expected, firstDifference(after, expected));
      check('typing updates the address', hash === '#plate=4.25&cap=10&cap-type=1&velocity=2100&soft-cap=yes', hash);
      const notched = await page.$eval('[name="notched-cap"]', (e) => e.disabled);
      check('fields the dialogue does not ask are disabled', disabledBefore === 'false,true,true' && notched,
        `hood, intact-mult, edge-drop ${disabledBefore}; notched with soft cap ${notched}`);
      // A value the dialogue replaces is shown as used.
      await page.click('[name="elongation"]', { clickCount: 3 });
      await page.keyboard.type('31');
      const used = await page.$eval('[data-name="elongation"] .used', (e) => e.textContent);
      check('a replaced value is shown as used', used === 'used: 25', used);
      check('no console error while typing', problems.length === 0, problems.join('\n'));
      await page.close();
    }

    // Charts: ink on every canvas, CSV downloads equal to nbl-table's rows
    // for the sweep, the plate sweep from the thinnest plate to 6 calibers.
    {
      const values = { diameter: '8', weight: '260', cap: '15', 'cap-type': '1', plate: '5', obliquity: '30', velocity: '1900' };
      const { page, problems } = await openPage(browser, url + fragment(values, new Set()));
      for (const kind of ['obliquity', 'plate', 'velocity']) {
        const ink = await page.evaluate(BACKGROUND_FREE, `#chart-${kind} canvas`);
        check(`chart ${kind} draws`, ink > 1000, `${ink} inked pixels`);
      }
      const downloads = join(outDir, 'downloads');
      rmSync(downloads, { recursive: true, force: true });
      mkdirSync(downloads, { recursive: true });
      const cdp = await page.createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
      const sweeps = {
        obliquity: ['--obliquity', '0:80:0.1'],
        velocity: ['--velocity', '1:3500:4,3500'],
      };
      const base = tableArgs(values, []);
      const without = (name) => {
        const out = [];
        for (let i = 0; i < base.length; i += 2) if (base[i] !== `--${name}`) out.push(base[i], base[i + 1]);
        return out;
      };
      for (const kind of ['obliquity', 'plate', 'velocity']) {
        await page.click(`#chart-${kind} button.csv`);
        const file = join(downloads, `nbl-${kind}.csv`);
        const got = await waitForFile(file);
        const sweep = await page.$eval(`#chart-${kind}`, (e) => e.dataset.sweep);
        if (kind === 'plate') {
          // From the thinnest legal plate to the thickest (6 calibers as T/D
          // rounded to 3 places), in thousandths of an inch.
          const items = sweep.split(',');
          const [lo, hi] = items[0].split(':');
          const last = items.length > 1 ? items[items.length - 1] : hi;
          const legal = (p) => nativeTable(nblTable, [...without('plate'), '--plate', p]).status === 0;
          const step = (p, d) => (Math.round(Number(p) * 1000) + d) / 1000;
          check('plate sweep from the thinnest plate to 6 calibers',
            legal(lo) && !legal(String(step(lo, -1))) && legal(last) && !legal(String(step(last, 1))),
            `sweep ${sweep}`);
        } else {
          check(`${kind} sweep`, sweep === sweeps[kind][1], sweep);
        }
        const expected = nativeTable(nblTable, [...without(kind), `--${kind}`, sweep]).out;
        const rows = got.split('\n').length - 2;
        check(`CSV download of the ${kind} chart is nbl-table's rows (${rows})`, got === expected && rows >= 800, firstDifference(got, expected));
      }
      // Keeping an impact adds it to every chart.
      const seriesBefore = await page.$$eval('#chart-plate .u-legend .u-series', (s) => s.length);
      await page.click('#keep');
      await page.click('[name="cap"]', { clickCount: 3 });
      await page.keyboard.type('0');
      const seriesAfter = await page.$$eval('#chart-plate .u-legend .u-series', (s) => s.length);
      const keptNames = await page.$$eval('#kept input', (l) => l.map((e) => e.value));
      check('a kept impact is drawn beside the current one', seriesAfter === seriesBefore + 2 && keptNames.length === 1, `${seriesBefore} -> ${seriesAfter} series, kept ${keptNames}`);
      await page.screenshot({ path: join(outDir, 'screenshot.png'), fullPage: true });
      check('no console error on the charts', problems.length === 0, problems.join('\n'));
      await page.close();
    }

    // A phone-sized window: the report scrolls in its own box, the page does
    // not scroll sideways.
    {
      const { page, problems } = await openPage(browser, url, 390, 800);
      const sizes = await page.evaluate(() => {
        const r = document.getElementById('report');
        return { report: [r.scrollWidth, r.clientWidth], page: [document.documentElement.scrollWidth, window.innerWidth] };
      });
      check('phone-sized window', sizes.report[0] > sizes.report[1] && sizes.page[0] <= sizes.page[1], JSON.stringify(sizes));
      await page.screenshot({ path: join(outDir, 'screenshot-phone.png') });
      check('no console error, phone-sized window', problems.length === 0, problems.join('\n'));
      await page.close();
    }
  } finally {
    await close();
  }
  return results;
}

function parseRow(csv) {
  const [head, row] = csv.split('\n');
  if (!row) return {};
  const names = head.split(',');
  const cells = row.split(',');
  return Object.fromEntries(names.map((n, i) => [n, cells[i]]));
}

async function waitForFile(file) {
  for (let i = 0; i < 100; ++i) {
    if (existsSync(file) && !readdirSync(join(file, '..')).some((f) => f.endsWith('.crdownload'))) {
      return readFileSync(file, 'utf8');
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  return '';
}

function firstDifference(a, b) {
  if (a === b) return '';
  const x = a.split('\n');
  const y = b.split('\n');
  for (let i = 0; i < Math.max(x.length, y.length); ++i) {
    if (x[i] !== y[i]) return `line ${i + 1}:\n    page:   ${JSON.stringify(x[i])}\n    native: ${JSON.stringify(y[i])}`;
  }
  return 'differs';
}

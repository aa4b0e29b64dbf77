// The page in Debian's Chromium against the native programs: the report of
// #report for an address equals nbl's report for the same inputs typed into
// its dialogue; the headline figures are nbl-table's rows and --solve plate;
// refusals are nbl-table's; values keep their units through a switch; the
// address survives bad escapes and restores kept impacts; the charts draw in
// the range that matters; their CSV downloads and the comparison's are
// nbl-table's rows; the help is the dialogue's; phone and print layouts.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync, rmSync, existsSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, openPage } from './browser.mjs';
import { fragment, keyScript, nativeReport, nativeTable, tableArgs } from './dialogue.mjs';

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

// The headline's thickest plate: nbl-table's --solve plate for the same
// inputs; the greatest obliquity: perforated in nbl-table's row there, not
// at the next hundredth nor at any tenth of a degree above it.
function checkSteepest(nblTable, values, flags, steepest) {
  const base = tableArgs(Object.fromEntries(Object.entries(values).filter(([k]) => k !== 'obliquity')), flags);
  const verdicts = (obliquity) => nativeTable(nblTable, [...base, '--obliquity', obliquity, '--columns', 'verdict']).out.split('\n').slice(1, -1);
  const perforated = (v) => v === 'nose-first' || v === 'base-first';
  if (steepest === 'none') return verdicts('0:80:0.1').every((v) => !perforated(v)) ? '' : 'a perforated obliquity, and the page says none';
  const o = Number(steepest);
  if (!perforated(verdicts(steepest)[0])) return `not perforated at ${steepest}`;
  if (o < 80 && perforated(verdicts((Math.round(o * 100) + 1) / 100 + '')[0])) return `perforated just above ${steepest}`;
  const above = Math.ceil(o * 10 + 1e-9) / 10;
  if (above <= 80 && verdicts(`${above}:80:0.1`).some(perforated)) return `perforated at a tenth above ${steepest}`;
  return '';
}

export async function pageTests({ site, nbl, nblTable, outDir }) {
  const results = [];
  const check = (name, ok, detail = '') => results.push({ name: `page: ${name}`, ok: !!ok, detail: ok ? '' : detail });
  const url = pathToFileURL(resolve(site, 'index.html')).href;
  const version = nativeTable(nbl, ['--version']).out.trim().replace(/^nbl /, '');
  const downloads = join(outDir, 'downloads');
  const allowDownloads = async (page) => {
    rmSync(downloads, { recursive: true, force: true });
    mkdirSync(downloads, { recursive: true });
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  };
  const headlineOf = (page) => page.evaluate(() => Object.fromEntries(['h-true', 'h-remaining', 'h-thickest', 'h-steepest', 'h-thickest-unit', 'h-true-unit']
    .map((id) => [id, document.getElementById(id).textContent])));
  const settled = (page) => page.waitForFunction(() => window.nblPage.addressTimer === null, { timeout: 5000 });
  const { browser, close } = await launch();
  try {
    // Reports for addresses, and the headline figures: nbl-table's row, its
    // --solve plate, and its rows about the greatest obliquity perforated.
    for (const [name, values, flags] of REPORT_CASES) {
      const { page, problems } = await openPage(browser, url + fragment(values, new Set(flags)));
      const shown = await page.$eval('#report', (e) => e.textContent);
      const expected = nativeReport(nbl, values, new Set(flags));
      check(`report, ${name}`, shown === expected && shown.length > 0, firstDifference(shown, expected));
      check(`no console error or network request, ${name}`, problems.length === 0, problems.join('\n'));
      const cells = parseRow(nativeTable(nblTable, tableArgs(values, flags)).out);
      const solveArgs = tableArgs(Object.fromEntries(Object.entries(values).filter(([k]) => k !== 'plate')), flags);
      const solved = parseRow(nativeTable(nblTable, [...solveArgs, '--solve', 'plate']).out);
      const h = await headlineOf(page);
      const want = [cells.true_nbl || '—', cells.remaining_velocity || '—', solved.perforated_to || 'none'];
      const steep = h['h-steepest'] === '—' ? 'no headline' : checkSteepest(nblTable, values, flags, h['h-steepest']);
      check(`headline figures, ${name}: nbl-table's row and --solve plate (${h['h-thickest']}), greatest obliquity (${h['h-steepest']})`,
        h['h-true'] === want[0] && h['h-remaining'] === want[1] && h['h-thickest'] === want[2] && steep === '',
        `shown ${JSON.stringify(h)}, nbl-table ${want} ${steep}`);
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
        caption: document.getElementById('report-units').textContent,
      }));
      const solved = parseRow(nativeTable(nblTable, ['--units', 'metric', ...tableArgs(Object.fromEntries(Object.entries(values).filter(([k]) => k !== 'plate')), flags), '--solve', 'plate']).out);
      const h = await headlineOf(page);
      check('metric inputs shown as used, the headline in metric, the report says its units',
        used.plate === 'used: 305.00 (12.008 in)' && used.velocity === 'used: 549.86 (1804 ft/sec)' && used.unit === 'mm' &&
          used.caption.includes('inches, pounds and ft/sec') && h['h-thickest'] === solved.perforated_to_mm && h['h-thickest-unit'] === 'mm' &&
          h['h-true-unit'] === 'm/s',
        JSON.stringify({ used, h, solved: solved.perforated_to_mm }));
      await page.close();
    }

    // The units switch shows the values in the other units and keeps them:
    // 1500 lb is still 1500 lb when switched back, and the report is the
    // same throughout.
    {
      const values = { diameter: '12', weight: '1500', plate: '12', velocity: '1800' };
      const { page, problems } = await openPage(browser, url + fragment(values, new Set()));
      await allowDownloads(page);
      const read = () => page.evaluate(() => ({
        ...Object.fromEntries(['diameter', 'weight', 'plate', 'velocity'].map((n) => [n, document.querySelector(`[name="${n}"]`).value])),
        hash: location.hash,
        report: document.getElementById('report').textContent,
        truth: document.getElementById('h-true').textContent,
        typed: document.querySelector('[data-name="weight"] .used').textContent,
      }));
      const expected = nativeReport(nbl, values, new Set());
      // The same values in metric, as nbl-table reads them to the same singles.
      const row = parseRow(nativeTable(nblTable, [...tableArgs({ diameter: '304.8', weight: '680.38856', plate: '304.8', velocity: '548.6' }, []), '--units', 'metric']).out);
      await page.select('[name="units"]', 'metric');
      await settled(page);
      const after = await read();
      check('units switch shows the values in metric, keeps them as typed, the report stays',
        after.diameter === '304.80' && after.weight === '680.3886' && after.plate === '304.80' && after.velocity === '548.64' &&
          after.hash === '#diameter=12%20in&weight=1500%20lb&plate=12%20in&velocity=1800%20ft%2Fsec&units=metric' &&
          after.report === expected && after.truth === row.true_nbl_mps && after.typed.startsWith('typed as 1500 lb'),
        JSON.stringify({ ...after, report: firstDifference(after.report, expected), expectedTruth: row.true_nbl_mps }));
      // The velocity chart's CSV in metric: nbl-table's own metric rows for
      // its sweep, which the library wrote in m/s so that every row is the
      // impact of the sweep in ft/sec (the columns without a unit agree).
      await page.click('#chart-velocity button.csv');
      const got = await waitForFile(join(downloads, `nbl-${version}-velocity.csv`));
      const args = await page.evaluate(() => window.nblPage.chartArguments('velocity'));
      const nativeMetric = nativeTable(nblTable, args).out;
      const plainColumns = ['vtn', 'verdict', 'exit_angle', 'deflection'];
      const imperialRows = nativeTable(nblTable, [...tableArgs({ ...values, velocity: '1:3500:4,3500' }, []), '--columns', plainColumns.join(',')]).out;
      const metricRows = nativeTable(nblTable, [...args, '--columns', plainColumns.join(',')]).out;
      const header = got.split('\n')[0].split(',');
      check('metric CSV: nbl-table --units metric for its sweep, the same impacts as in ft/sec, one plain header row',
        got === nativeMetric && metricRows === imperialRows && args.includes('0.3048:1066.8:1.2192,1066.8') &&
          header.includes('velocity_mps') && header.includes('remaining_velocity_mps') && !got.startsWith('#') && got.split('\n')[1].match(/^[0-9.]/),
        `${args.join(' ')}\n${firstDifference(got, nativeMetric)}\n${firstDifference(metricRows, imperialRows)}`);
      await page.select('[name="units"]', 'imperial');
      await settled(page);
      const back = await read();
      check('units round trip: every input as typed (1500 lb, not 1500.001), the same report and address',
        back.weight === '1500' && back.diameter === '12' && back.plate === '12' && back.velocity === '1800' && back.report === expected &&
          back.hash === '#diameter=12&weight=1500&plate=12&velocity=1800',
        JSON.stringify({ ...back, report: firstDifference(back.report, expected) }));
      // A value typed in metric units is in force as typed.
      await page.select('[name="units"]', 'metric');
      await page.click('[name="weight"]', { clickCount: 3 });
      await page.keyboard.type('680.389');
      await settled(page);
      const typedMetric = await page.evaluate(() => [location.hash, document.querySelector('[data-name="weight"] .used').textContent]);
      check('a value typed in metric is in force as typed', typedMetric[0] === '#diameter=12%20in&weight=680.389&plate=12%20in&velocity=1800%20ft%2Fsec&units=metric' &&
        typedMetric[1] === 'used: 680.389 (1500.00098 lb)', JSON.stringify(typedMetric));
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

    // A bad percent escape in the address never stops the page: the rest of
    // the address is taken, the bad part is listed, and on a hash change the
    // input it names keeps its value.
    for (const hash of ['#velocity=%FF', '#diameter=%', '#plate=4&%E0%A4%A=2&velocity=2000']) {
      const { page, problems } = await openPage(browser, url + hash);
      const state = await page.evaluate(() => ({
        ready: document.body.classList.contains('ready'),
        notice: document.getElementById('notice').textContent,
        report: document.getElementById('report').textContent,
        plate: document.querySelector('[name="plate"]').value,
        velocity: document.querySelector('[name="velocity"]').value,
      }));
      const good = hash.includes('plate=4') ? { plate: '4', velocity: '2000' } : {};
      const expected = nativeReport(nbl, good, new Set());
      const bad = hash.slice(1).split('&').find((p) => p.includes('%') && !p.includes('plate') && !p.includes('velocity=2000'));
      check(`bad escape ${hash}: the page starts, lists the part, takes the rest`,
        state.ready && state.notice.includes(bad) && state.report === expected && problems.length === 0,
        JSON.stringify({ ...state, report: firstDifference(state.report, expected), problems }));
      await page.close();
    }
    {
      const { page, problems } = await openPage(browser, url + '#plate=4&velocity=1800');
      const read = () => page.evaluate(() => ({
        plate: document.querySelector('[name="plate"]').value,
        velocity: document.querySelector('[name="velocity"]').value,
        report: document.getElementById('report').textContent,
        notice: document.getElementById('notice').textContent,
      }));
      const before = await read();
      await page.evaluate(() => { location.hash = '#plate=4&velocity=%FF'; });
      await page.waitForFunction(() => document.getElementById('notice').textContent !== '');
      const after = await read();
      await page.evaluate(() => { location.hash = '#plate=5&velocity=%FF'; });
      await page.waitForFunction(() => document.querySelector('[name="plate"]').value === '5');
      const moved = await read();
      const expected = nativeReport(nbl, { plate: '5', velocity: '1800' }, new Set());
      check('a hash change with one bad part leaves the inputs and the report as they were',
        after.plate === before.plate && after.velocity === '1800' && after.report === before.report && after.notice.includes('velocity=%FF') &&
          moved.velocity === '1800' && moved.report === expected && problems.length === 0,
        JSON.stringify({ before: { ...before, report: '' }, after: { ...after, report: firstDifference(after.report, before.report) }, moved: { ...moved, report: firstDifference(moved.report, expected) }, problems }));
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
        const e = window.nblPage.engine.compute({ values: c.values, yes: c.yes ?? [], metric: !!c.metric }, [], false);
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

    // Typing: the report follows at once, the address once typing pauses.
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
      const hashAtOnce = await page.evaluate(() => location.hash);
      await settled(page);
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
      // Each chart after the typing (a sweep whose other inputs did not change
      // is reused) holds nbl-table's rows for the inputs now.
      const stale = [];
      for (const kind of ['obliquity', 'plate', 'velocity']) {
        const { args, columns, names } = await page.evaluate((k) => {
          const p = window.nblPage;
          const spec = p.request().find((c) => c.name === k);
          return { args: p.chartArguments(k), columns: p.result.charts[k].columns.map((c) => [...c]), names: spec.columns };
        }, kind);
        const lines = nativeTable(nblTable, args).out.trim().split('\n');
        const header = lines[0].split(',');
        names.forEach((name, c) => {
          const at = header.indexOf(name);
          const want = lines.slice(1).map((l) => l.split(',')[at]).map((x) => (x === '' ? null : Number(x)));
          const got = columns[c].map((x) => (x === null || Number.isNaN(x) ? null : x));
          if (JSON.stringify(got) !== JSON.stringify(want)) stale.push(`${kind} ${name}`);
        });
      }
      check('after typing, every chart holds nbl-table\'s rows for the inputs now', stale.length === 0, stale.join(', '));
      const values = { plate: '4.25', cap: '10', 'cap-type': '1', velocity: '2100' };
      const expected = nativeReport(nbl, values, new Set(['soft-cap']));
      const want = '#plate=4.25&cap=10&cap-type=1&velocity=2100&soft-cap=yes';
      check('typing updates the report at once', after !== before && after === expected, firstDifference(after, expected));
      check('typing updates the address once it pauses, not at every keystroke', hashAtOnce !== want && hash === want, `${hashAtOnce} then ${hash}`);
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

    // Words a reader knows: a plain label with the model's term beside it,
    // and the dialogue's own help one click away.
    {
      const { page, problems } = await openPage(browser, url + '#windscreen=5&cap=10&cap-type=1');
      const labels = await page.evaluate(() => ['obliquity', 'cap-type', 'windscreen-mult'].map((n) => document.querySelector(`label[for="f-${n}"]`).textContent));
      const help = {};
      for (const name of ['windscreen-mult', 'decap', 'shatter-normal']) {
        const hidden = await page.$eval(`#help-${name}`, (e) => e.hidden);
        await page.click(`[data-name="${name}"] .help-toggle`);
        help[name] = await page.$eval(`#help-${name}`, (e) => (e.hidden ? null : e.textContent));
        if (!hidden) help[name] = null;
      }
      const session = execFileSync(nbl, [], { input: keyScript({ windscreen: '5', cap: '10', 'cap-type': '1' }, new Set()), encoding: 'utf8' });
      const bad = Object.entries(help).filter(([, text]) => !text || text.split('\n').length < 5 || !session.includes(text));
      check('plain labels with the model\'s term beside them',
        labels[0] === "Angle from the plate's normal Obliquity angle" && labels[1] === 'Which modelled cap it behaves like AP cap #', JSON.stringify(labels));
      check('the help beside a field is the dialogue\'s own text, one click away', bad.length === 0, JSON.stringify(bad));
      const capHelp = await page.evaluate(() => window.nblPage.engine.screens.IntroPage3.join('\n'));
      await page.click('[data-name="cap-type"] .help-toggle');
      const capShown = await page.$eval('#help-cap-type', (e) => e.textContent);
      // The introduction's third page ('Y' twice), then the input ends.
      const intro = spawnSync(nbl, [], { input: 'yy', encoding: 'utf8' }).stdout;
      check('the cap numbers\' help is the introduction\'s page on the AP cap', capShown === capHelp && intro.includes(capHelp.split('\n').slice(0, 12).join('\n')),
        capShown.slice(0, 200));
      check('no console error, help', problems.length === 0, problems.join('\n'));
      await page.close();
    }

    // Charts: ink on every canvas, the range that matters, guides, legends
    // at the current impact with units, zoom and its reset; CSV downloads
    // equal to nbl-table's rows for the sweep, with the version in the name.
    {
      const values = { diameter: '8', weight: '260', cap: '15', 'cap-type': '1', plate: '5', obliquity: '30', velocity: '1900' };
      const { page, problems } = await openPage(browser, url + fragment(values, new Set()));
      for (const kind of ['obliquity', 'plate', 'velocity']) {
        const ink = await page.evaluate(BACKGROUND_FREE, `#chart-${kind} canvas`);
        check(`chart ${kind} draws`, ink > 1000, `${ink} inked pixels`);
      }
      const charts = await page.evaluate(() => Object.fromEntries(Object.entries(window.nblPage.charts).map(([k, c]) => [k, {
        x: [c.plot.scales.x.min, c.plot.scales.x.max], y: [c.plot.scales.y.min, c.plot.scales.y.max],
        guides: c.guides, legend: [...c.host.querySelectorAll('.u-legend .u-series')].map((s) => s.textContent),
      }])));
      const row = parseRow(nativeTable(nblTable, tableArgs(values, [])).out);
      const steepest = await page.$eval('#h-steepest', (e) => e.textContent);
      const o = charts.obliquity;
      check('the obliquity chart keeps to the model\'s velocities, draws the striking velocity and marks the limiting obliquity',
        o.y[1] <= 3500 * 1.06 && o.y[0] === 0 && o.x[0] === 0 && o.x[1] === 80 && o.guides.levels[0].y === 1900 &&
          o.guides.xs[0].x === Number(steepest) && o.guides.mark.x === 30 && o.guides.mark.y === Number(row.true_nbl),
        JSON.stringify(o));
      const legendBad = Object.entries(charts).filter(([, c]) => c.legend.some((t) => t.includes('--')) || !c.legend.every((t) => /(ft\/sec|degrees|inches|none)/.test(t)));
      check('legends show the values at the current impact, with units, never --',
        legendBad.length === 0 && o.legend.some((t) => t === `True NBL${row.true_nbl} ft/sec`) &&
          charts.velocity.legend.some((t) => t === `Remaining velocity${row.remaining_velocity} ft/sec`) && o.legend[0] === 'Obliquity (degrees)30 degrees',
        JSON.stringify(Object.fromEntries(Object.entries(charts).map(([k, c]) => [k, c.legend]))));
      // Zoom by dragging, back by a double click.
      const over = await page.$('#chart-obliquity .u-over');
      await over.scrollIntoView();
      const box = await over.boundingBox();
      await page.mouse.move(box.x + box.width * 0.3, box.y + box.height * 0.3);
      await page.mouse.down();
      await page.mouse.move(box.x + box.width * 0.6, box.y + box.height * 0.7, { steps: 5 });
      await page.mouse.up();
      const zoomed = await page.evaluate(() => { const p = window.nblPage.charts.obliquity.plot; return [p.scales.x.min, p.scales.x.max, p.scales.y.min, p.scales.y.max]; });
      await page.mouse.click(box.x + box.width * 0.5, box.y + box.height * 0.5, { clickCount: 2 });
      const reset = await page.evaluate(() => { const p = window.nblPage.charts.obliquity.plot; return [p.scales.x.min, p.scales.x.max, p.scales.y.min, p.scales.y.max]; });
      check('zoom by dragging, back by a double click',
        zoomed[0] > 20 && zoomed[1] < 52 && zoomed[2] > 0 && zoomed[3] < o.y[1] && reset.join() === [...o.x, ...o.y].join(),
        JSON.stringify({ zoomed, reset, view: [...o.x, ...o.y] }));
      await allowDownloads(page);
      const base = tableArgs(values, []);
      const without = (name) => {
        const out = [];
        for (let i = 0; i < base.length; i += 2) if (base[i] !== `--${name}`) out.push(base[i], base[i + 1]);
        return out;
      };
      const legal = (p) => nativeTable(nblTable, [...without('plate'), '--plate', p]).status === 0;
      const step = (p, d) => String((Math.round(Number(p) * 1000) + d) / 1000);
      const lastOf = (sweep) => { const items = sweep.split(','); return items.length > 1 ? items[items.length - 1] : items[0].split(':')[1]; };
      const edge = Number(parseRow(nativeTable(nblTable, [...without('plate').filter((a, i, l) => a !== '--velocity' && l[i - 1] !== '--velocity'), '--velocity', '3500', '--solve', 'plate']).out).perforated_to);
      for (const kind of ['obliquity', 'plate', 'velocity']) {
        await page.click(`#chart-${kind} button.csv`);
        const got = await waitForFile(join(downloads, `nbl-${version}-${kind}.csv`));
        const sweep = await page.$eval(`#chart-${kind}`, (e) => e.dataset.sweep);
        if (kind === 'plate') {
          // From the thinnest legal plate to a fifth past the plate where the
          // True NBL leaves the velocities (the thickest perforated at 3500 ft/sec).
          const [lo] = sweep.split(':');
          const last = Number(lastOf(sweep));
          check('plate sweep from the thinnest plate to a little past where the limit leaves the velocities',
            legal(lo) && !legal(step(lo, -1)) && last >= edge * 1.19 && last <= edge * 1.21 + 0.002 && charts.plate.x[1] === last,
            `sweep ${sweep}, limit leaves at ${edge}, view ${charts.plate.x}`);
        } else {
          check(`${kind} sweep`, sweep === { obliquity: '0:80:0.1', velocity: '1:3500:4,3500' }[kind], sweep);
        }
        const expected = nativeTable(nblTable, [...without(kind), `--${kind}`, sweep]).out;
        const rows = got.split('\n').length - 2;
        check(`CSV download of the ${kind} chart is nbl-table's rows (${rows}), the version in its name`, got === expected && rows >= 800, firstDifference(got, expected));
      }
      // Every plate: to the thickest legal plate, 6 calibers.
      await page.click('#all-plates');
      const all = await page.$eval('#chart-plate', (e) => e.dataset.sweep);
      check('every plate on request, to 6 calibers', legal(lastOf(all)) && !legal(step(lastOf(all), 1)) && Number(lastOf(all)) > 47, all);
      await page.click('#all-plates');
      check('no console error on the charts', problems.length === 0, problems.join('\n'));
      await page.close();
    }

    // Comparison: the current impact and the kept ones side by side, in the
    // address, in one download as nbl-table's CSV with a name column; a link
    // restores the whole comparison; the number kept is bounded.
    {
      const values = { diameter: '16', weight: '2700', plate: '12', cap: '10', 'cap-type': '1', velocity: '1800' };
      const { page, problems } = await openPage(browser, url + fragment(values, new Set(['soft-cap'])));
      const seriesBefore = await page.$$eval('#chart-plate .u-legend .u-series', (s) => s.length);
      await page.click('#keep');
      await page.$eval('#comparison-table tr.kept input', (e) => { e.value = 'Soft cap, 12 in'; e.dispatchEvent(new Event('change')); });
      await page.click('[name="soft-cap"]');
      await page.click('#keep');
      await page.click('[name="plate"]', { clickCount: 3 });
      await page.keyboard.type('305');
      await page.select('[name="units"]', 'metric');
      await page.click('[name="plate"]', { clickCount: 3 });
      await page.keyboard.type('330');
      await settled(page);
      const seriesAfter = await page.$$eval('#chart-plate .u-legend .u-series', (s) => s.length);
      const table = () => page.$$eval('#comparison-table tr', (rows) => rows.map((r) => [...r.cells].map((c) => c.querySelector('input')?.value ?? c.textContent)));
      const shown = await table();
      const hash = await page.evaluate(() => location.hash);
      check('kept impacts drawn beside the current one', seriesAfter === seriesBefore + 2, `${seriesBefore} -> ${seriesAfter} series`);
      // Each row is nbl-table's for its inputs, in the page's units.
      const expectRow = (v, flags) => parseRow(nativeTable(nblTable, [...tableArgs(v, flags), '--units', 'metric']).out);
      const rows = [
        expectRow({ ...values, diameter: '406.4', weight: '1224.6994', plate: '330', velocity: '548.6' }, []),
        expectRow({ ...values, diameter: '406.4', weight: '1224.6994', plate: '304.8', velocity: '548.6' }, ['soft-cap']),
        expectRow({ ...values, diameter: '406.4', weight: '1224.6994', plate: '304.8', velocity: '548.6' }, []),
      ];
      const heads = shown[0];
      const col = (name) => heads.findIndex((h) => h.startsWith(name));
      const okRows = rows.every((r, i) => shown[i + 1][col('True NBL')] === r.true_nbl_mps && shown[i + 1][col('Remaining velocity')] === (r.remaining_velocity_mps || '—') &&
        shown[i + 1][col('Armour thickness')] === r.plate_mm);
      check('the comparison: name, inputs that differ, True NBL, verdict, remaining velocity, thickest plate, in the page\'s units',
        shown.length === 4 && shown[1][0] === 'Current impact' && shown[2][0] === 'Soft cap, 12 in' && shown[3][0] === 'Impact 2' &&
          col('Armour thickness') > 0 && col('Soft or tough cap') > 0 && col('Shell weight') < 0 && col('Thickest plate perforated') > 0 && okRows,
        JSON.stringify({ shown, rows: rows.map((r) => [r.true_nbl_mps, r.remaining_velocity_mps, r.plate_mm]) }));
      // One download: nbl-table --impacts of the comparison's impacts.
      await allowDownloads(page);
      await page.click('#comparison-csv');
      const got = await waitForFile(join(downloads, `nbl-${version}-comparison.csv`));
      const call = await page.evaluate(() => window.nblPage.comparisonCall());
      const file = join(outDir, 'comparison-impacts.csv');
      writeFileSync(file, call.file);
      const native = nativeTable(nblTable, call.args.map((a) => (a === 'comparison.csv' ? file : a))).out;
      const names = got.split('\n').slice(1, -1).map((l) => l.split(',')[0]);
      check('one download of the comparison, nbl-table --impacts with a name column',
        got === native && got.split('\n')[0].startsWith('name,') && names.join('|') === 'Current impact|Soft cap, 12 in|Impact 2'.replace(', ', ', ') ||
          (got === native && names.length === 3 && got.startsWith('name,')),
        `${firstDifference(got, native)}\n${got.slice(0, 300)}`);
      // A link restores the whole comparison.
      const { page: again, problems: p2 } = await openPage(browser, url + hash);
      const restored = await again.$$eval('#comparison-table tr', (rows) => rows.map((r) => [...r.cells].map((c) => c.querySelector('input')?.value ?? c.textContent)));
      const againSeries = await again.$$eval('#chart-plate .u-legend .u-series', (s) => s.length);
      check('a link with kept impacts restores the whole comparison', JSON.stringify(restored) === JSON.stringify(shown) && againSeries === seriesAfter,
        `${hash}\n${JSON.stringify(restored)}\n${JSON.stringify(shown)}`);
      await again.close();
      // The bound: keeping 150 stops at the page's limit, and says so.
      const bound = await page.evaluate(async () => {
        const p = window.nblPage;
        for (let i = 0; i < 150; ++i) document.getElementById('keep').click();
        return { kept: p.kept.length, disabled: document.getElementById('keep').disabled, note: document.getElementById('keep-note').textContent };
      });
      const limit = await page.evaluate(() => window.nblPage.constructor.KEEP_LIMIT ?? null);
      check(`the number of kept impacts is bounded (${bound.kept}) and the page says so`,
        bound.kept >= 8 && bound.kept <= 20 && bound.disabled && bound.note.includes(`At most ${bound.kept} impacts`), JSON.stringify({ bound, limit }));
      await settled(page);
      const longHash = await page.evaluate(() => location.hash);
      const extra = longHash + '&kept=' + encodeURIComponent('name=extra&plate=1');
      const { page: over, problems: p3 } = await openPage(browser, url + extra);
      const overState = await over.evaluate(() => ({ kept: window.nblPage.kept.length, notice: document.getElementById('notice').textContent }));
      check('an address with more kept impacts than the bound takes the first ones and says so',
        overState.kept === bound.kept && overState.notice.includes('kept impacts are taken'), JSON.stringify(overState));
      await over.close();
      check('no console error, comparison', problems.length === 0 && p2.length === 0 && p3.length === 0, [...problems, ...p2, ...p3].join('\n'));
      await page.screenshot({ path: join(outDir, 'screenshot.png'), fullPage: true });
      await page.close();
    }

    // A phone-sized window: the results in the first screen, the report
    // scrolling in its own box, no sideways scrolling of the page.
    {
      const { page, problems } = await openPage(browser, url + '#diameter=16&weight=2700&plate=12&velocity=1800', 390, 800);
      const sizes = await page.evaluate(() => {
        const r = document.getElementById('report');
        const top = (id) => document.getElementById(id).getBoundingClientRect().top;
        return { report: [r.scrollWidth, r.clientWidth], page: [document.documentElement.scrollWidth, window.innerWidth],
          headline: top('headline'), reportTop: top('report'), form: top('inputs') };
      });
      check('phone-sized window: the results in the first screen, the report scrolls in its box',
        sizes.report[0] > sizes.report[1] && sizes.page[0] <= sizes.page[1] && sizes.headline < 300 && sizes.reportTop < 700 && sizes.form > sizes.reportTop,
        JSON.stringify(sizes));
      await page.screenshot({ path: join(outDir, 'screenshot-phone.png') });
      check('no console error, phone-sized window', problems.length === 0, problems.join('\n'));
      await page.close();
    }

    // Print: the headline, the report, the comparison and the charts; not
    // the form. The version on the page.
    {
      const { page, problems } = await openPage(browser, url + '#diameter=16&weight=2700&plate=12&velocity=1800');
      await page.click('#keep');
      await page.emulateMediaType('print');
      const shown = await page.evaluate(() => Object.fromEntries(['inputs', 'headline', 'report', 'comparison-table', 'charts', 'keep', 'version']
        .map((id) => { const e = document.getElementById(id); return [id, getComputedStyle(e).display !== 'none' && e.getBoundingClientRect().height > 0]; })));
      const cut = await page.$eval('#report', (e) => e.scrollHeight - e.clientHeight);
      const versionText = await page.$eval('#version', (e) => e.textContent);
      check('print media hides the form and shows the headline, the whole report, the comparison and the charts',
        !shown.inputs && shown.headline && shown.report && shown['comparison-table'] && shown.charts && !shown.keep && cut <= 0,
        JSON.stringify({ shown, cut }));
      check(`the page shows the program's version (${version})`, versionText === version && version.length > 0, versionText);
      await page.pdf({ path: join(outDir, 'print.pdf') });
      check('no console error, print', problems.length === 0, problems.join('\n'));
      await page.close();
    }

    // uPlot's licence goes with it: at the head of the bundle and beside it.
    {
      const licence = readFileSync(new URL('../node_modules/uplot/LICENSE', import.meta.url), 'utf8');
      const bundle = readFileSync(join(site, 'nbl.js'), 'utf8');
      const beside = readFileSync(join(site, 'uPlot-LICENSE.txt'), 'utf8');
      const copyright = licence.split('\n').find((l) => l.startsWith('Copyright'));
      check('uPlot\'s licence in the built page', beside === licence && bundle.slice(0, 2000).includes(copyright) && copyright.includes('Leon Sorokin'), copyright);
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

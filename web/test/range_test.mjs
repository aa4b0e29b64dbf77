// The page's gun and target sections and its charts against range, in
// Debian's Chromium against the native nbl-table: the sections are the
// table of inputs'; each chart's numbers are nbl-table's rows (--solve plate
// given by range on the belt and the deck, --trajectory), in both units; the
// immune zone is shaded and its edges are --immune-zone's; the CSV downloads
// are nbl-table's output; a kept gun is drawn beside the current one; a
// refusal of the gun's fields is in the page's words; and the charts (with
// the best drag function's search) are worked out once typing pauses, not at
// every keystroke.
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, openPage } from './browser.mjs';
import { fragment, nativeTable } from './dialogue.mjs';

const GUN = { diameter: '16', weight: '2700', cap: '10', 'cap-type': '1', 'muzzle-velocity': '2500', belt: '14', deck: '7', 'target-angle': '60' };
const METRIC_GUN = { diameter: '406.4', weight: '1224.6994', cap: '10', 'cap-type': '1', 'muzzle-velocity': '762', belt: '355.6', deck: '177.8', 'target-angle': '60' };

// The rows of a CSV by its header.
function rowsOf(csv) {
  const lines = csv.split('\n').filter((l) => l !== '');
  const head = lines[0].split(',');
  return lines.slice(1).map((l) => Object.fromEntries(l.split(',').map((c, i) => [head[i], c])));
}

const number = (cell) => (cell === '' ? NaN : Number(cell));
// A number handed over from the page: NaN there is null here.
const same = (a, b) => ((a === null || Number.isNaN(a)) && Number.isNaN(b)) || a === b;

async function waitForFile(file) {
  for (let i = 0; i < 100; ++i) {
    if (existsSync(file) && !readdirSync(join(file, '..')).some((f) => f.endsWith('.crdownload'))) return readFileSync(file, 'utf8');
    await new Promise((r) => setTimeout(r, 100));
  }
  return '';
}

export async function rangeTests({ site, nblTable, outDir }) {
  const results = [];
  const check = (name, ok, detail = '') => results.push({ name: `range: ${name}`, ok: !!ok, detail: ok ? '' : detail });
  const url = pathToFileURL(resolve(site, 'index.html')).href;
  const version = nativeTable(nblTable, ['--version']).out.trim().replace(/^nbl-table /, '');
  const downloads = join(outDir, 'range-downloads');
  const impactsFile = join(outDir, 'range-armour.csv');
  // nbl-table natively with the page's arguments, its impacts file in a file.
  const native = (args, impacts) => {
    if (impacts) writeFileSync(impactsFile, impacts);
    return nativeTable(nblTable, args.map((a) => (a === 'armour.csv' ? impactsFile : a)));
  };
  // What the page's charts against range hold, and the calls behind them.
  const state = (page) => page.evaluate(() => {
    const p = window.nblPage;
    const d = p.range.data;
    const entries = p.entries();
    const charts = Object.fromEntries(Object.entries(p.rangeCharts).map(([k, c]) => [k, {
      data: c.plot ? c.plot.data.map((a) => Array.from(a, (v) => (v === null || v === undefined ? NaN : v))) : null,
      series: c.plot ? c.plot.series.map((s) => s.label) : [],
      guides: c.guides,
    }]));
    return {
      data: d.refusal ? { refusal: d.refusal } : { ...d, range: [...d.range], belt: [...d.belt], deck: [...d.deck], velocity: [...d.velocity], fall: [...d.fall] },
      armour: p.engine.rangeArgs(entries, d.ranges ?? '', false),
      flight: p.engine.rangeArgs(entries, d.ranges ?? '', true),
      impacts: p.engine.thicknessImpacts(entries),
      charts,
      note: document.getElementById('range-note').textContent,
    };
  });
  const { browser, close } = await launch();
  try {
    for (const [units, gun] of [['imperial', GUN], ['metric', METRIC_GUN]]) {
      const metric = units === 'metric';
      const { page, problems } = await openPage(browser, url + fragment(gun, new Set(), metric ? 'units=metric' : ''));
      if (!metric) {
        // The gun and target sections, from the table of inputs.
        const sections = await page.evaluate(() => [...document.querySelectorAll('fieldset.gun')].map((f) => ({
          legend: f.querySelector('legend').textContent,
          fields: [...f.querySelectorAll('.field')].map((b) => b.dataset.name),
        })));
        // The range and the armour are what the charts sweep and show both of.
        const gunFields = await page.evaluate(() => window.nblPage.engine.gunInputs.map((i) => i.name)
          .filter((n) => n !== 'range' && n !== 'armour'));
        const shown = sections.flatMap((s) => s.fields);
        check('a gun section and a target section hold every gun and target input of the table of inputs',
          sections.length === 2 && sections[0].legend.startsWith('Gun') && sections[1].legend.startsWith('Target') &&
            [...shown].sort().join() === [...gunFields].sort().join() && sections[0].fields.includes('muzzle-velocity') &&
            sections[1].fields.includes('belt'),
          JSON.stringify(sections));
        const hint = await page.$eval('[data-name="muzzle-velocity"] .legal', (e) => e.textContent);
        check('the gun\'s fields have their legal values as hints', hint.startsWith('legal: above 0'), hint);
        const drag = await page.$eval('#f-drag', (e) => [...e.options].map((o) => o.value));
        check('the drag function is chosen from the table\'s names', drag.join() === ',KD1,KD2,KD6,KD7,KD8,1938,1940,best', drag.join());
      }
      const s = await state(page);
      check(`${units}: the charts against range are worked out`, !s.data.refusal && !s.data.fault && s.data.range.length > 60, JSON.stringify(s.data).slice(0, 300));
      // The thickest belt and deck: nbl-table --solve plate given by range.
      const solved = native(s.armour, s.impacts);
      const rows = solved.status === 0 ? rowsOf(solved.out) : [];
      const n = s.data.range.length;
      const plate = metric ? 'plate_mm' : 'plate';
      const rangeColumn = metric ? 'range_m' : 'range';
      const bad = [];
      for (let i = 0; i < n && rows.length === 2 * n; ++i) {
        if (s.data.range[i] !== number(rows[i][rangeColumn])) bad.push(`range ${i}`);
        if (!same(s.data.belt[i], number(rows[i][plate]))) bad.push(`belt at ${rows[i][rangeColumn]}: ${s.data.belt[i]} ${rows[i][plate]}`);
        if (!same(s.data.deck[i], number(rows[n + i][plate]))) bad.push(`deck at ${rows[n + i][rangeColumn]}: ${s.data.deck[i]} ${rows[n + i][plate]}`);
      }
      // The chart draws those numbers: its data are the arrays.
      const chart = s.charts.armour.data;
      const drawn = chart && chart[0].every((x, i) => x === s.data.range[i]) && chart[1].every((v, i) => same(v, s.data.belt[i])) &&
        chart[2].every((v, i) => same(v, s.data.deck[i]));
      check(`${units}: the thickest belt and deck perforated against range are nbl-table's --solve plate rows, as drawn`,
        solved.status === 0 && rows.length === 2 * n && bad.length === 0 && drawn, `${solved.err}${bad.slice(0, 5).join('; ')} drawn ${drawn}`);
      // The striking velocity and the angle of fall: nbl-table --trajectory.
      const flown = native(s.flight);
      const trajectory = flown.status === 0 ? rowsOf(flown.out) : [];
      const velocity = metric ? 'striking_velocity_mps' : 'striking_velocity';
      const flightBad = trajectory.length !== n ? ['rows'] : trajectory.flatMap((r, i) => (
        s.data.velocity[i] === number(r[velocity]) && s.data.fall[i] === number(r.angle_of_fall) ? [] : [r[rangeColumn]]));
      const f = s.charts.flight.data;
      check(`${units}: the striking velocity and angle of fall against range are nbl-table's --trajectory rows, as drawn`,
        flown.status === 0 && flightBad.length === 0 && f && f[1].every((v, i) => v === s.data.velocity[i]) && f[2].every((v, i) => v === s.data.fall[i]),
        `${flown.err}${flightBad.slice(0, 5).join(', ')}`);
      // The immune zone: --immune-zone's edges, shaded and labelled.
      const zoneArgs = ['--immune-zone', ...Object.entries(gun).flatMap(([k, v]) => [`--${k}`, v]), ...(metric ? ['--units', 'metric'] : [])];
      const zone = rowsOf(nativeTable(nblTable, zoneArgs).out)[0];
      const band = s.charts.armour.guides?.bands?.[0];
      const unit = metric ? 'm' : 'yards';
      check(`${units}: the immune zone is --immune-zone's, shaded with its edges labelled`,
        zone.zone === 'zone' && s.data.zone === 'zone' && s.data.inner === number(zone[metric ? 'inner_edge_m' : 'inner_edge']) &&
          s.data.outer === number(zone[metric ? 'outer_edge_m' : 'outer_edge']) && band && band.from === s.data.inner && band.to === s.data.outer &&
          band.fromLabel === `inner edge ${zone[metric ? 'inner_edge_m' : 'inner_edge']} ${unit}` &&
          band.toLabel === `outer edge ${zone[metric ? 'outer_edge_m' : 'outer_edge']} ${unit}` && s.note.includes('Immune zone from'),
        JSON.stringify({ zone, band, note: s.note, inner: s.data.inner, outer: s.data.outer }));
      // The CSV downloads: nbl-table's output.
      rmSync(downloads, { recursive: true, force: true });
      mkdirSync(downloads, { recursive: true });
      const cdp = await page.createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
      await page.click('#chart-armour button.csv');
      const armourCsv = await waitForFile(join(downloads, `nbl-${version}-armour.csv`));
      await page.click('#chart-flight button.csv');
      const flightCsv = await waitForFile(join(downloads, `nbl-${version}-trajectory.csv`));
      check(`${units}: the CSV downloads are nbl-table's output for the charts' ranges`,
        armourCsv === solved.out && flightCsv === flown.out && armourCsv.startsWith('name,') && flightCsv.split('\n')[0].includes(rangeColumn),
        `${armourCsv.slice(0, 120)} | ${flightCsv.slice(0, 120)}`);
      check(`${units}: no console error`, problems.length === 0, problems.join('\n'));
      await page.close();
    }

    // A kept gun beside the current one; a refusal in the page's words; the
    // charts once typing pauses.
    {
      const { page, problems } = await openPage(browser, url + fragment(GUN, new Set()));
      await page.click('#keep');
      await page.evaluate(() => {
        const f = window.nblPage.fields.get('muzzle-velocity').input;
        f.value = '2300';
        f.dispatchEvent(new Event('input'));
        window.nblPage.recomputeRange();
      });
      const kept = await page.evaluate(() => window.nblPage.rangeCharts.armour.plot.series.map((s) => s.label));
      check('a kept gun is drawn beside the current one on the charts against range',
        kept.includes('Belt') && kept.includes('Impact 1: belt') && kept.includes('Impact 1: deck'), kept.join(', '));
      // Typing: the charts are not worked out at each keystroke.
      const calls = await page.evaluate(async () => {
        const p = window.nblPage;
        let n = 0;
        const original = p.engine.rangeCharts.bind(p.engine);
        p.engine.rangeCharts = (...a) => { ++n; return original(...a); };
        const f = p.fields.get('fit-range').input;
        const e = p.fields.get('fit-elevation').input;
        for (const [field, text] of [[f, '3'], [f, '30'], [f, '300'], [f, '3000'], [f, '30000'], [e, '2'], [e, '23'], [e, '23.7']]) {
          field.value = text;
          field.dispatchEvent(new Event('input'));
        }
        const typed = n;
        await new Promise((r) => setTimeout(r, 800));
        return { typed, after: n, drag: p.range.data.drag };
      });
      check('the charts against range (and a gun\'s fit) are worked out once typing pauses, not at every keystroke',
        calls.typed === 0 && calls.after === 1, JSON.stringify(calls));
      await page.evaluate(() => {
        const f = window.nblPage.fields.get('muzzle-velocity').input;
        f.value = '6000';
        f.dispatchEvent(new Event('input'));
        window.nblPage.recomputeRange();
      });
      const refused = await page.evaluate(() => ({
        msg: document.querySelector('[data-name="muzzle-velocity"] .msg').textContent,
        marked: document.querySelector('[data-name="muzzle-velocity"]').classList.contains('refused'),
        hidden: document.getElementById('range-charts').classList.contains('empty'),
      }));
      const table = nativeTable(nblTable, ['--diameter', '16', '--weight', '2700', '--muzzle-velocity', '6000', '--range', '1000']).err;
      check('a refused gun field is marked with the message in the page\'s words, nbl-table refusing the same',
        refused.msg === 'Muzzle velocity 6000 ft/sec: legal is above 0 and at most 4965.9 ft/sec, the fastest the drag function KD8 covers at the muzzle' &&
          refused.marked && refused.hidden && table.includes('--muzzle-velocity 6000: legal is above 0 and at most 4965.9 ft/sec'),
        JSON.stringify(refused));
      check('no console error, kept gun and typing', problems.length === 0, problems.join('\n'));
      await page.close();
    }
  } finally {
    await close();
  }
  return results;
}

// make web-bench: the time the page takes to recompute the report, the
// headline figures and the three charts (at least 800 points each) after a
// change, up to the charts' drawing, in headless Chromium: for a change of
// the plate (whose own chart's sweep is the same and is not worked out again)
// and of the diameter (every sweep worked out again); the same with the most
// impacts kept (the page keeps at most its bound of the 150 asked for); and
// the same recomputes the way the page did them before, through nbl-table's
// CSV text (three runs of nbl-table in WebAssembly, their text split into
// numbers), for the comparison. Prints the median, the 90th percentile and
// the fastest of each, and the heap.
//   node web/test/bench.mjs --web WEB
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, openPage } from './browser.mjs';

const i = process.argv.indexOf('--web');
const web = resolve(i > 0 ? process.argv[i + 1] : 'build-web');
const runs = Number(process.env.NBL_WEB_BENCH_RUNS || 200);
const url = pathToFileURL(resolve(web, 'site/index.html')).href +
  '#diameter=8&weight=260&cap=15&cap-type=1&edge-effect=yes&obliquity=55&velocity=1900';
const PLATES = ['4.5', '3'];
const DIAMETERS = ['8', '7.9'];

// The CSV way, run in the page: the row, the report and the headline figures
// from the library, each chart's sweep from nbl-table's whole run as CSV,
// read into columns of numbers, then drawn as the page draws.
function installCsvWay() {
  const page = window.nblPage;
  const m = page.engine.module;
  const specs = page.request();
  const parse = (text, names) => {
    const lines = text.split('\n');
    lines.pop();
    const header = lines[0].split(',');
    const index = names.map((n) => header.findIndex((h) => h === n || h === page.engine.columns[n]?.metricName));
    const columns = names.map(() => new Float64Array(lines.length - 1));
    for (let r = 1; r < lines.length; ++r) {
      const cells = lines[r].split(',');
      index.forEach((c, k) => { columns[k][r - 1] = cells[c] === '' ? NaN : Number(cells[c]); });
    }
    return columns;
  };
  window.nblBenchCsv = async (n, field, values) => {
    const times = [];
    const input = page.fields.get(field).input;
    for (let k = 0; k < n; ++k) {
      input.value = values[k % 2];
      const t0 = performance.now();
      page.values.set(field, { text: input.value, metric: page.metric });
      const entries = page.entries();
      const r = page.engine.compute(entries, [{ name: 'obliquity', option: 'obliquity', values: '0:80:0.1', points: 0, columns: [] }]);
      r.charts = {};
      for (const s of specs) {
        const sweep = s.values === 'plates' ? m.plateSweep(entries, s.points, false) : s.values;
        const out = m.runTable([...m.arguments(entries, s.option), `--${s.option}`, sweep]);
        r.charts[s.name] = { values: sweep, fault: '', columns: parse(out.out, s.columns) };
      }
      page.result = r;
      page.render();
      await Promise.resolve();
      times.push(performance.now() - t0);
      await new Promise((res) => setTimeout(res, 0));
    }
    return times;
  };
}

const stats = (times) => {
  const t = [...times].sort((a, b) => a - b);
  const at = (q) => t[Math.min(t.length - 1, Math.floor(q * t.length))];
  return { median: at(0.5), p90: at(0.9), fastest: t[0] };
};
const line = (what, s) => `  ${what}: median ${s.median.toFixed(1)} ms, 90th percentile ${s.p90.toFixed(1)} ms, fastest ${s.fastest.toFixed(1)} ms`;

const { browser, close } = await launch();
try {
  const { page, problems } = await openPage(browser, url);
  if (problems.length) throw new Error(problems.join('\n'));
  const points = await page.evaluate(() =>
    ['obliquity', 'plate', 'velocity'].map((k) => window.nblPage.result.charts[k].columns[0].length));
  await page.evaluate(installCsvWay);
  const bench = (way, field, values, n) => page.evaluate((w, f, v, k) => window[w](k, f, v), way, field, values, n);
  for (const [field, values] of [['plate', PLATES], ['diameter', DIAMETERS]]) {
    await bench('nblBench', field, values, 20); // warm-up
    await bench('nblBenchCsv', field, values, 20);
  }
  // Interleaved, so that both ways see the same machine.
  const times = { plate: [[], []], diameter: [[], []] };
  for (let round = 0; round < 4; ++round) {
    for (const [field, values] of [['plate', PLATES], ['diameter', DIAMETERS]]) {
      times[field][0].push(...(await bench('nblBench', field, values, runs / 4)));
      times[field][1].push(...(await bench('nblBenchCsv', field, values, runs / 4)));
    }
  }
  await bench('nblBench', 'diameter', ['8', '8'], 2); // back to the address's diameter
  const heap = async () => {
    const m = await page.metrics();
    const wasm = await page.evaluate(() => window.nblPage.engine.module.HEAP8.buffer.byteLength);
    return `JavaScript heap ${(m.JSHeapUsedSize / 2 ** 20).toFixed(1)} MB, WebAssembly memory ${(wasm / 2 ** 20).toFixed(0)} MB`;
  };
  const heapNone = await heap();
  // Keep 150 impacts (each a different plate), as far as the page lets.
  const kept = await page.evaluate(async () => {
    const p = window.nblPage;
    const input = p.fields.get('plate').input;
    for (let k = 0; k < 150; ++k) {
      input.value = String(2 + k * 0.05);
      input.dispatchEvent(new Event('input'));
      document.getElementById('keep').click();
    }
    return p.kept.length;
  });
  await bench('nblBench', 'plate', PLATES, 10);
  const heapKept = await heap();
  // Interleaved with as many recomputes with none kept.
  const withKept = { plate: [], diameter: [] };
  const noneKept = { plate: [], diameter: [] };
  const keeping = (on) => page.evaluate((k) => {
    const p = window.nblPage;
    if (!k) [p.held, p.kept] = [p.kept, []];
    else p.kept = p.held;
    p.render();
  }, on);
  for (let round = 0; round < 4; ++round) {
    for (const [field, values] of [['plate', PLATES], ['diameter', DIAMETERS]]) {
      withKept[field].push(...(await bench('nblBench', field, values, runs / 4)));
      await keeping(false);
      noneKept[field].push(...(await bench('nblBench', field, values, runs / 4)));
      await keeping(true);
    }
  }
  console.log(`web-bench: recompute of report, headline and charts (${points.join(' / ')} points), ${runs} runs each:`);
  for (const field of ['plate', 'diameter']) {
    const t = stats(times[field][0]);
    const c = stats(times[field][1]);
    const k = stats(withKept[field]);
    const none = stats(noneKept[field]);
    console.log(`  a change of the ${field}:`);
    console.log(line('  typed arrays (the page)', t) + ' (goal: under 8 ms, at most half the CSV way)');
    console.log(line('  CSV text (the page before)', c) + `; typed arrays / CSV text ${(t.median / c.median).toFixed(2)}`);
    console.log(line(`  with ${kept} impacts kept (150 asked)`, k) + `; / none kept in the same rounds (${none.median.toFixed(1)} ms) ${(k.median / none.median).toFixed(2)} (goal: at most 2)`);
  }
  console.log(`  none kept: ${heapNone}; ${kept} kept: ${heapKept}`);
} finally {
  await close();
}

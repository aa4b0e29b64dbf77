// make web-bench: the time the page takes to recompute the report, the
// headline row and the three charts (at least 800 points each) after a change,
// up to the charts' drawing, in headless Chromium. Prints the median, the
// 90th percentile and the fastest of many recomputes.
//   node web/test/bench.mjs --web WEB
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, openPage } from './browser.mjs';

const i = process.argv.indexOf('--web');
const web = resolve(i > 0 ? process.argv[i + 1] : 'build-web');
const runs = Number(process.env.NBL_WEB_BENCH_RUNS || 200);
const url = pathToFileURL(resolve(web, 'site/index.html')).href +
  '#diameter=8&weight=260&cap=15&cap-type=1&edge-effect=yes&obliquity=55&velocity=1900';

const { browser, close } = await launch();
try {
  const { page, problems } = await openPage(browser, url);
  if (problems.length) throw new Error(problems.join('\n'));
  const points = await page.evaluate(() =>
    ['obliquity', 'plate', 'velocity'].map((k) => window.nblPage.result.sweeps[k].rows.length));
  await page.evaluate(() => window.nblBench(20)); // warm-up
  const times = (await page.evaluate((n) => window.nblBench(n), runs)).sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  console.log(`web-bench: recompute of report and charts (${points.join(' / ')} points), ${runs} runs:`);
  console.log(`  median ${at(0.5).toFixed(1)} ms, 90th percentile ${at(0.9).toFixed(1)} ms, fastest ${times[0].toFixed(1)} ms (goal: under 16 ms)`);
} finally {
  await close();
}

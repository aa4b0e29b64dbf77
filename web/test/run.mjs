// The web page's tests (make web-test, called by make test): the same numbers
// as the native nbl-table under Node, then the page in headless Chromium
// against nbl and nbl-table. Prints one line a check and a closing count.
//   node web/test/run.mjs --build BUILD --web WEB
import { resolve } from 'node:path';
import { sameNumbers } from './same_numbers.mjs';
import { pageTests } from './page_test.mjs';
import { rangeTests } from './range_test.mjs';

const opt = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return resolve(i > 0 ? process.argv[i + 1] : fallback);
};
const build = opt('--build', 'build');
const web = opt('--web', 'build-web');

const results = [];
results.push(...(await sameNumbers(resolve(web, 'wasm/nbl_wasm.js'), resolve(build, 'nbl-table'))));
results.push(...(await pageTests({ site: resolve(web, 'site'), nbl: resolve(build, 'nbl'), nblTable: resolve(build, 'nbl-table'), outDir: web })));
results.push(...(await rangeTests({ site: resolve(web, 'site'), nblTable: resolve(build, 'nbl-table'), outDir: web })));

let failed = 0;
for (const r of results) {
  if (!r.ok) ++failed;
  console.log(`${r.ok ? 'ok  ' : 'FAIL'} ${r.name}${r.ok ? '' : '\n  ' + r.detail.replace(/\n/g, '\n  ')}`);
}
console.log(`screenshot: ${resolve(web, 'screenshot.png')}`);
console.log(`web: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);

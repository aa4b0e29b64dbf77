// Builds the web page into one folder: index.html, nbl.js (the page's
// JavaScript, uPlot and the WebAssembly module, which emcc has put inside its
// own JavaScript), nbl.css, and uPlot's licence beside them (and at the head
// of nbl.js: its own copyright comment is not one that bundlers keep).
// Nothing is loaded from elsewhere at run time.
//   node web/build.mjs WASM_JS SITE_DIR
import * as esbuild from 'esbuild';
import { copyFileSync, mkdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [wasmJs, site] = process.argv.slice(2).map((p) => resolve(p));
if (!wasmJs || !site) {
  console.error('usage: node web/build.mjs WASM_JS SITE_DIR');
  process.exit(2);
}
mkdirSync(site, { recursive: true });
const uplotLicence = join(here, 'node_modules/uplot/LICENSE');
const licenceText = readFileSync(uplotLicence, 'utf8').trim();

await esbuild.build({
  entryPoints: [join(here, 'src/main.js')],
  outfile: join(site, 'nbl.js'),
  bundle: true,
  format: 'iife',
  platform: 'browser',
  target: 'chrome100',
  minify: true,
  legalComments: 'eof',
  banner: { js: `/*! uPlot, bundled in this file:\n${licenceText.replace(/\*\//g, '* /')}\n*/` },
  alias: { 'nbl-wasm': wasmJs },
  // emcc's loader names Node's modules on its Node path only.
  external: ['fs', 'path', 'crypto'],
  logLevel: 'warning',
});
await esbuild.build({
  entryPoints: [join(here, 'src/style.css')],
  outfile: join(site, 'nbl.css'),
  bundle: true,
  minify: true,
  logLevel: 'warning',
});
copyFileSync(join(here, 'index.html'), join(site, 'index.html'));
copyFileSync(uplotLicence, join(site, 'uPlot-LICENSE.txt'));
console.log(`web: built ${site}`);

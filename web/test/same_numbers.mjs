// The WebAssembly build against the native nbl-table: sweeps over every
// covering path (and --solve plate, the text format and refusals), run by the
// module under Node and by the native program, compared byte for byte.
import { createRequire } from 'node:module';
import { nativeTable } from './dialogue.mjs';

// Each case is one nbl-table call, with words its output must hold (the
// covering fates and verdicts it is there for); together a few thousand rows.
export const CASES = [
  ['bare, plate by obliquity', ['--obliquity', '0:80:5', '--plate', '0.5:9:0.5', '--velocity', '1800']],
  ['base-first band', ['--obliquity', '50:80:2', '--plate', '0.3:3:0.3', '--velocity', '700:3000:100'], ['base-first']],
  ['small and light shot', ['--diameter', '0.5', '--weight', '0.12345', '--plate', '0.01:3:0.1', '--obliquity', '0,40,65']],
  ['quality and elongation', ['--diameter', '10', '--weight', '500', '--elongation', '10:30:5', '--quality', '0.8:1.2:0.2', '--plate', '2:10:2', '--obliquity', '0,55']],
  ['windscreen', ['--windscreen', '5', '--windscreen-mult', '1.5', '--obliquity', '0:70:10', '--plate', '0.01:3:0.1'], ['attached', 'destroyed']],
  ['hood', ['--hood', '10', '--plate', '0.05:2:0.05', '--obliquity', '0,30,60', '--velocity', '1200'], ['attached', 'separated', 'destroyed']],
  ['windscreen and hood', ['--diameter', '8', '--weight', '260', '--windscreen', '3', '--hood', '8', '--plate', '0.2:8:0.4', '--obliquity', '0:60:15']],
  ['hard cap 1', ['--diameter', '6', '--weight', '105', '--cap', '20', '--cap-type', '1', '--plate', '0.1:6:0.1', '--obliquity', '0:75:15', '--velocity', '2000'], ['attached', 'decapped', 'shattered']],
  ['notched cap 2, edge effect', ['--cap', '13.9', '--cap-type', '2', '--notched-cap', '--edge-effect', '--obliquity', '45:80:2.5', '--plate', '0.3:6:0.3', '--velocity', '2500']],
  ['soft cap, intact effect', ['--diameter', '12', '--weight', '870', '--cap', '8', '--cap-type', '1', '--soft-cap', '--intact-cap', '--intact-mult', '1.2', '--plate', '1:20:1', '--obliquity', '0:60:10', '--velocity', '2200']],
  ['decap and shatter settings', ['--diameter', '14', '--weight', '1500', '--cap', '12', '--cap-type', '2', '--decap', '0.1605', '--shatter-mult', '1.4', '--shatter-normal', '0.4', '--plate', '0.5:14:0.5', '--obliquity', '20,50,70']],
  ['edge drop and multiplier', ['--diameter', '16', '--weight', '2700', '--cap', '10', '--cap-type', '1', '--edge-effect', '--edge-drop', '-8', '--edge-mult', '1.5', '--obliquity', '50:80:5', '--plate', '2:16:2', '--velocity', '1900']],
  ['user NBL', ['--user-nbl', '1200,2000,3400', '--cap', '10', '--cap-type', '1', '--obliquity', '0:70:10', '--velocity', '1500:3500:500']],
  ['no ballistic limit', ['--plate', '1', '--obliquity', '50:80:5', '--cap', '20', '--cap-type', '1', '--edge-effect', '--edge-drop', '-150,-100,-50'], ['no-limit']],
  ['striking velocity sweep', ['--diameter', '8', '--weight', '335', '--cap', '15', '--cap-type', '1', '--plate', '6', '--obliquity', '30', '--velocity', '1:3500:7']],
  ['solve plate, capped', ['--diameter', '6', '--weight', '105', '--cap', '20', '--cap-type', '1', '--velocity', '1000:3000:100', '--solve', 'plate']],
  ['solve plate, bare and hooded', ['--obliquity', '0,30,60', '--hood', '0,10', '--velocity', '1500,2500', '--solve', 'plate']],
  ['text format', ['--obliquity', '0,30', '--plate', '2:4:0.5', '--velocity', '1800', '--format', 'text']],
  ['refused: plate above 6 calibers', ['--plate', '20']],
  ['refused: hood with cap', ['--hood', '5', '--cap', '10', '--cap-type', '1']],
  ['refused: cap without type', ['--cap', '10']],
  ['refused: not a number', ['--velocity', 'abc']],
  ['refused: text after a number', ['--velocity', '1800 ft']],
  ['refused: misspelt option', ['--plat', '3']],
  // The workflow options: the module's reading of metric values is the
  // exact fallback (its C++ library has no floating from_chars).
  ['exponents and blanks', ['--velocity', '1e3, 1.5e3 : 3e3 : 2.5e2', '--plate', ' 2.5 ']],
  ['metric units in and out', ['--units', 'metric', '--diameter', '152.4:406.4:50.8', '--weight', '47.6,1224.7', '--cap', '0,10', '--cap-type', '1', '--plate', '25:300:25', '--obliquity', '0,30,60', '--velocity', '450,550.3,700']],
  ['metric solve', ['--units', 'metric', '--diameter', '203.2', '--weight', '152', '--cap', '10', '--cap-type', '1', '--velocity', '300:900:50', '--solve', 'plate']],
  ['faulty rows kept', ['--diameter', '3,16', '--weight', '15,2700', '--plate', '1:30:1', '--keep-going'], ['fault']],
  ['JSON Lines', ['--cap', '0,10', '--cap-type', '1', '--soft-cap', '--plate', '0.5:4:0.5', '--obliquity', '0,65', '--format', 'jsonl']],
  ['chosen columns', ['--columns', 'velocity, true_nbl_mps,verdict', '--velocity', '1000:3000:100']],
  ['column list', ['--list-columns', '--units', 'metric']],
];

export async function loadModule(wasmJs) {
  const require = createRequire(import.meta.url);
  const create = require(wasmJs);
  return create();
}

// Compares every case; returns [{name, ok, detail, rows}].
export async function sameNumbers(wasmJs, nativeBin) {
  const module = await loadModule(wasmJs);
  const results = [];
  for (const [name, args, words = []] of CASES) {
    const native = nativeTable(nativeBin, args);
    const wasm = module.runTable(args);
    let detail = '';
    if (wasm.status !== native.status) detail = `status ${wasm.status}, native ${native.status}`;
    else if (wasm.err !== native.err) detail = `standard error differs:\n  wasm:   ${wasm.err}  native: ${native.err}`;
    else if (wasm.out !== native.out) {
      const a = wasm.out.split('\n');
      const b = native.out.split('\n');
      const diff = [];
      for (let i = 0; i < Math.max(a.length, b.length); ++i) {
        if (a[i] !== b[i]) diff.push(`  line ${i + 1}\n    wasm:   ${a[i]}\n    native: ${b[i]}`);
      }
      detail = `${diff.length} lines differ:\n${diff.slice(0, 10).join('\n')}`;
    }
    const missing = words.filter((w) => !native.out.includes(`,${w},`) && !native.out.includes(`"${w}"`));
    if (missing.length) detail += `the native output has no ${missing.join(', ')} (the case no longer covers its path)`;
    const rows = native.status === 0 ? native.out.split('\n').length - 2 : 0;
    results.push({ name: `same numbers: ${name} (${rows} rows)`, ok: detail === '' && (native.status !== 0 || rows > 0), detail, rows });
  }
  return results;
}

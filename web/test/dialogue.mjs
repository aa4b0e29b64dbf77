// The native programs as the reference: nbl-table's output for arguments, and
// nbl's report for the same inputs typed into its dialogue in scripted mode.
import { execFileSync, spawnSync } from 'node:child_process';

// Runs nbl-table: {status, out, err}.
export function nativeTable(bin, args) {
  const r = spawnSync(bin, args, { encoding: 'utf8', maxBuffer: 1 << 28 });
  if (r.error) throw r.error;
  return { status: r.status, out: r.stdout, err: r.stderr };
}

// The dialogue's questions in order, and which of them it asks for inputs
// given as nbl-table's options ({name: text} and a set of yes answers).
// Values are assumed legal: a refused entry would be asked again.
export function keyScript(values, flags) {
  const num = (name, startup) => Number(values[name] ?? startup);
  const line = (name) => `${values[name] ?? ''}\n`;
  const yes = (name) => (flags.has(name) ? 'y' : 'n');
  const above = (x) => Math.round(x * 1000) > 0; // zero once rounded to 3 places
  let keys = 'n'; // the introduction: begin the inputs
  for (const name of ['diameter', 'weight', 'plate', 'quality', 'elongation', 'obliquity', 'windscreen']) keys += line(name);
  if (above(num('windscreen', 0))) keys += line('windscreen-mult');
  keys += line('hood');
  if (!above(num('hood', 0))) {
    keys += line('cap');
    if (above(num('cap', 0))) {
      keys += line('cap-type');
      const soft = flags.has('soft-cap');
      keys += yes('soft-cap');
      if (!soft) keys += yes('notched-cap');
      // The shatter plate at normal not given is the default of the cap, which a 0 installs.
      keys += line('decap') + line('shatter-mult') + `${values['shatter-normal'] ?? '0'}\n`;
      keys += yes('intact-cap');
      if (flags.has('intact-cap')) keys += line('intact-mult');
      if (!soft) {
        keys += yes('edge-effect');
        if (flags.has('edge-effect')) keys += line('edge-drop') + line('edge-mult');
      }
    }
  }
  keys += line('user-nbl') + line('velocity');
  keys += 'x'; // the pause before the outputs
  keys += 'n'; // no other run
  return keys;
}

// What nbl prints from "BEGIN OUTPUTS:" up to the another-run question, for
// the inputs typed into its dialogue.
export function nativeReport(bin, values, flags) {
  const keys = keyScript(values, flags);
  const out = execFileSync(bin, [], { input: keys, encoding: 'utf8' });
  const begin = out.lastIndexOf('BEGIN OUTPUTS:\n');
  const end = out.lastIndexOf('\n>>>>**** ANOTHER RUN (Y or N)? ');
  if (begin < 0 || end < begin) throw new Error(`nbl's session has no report for keys ${JSON.stringify(keys)}`);
  return out.slice(begin, end);
}

// nbl-table's arguments for the same inputs.
export function tableArgs(values, flags) {
  const args = [];
  for (const [name, text] of Object.entries(values)) args.push(`--${name}`, text);
  for (const name of flags) args.push(`--${name}`);
  return args;
}

// An address fragment for the inputs.
export function fragment(values, flags, extra = '') {
  const parts = Object.entries(values).map(([k, v]) => `${k}=${encodeURIComponent(v)}`);
  for (const name of flags) parts.push(`${name}=yes`);
  if (extra) parts.push(extra);
  return parts.length ? '#' + parts.join('&') : '';
}

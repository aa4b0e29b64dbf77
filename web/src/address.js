// The page's address: the inputs in its fragment under nbl-table's option
// names, so that a link reproduces the page, kept impacts included.
//
//   #diameter=16&weight=2700&soft-cap=yes&units=metric&kept=NAME-AND-INPUTS
//
// A value is in the page's units (units=metric for metric ones) unless its
// unit follows it ("1500 lb", "305 mm"): a value keeps the units it was typed
// in whatever the units shown. A yes answer is NAME=yes. Each kept impact is
// one kept= part: its own fragment (name=..., then its inputs) encoded once
// more. The address is read whole before anything is taken from it, each
// part on its own: a part that cannot be read (a bad percent escape) is
// listed, and the rest is read as if it were not there.

// Decodes one component; undefined where it holds a bad escape.
function decode(text) {
  try {
    return decodeURIComponent(text.replace(/\+/g, ' '));
  } catch {
    return undefined;
  }
}

// The parts of a fragment (without its '#'): [{name, value}] and the parts
// that cannot be read, as written, with the name of each when that much can
// be read.
export function splitFragment(fragment) {
  const parts = [];
  const bad = [];
  for (const raw of fragment ? fragment.split('&') : []) {
    if (raw === '') continue;
    const eq = raw.indexOf('=');
    const name = decode(eq < 0 ? raw : raw.slice(0, eq));
    const value = eq < 0 ? '' : decode(raw.slice(eq + 1));
    if (name === undefined || value === undefined) bad.push({ raw, name });
    else parts.push({ name, value });
  }
  return { parts, bad };
}

// Reads the inputs of a fragment. inputs: the table of inputs (engine.inputs).
// Gives {values: Map(name -> {text, metric}), flags: Set, metric, name, kept:
// [the same for each kept impact], faults: [text], unread: Set(input names
// whose part could not be read)}. A value's metric is true or false where
// its unit is written, else the page's units.
export function readFragment(fragment, inputs, { nested = false } = {}) {
  const byName = new Map(inputs.map((i) => [i.name, i]));
  const { parts, bad } = splitFragment(fragment);
  const out = { values: new Map(), flags: new Set(), metric: false, name: '', kept: [], faults: [], unread: new Set() };
  for (const b of bad) {
    out.faults.push(`${b.raw}: not a readable part of the address (a bad % escape)`);
    if (b.name !== undefined && byName.has(b.name)) out.unread.add(b.name);
  }
  const values = [];
  for (const { name, value } of parts) {
    const input = byName.get(name);
    if (name === 'units') {
      if (value === 'metric') out.metric = true;
      else if (value !== 'imperial') out.faults.push(`units=${value}: legal is imperial or metric`);
    } else if (name === 'name' && nested) {
      out.name = value.trim();
    } else if (name === 'kept' && !nested) {
      const kept = readFragment(value, inputs, { nested: true });
      for (const f of kept.faults) out.faults.push(`kept impact ${kept.name || out.kept.length + 1}: ${f}`);
      out.kept.push(kept);
    } else if (input && input.flag) {
      if (value === 'yes') out.flags.add(name);
      else if (value !== 'no') out.faults.push(`${name}=${value}: legal is yes (absent means no)`);
    } else if (input) {
      values.push([input, value.trim()]);
    } else {
      out.faults.push(`${name}: not an input of the page`);
    }
  }
  // A unit after a value says in which units it was typed.
  for (const [input, text] of values) {
    if (text === '') continue;
    const m = input.changes ? /^(.*\S)\s+(\S+)$/.exec(text) : null;
    if (m && m[2] === input.shortUnit) out.values.set(input.name, { text: m[1], metric: false });
    else if (m && m[2] === input.metricUnit) out.values.set(input.name, { text: m[1], metric: true });
    else out.values.set(input.name, { text, metric: null });
  }
  for (const v of out.values.values()) if (v.metric === null) v.metric = out.metric;
  for (const k of out.kept) for (const v of k.values.values()) if (v.metric === null) v.metric = k.metric;
  return out;
}

// The fragment of a state {values, flags, metric, name?, kept?} (no '#').
export function writeFragment(state, inputs) {
  const parts = [];
  if (state.name !== undefined) parts.push(`name=${encodeURIComponent(state.name)}`);
  for (const input of inputs) {
    const v = state.values.get(input.name);
    if (input.flag || !v) continue;
    const unit = input.changes && v.metric !== state.metric ? ` ${v.metric ? input.metricUnit : input.shortUnit}` : '';
    parts.push(`${input.name}=${encodeURIComponent(v.text + unit)}`);
  }
  for (const input of inputs) if (input.flag && state.flags.has(input.name)) parts.push(`${input.name}=yes`);
  if (state.metric) parts.push('units=metric');
  for (const k of state.kept ?? []) parts.push(`kept=${encodeURIComponent(writeFragment(k, inputs))}`);
  return parts.join('&');
}

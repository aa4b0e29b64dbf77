#!/usr/bin/python3
"""nbl-table's output formats read by real parsers, and the column table of
docs/nbl-table.md.

- Every line of --format jsonl is one JSON object (Python's json module)
  whose keys are the CSV header's names in order, and whose values are the
  CSV cells (Python's csv module): a number as a JSON number, a yes/no
  answer as true or false, a text as a string, an empty cell as null. For
  sweeps over every covering path, --solve plate, metric units, faulty rows
  kept with --keep-going, and impacts with awkward names read from standard
  input.
- --list-columns in JSON Lines and CSV agree.
- The table of the columns in docs/nbl-table.md is the one --list-columns
  gives (in both units); `table_formats_test.py NBL_TABLE docs/nbl-table.md
  --update` writes it.

Usage: table_formats_test.py NBL_TABLE DOC [--update]
"""
import csv
import io
import json
import subprocess
import sys

TABLE, DOC = sys.argv[1], sys.argv[2]
UPDATE = "--update" in sys.argv[3:]
BEGIN = "<!-- The table below is nbl-table --list-columns; tests/table_formats_test.py checks it. -->"
END = "<!-- End of the column table. -->"
failures = []


def run(args, stdin=None):
    p = subprocess.run([TABLE] + args, input=stdin, capture_output=True, text=True)
    if p.returncode != 0:
        failures.append(f"{args}: status {p.returncode}: {p.stderr}")
    return p.stdout


def columns(units):
    text = run(["--list-columns", "--format", "csv", "--units", units])
    return list(csv.DictReader(io.StringIO(text)))


def check_jsonl(args, stdin=None):
    rows = list(csv.reader(io.StringIO(run(args + ["--format", "csv"], stdin))))
    lines = run(args + ["--format", "jsonl"], stdin).splitlines()
    header, cells = rows[0], rows[1:]
    units = "metric" if "metric" in args else "imperial"
    answers = {c["name"] for c in columns(units) if c["values"] == "yes no"}
    numbers = {c["name"] for c in columns(units) if not c["values"] and c["unit"] != "text"}
    if len(lines) != len(cells):
        failures.append(f"{args}: {len(lines)} JSON lines for {len(cells)} CSV rows")
        return
    for line, row in zip(lines, cells):
        try:
            obj = json.loads(line)
        except json.JSONDecodeError as e:
            failures.append(f"{args}: not JSON ({e}): {line}")
            return
        if list(obj) != header:
            failures.append(f"{args}: keys {list(obj)} are not the header {header}")
            return
        for name, cell in zip(header, row):
            value = obj[name]
            if cell == "":
                ok = value is None
            elif name in answers:
                ok = value is (cell == "yes")
            elif name in numbers:
                ok = type(value) in (int, float) and float(value) == float(cell)
            else:
                ok = value == cell
            if not ok:
                failures.append(f"{args}: {name}: JSON {value!r} for the cell {cell!r}")
                return


check_jsonl(["--diameter", "3,8", "--weight", "15,260", "--cap", "0,10", "--cap-type", "2",
             "--edge-effect", "--notched-cap", "--plate", "0.5,2.5", "--obliquity", "0,55,75",
             "--velocity", "900,2500"])
check_jsonl(["--windscreen", "0,5", "--windscreen-mult", "0.5", "--hood", "0,5", "--plate",
             "0.05,0.3,1", "--obliquity", "0,65", "--user-nbl", "0,1500"])
check_jsonl(["--cap", "10", "--cap-type", "1", "--soft-cap", "--intact-cap", "--intact-mult", "2",
             "--obliquity", "30,60", "--velocity", "1000,2000", "--solve", "plate"])
check_jsonl(["--units", "metric", "--diameter", "152.4", "--weight", "47.6", "--plate", "50:150:25",
             "--velocity", "500,700"])
check_jsonl(["--quality", "1e24,1", "--plate", "1"])
check_jsonl(["--diameter", "3,16", "--weight", "15,2700", "--plate", "17:20:1", "--keep-going"])
guns = ('name,diameter,weight,cap,cap-type\n'
        '"6-inch, ""Mark"" 35",6,105,20,1\n'
        'Kanon ø 203 mm — \\ test,8,260,,\n'
        'thin,1,0.5,,\n')
check_jsonl(["--impacts", "-", "--plate", "2,9", "--keep-going"], stdin=guns)

# The column list: the same in JSON Lines and CSV.
for units in ("imperial", "metric"):
    listed = [json.loads(line) for line in
              run(["--list-columns", "--format", "jsonl", "--units", units]).splitlines()]
    for j, c in zip(listed, columns(units)):
        values = " ".join(j["values"]) if j["values"] else ""
        if (j["name"], j["unit"], j["meaning"], values) != (c["name"], c["unit"], c["meaning"], c["values"]):
            failures.append(f"--list-columns: JSON {j} differs from CSV {c}")

# The column table, made from --list-columns in both units.
def markdown():
    out = [BEGIN, "",
           "| column | unit | with `--units metric` | meaning |",
           "| --- | --- | --- | --- |"]
    for imperial, metric in zip(columns("imperial"), columns("metric")):
        meaning = imperial["meaning"]
        if imperial["values"]:
            meaning += "; values: " + ", ".join(f"`{v}`" for v in imperial["values"].split())
        converted = "" if metric["name"] == imperial["name"] else f"`{metric['name']}` ({metric['unit']})"
        out.append(f"| `{imperial['name']}` | {imperial['unit']} | {converted} | {meaning} |")
    out += ["", END]
    return "\n".join(out)


with open(DOC, encoding="utf-8") as f:
    doc = f.read()
begin, end = doc.find(BEGIN), doc.find(END)
table = markdown()
if UPDATE:
    if begin < 0 or end < begin:
        sys.exit(f"{DOC} has no column table to update (the lines {BEGIN!r} ... {END!r})")
    with open(DOC, "w", encoding="utf-8") as f:
        f.write(doc[:begin] + table + doc[end + len(END):])
elif begin < 0 or end < begin:
    failures.append(f"{DOC} has no column table between {BEGIN!r} and {END!r}")
elif doc[begin:end + len(END)] != table:
    have = doc[begin:end + len(END)].splitlines()
    want = table.splitlines()
    first = next((i for i, (a, b) in enumerate(zip(have, want)) if a != b), min(len(have), len(want)))
    failures.append(f"{DOC}'s column table differs from --list-columns at its line {first + 1}:\n"
                    f"  {DOC}: {have[first] if first < len(have) else '(nothing)'}\n"
                    f"  --list-columns: {want[first] if first < len(want) else '(nothing)'}\n"
                    f"  (tests/table_formats_test.py NBL_TABLE {DOC} --update writes it)")

if failures:
    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    sys.exit(1)
print(f"formats: JSON Lines and CSV agree, {DOC}'s column table is --list-columns")

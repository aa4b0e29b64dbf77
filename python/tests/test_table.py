"""evaluate() and solve_plate() against nbl-table: the same sweeps, every
column cell for cell once formatted with the table's places."""

from decimal import Decimal

import numpy as np
import pytest

import nbl
from conftest import cells_of, mismatches, run_table, same_fault

PLACES = {False: {c["name"]: c["places"] for c in nbl._api._COLUMNS[False, "imperial"]},
          True: {c["name"]: c["places"] for c in nbl._api._COLUMNS[True, "imperial"]}}
FLAG_OPTIONS = {"soft-cap", "notched-cap", "intact-cap", "edge-effect"}


def expand(text):
    """The values of an option as nbl-table reads them: a, a,b,c, start:stop:step."""
    values = []
    for item in text.split(","):
        if ":" in item:
            start, stop, step = (Decimal(p) for p in item.split(":"))
            v = start
            while v <= stop:
                values.append(str(v))
                v += step
        else:
            values.append(item)
    return values


def keywords(args):
    """The sweep's options as keywords: each option's values along an axis of
    its own, in the order given, so that the last varies fastest."""
    options, flags = [], {}
    i = 0
    while i < len(args):
        name = args[i][2:]
        if name in FLAG_OPTIONS:
            flags[name.replace("-", "_")] = True
            i += 1
        elif name == "solve":
            i += 2
        else:
            options.append((name.replace("-", "_"), [float(v) for v in expand(args[i + 1])]))
            i += 2
    kw = {}
    for k, (name, values) in enumerate(options):
        shape = [1] * len(options)
        shape[k] = len(values)
        kw[name] = np.array(values).reshape(shape)
    kw.update(flags)
    return kw


SWEEPS = {
    "bare": ["--diameter", "3,8", "--weight", "15,260", "--plate", "0.5:4:0.5", "--obliquity", "0:75:15",
             "--velocity", "1000,2000,3000"],
    "small_shot": ["--diameter", "0.5,1.1", "--weight", "0.12345,0.5,2", "--plate", "0.1,0.6",
                   "--quality", "0.8,1.25", "--elongation", "10,18.5,30", "--obliquity", "0,80",
                   "--velocity", "900,3500"],
    "coverings": ["--windscreen", "0,5", "--windscreen-mult", "1,1.5", "--hood", "0,5",
                  "--plate", "0.05,0.25,0.3,1", "--obliquity", "0,60", "--velocity", "1500"],
    "caps": ["--cap", "10,20", "--cap-type", "1,2", "--edge-effect", "--intact-cap", "--decap", "0.0805,0.2",
             "--plate", "0.3,1,3", "--obliquity", "0,55,70", "--velocity", "1200,2500"],
    "notched_edge": ["--cap", "13.9", "--cap-type", "1,2", "--notched-cap", "--edge-effect",
                     "--edge-drop", "-12,-30", "--edge-mult", "0.5,1.5", "--shatter-mult", "1,2",
                     "--plate", "0.5,1.5", "--obliquity", "50,65", "--velocity", "1800,2500"],
    "soft_caps": ["--cap", "10", "--cap-type", "1", "--soft-cap", "--intact-cap", "--intact-mult", "0.5,2",
                  "--shatter-normal", "0,0.5", "--plate", "0.3,1", "--obliquity", "20,60",
                  "--velocity", "1500,3000"],
    "no_limit": ["--cap", "20", "--cap-type", "1", "--edge-effect", "--edge-drop", "-100,-12",
                 "--obliquity", "60", "--plate", "1"],
    "user_nbl": ["--user-nbl", "-5,0,1000,3000", "--hood", "0,10", "--obliquity", "30,60",
                 "--velocity", "800,2000,3400"],
    "base_first": ["--plate", "0.3", "--obliquity", "65,70,75", "--velocity", "700:3500:50"],
}


@pytest.mark.parametrize("name", sorted(SWEEPS))
def test_evaluate_gives_the_cells_of_nbl_table(table_program, name):
    args = SWEEPS[name]
    header, rows = run_table(table_program, args)
    result = nbl.evaluate(**keywords(args))
    assert list(result.columns) == header
    got = cells_of(result, PLACES[False])
    assert len(got) == len(rows) > 1
    for i, (mine, theirs) in enumerate(zip(got, rows)):
        if mine != theirs:
            diff = [(h, a, b) for h, a, b in zip(header, mine, theirs) if a != b]
            pytest.fail("%s row %d: (column, module, table) %s" % (name, i, diff))


def test_the_sweeps_reach_every_verdict_and_fate():
    # What the sweeps above claim to cover, so that a change to them cannot
    # quietly drop a path.
    verdicts, fates, answers = set(), set(), set()
    for args in SWEEPS.values():
        r = nbl.evaluate(**keywords(args))
        verdicts |= set(r.verdict.reshape(-1))
        for column in ("windscreen_fate", "hood_fate", "cap_fate"):
            fates |= set(r[column].reshape(-1))
        answers |= set(r.notched_cap.reshape(-1)) | set(r.edge_effect.reshape(-1))
    assert verdicts == {"none", "nose-first", "base-first", "no-limit"}
    assert fates == {"", "attached", "separated", "destroyed", "decapped", "shattered"}
    assert answers == {"", "yes", "no"}


SOLVES = {
    "bare": ["--obliquity", "0,45,70", "--hood", "0,5", "--velocity", "5,1000,2000", "--solve", "plate"],
    "capped": ["--diameter", "6", "--weight", "105", "--cap", "20", "--cap-type", "1", "--edge-effect",
               "--velocity", "1500:2500:500", "--solve", "plate"],
    # A thinner plate than the one found holds: perforated_to is below it.
    "band": ["--cap", "10", "--cap-type", "1", "--edge-effect", "--obliquity", "0,60,70",
             "--velocity", "600,1200,1300", "--solve", "plate"],
}


@pytest.mark.parametrize("name", sorted(SOLVES))
def test_solve_plate_gives_the_cells_of_nbl_table(table_program, name):
    args = SOLVES[name]
    header, rows = run_table(table_program, args)
    result = nbl.solve_plate(**keywords(args))
    assert list(result.columns) == header
    assert cells_of(result, PLACES[True]) == rows


def test_the_solves_reach_every_kind_of_perforated_to():
    # Equal to the plate, below it, and empty with no plate.
    kinds = set()
    for args in SOLVES.values():
        r = nbl.solve_plate(**keywords(args))
        p, t = r.plate.reshape(-1), r.perforated_to.reshape(-1)
        kinds |= {"none" if np.isnan(a) else "equal" if a == b else "below" if b < a else "above"
                  for a, b in zip(p, t)}
    assert kinds == {"none", "equal", "below"}


def test_a_shot_too_slow_for_any_plate_has_no_plate():
    r = nbl.solve_plate(velocity=[5, 2000])
    assert np.isnan(r.plate[0]) and np.isnan(r.plate_cal[0]) and np.isnan(r.true_nbl[0])
    assert r.plate[1] > 0 and r.true_nbl[1] <= 2000


def test_answers_per_row_give_the_rows_of_separate_tables(table_program):
    # The answers and NaN (an input not given) vary by row here, which
    # nbl-table cannot do in one call: each row against a call of its own.
    rows = [
        dict(soft_cap=False, edge_effect=True, edge_drop=-20.0, notched_cap=True),
        dict(soft_cap=True, edge_effect=False, edge_drop=float("nan"), notched_cap=False),
        dict(soft_cap=False, edge_effect=False, edge_drop=float("nan"), notched_cap=False),
    ]
    r = nbl.evaluate(cap=15, cap_type=2, plate=1, obliquity=55, velocity=2000,
                     **{k: np.array([row[k] for row in rows]) for k in rows[0]})
    got = cells_of(r, PLACES[False])
    for i, row in enumerate(rows):
        args = ["--cap", "15", "--cap-type", "2", "--plate", "1", "--obliquity", "55", "--velocity", "2000"]
        for k, v in row.items():
            if isinstance(v, bool):
                args += ["--" + k.replace("_", "-")] if v else []
            elif not np.isnan(v):
                args += ["--" + k.replace("_", "-"), "%g" % v]
        _, table = run_table(table_program, args)
        assert got[i] == table[0], (i, args)


# --- keep_going against --keep-going ------------------------------------------------

KEEP_GOING = {
    # Too thick a plate for the 3-inch shot, with answers given.
    "plate": ["--diameter", "3,16", "--plate", "18,19", "--soft-cap", "--cap", "10", "--cap-type", "1"],
    # Values illegal on their own; two in a row: the first in the inputs' order.
    "values": ["--velocity", "0,5000,100", "--diameter", "0,3"],
    # A cap without a type, a hood with a cap.
    "rows": ["--cap", "0,10", "--hood", "0,5", "--velocity", "1500"],
    # A value the row does not ask for is still checked.
    "unasked": ["--windscreen-mult", "0,2", "--windscreen", "0,5"],
    "metric": ["--diameter", "0,76.2", "--plate", "12.7,500", "--velocity", "0.1,457.2", "--units", "metric"],
    "metric_weight": ["--weight", "0,0.00001,6.8", "--user-nbl", "300,1100", "--units", "metric"],
    "solve": ["--diameter", "0,3,2000", "--weight", "100000", "--velocity", "0,2000", "--solve", "plate"],
    "solve_metric": ["--diameter", "0,76.2", "--velocity", "0,600", "--units", "metric", "--solve", "plate"],
}


@pytest.mark.parametrize("name", sorted(KEEP_GOING))
def test_keep_going_gives_the_rows_of_nbl_table_keep_going(table_program, name):
    args = KEEP_GOING[name]
    header, rows = run_table(table_program, args + ["--keep-going"])
    units = "metric" if "metric" in args else "imperial"
    options = [a for a in args if a not in ("--units", "metric")]
    call = nbl.solve_plate if "--solve" in args else nbl.evaluate
    result = call(**keywords(options), units=units, keep_going=True)
    faults = [row for row in rows if row[-1] != ""]
    assert header[-1] == "fault" and 0 < len(faults) < len(rows)
    if "--solve" not in args:
        assert all(row[header.index("verdict")] == "fault" for row in faults)
    # The faults in the module's words (keyword=value), the cells as the table's.
    cells = nbl.Result({n: result[n] for n in result.columns[:-1]}, result.units, result.shape)
    bad = mismatches(cells, header[:-1], [row[:-1] for row in rows])
    assert not bad, "%s: (row, column, module, table) %s" % (name, bad[:10])
    for row, fault in zip(rows, result.fault.reshape(-1)):
        assert (row[-1] == "") == (fault == ""), (row[-1], fault)
        if fault:
            same_fault(row[-1], str(fault))


@pytest.mark.parametrize("units", ["imperial", "metric"])
def test_cells_in_the_exponent_form_hold_its_seven_digits(table_program, units):
    # From 10,000,000 on a cell has the report's exponent form: 12345678.9
    # inches is "1.234568E+07", which reads back as 12345680, not as the
    # single nearest 12345678.9 rounded to 3 places (12345679).
    args = ["--diameter", "12345678.9", "--weight", "987654321", "--plate", "40000000,12345678",
            "--velocity", "3000" if units == "imperial" else "300", "--units", units]
    header, rows = run_table(table_program, args)
    assert any("E+0" in cell for cell in rows[0])
    r = nbl.evaluate(**keywords(args[:-2]), units=units)
    assert mismatches(r, header, rows) == []

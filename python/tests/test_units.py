"""units="metric": the inputs converted as nbl-table --units metric converts
them, the columns named and valued as its metric columns, and metric inputs
that give exactly the imperial run."""

from decimal import ROUND_HALF_UP, Decimal
from fractions import Fraction

import numpy as np
import pytest

import nbl
from conftest import mismatches, run_table, same_fault, table_error
from test_table import SOLVES, SWEEPS, keywords

# The exact factors from nbl's units to the metric ones, by option.
FACTORS = {"diameter": Decimal("25.4"), "plate": Decimal("25.4"), "weight": Decimal("0.45359237"),
           "user-nbl": Decimal("0.3048"), "velocity": Decimal("0.3048")}
# And by column: 1 ft-lbf/in^3 in J/cm^3.
KE_DENSITY = Fraction(3 * 45359237 * 980665, 16129 * 10**11)
COLUMN_FACTORS = {"_mm": Fraction(254, 10), "_kg": Fraction(45359237, 10**8), "_mps": Fraction(3048, 10**4),
                  "_jcm3": KE_DENSITY}


def metric_args(args):
    """The sweep's options with each value of a length, weight or velocity
    written in metric units, exactly (a range's parts each)."""
    out = []
    i = 0
    while i < len(args):
        out.append(args[i])
        name = args[i][2:]
        if name in FACTORS:
            items = []
            for item in args[i + 1].split(","):
                items.append(":".join(str(Decimal(p) * FACTORS[name]) for p in item.split(":")))
            out.append(",".join(items))
            i += 2
        elif i + 1 < len(args) and not args[i + 1].startswith("--"):
            out.append(args[i + 1])
            i += 2
        else:
            i += 1
    return out


def solve_of(args):
    return "--solve" in args


def call(args, **kw):
    return (nbl.solve_plate if solve_of(args) else nbl.evaluate)(**keywords(args), **kw)


CASES = {**{"limits " + k: v for k, v in SWEEPS.items()}, **{"solve " + k: v for k, v in SOLVES.items()}}


@pytest.mark.parametrize("name", sorted(CASES))
def test_metric_columns_are_nbl_tables_metric_cells(table_program, name):
    args = metric_args(CASES[name])
    header, rows = run_table(table_program, args + ["--units", "metric"])
    result = call(args, units="metric")
    assert [n for n, _ in nbl.columns(solve_of(args), units="metric")] == header
    assert "velocity_mps" in header and "diameter_mm" in header and "diameter" not in header
    bad = mismatches(result, header, rows)
    assert not bad, "%s: (row, column, module, table) %s" % (name, bad[:10])


@pytest.mark.parametrize("name", sorted(CASES))
def test_metric_inputs_give_exactly_the_imperial_run(name):
    # The metric values of the sweep convert to the singles of the imperial
    # one: every column without a unit is the same, and every one with a
    # unit is the imperial cell converted exactly, rounded half away from
    # zero to its places (an input as used to as many more as it needs to
    # read back as the same value: 0.12345 lb is 0.055996 kg, not 0.056).
    imperial = call(CASES[name])
    metric = call(metric_args(CASES[name]), units="metric")
    info = {c["name"]: c for c in nbl._COLUMNS[solve_of(CASES[name]), "metric"]}
    imperial_info = nbl._COLUMNS[solve_of(CASES[name]), "imperial"]
    assert len(metric.columns) == len(imperial.columns)
    converted = 0
    for (m, i), c in zip(zip(metric.columns, imperial.columns), imperial_info):
        a, b = metric[m].reshape(-1), imperial[i].reshape(-1)
        suffix = m[len(i):]
        if m == i:
            assert np.array_equal(a, b, equal_nan=a.dtype.kind == "f"), m
            continue
        assert m.startswith(i) and suffix in COLUMN_FACTORS, m
        places = info[m]["places"]
        for x, y in zip(a, b):
            if np.isnan(y):
                assert np.isnan(x), m
                continue
            # The imperial cell, as the table writes it, converted.
            exact = Fraction(nbl._plain(float(y), c["places"])) * COLUMN_FACTORS[suffix]

            def rounded(k):
                cell = exact * 10**k
                whole = int(abs(cell) + Fraction(1, 2)) * (1 if cell >= 0 else -1)
                return np.float32(float(Fraction(whole, 10**k)))
            more = range(places, 13) if info[m]["fixed"] else [places]
            assert any(x == rounded(k) for k in more), (m, x, y)
            converted += 1
    assert converted > 0


def test_the_helps_rounding_examples():
    # As nbl-table's help says: a plate of 305 mm is used as 12.008 inches
    # and shown as 305.00 mm, 550 m/s is used as 1804 ft/sec and shown as
    # 549.86 m/s.
    r = nbl.evaluate(plate=305, velocity=550, units="metric")
    assert r.plate_mm == np.float32(305.0) and r.velocity_mps == np.float32(549.86)
    i = nbl.evaluate(plate=12.008, velocity=1804)
    assert r.plate_cal == i.plate_cal and r.vtn == i.vtn and r.verdict == i.verdict
    tenths = (Decimal(int(i.true_nbl)) * Decimal("0.3048")).quantize(Decimal("0.1"), rounding=ROUND_HALF_UP)
    assert r.true_nbl_mps == np.float32(float(tenths))


def test_a_float32_metric_array_converts_as_its_value(table_program):
    # A single is the value it holds: 76.2 as float32 is not 76.2.
    plate32 = np.array([76.2, 50.8], dtype=np.float32)
    got = nbl.evaluate(plate=plate32, units="metric")
    values = ",".join(repr(float(x)) for x in plate32)
    header, rows = run_table(table_program, ["--plate", values, "--units", "metric"])
    assert not mismatches(got, header, rows)


_VELOCITY = "0.1524 to 1066.9524 m/s, taken as the nearest whole ft/sec"
METRIC_FAULTS = [
    # (keywords in metric units, the module's message: the legal values in
    # those units)
    ({"diameter": 0.01}, "diameter=0.01: legal is above 0 once converted to inches and rounded to 3 places"),
    ({"velocity": 2000}, "velocity=2000: legal is " + _VELOCITY),
    ({"velocity": 0.1}, "velocity=0.1: legal is " + _VELOCITY),
    ({"weight": 0}, "weight=0: legal is above 0 once converted to pounds and rounded to 3 places (5 places below 1 pound)"),
    ({"plate": 500}, "plate=500: legal is .001 to 6 calibers as T/D rounded to 3 places (the plate is converted to "
                     "inches and rounded to 3 places; 6 calibers is taken as D x 5.99999); the diameter is 76.20 mm"),
    ({"user_nbl": 1100}, "user_nbl=1100: legal is at most 1066.9524 m/s, taken as the nearest whole ft/sec "
                         "(below 0.1524 m/s = the M79 computation)"),
    ({"diameter": 0.1, "velocity": 1e5}, "velocity=100000: legal is " + _VELOCITY),
    ({"velocity": 1e5, "diameter": 0.1}, "velocity=100000: legal is " + _VELOCITY),
    ({"elongation": 5, "plate": 76.2}, "elongation=5: legal is 10 or more, 3 places (above 25 is taken as 25)"),
]


def option_args(kw):
    args = []
    for k, v in kw.items():
        args += ["--" + k.replace("_", "-"), np.format_float_positional(v, trim="-")]
    return args


@pytest.mark.parametrize("kw, want", METRIC_FAULTS)
def test_a_metric_fault_gives_the_legal_values_in_metric_units(table_program, kw, want):
    with pytest.raises(ValueError) as e:
        nbl.evaluate(**kw, units="metric")
    assert str(e.value) == want
    same_fault(table_error(table_program, option_args(kw) + ["--units", "metric"]), want)
    with pytest.raises(ValueError) as e:
        nbl.report(**kw, units="metric")
    assert str(e.value) == want


def test_report_takes_metric_inputs_and_reports_in_nbls_units():
    metric = nbl.report(diameter=152.4, weight=47.62719885, plate=76.2, cap=20, cap_type=1, velocity=548.64,
                        units="metric")
    imperial = nbl.report(diameter=6, weight=105, plate=3, cap=20, cap_type=1, velocity=1800)
    assert metric == imperial and "BEGIN OUTPUTS:" in metric
    # A velocity is the nearest whole ft/sec: 548.7 m/s is 1800.2 ft/sec.
    assert nbl.report(velocity=548.7, units="metric") == nbl.report(velocity=1800)
    with pytest.raises(ValueError, match="^velocity=548.7: legal is whole"):
        nbl.report(velocity=548.7)


def test_metric_columns_list_their_units():
    names = dict(nbl.columns(units="metric"))
    assert names["diameter_mm"] == "mm" and names["weight_kg"] == "kg" and names["true_nbl_mps"] == "m/s"
    assert names["ked_jcm3"] == "J/cm^3" and names["plate_cal"] == "calibers" and names["obliquity"] == "degrees"
    solve = dict(nbl.columns(solve_plate=True, units="metric"))
    assert solve["perforated_to_mm"] == "mm"
    r = nbl.solve_plate(velocity=600, units="metric")
    assert r.units["perforated_to_mm"] == "mm" and r.columns[-1] == "perforated_to_mm"
    with pytest.raises(AttributeError, match="did you mean 'true_nbl_mps'"):
        nbl.evaluate(units="metric").true_nbl

"""The module's calls: shapes, types, faults, threads, the result object and
the documentation."""

import sys

import numpy as np
import pytest

import nbl
from conftest import mismatches, run_table, same_fault, table_error


# --- Shapes -------------------------------------------------------------------

def test_single_values_give_zero_dimensional_columns():
    r = nbl.evaluate(plate=2.5, velocity=1800)
    assert r.shape == ()
    for name in r.columns:
        assert r[name].shape == (), name
    assert r.true_nbl.dtype == np.float32
    assert r.verdict.dtype.kind == "U" and str(r.verdict) == "nose-first"
    assert float(r.true_nbl) == 1414.0


def test_no_input_at_all_is_the_start_up_run():
    r = nbl.evaluate()
    assert r.shape == () and float(r.true_nbl) == 1583.0 and float(r.velocity) == 1500.0


@pytest.mark.parametrize("shapes, want", [
    ({"plate": (3, 1), "velocity": (4,)}, (3, 4)),
    ({"plate": (2, 1, 1), "obliquity": (1, 3, 1), "velocity": (5,)}, (2, 3, 5)),
    ({"plate": (0,), "velocity": ()}, (0,)),
    ({"velocity": (1,), "obliquity": (6,)}, (6,)),
])
def test_inputs_broadcast_by_numpys_rules(shapes, want):
    values = {"plate": 2.0, "velocity": 1800.0, "obliquity": 30.0}
    kw = {k: np.full(shape, values[k]) for k, shape in shapes.items()}
    r = nbl.evaluate(**kw)
    assert r.shape == want
    for name in r.columns:
        assert r[name].shape == want, name


def test_each_element_is_the_row_of_its_own_values():
    plate = np.array([[2.0], [3.0], [4.0]])
    velocity = np.array([1500, 1800])
    r = nbl.evaluate(plate=plate, velocity=velocity)
    for i in range(3):
        for j in range(2):
            one = nbl.evaluate(plate=plate[i, 0], velocity=velocity[j])
            for name in r.columns:
                a, b = r[name][i, j], one[name]
                assert a == b or (np.isnan(a) and np.isnan(b)), (name, i, j)


def test_views_with_strides_and_singles_read_as_their_values():
    # A reversed view, every other element, a float32 array and Python ints.
    base = np.array([1200.0, 1300.0, 1400.0, 1500.0, 1600.0, 1700.0])
    a = nbl.evaluate(velocity=base[::-2], plate=np.float32(2.5))
    b = nbl.evaluate(velocity=[1700, 1500, 1300], plate=2.5)
    assert np.array_equal(a.remaining_velocity, b.remaining_velocity, equal_nan=True)
    assert np.array_equal(a.velocity, [1700, 1500, 1300])


def test_other_number_types_read_as_their_values():
    from decimal import Decimal
    from fractions import Fraction
    want = nbl.evaluate(plate=[2.5, 3.0], velocity=1800)
    for plate, velocity in [(np.array([2.5, 3.0], dtype=">f8"), 1800),
                            (np.array([2.5, 3.0], dtype=np.float16), np.int16(1800)),
                            (np.array([2.5, 3.0], dtype=np.longdouble), Decimal(1800)),
                            (np.array([2.5, 3.0], dtype=">f4"), Fraction(3600, 2))]:
        got = nbl.evaluate(plate=plate, velocity=velocity)
        for name in want.columns:
            assert np.array_equal(got[name], want[name], equal_nan=want[name].dtype.kind == "f"), (plate.dtype, name)
    # An int beyond int64 is a number too, here beyond the single range.
    with pytest.raises(ValueError, match="^diameter=1" + "0" * 40 + ": too large a number; legal is above 0"):
        nbl.evaluate(diameter=10**40)


def test_shapes_that_do_not_broadcast_are_named():
    with pytest.raises(ValueError) as e:
        nbl.evaluate(plate=[2, 3, 4], velocity=[1500, 1800])
    assert str(e.value) == ("evaluate(): the inputs' shapes do not broadcast together: "
                            "plate (3,), velocity (2,)")


@pytest.mark.parametrize("kw, text", [
    ({"diameter": "3"}, "evaluate(): diameter must be a number or an array of numbers, not str"),
    ({"diameter": [3, "a"]}, "evaluate(): diameter must be a number or an array of numbers, not an array of <U21"),
    ({"velocity": True}, "evaluate(): velocity must be a number or an array of numbers, not bool"),
    ({"velocity": None, "plate": [1 + 2j]},
     "evaluate(): plate must be a number or an array of numbers, not an array of complex128"),
    ({"soft_cap": 1}, "evaluate(): soft_cap must be a bool or an array of bools, not int"),
    ({"edge_effect": [0, 1]}, "evaluate(): edge_effect must be a bool or an array of bools, not an array of int64"),
])
def test_a_value_of_a_wrong_type_is_a_type_error(kw, text):
    with pytest.raises(TypeError) as e:
        nbl.evaluate(**kw)
    assert str(e.value) == text


def test_an_unknown_keyword_is_a_type_error_with_a_hint():
    with pytest.raises(TypeError, match=r"unexpected keyword argument 'plat' \(did you mean 'plate'\?\)"):
        nbl.evaluate(plat=3)
    with pytest.raises(TypeError, match="unexpected keyword argument 'plate'"):
        nbl.solve_plate(plate=3)


@pytest.mark.parametrize("call", [nbl.evaluate, nbl.solve_plate, nbl.report, nbl.columns])
@pytest.mark.parametrize("units", ["Metric", "SI", "", None, 1])
def test_units_are_imperial_or_metric(call, units):
    with pytest.raises(ValueError, match=r"\(\): units must be 'imperial' or 'metric', not "):
        call(units=units)


@pytest.mark.parametrize("threads, error", [(0, ValueError), (-2, ValueError), (1.5, TypeError), ("4", TypeError)])
def test_threads_must_be_a_whole_number_from_1(threads, error):
    with pytest.raises(error, match="threads"):
        nbl.evaluate(velocity=1800, threads=threads)


# --- Faults ---------------------------------------------------------------------

# The legal values as nbl-table says them (the plate's, a start-up diameter's).
_PLATE = (".001 to 6 calibers as T/D rounded to 3 places (the plate is rounded to 3 places; "
          "6 calibers is taken as D x 5.99999)")
FAULTS = [
    # (keywords, the same as nbl-table's options, the module's message)
    ({"velocity": 0}, ["--velocity", "0"], "velocity=0: legal is whole, 1 to 3500"),
    ({"velocity": 1800.5}, ["--velocity", "1800.5"], "velocity=1800.5: legal is whole, 1 to 3500"),
    ({"diameter": 0.0004}, ["--diameter", "0.0004"], "diameter=0.0004: legal is above 0 once rounded to 3 places"),
    ({"weight": 0}, ["--weight", "0"],
     "weight=0: legal is above 0 once rounded to 3 places (5 places below 1 pound)"),
    ({"plate": 19}, ["--plate", "19"], "plate=19: legal is " + _PLATE + "; the diameter is 3 inches"),
    ({"diameter": 0.5, "plate": 3.5}, ["--diameter", "0.5", "--plate", "3.5"],
     "plate=3.5: legal is " + _PLATE + "; the diameter is 0.5 inch"),
    ({"elongation": 5}, ["--elongation", "5"], "elongation=5: legal is 10 or more, 3 places (above 25 is taken as 25)"),
    ({"obliquity": 81}, ["--obliquity", "81"], "obliquity=81: legal is 0 to 80, 3 places (80 is taken as 79.9999)"),
    ({"windscreen_mult": 0}, ["--windscreen-mult", "0"], "windscreen_mult=0: legal is above 0, 3 places"),
    ({"cap": 10}, ["--cap", "10"], "cap=10 needs cap_type 1 or 2"),
    ({"cap": 60, "cap_type": 1}, ["--cap", "60", "--cap-type", "1"], "cap=60: legal is 0 to 50, 3 places (0 = no AP cap)"),
    ({"cap": 10, "cap_type": 3}, ["--cap", "10", "--cap-type", "3"], "cap_type=3: legal is 1 or 2"),
    ({"cap": 10, "cap_type": 1.5}, ["--cap", "10", "--cap-type", "1.5"], "cap_type=1.5: legal is 1 or 2"),
    ({"hood": 5, "cap": 10, "cap_type": 1}, ["--hood", "5", "--cap", "10", "--cap-type", "1"],
     "hood=5 with cap=10: a hood and an AP cap exclude each other (one of them must be 0)"),
    ({"decap": 0.3}, ["--decap", "0.3"], "decap=0.3: legal is 0.0301 to 0.25, 4 places"),
    ({"shatter_normal": 2}, ["--shatter-normal", "2"],
     "shatter_normal=2: legal is at most 1, 3 places (0 or below = the cap's default: .66 cap 1, .528 cap 2, "
     ".33 soft/tough)"),
    ({"edge_mult": 3, "edge_effect": True}, ["--edge-mult", "3", "--edge-effect"],
     "edge_mult=3: legal is 0.1 to 2, 3 places"),
    ({"user_nbl": 4000}, ["--user-nbl", "4000"],
     "user_nbl=4000: legal is whole, at most 3500 (0 or below = the M79 computation)"),
    ({"soft_cap": True, "notched_cap": True}, ["--soft-cap", "--notched-cap"],
     "soft_cap with notched_cap: a soft/tough cap is not notched or very hard"),
    ({"soft_cap": True, "edge_effect": True}, ["--soft-cap", "--edge-effect"],
     "soft_cap with edge_effect: a soft/tough cap has no edge effect"),
    ({"soft_cap": True, "edge_drop": -5}, ["--soft-cap", "--edge-drop", "-5"],
     "soft_cap with edge_drop: a soft/tough cap has no edge effect"),
    ({"soft_cap": True, "edge_mult": 1}, ["--soft-cap", "--edge-mult", "1"],
     "soft_cap with edge_mult: a soft/tough cap has no edge effect"),
    ({"intact_mult": 2}, ["--intact-mult", "2"],
     "intact_mult without intact_cap: the multiplier applies only to an allowed intact cap effect"),
    ({"edge_drop": -5}, ["--edge-drop", "-5"], "edge_drop without edge_effect: the drop applies only to an allowed edge effect"),
    ({"edge_mult": 1}, ["--edge-mult", "1"],
     "edge_mult without edge_effect: the multiplier applies only to an allowed edge effect"),
    # Two faults: the first in the order given, as on the command line.
    ({"velocity": 0, "diameter": 0}, ["--velocity", "0", "--diameter", "0"], "velocity=0: legal is whole, 1 to 3500"),
    ({"diameter": 0, "velocity": 0}, ["--diameter", "0", "--velocity", "0"],
     "diameter=0: legal is above 0 once rounded to 3 places"),
    ({"velocity": 0, "soft_cap": True, "notched_cap": True}, ["--velocity", "0", "--soft-cap", "--notched-cap"],
     "velocity=0: legal is whole, 1 to 3500"),
    # Beyond the single range, and too large to be rounded to 3 places in it.
    ({"diameter": 1e39}, ["--diameter", "1" + "0" * 39],
     "diameter=1" + "0" * 39 + ": too large a number; legal is above 0 once rounded to 3 places"),
    ({"diameter": 3.5e35}, ["--diameter", "3.5e35"],
     "diameter=35" + "0" * 34 + ": too large a number; legal is above 0 once rounded to 3 places"),
]


@pytest.mark.parametrize("kw, args, want", FAULTS)
def test_a_fault_is_a_value_error_naming_the_keyword(table_program, kw, args, want):
    with pytest.raises(ValueError) as e:
        nbl.evaluate(**kw)
    assert str(e.value) == want
    same_fault(table_error(table_program, args), str(e.value))
    if "plate" not in kw:
        with pytest.raises(ValueError) as e:
            nbl.solve_plate(**kw)
        assert str(e.value) == want
        same_fault(table_error(table_program, args + ["--solve", "plate"]), str(e.value))


def test_solve_plate_refuses_a_diameter_with_too_many_plates(table_program):
    with pytest.raises(ValueError) as e:
        nbl.solve_plate(diameter=2000, weight=100000)
    assert str(e.value) == ("diameter=2000 with solve_plate: too many plates of .001 inch to scan "
                            "(legal is a diameter up to 1666 inches)")
    table_error(table_program, ["--diameter", "2000", "--weight", "100000", "--solve", "plate"])


def test_the_fault_of_an_array_names_its_index(table_program):
    with pytest.raises(ValueError) as e:
        nbl.evaluate(velocity=[1800, 0, 4000])
    assert str(e.value) == "at index 1: velocity=0: legal is whole, 1 to 3500"
    with pytest.raises(ValueError) as e:
        nbl.evaluate(plate=[[1], [20]], velocity=[1500, 1800])
    assert str(e.value) == "at index (1, 0): plate=20: legal is " + _PLATE + "; the diameter is 3 inches"
    table_error(table_program, ["--plate", "20"])
    # Only in the rows whose diameter makes it too thick.
    with pytest.raises(ValueError) as e:
        nbl.evaluate(diameter=[3, 1, 3], plate=6.5, threads=3)
    assert str(e.value).startswith("at index 1: plate=6.5: legal is")


def test_the_first_fault_is_found_on_any_number_of_threads():
    velocity = np.full(100000, 1800.0)
    velocity[[77777, 12345, 99999]] = [0, 5000, 0.5]
    for threads in (1, 3, 8):
        with pytest.raises(ValueError, match=r"^at index 12345: velocity=5000: legal is"):
            nbl.evaluate(velocity=velocity, threads=threads)


def test_keep_going_marks_the_faulty_rows_and_works_out_the_others(table_program):
    velocity = np.array([1800, 0, 2500, 4000])
    cap = np.array([0, 0, 10, 10])
    cap_type = np.array([np.nan, np.nan, np.nan, 1])
    r = nbl.evaluate(velocity=velocity, cap=cap, cap_type=cap_type, keep_going=True)
    assert r.columns[-1] == "fault"
    assert list(r.verdict) == ["nose-first", "fault", "fault", "fault"]
    assert list(r.fault) == ["", "velocity=0: legal is whole, 1 to 3500",
                             "cap=10 needs cap_type 1 or 2",
                             "velocity=4000: legal is whole, 1 to 3500"]
    good = nbl.evaluate(velocity=1800)
    for name in good.columns:
        a, b = r[name][0], good[name]
        assert a == b or (np.isnan(a) and np.isnan(b)), name
    # A faulty row is nbl-table --keep-going's row for the same options: the
    # inputs it gives as given, every other cell empty.
    for i, args in [(1, ["--velocity", "0", "--cap", "0"]), (2, ["--velocity", "2500", "--cap", "10"]),
                    (3, ["--velocity", "4000", "--cap", "10", "--cap-type", "1"])]:
        header, rows = run_table(table_program, args + ["--keep-going"])
        assert header[-1] == "fault"
        row = nbl.Result({name: r[name][i:i + 1] for name in r.columns[:-1]}, r.units, (1,))
        assert mismatches(row, header[:-1], [cells[:-1] for cells in rows]) == [], i
        same_fault(rows[0][-1], r.fault[i])
    assert r.velocity[3] == 4000 and r.cap_type[3] == 1 and np.isnan(r.true_nbl[3]) and r.cap_fate[3] == ""


def test_keep_going_with_no_fault_has_an_empty_fault_column():
    r = nbl.evaluate(velocity=[1500, 1800], keep_going=True)
    assert list(r.fault) == ["", ""] and "fault" not in r.verdict
    s = nbl.solve_plate(velocity=[0, 2000], keep_going=True)
    assert s.fault[0] == "velocity=0: legal is whole, 1 to 3500" and s.fault[1] == ""
    assert np.isnan(s.plate[0]) and s.plate[1] > 0


def test_keep_going_gives_the_same_cells_on_any_number_of_threads():
    rng = np.random.default_rng(3)
    n = 30000
    kw = dict(velocity=rng.integers(-100, 3700, n).astype(float), plate=rng.uniform(0, 25, n).round(3),
              cap=rng.choice([0.0, 15.0], n), cap_type=rng.choice([np.nan, 1.0, 2.0], n),
              obliquity=rng.uniform(0, 82, n).round(1), edge_effect=rng.random(n) < 0.5)
    one = nbl.evaluate(**kw, keep_going=True, threads=1)
    eight = nbl.evaluate(**kw, keep_going=True, threads=8)
    assert (one.verdict == "fault").any() and (one.verdict != "fault").any()
    for name in one.columns:
        assert np.array_equal(one[name], eight[name], equal_nan=one[name].dtype.kind == "f"), name


# --- Threads --------------------------------------------------------------------

def test_one_thread_and_eight_give_the_same_cells():
    rng = np.random.default_rng(7)
    n = 50000
    kw = dict(velocity=rng.integers(500, 3500, n), plate=rng.uniform(0.1, 8, n).round(2),
              obliquity=rng.uniform(0, 79, n).round(1), cap=rng.choice([0, 10, 20], n).astype(float),
              cap_type=rng.choice([1, 2], n), windscreen=rng.choice([0, 4], n).astype(float),
              intact_cap=rng.random(n) < 0.3, edge_effect=rng.random(n) < 0.5)
    one = nbl.evaluate(**kw, threads=1)
    eight = nbl.evaluate(**kw, threads=8)
    for name in one.columns:
        assert np.array_equal(one[name], eight[name], equal_nan=one[name].dtype.kind == "f"), name
    s1 = nbl.solve_plate(obliquity=[0, 30, 60, 70], hood=[[0], [5]], velocity=[[[1200]], [[2400]]], threads=1)
    s8 = nbl.solve_plate(obliquity=[0, 30, 60, 70], hood=[[0], [5]], velocity=[[[1200]], [[2400]]], threads=8)
    for name in s1.columns:
        assert np.array_equal(s1[name], s8[name], equal_nan=s1[name].dtype.kind == "f"), name


# --- The result -------------------------------------------------------------------

def test_the_result_is_a_mapping_of_named_columns():
    r = nbl.evaluate(velocity=[1500, 1800])
    assert r.columns == tuple(name for name, _ in nbl.columns())
    assert r.columns[:3] == ("diameter", "weight", "plate")
    assert r.units["true_nbl"] == "ft/sec" and r.units["verdict"] == "verdict"
    assert r["true_nbl"] is r.true_nbl
    assert dict(r).keys() == set(r.columns) and len(r) == len(r.columns) and "vtn" in r
    with pytest.raises(AttributeError, match=r"no column 'true_nb' \(did you mean 'true_nbl'\?\)"):
        r.true_nb
    with pytest.raises(KeyError):
        r["nothing"]
    assert [n for n, _ in nbl.columns(solve_plate=True)][-4:] == ["plate", "plate_cal", "true_nbl", "perforated_to"]


def test_to_pandas_gives_a_row_per_impact():
    pandas = pytest.importorskip("pandas")
    r = nbl.evaluate(plate=[[2], [3]], velocity=[1500, 1800, 2100])
    df = r.to_pandas()
    assert isinstance(df, pandas.DataFrame)
    assert list(df.columns) == list(r.columns) and len(df) == 6
    assert list(df.velocity) == [1500, 1800, 2100] * 2
    assert list(df.verdict) == list(r.verdict.reshape(-1))


def test_to_pandas_without_pandas_says_what_is_missing(monkeypatch):
    monkeypatch.setitem(sys.modules, "pandas", None)  # import pandas fails
    with pytest.raises(ImportError, match=r"needs pandas, which is not installed"):
        nbl.evaluate().to_pandas()


# --- The documentation ----------------------------------------------------------------

def test_help_lists_every_input_with_unit_legal_values_and_start_up_value():
    doc = nbl.evaluate.__doc__
    for i in nbl._core.inputs():
        assert i["keyword"] in doc
        if not i["flag"]:
            line = next(line for line in doc.splitlines() if line.strip().startswith(i["keyword"] + " "))
            assert line.split(None, 1)[1].startswith(i["unit"].split()[0]), line
    text = " ".join(doc.split())
    assert ('diameter inches (mm with units="metric"); legal: above 0 once rounded to 3 places (metric: above 0 '
            'once converted to inches and rounded to 3 places); start-up 3') in text
    assert "decap calibers; legal: 0.0301 to 0.25, 4 places; start-up 0.0805" in text
    assert "cap_type 1 = 6-in Mk 35-5, 2 = Army 76mm M62; legal: 1 or 2; start-up none" in text
    assert ('velocity ft/sec (m/s with units="metric"); legal: whole, 1 to 3500 (metric: 0.1524 to 1066.9524 m/s, '
            'taken as the nearest whole ft/sec); start-up 1500') in text
    # Every legal text is the table's, in both units.
    for i in nbl._core.inputs():
        if not i["flag"]:
            assert i["legal"] in text and i["metric_legal"] in text, i["keyword"]
    assert "cap_type 1 = 6-in Mk 35-5, 2 = Army 76mm M62; legal" in " ".join(nbl.report.__doc__.split())
    for units in ("units:", "units=\"metric\"", "diameter_mm", "true_nbl_mps", "25.4 mm"):
        assert units in doc and units in nbl.solve_plate.__doc__, units
    assert "units=\"metric\"" in nbl.report.__doc__ and "diameter_mm" in nbl.Result.__doc__
    assert "soft_cap the AP cap is soft/tough" in text
    assert not any(line.strip().startswith("plate ") for line in nbl.solve_plate.__doc__.splitlines())
    assert any(line.strip().startswith("plate ") for line in doc.splitlines())


def test_the_signatures_name_every_keyword():
    import inspect
    params = inspect.signature(nbl.evaluate).parameters
    assert list(params)[:3] == ["diameter", "weight", "plate"]
    assert list(params)[-3:] == ["keep_going", "threads", "units"] and "soft_cap" in params
    assert params["units"].default == "imperial"
    assert "plate" not in inspect.signature(nbl.solve_plate).parameters
    assert "threads" not in inspect.signature(nbl.report).parameters


def test_the_modules_examples_hold():
    import doctest
    failed, attempted = doctest.testmod(nbl)
    assert attempted > 0 and failed == 0


def test_ctrl_c_stops_a_long_table():
    # Some 15 seconds of work on two threads (a million rows, each a gun of
    # its own, so that no row's plates serve another's); SIGINT half a second
    # in must end it long before that, with KeyboardInterrupt.
    import subprocess
    code = ("import nbl, numpy as np\n"
            "print('start', flush=True)\n"
            "nbl.solve_plate(diameter=16, weight=np.linspace(2000, 3000, 1000000), obliquity=30,\n"
            "                velocity=1500.0, threads=2)\n")
    child = subprocess.Popen([sys.executable, "-c", code], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "start\n"
        import signal
        import time
        time.sleep(0.5)
        child.send_signal(signal.SIGINT)
        _, err = child.communicate(timeout=15)
    finally:
        child.kill()
    assert child.returncode != 0 and "KeyboardInterrupt" in err


def test_a_decimal_comma_locale_changes_no_cell_and_no_message():
    # A notebook may set the locale; the library reads and writes numbers
    # without it.
    import locale
    kw = dict(plate=[2.5, 3.25], obliquity=30.5, velocity=1800, cap=[0, 12.5], cap_type=1)
    faults = [dict(velocity=1800.5), dict(diameter=0.5, plate=3.5), dict(decap=0.3)]

    def run():
        r = nbl.evaluate(**kw)
        messages = []
        for f in faults:
            with pytest.raises(ValueError) as e:
                nbl.evaluate(**f)
            messages.append(str(e.value))
        return r, messages, nbl.report(plate=2.5, obliquity=30.5, velocity=1800), nbl.evaluate.__doc__

    plain = run()
    before = locale.setlocale(locale.LC_ALL)
    try:
        locale.setlocale(locale.LC_ALL, "de_DE.UTF-8")  # tools/setup.sh makes it
        german = run()
    finally:
        locale.setlocale(locale.LC_ALL, before)
    assert german[1] == plain[1] and german[2] == plain[2] and german[3] == plain[3]
    assert plain[1][0] == "velocity=1800.5: legal is whole, 1 to 3500"
    for name in plain[0].columns:
        assert np.array_equal(german[0][name], plain[0][name], equal_nan=plain[0][name].dtype.kind == "f"), name

"""columns= (what is worked out and returned, as nbl-table's --columns),
codes=True (text columns as codes with their labels), the faults of
keep_going held once each, and the result's size against the memory
available."""

import numpy as np
import pytest

import nbl
from conftest import mismatches, run_table
from test_table import keywords

LIMITS = ["--cap", "0,20", "--cap-type", "1", "--edge-effect", "--plate", "0.3,1,3", "--obliquity", "0,55,70",
          "--velocity", "900,1800,2700"]
METRIC = ["--cap", "0,20", "--cap-type", "1", "--plate", "8,25,80", "--obliquity", "0,55,70", "--velocity",
          "300,550,800"]
SOLVE = ["--cap", "0,20", "--cap-type", "1", "--obliquity", "0,55", "--velocity", "900,1800", "--solve", "plate"]


def same(a, b):
    return a.dtype == b.dtype and np.array_equal(a, b, equal_nan=a.dtype.kind == "f")


@pytest.mark.parametrize("names, units, args", [
    (["true_nbl"], "imperial", LIMITS),
    (["velocity", "true_nbl", "verdict", "cap_fate", "remaining_velocity"], "imperial", LIMITS),
    # Either name in either units, each named as in the call's units.
    (["true_nbl_mps", "plate", "edge_effect"], "imperial", LIMITS),
    (["true_nbl", "plate_mm", "ked_jcm3", "verdict"], "metric", METRIC),
    (["perforated_to", "velocity", "plate"], "imperial", SOLVE),
])
def test_columns_are_nbl_tables_columns_of_those_names(table_program, names, units, args):
    header, rows = run_table(table_program, args + ["--units", units, "--columns", ",".join(names)])
    call = nbl.solve_plate if "--solve" in args else nbl.evaluate
    r = call(**keywords(args), units=units, columns=names)
    assert list(r.columns) == header and len(header) == len(names)
    assert mismatches(r, header, rows) == []
    # The cells of the whole table, whatever else is worked out.
    whole = call(**keywords(args), units=units)
    for name in r.columns:
        assert same(r[name], whole[name]), name
        assert r.units[name] == whole.units[name]


def test_each_column_alone_is_the_whole_tables_where_the_velocity_varies_fastest():
    # A row that differs from the one before only in the velocity keeps what
    # the velocity does not change: each column alone against the whole
    # table, over guns, coverings, base-first bands, faulty rows and rows
    # without a limit, the velocity fastest (12 a row, those around 1400
    # ft/sec among them, where many limits lie).
    rng = np.random.default_rng(11)
    n = 2000
    d = rng.choice([0.5, 3.0, 8.0, 16.0, 12345678.0], n)
    kw = {name: a.reshape(-1, 1) for name, a in dict(
        diameter=d, weight=d**3 * rng.choice([0.05, 0.5, 1e6], n), plate=d * rng.uniform(0.0005, 6.5, n),
        obliquity=rng.uniform(0, 80, n).round(2), hood=rng.choice([0.0, 0.0, 5.0], n),
        windscreen=rng.choice([0.0, 3.0], n), cap=rng.choice([0.0, 20.0], n), cap_type=rng.choice([1.0, 2.0], n),
        user_nbl=rng.choice([np.nan, np.nan, 1500.0], n), edge_effect=rng.random(n) < 0.4).items()}
    kw["velocity"] = np.array([1, 500, 1398, 1399, 1400, 1401, 1402, 1414, 2000, 2999, 3500, 3501.0])
    whole = nbl.evaluate(**kw, keep_going=True)
    verdicts = set(whole.verdict.reshape(-1))
    assert verdicts == {"none", "nose-first", "base-first", "no-limit", "fault"}, verdicts
    for name in whole.columns:
        alone = nbl.evaluate(**kw, keep_going=True, columns=[name], threads=3)
        assert same(alone[name], whole[name]), name
    pair = nbl.evaluate(**kw, columns=["m79_nbl", "true_nbl", "cap_fate"], keep_going=True, codes=True)
    for name in pair.columns:
        if name in pair.labels:
            assert pair.text(name).tolist() == whole.text(name).tolist(), name
        else:
            assert same(pair[name], whole[name]), name


@pytest.mark.parametrize("threads", [1, 4])
def test_a_large_table_is_its_rows_taken_a_few_at_a_time(threads):
    # 20,000 rows, the velocity fastest, in blocks of rows on threads, the
    # cells kept from row to row and written a run at a time: the same as
    # the rows in tables of 700 (each of which starts afresh).
    kw = dict(obliquity=np.repeat([0.0, 30.0, 55.0, 70.0], 5000), cap=20, cap_type=1, edge_effect=True, plate=1.5,
              velocity=np.tile(np.arange(1000.0, 3500.0), 8))
    whole = nbl.evaluate(**kw, codes=True, threads=threads)
    for start in range(0, 20000, 700):
        part = nbl.evaluate(**{k: v[start:start + 700] if np.ndim(v) else v for k, v in kw.items()}, codes=True)
        for name in whole.columns:
            assert same(whole[name][start:start + 700], part[name]), (name, start)


def test_a_single_name_and_no_name_at_all():
    r = nbl.evaluate(plate=[2, 3], velocity=1800, columns="true_nbl")
    assert r.columns == ("true_nbl",) and r.true_nbl.tolist() == [1231, 1583]
    # No column: the rows are still checked.
    empty = nbl.evaluate(plate=[2, 3], columns=[])
    assert empty.columns == () and empty.shape == (2,)
    with pytest.raises(ValueError, match="^at index 1: velocity=0: legal is"):
        nbl.evaluate(velocity=[1800, 0], columns=[])


@pytest.mark.parametrize("kw, error, text", [
    (dict(columns=["true_nb"]), ValueError,
     "evaluate(): no column 'true_nb' (did you mean 'true_nbl'?); the columns are diameter, weight, "),
    (dict(columns=["true_nbl", "true_nbl_mps"]), ValueError, "evaluate(): the column 'true_nbl_mps' is given twice"),
    (dict(columns=["fault"]), ValueError, "evaluate(): no column 'fault'; the columns are diameter, "),
    (dict(columns=["true_nbl", 3]), TypeError, "evaluate(): columns must be column names, not int"),
    (dict(columns=7), TypeError, "evaluate(): columns must be a column name or a list of them, not int"),
    (dict(codes="yes"), TypeError, "evaluate(): codes must be a bool, not str"),
])
def test_a_column_that_is_none_of_the_tables_is_refused(kw, error, text):
    with pytest.raises(error) as e:
        nbl.evaluate(velocity=1800, **kw)
    assert str(e.value).startswith(text)
    if "no column" in text:
        assert str(e.value).endswith(", exit_angle, deflection, remaining_velocity")


def test_the_fault_column_is_there_when_asked_for():
    kw = dict(velocity=[1800, 0, 2000], keep_going=True)
    assert nbl.evaluate(**kw).columns[-1] == "fault"
    chosen = nbl.evaluate(**kw, columns=["fault", "true_nbl", "verdict"])
    assert chosen.columns == ("fault", "true_nbl", "verdict")
    assert chosen.fault.tolist() == ["", "velocity=0: legal is whole, 1 to 3500", ""]
    assert chosen.verdict.tolist() == ["nose-first", "fault", "nose-first"]
    assert "fault" not in nbl.evaluate(**kw, columns=["true_nbl"])


def test_codes_are_the_indices_of_their_labels():
    rng = np.random.default_rng(5)
    n = 20000
    kw = dict(velocity=rng.integers(-100, 3700, n).astype(float), plate=rng.uniform(0.01, 20, n).round(2),
              obliquity=rng.uniform(0, 80, n).round(1), hood=rng.choice([0.0, 5.0], n),
              windscreen=rng.choice([0.0, 3.0], n), cap=rng.choice([0.0, 20.0], n),
              cap_type=rng.choice([np.nan, 1.0, 2.0], n), edge_effect=rng.random(n) < 0.5, keep_going=True)
    text = nbl.evaluate(**kw)
    coded = nbl.evaluate(**kw, codes=True)
    assert coded.columns == text.columns
    kinds = set()
    for name in text.columns:
        if name not in text.labels:
            assert same(coded[name], text[name]), name
            continue
        kinds.add(name)
        assert coded[name].dtype == (np.uint32 if name == "fault" else np.uint8), name
        labels = coded.labels[name]
        assert len(set(labels)) == len(labels) and labels[0] in ("", "none")
        assert [labels[k] for k in coded[name]] == text[name].tolist(), name
        assert coded.text(name).tolist() == text[name].tolist() and same(text.text(name), text[name])
        assert text.labels[name][:1] == labels[:1]
    assert kinds == {"soft_cap", "notched_cap", "intact_cap", "edge_effect", "windscreen_fate", "hood_fate",
                     "cap_fate", "can_penetrate", "verdict", "fault"}
    # Verdicts, fates and a few hundred messages among them.
    assert {"none", "nose-first", "fault"} <= set(text.verdict) and len(coded.labels["fault"]) > 300
    assert {"", "attached", "destroyed", "shattered"} <= set(text.cap_fate) | set(text.hood_fate)
    with pytest.raises(KeyError, match="'true_nbl' is no text column"):
        coded.text("true_nbl")


def test_the_fault_codes_follow_the_rows_on_any_number_of_threads():
    # The messages are numbered as they first appear in the rows, however
    # the threads found them.
    velocity = np.tile(np.arange(3600.0, 3499, -1), 500)
    one = nbl.evaluate(velocity=velocity, keep_going=True, codes=True, threads=1)
    eight = nbl.evaluate(velocity=velocity, keep_going=True, codes=True, threads=8)
    assert same(one.fault, eight.fault) and one.labels == eight.labels
    assert one.fault[:101].tolist() == list(range(1, 101)) + [0]
    assert one.labels["fault"][1] == "velocity=3600: legal is whole, 1 to 3500"


def test_each_fault_message_is_held_once():
    # 100,000 faulty rows with one long message: a Python string each row
    # points to, not a fixed-width array as wide as the message.
    r = nbl.evaluate(plate=np.full(100000, 30.0), velocity=1800, keep_going=True)
    assert r.fault.dtype == object and r.fault.nbytes == 8 * 100000
    assert len(r.fault[0]) > 150 and all(m is r.fault[0] for m in r.fault[:1000])
    assert r.labels["fault"] == ("", r.fault[0])


def test_a_result_larger_than_the_memory_available_is_refused_before_it_is_made(monkeypatch):
    # 10**12 rows of broadcast inputs: refused at once, naming its size.
    with pytest.raises(MemoryError) as e:
        nbl.evaluate(velocity=np.zeros((10**6, 1)), plate=np.zeros((1, 10**6)))
    assert str(e.value).startswith("evaluate(): the result of 1,000,000,000,000 rows takes ")
    assert "more than the" in str(e.value) and "of memory available" in str(e.value)
    # Against what is available: every column's cells, or those chosen.
    monkeypatch.setattr(nbl._api, "_available_memory", lambda: 2_000_000)
    velocity = np.full(100000, 1800.0)
    with pytest.raises(MemoryError) as e:
        nbl.solve_plate(velocity=velocity, keep_going=True)
    assert str(e.value).startswith("solve_plate(): the result of 100,000 rows takes ")
    assert str(e.value).endswith("more than the 2.0 MB of memory available; ask for fewer rows, or fewer columns "
                                 "(columns=) or codes (codes=True)")
    assert nbl.evaluate(velocity=velocity, columns=["true_nbl"]).true_nbl.size == 100000
    with pytest.raises(MemoryError, match=r"takes 4\.5 MB \(45 bytes a row\)"):
        nbl.evaluate(velocity=velocity, columns=["true_nbl", "verdict"])  # 4 + 1 + 4 x 10 ("nose-first")
    assert nbl.evaluate(velocity=velocity, columns=["true_nbl", "verdict"], codes=True).verdict.size == 100000


def test_the_memory_available_is_the_systems_or_less():
    available = nbl._api._available_memory()
    with open("/proc/meminfo") as f:
        system = next(int(line.split()[1]) * 1024 for line in f if line.startswith("MemAvailable:"))
    assert 0 < available <= system * 1.05  # the system's changes between the two readings


def test_to_pandas_makes_coded_columns_categorical():
    pandas = pytest.importorskip("pandas")
    kw = dict(plate=[[1], [30]], velocity=[1800, 2500], keep_going=True, columns=["true_nbl", "verdict", "fault"])
    text = nbl.evaluate(**kw).to_pandas()
    coded = nbl.evaluate(**kw, codes=True).to_pandas()
    assert list(coded.columns) == ["true_nbl", "verdict", "fault"]
    for name in ("verdict", "fault"):
        assert isinstance(coded[name].dtype, pandas.CategoricalDtype), name
        assert coded[name].astype(str).tolist() == text[name].tolist(), name
    assert coded.true_nbl.equals(text.true_nbl)

"""The module's tables of a gun against nbl-table's: evaluate() and
solve_plate() given by range, trajectory() and immune_zone(), cell for cell;
and their faults, in the module's words (keyword=value) with nbl-table's
reasons."""

import numpy as np
import pytest

import nbl
from conftest import mismatches, run_table, same_fault, table_error

GUN = {"diameter": 16, "weight": 2700, "cap": 10, "cap_type": 1, "muzzle_velocity": 2500}
GUN_ARGS = ["--diameter", "16", "--weight", "2700", "--cap", "10", "--cap-type", "1", "--muzzle-velocity", "2500"]
RANGES = "5000:40000:2500"
RANGE_VALUES = np.arange(5000, 40001, 2500)
ANGLES = [45, 60, 90, 120]


def same_cells(result, program, args):
    header, rows = run_table(program, args)
    assert mismatches(result, header, rows) == []


@pytest.mark.parametrize("armour, extra", [("belt", {}), ("belt", {"belt_inclination": 12.5}),
                                           ("deck", {}), ("deck", {"deck_slope": -10})])
def test_rows_given_by_range_are_nbl_tables(table_program, armour, extra):
    # Target angle by range: the ranges vary fastest, as the last option.
    kw = dict(GUN, plate=np.array([12, 14]).reshape(-1, 1, 1), armour=armour, target_angle=np.array(ANGLES).reshape(-1, 1),
              range=RANGE_VALUES, **extra)
    r = nbl.evaluate(**kw)
    assert r.shape == (2, len(ANGLES), len(RANGE_VALUES))
    args = GUN_ARGS + ["--plate", "12,14", "--armour", armour, "--target-angle", ",".join(map(str, ANGLES))]
    for k, v in extra.items():
        args += ["--" + k.replace("_", "-"), str(v)]
    same_cells(r, table_program, args + ["--range", RANGES])
    if armour == "deck":
        assert "outside-model" in set(r.verdict.reshape(-1))


def test_solved_by_range_and_in_metric_units(table_program):
    same_cells(nbl.solve_plate(**GUN, range=RANGE_VALUES), table_program,
               GUN_ARGS + ["--range", RANGES, "--solve", "plate"])
    metric = dict(diameter=406.4, weight=1224.7, cap=10, cap_type=1, muzzle_velocity=762, plate=343)
    r = nbl.evaluate(**metric, range=np.arange(4600, 36601, 4000), units="metric")
    same_cells(r, table_program, ["--units", "metric", "--diameter", "406.4", "--weight", "1224.7", "--cap", "10",
                                  "--cap-type", "1", "--muzzle-velocity", "762", "--plate", "343", "--range",
                                  "4600:36600:4000"])
    assert "range_m" in r.columns and "striking_velocity_mps" in r.columns


def test_a_fitted_gun_and_the_best_drag_function(table_program):
    fit = dict(fit_range=[15000, 30000], fit_elevation=[8.5, 23.7], fit_fall=[10.2, 33.5])
    r = nbl.evaluate(**GUN, plate=13.5, drag="best", range=RANGE_VALUES[:9], **fit)
    same_cells(r, table_program, GUN_ARGS + ["--plate", "13.5", "--drag", "best", "--fit-range", "15000,30000",
                                             "--fit-elevation", "8.5,23.7", "--fit-fall", "10.2,33.5",
                                             "--range", "5000:25000:2500"])
    assert set(r.drag) != {"best"}


def test_trajectory_is_nbl_tables_range_table(table_program):
    t = nbl.trajectory(diameter=15, weight=1938, muzzle_velocity=2458, drag="1938", atmosphere="British",
                       range=[1000, 5000, 17500.5, 36000])
    same_cells(t, table_program, ["--trajectory", "--diameter", "15", "--weight", "1938", "--muzzle-velocity",
                                  "2458", "--drag", "1938", "--atmosphere", "British", "--range",
                                  "1000,5000,17500.5,36000"])
    assert t.columns[-1] == "max_height" and t.max_height.dtype == np.float32
    # Metric: metres and m/s in, and in the names.
    m = nbl.trajectory(diameter=381, weight=879, muzzle_velocity=749, range=[10000, 20000], units="metric")
    assert "range_m" in m.columns and "max_height_m" in m.columns
    same_cells(m, table_program, ["--trajectory", "--units", "metric", "--diameter", "381", "--weight", "879",
                                  "--muzzle-velocity", "749", "--range", "10000,20000"])


def test_immune_zones_are_nbl_tables(table_program):
    z = nbl.immune_zone(**GUN, belt=np.array([13, 14, 16]).reshape(-1, 1), deck=[5, 7], target_angle=60)
    assert z.shape == (3, 2)
    same_cells(z, table_program, GUN_ARGS + ["--immune-zone", "--belt", "13,14,16", "--deck", "5,7",
                                             "--target-angle", "60"])
    assert set(z.zone.reshape(-1)) <= {"zone", "none", "split"}
    assert np.isnan(z.inner_edge[z.zone != "zone"]).all()


FAULTS = [
    (dict(range=60000), ["--range", "60000"]),
    (dict(range=0), ["--range", "0"]),
    (dict(range=1000, drag="KD9"), ["--range", "1000", "--drag", "KD9"]),
    (dict(range=1000, atmosphere="icoa"), ["--range", "1000", "--atmosphere", "icoa"]),
    (dict(range=1000, armour="turret"), ["--range", "1000", "--armour", "turret"]),
    (dict(range=1000, form_factor=0), ["--range", "1000", "--form-factor", "0"]),
    (dict(range=1000, target_angle=181), ["--range", "1000", "--target-angle", "181"]),
    (dict(range=1000, belt_inclination=-91), ["--range", "1000", "--belt-inclination", "-91"]),
    (dict(range=1000, armour="deck", deck_slope=95), ["--range", "1000", "--armour", "deck", "--deck-slope", "95"]),
    (dict(range=1000, fit_range=[1000], fit_elevation=[60]),
     ["--range", "1000", "--fit-range", "1000", "--fit-elevation", "60"]),
    (dict(range=1000, fit_range=[20000], fit_fall=[90]), ["--range", "1000", "--fit-range", "20000", "--fit-fall",
                                                           "90"]),
    (dict(range=1000, drag="best"), ["--range", "1000", "--drag", "best"]),
    (dict(range=1000, velocity=1800), ["--range", "1000", "--velocity", "1800"]),
    (dict(range=1000, obliquity=30), ["--range", "1000", "--obliquity", "30"]),
    (dict(range=1000, deck_slope=5), ["--range", "1000", "--deck-slope", "5"]),
    (dict(target_angle=60), ["--target-angle", "60"]),
]


@pytest.mark.parametrize("extra, args", FAULTS)
def test_faults_in_the_modules_words(table_program, extra, args):
    with pytest.raises(ValueError) as e:
        nbl.evaluate(**GUN, **extra)
    message = str(e.value)
    table = table_error(table_program, GUN_ARGS + args)
    same_fault(table, message)
    # The value is named by its keyword, as given.
    subject = table.split(": ", 1)[0]
    for option in [a for a in args if a.startswith("--")]:
        keyword = option[2:].replace("-", "_")
        if option in subject:
            assert keyword in message.split(": ", 1)[0], (message, table)


def test_muzzle_velocity_faults_in_the_calls_units():
    with pytest.raises(ValueError, match=r"^muzzle_velocity=5000: legal is above 0 and at most 4965.9 ft/sec, the "
                                         r"fastest the drag function KD8 covers at the muzzle$"):
        nbl.evaluate(**dict(GUN, muzzle_velocity=5000), range=1000)
    with pytest.raises(ValueError, match=r"^muzzle_velocity=1600: legal is above 0 and at most 1513.6 m/s"):
        nbl.trajectory(diameter=406.4, weight=1224.7, muzzle_velocity=1600, range=1000, units="metric")
    with pytest.raises(ValueError, match=r"^at index 1: range=1000: the striking velocity there, 3550 ft/sec, is "
                                         r"beyond the model's"):
        nbl.evaluate(**dict(GUN, muzzle_velocity=[2500, 3600]), range=1000)


def test_faults_of_the_call_itself():
    with pytest.raises(ValueError, match="fit_elevation: 1 value where fit_range has 2"):
        nbl.trajectory(diameter=16, weight=2700, muzzle_velocity=2500, range=1000, fit_range=[1, 2],
                       fit_elevation=[3])
    with pytest.raises(ValueError, match="fit_time without fit_range"):
        nbl.trajectory(diameter=16, weight=2700, muzzle_velocity=2500, range=1000, fit_time=[30])
    with pytest.raises(ValueError, match=r"trajectory\(\): range is needed"):
        nbl.trajectory(diameter=16, weight=2700, muzzle_velocity=2500)
    with pytest.raises(ValueError, match=r"immune_zone\(\): belt and deck are needed"):
        nbl.immune_zone(diameter=16, weight=2700, muzzle_velocity=2500)
    with pytest.raises(TypeError, match="unexpected keyword argument 'plate'"):
        nbl.trajectory(diameter=16, weight=2700, muzzle_velocity=2500, range=1000, plate=3)
    with pytest.raises(TypeError, match="unexpected keyword argument 'range'"):
        nbl.immune_zone(diameter=16, weight=2700, muzzle_velocity=2500, belt=12, deck=5, range=1000)
    with pytest.raises(TypeError, match="drag must be a str"):
        nbl.evaluate(**GUN, range=1000, drag=8)


def test_keep_going_writes_a_range_beyond_the_maximum_as_nbl_table_does(table_program):
    r = nbl.evaluate(**GUN, plate=13, range=[30000, 50000], keep_going=True)
    header, rows = run_table(table_program, GUN_ARGS + ["--plate", "13", "--range", "30000,50000", "--keep-going"])
    assert list(r.verdict) == [rows[0][header.index("verdict")], "fault"]
    assert r.fault[1].startswith("range=50000: beyond the gun's maximum range, ")
    same_fault(rows[1][header.index("fault")], str(r.fault[1]))
    assert r.range[1] == 50000 and r.muzzle_velocity[1] == 2500
    assert r.fault[0] == ""


def test_the_columns_of_each_table():
    assert [n for n, _ in nbl.columns(table="trajectory")][-1] == "max_height"
    assert ("inner_edge_m", "m") in nbl.columns(table="immune_zone", units="metric")
    by_range = [n for n, _ in nbl.columns(table="range")]
    assert by_range.index("strike_obliquity") < by_range.index("diameter")
    assert [n for n, _ in nbl.columns()] == by_range[by_range.index("diameter"):]

"""Saves what the Python module returns for a fixed set of calls into a
folder, so that a change meant to leave its results alone can be checked byte
for byte, as tests/tools/snapshot.sh does for the programs:

    /usr/bin/python3 tests/tools/python_snapshot.py build/python OUT
    (change the code, build)
    /usr/bin/python3 tests/tools/python_snapshot.py build/python OUT2
    diff -r OUT OUT2

Each call is a file: its columns in order, each with its dtype and shape,
then its cells (a number column as the hex of its float32 bits, a text column
as its texts), or the exception it raised with its message. Only the
interface every version of the module has is called (no columns= and no
codes), so that the results of a change can be compared with those before
it."""

import os
import sys

sys.path.insert(0, sys.argv[1])
import numpy as np  # noqa: E402

import nbl  # noqa: E402


def cells(a):
    a = np.asarray(a).reshape(-1)
    if a.dtype.kind == "f":
        return " ".join("%08x" % b for b in a.astype(np.float32).view(np.uint32))
    return "|".join(str(x) for x in a)


def describe(call, kw):
    try:
        r = call(**kw)
    except Exception as e:  # the exception is part of the result
        return "%s: %s\n" % (type(e).__name__, e)
    if isinstance(r, str):
        return r
    lines = ["shape %s" % (r.shape,)]
    for name in r.columns:
        a = r[name]
        # The fault column's storage changes on purpose (codes and a table of
        # messages, given as Python strings); its texts are what is compared.
        dtype = "text" if name == "fault" else str(a.dtype)
        lines.append("%s %s %s %s: %s" % (name, r.units[name], dtype, a.shape, cells(a)))
    return "\n".join(lines) + "\n"


def calls():
    rng = np.random.default_rng(20240611)
    n = 4000
    mixed = dict(
        diameter=rng.choice([0.5, 3.0, 6.0, 8.0, 16.0], n), weight=rng.choice([0.5, 15.0, 105.0, 260.0, 2700.0], n),
        plate=rng.uniform(0.01, 20, n).round(3), quality=rng.choice([np.nan, 0.8, 1.2], n),
        elongation=rng.choice([np.nan, 10, 18, 30], n), obliquity=rng.uniform(0, 80, n).round(2),
        windscreen=rng.choice([0.0, 0.0, 5.0], n), windscreen_mult=rng.choice([np.nan, 0.3, 1.5], n),
        hood=rng.choice([0.0, 0.0, 5.0], n), cap=rng.choice([0.0, 10.0, 20.0], n),
        cap_type=rng.choice([np.nan, 1.0, 2.0], n), decap=rng.choice([np.nan, 0.05, 0.2], n),
        shatter_mult=rng.choice([np.nan, 0.5, 2.0], n), shatter_normal=rng.choice([np.nan, 0.0, 0.5], n),
        intact_mult=rng.choice([np.nan, 2.0], n), edge_drop=rng.choice([np.nan, -30.0], n),
        edge_mult=rng.choice([np.nan, 0.5], n), user_nbl=rng.choice([np.nan, 0.0, 1500.0], n),
        velocity=rng.integers(-50, 3600, n).astype(float),
        soft_cap=rng.random(n) < 0.2, notched_cap=rng.random(n) < 0.2, intact_cap=rng.random(n) < 0.4,
        edge_effect=rng.random(n) < 0.4)
    metric = dict(mixed, diameter=mixed["diameter"] * 25.4, weight=mixed["weight"] * 0.45359237,
                  plate=mixed["plate"] * 25.4, velocity=mixed["velocity"] * 0.3048)
    grid = dict(plate=np.arange(0.25, 12.01, 0.25).reshape(-1, 1, 1), obliquity=np.arange(0, 80.1, 5).reshape(1, -1, 1),
                velocity=np.arange(500, 3501, 250))
    yield "start_up", nbl.evaluate, {}
    yield "scalar", nbl.evaluate, dict(plate=2.5, obliquity=30, velocity=1800)
    yield "grid", nbl.evaluate, grid
    yield "grid_capped", nbl.evaluate, dict(grid, cap=20, cap_type=1, edge_effect=True, intact_cap=True)
    yield "grid_hood", nbl.evaluate, dict(grid, hood=5, windscreen=3)
    yield "guns", nbl.evaluate, dict(diameter=np.array([3, 6, 8, 14, 16.0]).reshape(-1, 1),
                                      weight=np.array([15, 105, 335, 1500, 2700.0]).reshape(-1, 1),
                                      plate=np.arange(1, 15), cap=10, cap_type=2, notched_cap=True)
    yield "mixed_keep_going", nbl.evaluate, dict(mixed, keep_going=True)
    yield "mixed_keep_going_metric", nbl.evaluate, dict(metric, keep_going=True, units="metric")
    yield "mixed_first_fault", nbl.evaluate, mixed
    yield "metric_grid", nbl.evaluate, dict(plate=np.arange(10, 300, 10.0).reshape(-1, 1),
                                            velocity=np.arange(300, 1000, 50.0), units="metric")
    yield "big_values", nbl.evaluate, dict(quality=[1e24, 12345678, 9999999], plate=[[1], [3]])
    yield "big_gun", nbl.evaluate, dict(diameter=[100000, 12345678], weight=1e15, plate=[[1000], [100000]],
                                        velocity=3500)
    yield "solve_grid", nbl.solve_plate, dict(obliquity=np.arange(0, 80, 10).reshape(-1, 1),
                                              velocity=np.arange(200, 3501, 300))
    yield "solve_capped", nbl.solve_plate, dict(diameter=6, weight=105, cap=20, cap_type=1, edge_effect=True,
                                                obliquity=[[0], [30], [60]], velocity=[1000, 1500, 2000, 2500])
    yield "solve_keep_going", nbl.solve_plate, dict(diameter=[0, 3, 2000], weight=100000, velocity=[[0], [2000]],
                                                    keep_going=True)
    yield "solve_metric", nbl.solve_plate, dict(diameter=203.2, weight=152, obliquity=[0, 60],
                                                velocity=[[300], [600], [900]], units="metric")
    faults = [dict(velocity=0), dict(velocity=1800.5), dict(diameter=0.0004), dict(plate=19),
              dict(cap=10), dict(cap=10, cap_type=3), dict(hood=5, cap=10, cap_type=1), dict(decap=0.3),
              dict(soft_cap=True, notched_cap=True), dict(intact_mult=2), dict(edge_drop=-5),
              dict(diameter=1e39), dict(diameter=10**40), dict(velocity=[1800, 0, 4000]),
              dict(plate=[[1], [20]], velocity=[1500, 1800]), dict(velocity=1100, units="metric"),
              dict(plate=[2, 3, 4], velocity=[1500, 1800]), dict(diameter="3"), dict(plat=3),
              dict(velocity=1800, threads=0)]
    for k, kw in enumerate(faults):
        yield "fault_%02d" % k, nbl.evaluate, kw
    yield "report_bare", nbl.report, dict(plate=2.5, obliquity=30, velocity=1800)
    yield "report_capped", nbl.report, dict(cap=20, cap_type=1, edge_effect=True, intact_cap=True, plate=3,
                                            obliquity=55, velocity=2200)
    yield "report_metric", nbl.report, dict(plate=76.2, velocity=548.64, units="metric")
    yield "report_fault", nbl.report, dict(cap=10)


def main():
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for name, call, kw in calls():
        with open(os.path.join(out, name + ".txt"), "w") as f:
            f.write(describe(call, kw))
    with open(os.path.join(out, "columns.txt"), "w") as f:
        for solve in (False, True):
            for units in ("imperial", "metric"):
                f.write("%s %s %s\n" % (solve, units, nbl.columns(solve_plate=solve, units=units)))
    with open(os.path.join(out, "docs.txt"), "w") as f:
        for call in (nbl.evaluate, nbl.solve_plate, nbl.report, nbl.Result):
            f.write(call.__doc__ + "\n")


main()

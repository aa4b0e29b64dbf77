"""The Python module's speed, as ratios measured side by side in one run:

- a million bare rows on one thread, in two tables (plates, obliquities and
  velocities, the velocity varying fastest; one plate at 30 degrees, the
  velocity varying): nbl.evaluate with columns=["true_nbl"], and with every
  column (codes=True), each against the numpy float32 version of the bare
  limit in bench/numpy_bare.py on the same rows, which must agree with the
  module to the last digit on every row (checked here first); goals: at
  most 1x and 2x its time;
- a million rows that each change the gun (diameter and weight) against a
  million where only the velocity changes, every column, one thread; goal:
  at most 1.3x;
- then each kind of row on one thread and on every core, and one row of
  solve_plate, as times.

Medians of NBL_BENCH_RUNS runs (default 5), the cases of a round run one
after another so that a change in the machine's load falls on all of them;
on one thread the process's CPU time (user and system), which another
process on the machine changes less than the wall clock, on all cores the
wall clock.
A measurement to read, not a test; it exits with status 1 only when the
numpy version disagrees with the module.

Usage: /usr/bin/python3 bench/python_bench.py PYTHON_DIR   (build-bench/python)
NBL_BENCH_CPU=N pins the one-thread runs to that CPU.
"""

import os
import statistics
import sys
import time

sys.path.insert(0, sys.argv[1] if len(sys.argv) > 1 else "build/python")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy as np  # noqa: E402

import nbl  # noqa: E402
import numpy_bare  # noqa: E402

N = 1_000_000
RUNS = int(os.environ.get("NBL_BENCH_RUNS", "5"))

# The bare table: 100 plates x 100 obliquities x 100 velocities of the
# start-up shot (3 inches, 15 pounds), broadcast to a million rows.
PLATE = np.linspace(0.1, 15, 100).round(3).reshape(-1, 1, 1)
OBLIQUITY = np.linspace(0, 79, 100).round(2).reshape(1, -1, 1)
VELOCITY = np.linspace(500, 3500, 100).round().reshape(1, 1, -1)
BARE = dict(plate=PLATE, obliquity=OBLIQUITY, velocity=VELOCITY)

# Rows that differ from the one before only in the velocity, and the same
# rows with a gun of its own each (diameter and weight).
velocity = (np.arange(N) % 3000 + 500).astype(np.float64)
diameter = 3 + (np.arange(N) % 9973) / 1000
VELOCITY_ONLY = dict(plate=2.5, obliquity=30, velocity=velocity)
GUNS = dict(diameter=diameter, weight=(diameter**3 * 0.55).round(3), plate=2.5, obliquity=30, velocity=velocity)

CASES = {
    "bare, 30 degrees": dict(plate=2.5, obliquity=30, velocity=velocity),
    "capped, edge effect": dict(cap=20, cap_type=1, edge_effect=True, plate=2.5, obliquity=55, velocity=velocity),
    "base-first band": dict(plate=0.3, obliquity=70, velocity=velocity),
    "capped, every row a gun": dict(cap=20, cap_type=1, edge_effect=True, diameter=diameter,
                                    weight=(diameter**3 / 2).round(3), plate=2.5,
                                    obliquity=(np.arange(N) % 61).astype(np.float64), velocity=velocity),
    "capped, metric units": dict(cap=20, cap_type=1, edge_effect=True, plate=63.5, obliquity=55,
                                 velocity=velocity * 0.3048, units="metric"),
}


def timed(call, clock):
    t0 = clock()
    call()
    return clock() - t0


def medians(calls, clock=time.process_time):
    """The median seconds of each call, RUNS rounds of all of them in turn:
    of the process's CPU time (one thread: what a run costs, whatever else
    the machine runs), or of the wall clock (perf_counter, for threads)."""
    times = {name: [] for name in calls}
    for _ in range(RUNS):
        for name, call in calls.items():
            times[name].append(timed(call, clock))
    return {name: statistics.median(t) for name, t in times.items()}


def verdict(ratio, goal):
    return "met" if ratio <= goal else "MISSED"


def one_thread(pin):
    """Runs what follows on one CPU when pin names one."""
    if pin:
        os.sched_setaffinity(0, {int(pin)})


def main():
    cores = len(os.sched_getaffinity(0))
    allowed = os.sched_getaffinity(0)
    pin = os.environ.get("NBL_BENCH_CPU")
    # The bare tables, each input as a million-element array for the numpy
    # version (which works out every element).
    tables = {
        "a table of plates, obliquities and velocities": BARE,
        "one plate at 30 degrees, the velocity varying": VELOCITY_ONLY,
    }
    flat = {}
    for label, kw in tables.items():
        full = {k: np.broadcast_to(v, np.broadcast_shapes(*(np.shape(x) for x in kw.values()))).reshape(-1)
                for k, v in kw.items()}
        flat[label] = full
        # The numpy version agrees with the module on every row.
        mine = numpy_bare.true_nbl(3, 15, full["plate"], full["obliquity"])
        theirs = nbl.evaluate(**kw, columns=["true_nbl"]).true_nbl.reshape(-1)
        differ = int(np.sum(~((mine == theirs) | (np.isnan(mine) & np.isnan(theirs)))))
        print("numpy version of the bare limit against nbl.evaluate, %s, %d rows: %d differ" % (label, N, differ))
        if differ:
            sys.exit(1)

    calls = {}
    for label, kw in tables.items():
        full = flat[label]
        calls[label, "numpy"] = lambda full=full: numpy_bare.true_nbl(3, 15, full["plate"], full["obliquity"])
        calls[label, "true_nbl"] = lambda kw=kw: nbl.evaluate(**kw, columns=["true_nbl"], threads=1)
        calls[label, "every column"] = lambda kw=kw: nbl.evaluate(**kw, codes=True, threads=1)
    calls["guns", "every column"] = lambda: nbl.evaluate(**GUNS, codes=True, threads=1)
    calls["guns", "true_nbl"] = lambda: nbl.evaluate(**GUNS, columns=["true_nbl"], threads=1)
    one_thread(pin)
    m = medians(calls)
    os.sched_setaffinity(0, allowed)
    print("one thread, a million rows, CPU time, medians of %d interleaved runs%s:"
          % (RUNS, ", pinned to CPU " + pin if pin else ""))
    for label in tables:
        numpy_time = m[label, "numpy"]
        print("  %s:" % label)
        print("    numpy float32 bare limit                 %.3f s" % numpy_time)
        for name, goal in (("true_nbl", 1.0), ("every column", 2.0)):
            ratio = m[label, name] / numpy_time
            shown = 'columns=["true_nbl"]' if name == "true_nbl" else "every column (codes=True)"
            print("    nbl.evaluate, %-26s %.3f s  %.2fx numpy   goal <= %.1fx  %s"
                  % (shown, m[label, name], ratio, goal, verdict(ratio, goal)))
    only = "one plate at 30 degrees, the velocity varying"
    print("  the same rows, each with a gun of its own (diameter and weight):")
    ratio = m["guns", "every column"] / m[only, "every column"]
    print("    every column (codes=True)              %.3f s  %.2fx the velocity-only rows   goal <= 1.3x  %s"
          % (m["guns", "every column"], ratio, verdict(ratio, 1.3)))
    print('    columns=["true_nbl"]                   %.3f s  %.2fx the velocity-only rows'
          % (m["guns", "true_nbl"], m["guns", "true_nbl"] / m[only, "true_nbl"]))

    print("nbl.evaluate, every column as strings (the default), %d rows, medians of %d runs"
          " (CPU time on one thread, wall time on all):" % (N, RUNS))
    for name, kw in CASES.items():
        one_thread(pin)
        one = medians({name: lambda: nbl.evaluate(**kw, threads=1)})[name]
        os.sched_setaffinity(0, allowed)
        many = medians({name: lambda: nbl.evaluate(**kw)}, time.perf_counter)[name]
        print("  %-25s 1 thread %.3f s (%.2f us a row)   %d threads %.3f s" % (name, one, one * 1e6 / N, cores, many))
    row = medians({"row": lambda: nbl.solve_plate(diameter=6, weight=105, velocity=2000, threads=1)})["row"]
    print("nbl.solve_plate, one 6-inch row (36,003 plates to choose from): %.3f ms" % (row * 1e3))


main()

"""The Python module's speed: a million evaluations of nbl.evaluate on one
thread (the target is under 1 s), for five kinds of rows, then the same on
every core, and one row of solve_plate. Medians of NBL_BENCH_RUNS runs
(default 5). A measurement to read, not a test.

Usage: /usr/bin/python3 bench/python_bench.py PYTHON_DIR   (build-bench/python)
NBL_BENCH_CPU=N pins the one-thread runs to that CPU.
"""

import os
import statistics
import sys
import time

sys.path.insert(0, sys.argv[1] if len(sys.argv) > 1 else "build/python")
import numpy as np  # noqa: E402

import nbl  # noqa: E402

N = 1_000_000
RUNS = int(os.environ.get("NBL_BENCH_RUNS", "5"))
velocity = (np.arange(N) % 3000 + 500).astype(np.float64)
# Rows that differ from the one before in more than the velocity are
# entered again from an earlier stage of the dialogue.
diameter = (np.arange(N) % 7 + 3).astype(np.float64)
obliquity = (np.arange(N) % 61).astype(np.float64)
CASES = {
    "bare, 30 degrees": dict(plate=2.5, obliquity=30, velocity=velocity),
    "capped, edge effect": dict(cap=20, cap_type=1, edge_effect=True, plate=2.5, obliquity=55,
                                velocity=velocity),
    "base-first band": dict(plate=0.3, obliquity=70, velocity=velocity),
    "capped, every row a gun": dict(cap=20, cap_type=1, edge_effect=True, diameter=diameter, weight=diameter**3 / 2,
                                    plate=2.5, obliquity=obliquity, velocity=velocity),
    "capped, metric units": dict(cap=20, cap_type=1, edge_effect=True, plate=63.5, obliquity=55,
                                 velocity=velocity * 0.3048, units="metric"),
}


def median_seconds(call):
    times = []
    for _ in range(RUNS):
        t0 = time.perf_counter()
        call()
        times.append(time.perf_counter() - t0)
    return statistics.median(times)


def main():
    cores = len(os.sched_getaffinity(0))
    pin = os.environ.get("NBL_BENCH_CPU")
    print("nbl.evaluate, %d rows, median of %d runs%s:" % (N, RUNS, ", pinned to CPU " + pin if pin else ""))
    worst = 0.0
    for name, kw in CASES.items():
        allowed = os.sched_getaffinity(0)
        if pin:
            os.sched_setaffinity(0, {int(pin)})
        one = median_seconds(lambda: nbl.evaluate(**kw, threads=1))
        os.sched_setaffinity(0, allowed)
        many = median_seconds(lambda: nbl.evaluate(**kw))
        worst = max(worst, one)
        print("  %-25s 1 thread %.3f s (%.2f us a row)   %d threads %.3f s" % (name, one, one * 1e6 / N, cores, many))
    print("slowest million on one thread: %.3f s   target < 1 s  %s" % (worst, "met" if worst < 1 else "MISSED"))
    row = median_seconds(lambda: nbl.solve_plate(diameter=6, weight=105, velocity=2000, threads=1))
    print("nbl.solve_plate, one 6-inch row (36,003 plates to choose from): %.3f ms" % (row * 1e3))


main()

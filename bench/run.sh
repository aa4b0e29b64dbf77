#!/usr/bin/env bash
# The benchmarks of nbl: the Google Benchmark programme (the model of one run,
# one report into memory, the numeric form, run passes in memory, nbl-table's
# rows, the trajectory), then the timed scripted sessions (bench/sessions.sh),
# nbl-table as a program (bench/table.sh) and its gun lists
# (bench/impacts.sh).
# Usage: bench/run.sh BUILD_DIR   (a Release build with -DNBL_BENCH=ON: make bench)
# NBL_BENCH_FILTER picks benchmarks by regular expression; the variables of
# bench/sessions.sh apply to the sessions.
set -euo pipefail
[[ $# -eq 1 ]] || {
  echo "usage: bench/run.sh BUILD_DIR" >&2
  exit 2
}
build=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[[ -x $build/bench/nbl_bench ]] || {
  echo "run.sh: no bench/nbl_bench in $build (make bench builds it)" >&2
  exit 1
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Medians of 5 repetitions.
"$build/bench/nbl_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_filter="${NBL_BENCH_FILTER:-.}" \
  --benchmark_out="$tmp/bench.json" --benchmark_out_format=json |
  grep -v -e '_mean ' -e '_stddev ' -e '_cv '

# The model target: every case under 1 microsecond.
awk '/"name":/ { name = $2; gsub(/[",]/, "", name) }
  /"cpu_time":/ { t = $2; gsub(/,/, "", t) }
  /"time_unit":/ {
    unit = $2; gsub(/[",]/, "", unit)
    if (name ~ /^BM_Model\/.*_median$/) {
      t += 0; if (unit == "us") t *= 1000; else if (unit == "ms") t *= 1e6
      if (!seen || t > worst) { worst = t; slowest = name }
      seen = 1
    }
  }
  END {
    if (seen) printf "\nslowest model evaluation (%s): %.0f ns   target < 1000 ns  %s\n", slowest, worst, (worst < 1000 ? "met" : "MISSED")
  }' "$tmp/bench.json"
# The trajectory's part of a --solve plate sweep (5,000 to 40,000 yards in
# 100-yard steps) and of an immune-zone row, each with the gun's range table
# made afresh: the goal for the whole, model included, is well under 50 ms, so
# the trajectory's part is held to half of it.
awk '/"name":/ { name = $2; gsub(/[",]/, "", name) }
  /"cpu_time":/ { t = $2; gsub(/,/, "", t) }
  /"time_unit":/ {
    unit = $2; gsub(/[",]/, "", unit)
    if (name ~ /^BM_(RangeSweep\/5000_to_40000_cold|ImmuneZoneScan)_median$/) {
      t += 0; if (unit == "us") t /= 1000; else if (unit == "ns") t /= 1e6
      printf "%s: %.1f ms   target well under 50 ms  %s\n", name, t, (t < 25 ? "met" : "MISSED")
    }
  }' "$tmp/bench.json"
# The entry of rows that each change the gun against rows where only the
# velocity changes, the same rows in two orders (bench/table.sh counts the
# instructions; this is the time).
awk '/"name":/ { name = $2; gsub(/[",]/, "", name) }
  /"cpu_time":/ { t = $2; gsub(/,/, "", t) }
  /"time_unit":/ {
    if (name == "TableEntry/gun_fastest_median") g = t
    if (name == "TableEntry/velocity_fastest_median") v = t
  }
  END { if (g && v) printf "rows of new guns / velocity-only rows, entry and engine (time): %.2f   goal <= 1.3  %s\n", g / v, (g / v <= 1.3 ? "met" : "MISSED") }' "$tmp/bench.json"
# The rows given by range: the --solve plate sweep and an immune-zone row,
# each with the gun's range table made afresh, well under 50 ms; a long range
# sweep within 3 times the same rows given by velocity and obliquity.
awk '/"name":/ { name = $2; gsub(/[",]/, "", name) }
  /"cpu_time":/ { t = $2; gsub(/,/, "", t) }
  /"time_unit":/ {
    unit = $2; gsub(/[",]/, "", unit)
    t += 0; if (unit == "us") t /= 1000; else if (unit == "ns") t /= 1e6
    if (name ~ /^ByRange\/(solve_(belt|deck)_5000_to_40000|immune_zone)_cold_median$/) {
      printf "%s: %.1f ms   target well under 50 ms  %s\n", name, t, (t < 40 ? "met" : "MISSED")
    }
    if (name == "ByRange/long_sweep_by_range_median") by_range = t
    if (name == "LongSweepByVelocityAndObliquity_median") given = t
  }
  END {
    if (by_range > 0 && given > 0) {
      printf "long range sweep: %.2f times the same rows by velocity and obliquity   target at most 3  %s\n",
        by_range / given, (by_range <= 3 * given ? "met" : "MISSED")
    }
  }' "$tmp/bench.json"
echo
"$here/sessions.sh" "$build"
echo
"$here/table.sh" "$build"
echo
"$here/impacts.sh" "$build"

# The Python module, when the build has it (NBL_PYTHON, on by default).
if [[ -f $build/python/nbl/__init__.py ]]; then
  echo
  /usr/bin/python3 "$here/python_bench.py" "$build/python"
fi

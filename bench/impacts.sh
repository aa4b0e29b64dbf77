#!/usr/bin/env bash
# nbl-table's gun lists (--impacts) timed as a program, each figure beside
# its goal:
#   - a million different guns from a file against the same million rows
#     given as ranges (--diameter 1:10.99:0.01 --weight 1:100.9:0.1), on one
#     thread and on every core, run in turn (ranges, file, ranges, file, ...)
#     so that both see the same load; the two outputs are compared first;
#   - the peak resident memory of ten million impacts read from a pipe.
#
# Usage: bench/impacts.sh BUILD_DIR [RUNS]
#   BUILD_DIR  a Release build (make bench) with nbl-table in it
#   RUNS       timed runs of each (default 5; NBL_BENCH_RUNS); medians
# NBL_BENCH_JOBS sets "every core" (default: nproc). Needs GNU time as
# /usr/bin/time for the memory.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
table_bench_arguments impacts.sh "$@"
# What nbl-table keeps of a pipe beyond its first 8 MiB goes here too.
export TMPDIR=$tmp

echo "nbl-table --impacts: medians of $runs runs, $jobs threads for every core ($(nproc) cores here)"

# --- A million different guns against the same rows as ranges ------------------------------
guns=$tmp/guns.csv
awk 'BEGIN {
  print "diameter,weight"
  for (i = 0; i < 1000; i++) for (j = 0; j < 1000; j++) printf "%.2f,%.1f\n", 1 + i / 100, 1 + j / 10
}' >"$guns"
ranges=(--diameter 1:10.99:0.01 --weight 1:100.9:0.1)
"$table" "${ranges[@]}" >"$tmp/ranges.csv"
"$table" --impacts "$guns" >"$tmp/guns.out"
cmp -s "$tmp/ranges.csv" "$tmp/guns.out" || {
  echo "impacts.sh: the table of the file differs from the table of the ranges" >&2
  exit 1
}

# The wall times (s) of both, run in turn, as "ranges file" lines.
in_turn() {
  local r TIMEFORMAT=%3R a b
  for ((r = 0; r < runs; r++)); do
    a=$({ time "$table" "${ranges[@]}" --jobs "$1" >/dev/null 2>&1; } 2>&1)
    b=$({ time "$table" --impacts "$guns" --jobs "$1" >/dev/null 2>&1; } 2>&1)
    echo "$a $b"
  done
}
report() {  # THREADS GOAL
  local times ranges_s file_s ratio
  times=$(in_turn "$1")
  ranges_s=$(awk '{ print $1 }' <<<"$times" | median)
  file_s=$(awk '{ print $2 }' <<<"$times" | median)
  ratio=$(awk '{ print $2 / $1 }' <<<"$times" | median)
  awk -v t="$1" -v r="$ranges_s" -v f="$file_s" -v q="$ratio" -v g="$2" 'BEGIN {
    printf "  a million guns, %2d thread%s: ranges %.3f s, file %.3f s\n", t, (t == 1 ? " " : "s"), r, f
    printf "  file / ranges, %2d thread%s (median of the runs)      %8.2f      goal <= %.1f    %s\n", t, (t == 1 ? " " : "s"), q, g, (q <= g ? "met" : "MISSED")
  }'
}
report 1 1.2
report "$jobs" 1.5

# --- Ten million impacts from a pipe -----------------------------------------------------
many=$tmp/many.csv
awk 'BEGIN {
  print "name,diameter,weight"
  for (i = 0; i < 10000000; i++) printf "gun %d,%.2f,%.1f\n", i, 1 + (i % 1000) / 100, 1 + int(i / 1000) % 1000 / 10
}' >"$many"
lines=$(cat "$many" | /usr/bin/time -o "$tmp/rss" -f %M "$table" --impacts - --max-rows 10000000 | wc -l)
[[ $lines -eq 10000001 ]] || {
  echo "impacts.sh: ten million impacts from a pipe gave $lines lines, not 10000001" >&2
  exit 1
}
awk -v k="$(tail -n 1 "$tmp/rss")" -v j="$jobs" 'BEGIN {
  printf "  peak resident memory, ten million impacts from a pipe, %d threads  %6.2f MiB  goal < 64 MiB  %s\n", j, k / 1024, (k < 65536 ? "met" : "MISSED")
}'

#!/usr/bin/env bash
# nbl-table timed as a program, each figure beside its goal:
#   - instructions a row on one thread for the 1.2-million-row CSV sweep, by
#     callgrind on a part of it (the difference between 61 and 6 obliquities,
#     so that start-up and the header are left out);
#   - the whole sweep written to a file on every core, against `cat` of the
#     same output to a file;
#   - the same sweep as --format text: time against the CSV's at the same
#     --jobs, and the peak resident memory of both;
#   - the 17,901-row plate solve against the plain sweep of the same rows at
#     one plate, on one thread and on every core;
#   - the start-up of a one-row table against a C program that prints one
#     line (bench/startup_floor.c), 200 starts timed together.
#
# Usage: bench/table.sh BUILD_DIR [RUNS]
#   BUILD_DIR  a Release build (make bench) with nbl-table in it
#   RUNS       timed runs of each (default 5; NBL_BENCH_RUNS); medians
# NBL_BENCH_JOBS sets "every core" (default: nproc). Needs GNU time as
# /usr/bin/time; valgrind for the instruction count (skipped without it).
set -euo pipefail
[[ $# -ge 1 && $# -le 2 ]] || {
  echo "usage: bench/table.sh BUILD_DIR [RUNS]" >&2
  exit 2
}
build=$1
runs=${2:-${NBL_BENCH_RUNS:-5}}
jobs=${NBL_BENCH_JOBS:-$(nproc)}
table=$build/nbl-table
[[ -x $table ]] || {
  echo "table.sh: no nbl-table in $build (make bench builds it)" >&2
  exit 1
}
tmp=$(mktemp -d "${TMPDIR:-/var/tmp}/nbl-table-bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

gun=(--diameter 16 --weight 2700 --cap 10 --cap-type 1)
sweep=("${gun[@]}" --obliquity 0:60:0.1 --velocity 1000:3000:1 --plate 10 --max-rows 2000000)
solve=("${gun[@]}" --obliquity 0:80:1 --velocity 800:3000:10 --solve plate)
plain=("${gun[@]}" --obliquity 0:80:1 --velocity 800:3000:10 --plate 10)

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# The median wall time (s) of RUNS runs of a command, its output to $out.
out=/dev/null
wall() {
  local r TIMEFORMAT=%3R
  for ((r = 0; r < runs; r++)); do { time "$@" >"$out" 2>/dev/null; } 2>&1; done | median
}
# The median peak resident memory (KiB).
rss() {
  local r
  for ((r = 0; r < runs; r++)); do /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; done | median
}
verdict() { awk -v ok="$1" 'BEGIN { print (ok ? "met" : "MISSED") }'; }

echo "nbl-table: medians of $runs runs, $jobs threads for every core ($(nproc) cores here)"

# --- Instructions a row ------------------------------------------------------------
if command -v valgrind >/dev/null; then
  count() {
    valgrind --tool=callgrind --callgrind-out-file="$tmp/cg.out" "$table" "${gun[@]}" --obliquity "$1" \
      --velocity 1000:3000:1 --plate 10 --jobs 1 >/dev/null 2>"$tmp/cg.err"
    awk '/^summary:/ { print $2 }' "$tmp/cg.out"
  }
  big=$(count 0:6:0.1)    # 61 x 2001 rows
  small=$(count 0:0.5:0.1) # 6 x 2001 rows
  awk -v b="$big" -v s="$small" -v ok="$(awk -v b="$big" -v s="$small" 'BEGIN { print ((b - s) / 110055 <= 8000) }')" '
    BEGIN { printf "  CSV sweep, instructions a row (callgrind, 1 thread)   %8.0f      goal <= 8000   %s\n", (b - s) / 110055, ok ? "met" : "MISSED" }'
else
  echo "  (no valgrind: the instructions a row are not counted)"
fi

# --- The CSV sweep against cat ----------------------------------------------------------
"$table" "${sweep[@]}" >"$tmp/sweep.csv"
bytes=$(wc -c <"$tmp/sweep.csv")
out=$tmp/copy.csv
cat_s=$(wall cat "$tmp/sweep.csv")
out=$tmp/out.csv
csv_s=$(wall "$table" "${sweep[@]}" --jobs "$jobs")
cmp -s "$tmp/out.csv" "$tmp/sweep.csv" || {
  echo "table.sh: the output on $jobs threads differs from the default run's" >&2
  exit 1
}
csv1_s=$(wall "$table" "${sweep[@]}" --jobs 1)
out=/dev/null
awk -v b="$bytes" -v c="$cat_s" -v t="$csv_s" -v one="$csv1_s" -v j="$jobs" 'BEGIN {
  printf "  CSV sweep, 1,200,661 rows, %.0f MB, to a file: %d threads %.3f s, 1 thread %.3f s\n", b / 1e6, j, t, one
  printf "  cat of the same output to a file                      %8.3f s\n", c
  printf "  CSV sweep / cat                                       %8.2f      goal <= 2      %s\n", t / c, (t / c <= 2 ? "met" : "MISSED")
}'

# --- Text against CSV ---------------------------------------------------------------
text_s=$(wall "$table" "${sweep[@]}" --jobs "$jobs" --format text)
csv_rss=$(rss "$table" "${sweep[@]}" --jobs "$jobs")
text_rss=$(rss "$table" "${sweep[@]}" --jobs "$jobs" --format text)
awk -v c="$csv_s" -v t="$text_s" -v cr="$csv_rss" -v tr="$text_rss" 'BEGIN {
  printf "  the same as --format text                             %8.3f s\n", t
  printf "  text / CSV                                            %8.2f      goal <= 3      %s\n", t / c, (t / c <= 3 ? "met" : "MISSED")
  printf "  peak resident memory, text                            %8.2f MiB  goal < 16 MiB  %s\n", tr / 1024, (tr < 16384 ? "met" : "MISSED")
  printf "  peak resident memory, CSV                             %8.2f MiB\n", cr / 1024
}'

# --- The plate solve against the plain sweep ---------------------------------------------
solve_s=$(wall "$table" "${solve[@]}" --jobs "$jobs")
plain_s=$(wall "$table" "${plain[@]}" --jobs "$jobs")
solve1_s=$(wall "$table" "${solve[@]}" --jobs 1)
plain1_s=$(wall "$table" "${plain[@]}" --jobs 1)
awk -v s="$solve_s" -v p="$plain_s" -v s1="$solve1_s" -v p1="$plain1_s" -v j="$jobs" 'BEGIN {
  printf "  --solve plate, 17,901 rows: %d threads %.3f s, 1 thread %.3f s (%.1f us a row)\n", j, s, s1, s1 / 17901 * 1e6
  printf "  the same rows at one plate: %d threads %.3f s, 1 thread %.3f s\n", j, p, p1
  printf "  solve / plain sweep, 1 thread                         %8.1f      goal <= 100    %s\n", s1 / p1, (s1 / p1 <= 100 ? "met" : "MISSED")
  printf "  solve / plain sweep, %2d threads                       %8.1f      goal <= 100    %s\n", j, s / p, (s / p <= 100 ? "met" : "MISSED")
}'

# --- Start-up -----------------------------------------------------------------------
floor=$build/bench/startup_floor
if [[ -x $floor ]]; then
  batch=200
  starts() {
    local i
    for ((i = 0; i < batch; i++)); do "$@" >/dev/null 2>&1; done
  }
  # The two in turn, so that both see the same state of the machine.
  : >"$tmp/t.table"
  : >"$tmp/t.floor"
  for ((r = 0; r < runs; r++)); do
    { TIMEFORMAT=%3R; time starts "$table" --velocity 2000; } 2>>"$tmp/t.table"
    { TIMEFORMAT=%3R; time starts "$floor"; } 2>>"$tmp/t.floor"
  done
  awk -v t="$(median <"$tmp/t.table")" -v f="$(median <"$tmp/t.floor")" -v n="$batch" 'BEGIN {
    printf "  start-up, a one-row table / C one-liner: %.0f / %.0f us a run\n", t / n * 1e6, f / n * 1e6
    printf "  start-up / floor                                      %8.2f      goal <= 1.5    %s\n", t / f, (t / f <= 1.5 ? "met" : "MISSED")
  }'
else
  echo "  (no bench/startup_floor: the start-up is not timed)"
fi

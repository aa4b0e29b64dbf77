#!/usr/bin/env bash
# nbl-table timed as a program, each figure beside its goal:
#   - instructions a row on one thread for the 1.2-million-row CSV sweep, by
#     callgrind on a part of it (the difference between 61 and 6 obliquities,
#     so that start-up and the header are left out), and the same as text;
#   - rows whose gun changes against rows where only the velocity does: the
#     same rows in two orders, by callgrind;
#   - the whole sweep written to a file on every core, against `cat` of the
#     same output to a file;
#   - the same sweep as --format text: time and CPU against the CSV's at the
#     same --jobs, and the peak resident memory of both;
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
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
table_bench_arguments table.sh "$@"

gun=(--diameter 16 --weight 2700 --cap 10 --cap-type 1)
sweep=("${gun[@]}" --obliquity 0:60:0.1 --velocity 1000:3000:1 --plate 10 --max-rows 2000000)
solve=("${gun[@]}" --obliquity 0:80:1 --velocity 800:3000:10 --solve plate)
plain=("${gun[@]}" --obliquity 0:80:1 --velocity 800:3000:10 --plate 10)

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
  # The instructions of a run: callgrind's total, or what the callgrind
  # options given first collect.
  count() {
    local options=()
    while [[ $1 == --* ]]; do
      options+=("$1")
      shift
    done
    valgrind --tool=callgrind "${options[@]}" --callgrind-out-file="$tmp/cg.out" "$@" >/dev/null 2>"$tmp/cg.err"
    awk '/^summary:/ { print $2 }' "$tmp/cg.out"
  }
  sweep_part() { count "$table" "${gun[@]}" --obliquity "$1" --velocity 1000:3000:1 --plate 10 --jobs 1 "${@:2}"; }
  big=$(sweep_part 0:6:0.1)     # 61 x 2001 rows
  small=$(sweep_part 0:0.5:0.1) # 6 x 2001 rows
  text_big=$(sweep_part 0:6:0.1 --format text)
  text_small=$(sweep_part 0:0.5:0.1 --format text)
  awk -v b="$big" -v s="$small" -v tb="$text_big" -v ts="$text_small" 'BEGIN {
    a = (b - s) / 110055; t = (tb - ts) / 110055
    printf "  CSV sweep, instructions a row (callgrind, 1 thread)   %8.0f      goal <= 4000   %s\n", a, (a <= 4000 ? "met" : "MISSED")
    printf "  the same as --format text                             %8.0f      %.2f times the CSV\n", t, t / a
  }'
  # The same 60,000 rows of a capped shell with the edge effect (300
  # diameters by 200 velocities) in two orders: the velocity fastest, so
  # that a row differs from the one before in the velocity alone, and the
  # diameter fastest, so that every row is a new gun. The entry and the
  # engine (RowEvaluator::Evaluate alone), and whole rows (the check of
  # every row, the entry, the engine and the CSV cells: the 9,000 rows of
  # 30 velocities more).
  shell=("$table" --weight 260 --cap 20 --cap-type 1 --edge-effect --plate 2.5 --obliquity 55 --jobs 1)
  in_order() { # velocity|gun VELOCITIES, then the callgrind options and the command
    local order=$1 v=$2
    shift 2
    if [[ $order == gun ]]; then
      count "$@" --velocity "$v" --diameter 7:9.99:0.01
    else
      count "$@" --diameter 7:9.99:0.01 --velocity "$v"
    fi
  }
  evaluate=--toggle-collect='nbl::table::RowEvaluator::Evaluate*'
  ev_velocity=$(in_order velocity 1000:2999:10 "$evaluate" "${shell[@]}")
  ev_gun=$(in_order gun 1000:2999:10 "$evaluate" "${shell[@]}")
  w_velocity=$(($(in_order velocity 1000:2999:10 "${shell[@]}") - $(in_order velocity 1000:2699:10 "${shell[@]}")))
  w_gun=$(($(in_order gun 1000:2999:10 "${shell[@]}") - $(in_order gun 1000:2699:10 "${shell[@]}")))
  awk -v ev="$ev_velocity" -v eg="$ev_gun" -v wv="$w_velocity" -v wg="$w_gun" 'BEGIN {
    printf "  a new gun every row / the velocity alone, entry and engine: %.0f / %.0f instructions a row\n", eg / 60000, ev / 60000
    printf "  rows of new guns / velocity-only rows                 %8.2f      goal <= 1.3    %s\n", eg / ev, (eg / ev <= 1.3 ? "met" : "MISSED")
    printf "  the same, whole rows (check, entry, engine, cells)    %8.2f      %.0f / %.0f instructions a row\n", wg / wv, wg / 9000, wv / 9000
  }'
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
# The CPU (user and system) of the two to a file, in turn, medians.
: >"$tmp/cpu.csv"
: >"$tmp/cpu.text"
for ((r = 0; r < runs; r++)); do
  /usr/bin/time -f "%U %S" -a -o "$tmp/cpu.csv" "$table" "${sweep[@]}" --jobs "$jobs" >"$tmp/out.csv"
  /usr/bin/time -f "%U %S" -a -o "$tmp/cpu.text" "$table" "${sweep[@]}" --jobs "$jobs" --format text >"$tmp/out.text"
done
cpu_csv=$(awk '{ print $1 + $2 }' "$tmp/cpu.csv" | median)
cpu_text=$(awk '{ print $1 + $2 }' "$tmp/cpu.text" | median)
rm -f "$tmp/out.csv" "$tmp/out.text"
awk -v c="$csv_s" -v t="$text_s" -v cr="$csv_rss" -v tr="$text_rss" -v cc="$cpu_csv" -v ct="$cpu_text" 'BEGIN {
  printf "  the same as --format text                             %8.3f s\n", t
  printf "  text / CSV                                            %8.2f      goal <= 3      %s\n", t / c, (t / c <= 3 ? "met" : "MISSED")
  printf "  CPU to a file, text / CSV: %.2f / %.2f s              %8.2f      goal <= 1.2    %s\n", ct, cc, ct / cc, (ct / cc <= 1.2 ? "met" : "MISSED")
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

#!/usr/bin/env bash
# Whole scripted sessions of nbl, timed against the floors of this machine:
#   - a session of 10,000 run passes (the passes of bench/passes.txt, cycled)
#     against `cat` of the transcript it writes, both to /dev/null;
#   - a session that ends at the first question (empty input) against a C
#     program that prints one line (bench/startup_floor.c).
# Prints the medians, their ratios, the CPU time per run pass and the peak
# resident memory, each beside its target. The targets are for reading, not a
# test: a missed one is reported, not failed.
#
# Usage: bench/sessions.sh BUILD_DIR [RUNS]
#   BUILD_DIR  a build with -DNBL_BENCH=ON (nbl and bench/startup_floor in it)
#   RUNS       timed runs of each measurement (default 7; NBL_BENCH_RUNS)
# NBL_BENCH_PASSES sets the number of run passes (default 10000),
# NBL_BENCH_BATCH the start-up runs timed together (default 200), and
# NBL_BENCH_CPU a CPU to run everything on (taskset), so that both sides of
# each ratio run on the same core of a busy machine.
#
# Needs bash, GNU time as /usr/bin/time (Debian: apt-get install time), cat,
# grep, sort and awk. Times come from bash's `time` (millisecond resolution);
# the peak resident memory from /usr/bin/time's %M.
set -euo pipefail

usage() {
  echo "usage: bench/sessions.sh BUILD_DIR [RUNS]" >&2
  exit 2
}
[[ $# -ge 1 && $# -le 2 ]] || usage
build=$1
runs=${2:-${NBL_BENCH_RUNS:-7}}
passes=${NBL_BENCH_PASSES:-10000}
batch=${NBL_BENCH_BATCH:-200}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
nbl=$build/nbl
floor=$build/bench/startup_floor

fail() {
  echo "sessions.sh: $*" >&2
  exit 1
}
[[ -x /usr/bin/time ]] && /usr/bin/time -f %M -o /dev/null true 2>/dev/null ||
  fail "needs GNU time as /usr/bin/time (Debian: apt-get install time)"
for tool in cat grep sort awk; do
  command -v "$tool" >/dev/null || fail "needs $tool"
done
[[ -x $nbl ]] || fail "no nbl in $build (build it first: make bench)"
[[ -x $floor ]] || fail "no bench/startup_floor in $build (configure with -DNBL_BENCH=ON)"
[[ $runs =~ ^[1-9][0-9]*$ && $passes =~ ^[1-9][0-9]*$ && $batch =~ ^[1-9][0-9]*$ ]] ||
  fail "RUNS, NBL_BENCH_PASSES and NBL_BENCH_BATCH must be whole numbers above 0"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
keys=$tmp/session.keys
out=$tmp/session.out

# --- The key script ----------------------------------------------------------
# 'n' skips the introduction; each pass is followed by 'y' for another run,
# the last one by 'n', which ends the session.
mapfile -t cycle < <(grep -v -e '^#' -e '^$' "$here/passes.txt")
((${#cycle[@]} > 0)) || fail "no passes in $here/passes.txt"
{
  printf 'n'
  for ((i = 0; i < passes; i++)); do
    printf '%b' "${cycle[i % ${#cycle[@]}]}"
    if ((i + 1 < passes)); then printf 'y'; else printf 'n'; fi
  done
} >"$keys"

# The transcript, saved once: the floor is reading it back. A key script that
# got out of step with the dialogue would end early or end with fewer reports.
status=0
"$nbl" <"$keys" >"$out" 2>"$tmp/session.err" || status=$?
((status == 0)) || fail "the $passes-pass session ended with status $status: $(cat "$tmp/session.err")"
reports=$(grep -c 'BEGIN OUTPUTS:' "$out" || true)
((reports == passes)) || fail "the session printed $reports reports for $passes passes"
status=0
"$nbl" </dev/null >"$tmp/empty.out" 2>/dev/null || status=$?
((status == 1)) && grep -q 'CONTINUE INTRODUCTION?' "$tmp/empty.out" ||
  fail "the empty-input session did not end at the first question (status $status)"

# --- Timing -------------------------------------------------------------------
if [[ -n ${NBL_BENCH_CPU:-} ]]; then
  command -v taskset >/dev/null || fail "NBL_BENCH_CPU needs taskset (Debian: util-linux)"
  taskset -cp "$NBL_BENCH_CPU" $$ >/dev/null || fail "cannot run on CPU $NBL_BENCH_CPU"
fi
session() { "$nbl" <"$keys" >/dev/null 2>&1; }
cat_floor() { cat "$out" >/dev/null 2>&1; }
empty_sessions() {
  local i
  for ((i = 0; i < batch; i++)); do "$nbl" </dev/null >/dev/null 2>&1 || :; done
}
floor_programs() {
  local i
  for ((i = 0; i < batch; i++)); do "$floor" >/dev/null 2>&1; done
}

# Appends "real user sys" (seconds) of one run of function $2 to file $1.
timed() {
  local TIMEFORMAT='%3R %3U %3S'
  { time "$2"; } 2>>"$1"
}

# median, shared with the other scripts.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# One untimed run of each, then the timed runs in turn, so that both sides of
# each ratio see the same state of the machine.
session
cat_floor
empty_sessions
floor_programs
for ((r = 0; r < runs; r++)); do
  timed "$tmp/t.session" session
  timed "$tmp/t.cat" cat_floor
  timed "$tmp/t.empty" empty_sessions
  timed "$tmp/t.floor" floor_programs
  /usr/bin/time -f %M -o "$tmp/rss.one" "$nbl" <"$keys" >/dev/null 2>&1
  cat "$tmp/rss.one" >>"$tmp/rss"
  /usr/bin/time -f %M -o "$tmp/rss.one" "$nbl" </dev/null >/dev/null 2>&1 || :
  tail -n 1 "$tmp/rss.one" >>"$tmp/rss.empty"
done

# Median (and fastest) of column $2 of file $1, or of the sum of columns 2 and 3
# with $2 = cpu.
median_of() {
  if [[ $2 == cpu ]]; then awk '{ print $2 + $3 }' "$1"; else awk -v c="$2" '{ print $c }' "$1"; fi | median
}
fastest_of() { awk -v c="$2" '{ print $c }' "$1" | sort -g | head -n 1; }

# Every figure beside its target: "met" or "MISSED".
awk -v n="$passes" -v runs="$runs" -v batch="$batch" -v bytes="$(wc -c <"$out")" \
  -v sr="$(median_of "$tmp/t.session" 1)" -v sf="$(fastest_of "$tmp/t.session" 1)" \
  -v sc="$(median_of "$tmp/t.session" cpu)" \
  -v cr="$(median_of "$tmp/t.cat" 1)" -v cf="$(fastest_of "$tmp/t.cat" 1)" \
  -v er="$(median_of "$tmp/t.empty" 1)" -v fr="$(median_of "$tmp/t.floor" 1)" \
  -v rss="$(median <"$tmp/rss")" -v rsse="$(median <"$tmp/rss.empty")" -v cpu="${NBL_BENCH_CPU:-}" '
  function verdict(ok) { return ok ? "met" : "MISSED" }
  BEGIN {
    ratio = cr > 0 ? sr / cr : 1e9
    pass = sc / n * 1e6
    start = fr > 0 ? er / fr : 1e9
    printf "nbl scripted sessions: median of %d runs each (fastest run in brackets)%s\n", runs, cpu == "" ? "" : ", on CPU " cpu
    printf "  %d-pass session to /dev/null %7.3f s wall (%.3f)  %.3f s CPU  %.1f MB written\n", n, sr, sf, sc, bytes / 1e6
    printf "  cat of its transcript          %7.3f s wall (%.3f)\n", cr, cf
    printf "  session / cat                  %7.2f  (%.2f)       target <= 3      %s\n", ratio, (cf > 0 ? sf / cf : 0), verdict(ratio <= 3 + 1e-9)
    printf "  CPU per run pass               %7.2f us             target < 20 us   %s\n", pass, verdict(pass < 20)
    printf "  peak resident memory           %7.2f MiB            target < 4 MiB   %s\n", rss / 1024, verdict(rss < 4096)
    printf "  start-up, empty input          %7.0f us a run (%d runs timed together)\n", er / batch * 1e6, batch
    printf "  start-up floor, C one-liner    %7.0f us a run\n", fr / batch * 1e6
    printf "  start-up / floor               %7.2f                target <= 1.5    %s\n", start, verdict(start <= 1.5 + 1e-9)
    printf "  peak resident memory at start  %7.2f MiB\n", rsse / 1024
  }'

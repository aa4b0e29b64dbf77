#!/usr/bin/env bash
# Runs the session fuzzer built in BUILD_DIR (make fuzz builds it there).
#   tests/fuzz/run.sh BUILD_DIR [more libFuzzer flags]
# FUZZ_TIME  seconds of the whole campaign (default 60)
# FUZZ_JOBS  parallel fuzzing processes, libFuzzer's fork mode (default 1)
# The growing corpus and any crash inputs stay in BUILD_DIR/fuzz/; the seeds
# are tests/fuzz/corpus (the transcript tests' key scripts and a few more).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: $0 BUILD_DIR [libFuzzer flags]}
shift
bin="$build/tests/fuzz/session_fuzz"
[ -x "$bin" ] || { echo "no fuzz target at $bin (make fuzz builds it)" >&2; exit 2; }
work="$build/fuzz"
mkdir -p "$work/corpus" "$work/artifacts"

args=(-max_len=4096 -timeout=10 -rss_limit_mb=2048
      -max_total_time="${FUZZ_TIME:-60}" -dict="$here/session.dict"
      -artifact_prefix="$work/artifacts/" -print_final_stats=1)
jobs=${FUZZ_JOBS:-1}
if [ "$jobs" -gt 1 ]; then args+=(-fork="$jobs"); fi

echo "fuzzing for ${FUZZ_TIME:-60} s with $jobs process(es); corpus $work/corpus"
status=0
"$bin" "${args[@]}" "$@" "$work/corpus" "$here/corpus" || status=$?
if compgen -G "$work/artifacts/*" >/dev/null; then
  echo "findings (inputs that broke a check):"
  ls -l "$work/artifacts/"
fi
exit "$status"

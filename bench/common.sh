# What the benchmark scripts share; sourced, not run.

# The median of the numbers on standard input, one a line.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# table_bench_arguments SCRIPT BUILD_DIR [RUNS]: the arguments of a script
# that times nbl-table, checked; sets build, runs (default 5, or
# NBL_BENCH_RUNS), jobs (NBL_BENCH_JOBS, or every core), table (the
# program) and tmp (a folder removed on exit).
table_bench_arguments() {
  local script=$1
  shift
  [[ $# -ge 1 && $# -le 2 ]] || {
    echo "usage: bench/$script BUILD_DIR [RUNS]" >&2
    exit 2
  }
  build=$1
  runs=${2:-${NBL_BENCH_RUNS:-5}}
  jobs=${NBL_BENCH_JOBS:-$(nproc)}
  table=$build/nbl-table
  [[ -x $table ]] || {
    echo "$script: no nbl-table in $build (make bench builds it)" >&2
    exit 1
  }
  tmp=$(mktemp -d "${TMPDIR:-/var/tmp}/nbl-${script%.sh}-bench.XXXXXX")
  trap 'rm -rf "$tmp"' EXIT
}

#!/usr/bin/env bash
# Saves what nbl and nbl-table print for a fixed set of inputs into a folder,
# so that a change meant to leave every output alone can be checked byte for
# byte: snapshot.sh BUILD OUT, change the code, snapshot.sh BUILD OUT2, then
# diff -r OUT OUT2.
#   - every transcript's key script through nbl;
#   - a 10,000-pass scripted session (bench/passes.txt cycled);
#   - nbl-table sweeps over every option and every covering path, in CSV and
#     text, with --solve plate among them.
set -uo pipefail
[[ $# -eq 2 ]] || { echo "usage: tests/tools/snapshot.sh BUILD_DIR OUT_DIR" >&2; exit 2; }
build=$1
out=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
nbl=$build/nbl
table=$build/nbl-table
mkdir -p "$out/transcripts" "$out/table"

for keys in "$here"/tests/transcripts/*.keys; do
  name=$(basename "$keys" .keys)
  "$nbl" <"$keys" >"$out/transcripts/$name.out" 2>"$out/transcripts/$name.err"
  echo "status $?" >>"$out/transcripts/$name.err"
done

mapfile -t cycle < <(grep -v -e '^#' -e '^$' "$here/bench/passes.txt")
passes=${NBL_SNAPSHOT_PASSES:-10000}
{
  printf 'n'
  for ((i = 0; i < passes; i++)); do
    printf '%b' "${cycle[i % ${#cycle[@]}]}"
    if ((i + 1 < passes)); then printf 'y'; else printf 'n'; fi
  done
} >"$out/session.keys"
"$nbl" <"$out/session.keys" >"$out/session.out" 2>"$out/session.err"
echo "status $?" >>"$out/session.err"

# One sweep a line: a name, then nbl-table's arguments.
sweeps=(
  "bare|--diameter 3,8,16 --weight 15,260,2700 --plate 0.5:12:0.5 --obliquity 0:80:10 --velocity 1000:3000:500"
  "bare_fine|--obliquity 40:50:0.25 --plate 0.1:3:0.1 --velocity 1800"
  "quality_elong|--quality 0.5,1,1.3 --elongation 10,15,25,30 --obliquity 0,45,65 --plate 1,3"
  "windscreen|--windscreen 0,1,3,10,25 --windscreen-mult 0.5,1,2 --plate 0.01,0.02,0.05,0.3,1,3 --obliquity 0,30,60"
  "hood|--hood 0,0.5,5,20,50 --plate 0.05,0.099,0.1,0.3,1,3 --obliquity 0,30,60,75 --velocity 900,2000"
  "cap1|--cap 5,10,20 --cap-type 1 --plate 0.5,1,2,3,4 --obliquity 0,20,45,60,70 --decap 0.0301,0.0805,0.25 --shatter-mult 0.5,1 --shatter-normal 0,0.66,1 --velocity 1500,2500"
  "cap2_notched|--cap 13.9 --cap-type 2 --notched-cap --plate 0.3,1,2 --obliquity 30,60 --edge-effect --edge-drop -12,-50,-100 --edge-mult 0.1,1,2 --velocity 2500"
  "cap1_edge|--cap 20 --cap-type 1 --edge-effect --plate 0.2:3:0.2 --obliquity 0:70:10 --velocity 2000"
  "soft_intact|--cap 10 --cap-type 1,2 --soft-cap --intact-cap --intact-mult 0.5,1,2 --plate 0.5,1,3 --obliquity 0,20,55 --velocity 1500"
  "hard_intact|--cap 10 --cap-type 1,2 --intact-cap --edge-effect --plate 0.5,1,3 --obliquity 0,20,55,70 --velocity 1500"
  "user_nbl|--user-nbl -5,0,1200,3500 --obliquity 0,30,60,75 --plate 1,3 --velocity 1000,3000"
  "base_first|--plate 0.1:1:0.1 --obliquity 60:79:1 --velocity 500:3500:500"
  "big_gun|--diameter 16 --weight 2700 --cap 10 --cap-type 1 --obliquity 0:60:5 --velocity 1000:3000:100 --plate 10"
  "small|--diameter 0.1,0.3,1 --weight 0.00056,0.05,1 --plate 0.01,0.1 --obliquity 0,30 --velocity 3500"
  "no_limit|--cap 20 --cap-type 1 --edge-effect --edge-drop -100 --obliquity 60 --plate 1 --velocity 1500"
  "text_bare|--obliquity 0,30 --plate 2:4:0.5 --velocity 1800 --format text"
  "text_caps|--cap 10,20 --cap-type 1 --plate 1,3 --obliquity 0,60 --edge-effect --format text"
  "solve_cap|--diameter 6 --weight 105 --cap 20 --cap-type 1 --velocity 1500:2500:500 --solve plate"
  "solve_mix|--diameter 3,8 --weight 15,260 --obliquity 0,45,70 --velocity 800,1800,3000 --solve plate"
  "solve_text|--obliquity 0,30,60 --hood 5 --velocity 1000,2000 --solve plate --format text"
  "solve_edge|--cap 20 --cap-type 1 --edge-effect --obliquity 30,60 --velocity 1200,2200 --solve plate"
  "errors1|--diameter 0"
  "errors2|--cap 10"
  "errors3|--hood 5 --cap 5 --cap-type 1"
  "errors4|--plate 19 --diameter 3"
  "errors5|--frob 1"
  "errors6|--velocity 1:3500:0"
)
for sweep in "${sweeps[@]}"; do
  name=${sweep%%|*}
  read -r -a args <<<"${sweep#*|}"
  "$table" "${args[@]}" >"$out/table/$name.out" 2>"$out/table/$name.err"
  echo "status $?" >>"$out/table/$name.err"
done

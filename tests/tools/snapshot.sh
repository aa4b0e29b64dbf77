#!/usr/bin/env bash
# Saves what nbl and nbl-table print for a fixed set of inputs into a folder,
# so that a change meant to leave every output alone can be checked byte for
# byte: snapshot.sh BUILD OUT, change the code, snapshot.sh BUILD OUT2, then
# diff -r OUT OUT2.
#   - every transcript's key script through nbl;
#   - a 10,000-pass scripted session (bench/passes.txt cycled);
#   - nbl-table sweeps over every option and every covering path, in CSV and
#     text, with --solve plate among them;
#   - nbl-table's impacts files, metric units, faulty rows, JSON Lines, chosen
#     columns, the column list and the help.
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
  # Sweeps in other orders, so that rows change in every input, not only the
  # last one given.
  "order_velocity_first|--velocity 1000,2000 --obliquity 0:70:10 --plate 1,2,3"
  "order_mixed|--plate 1,3 --velocity 1200,2400 --cap 10,20 --cap-type 1 --obliquity 30,60"
  "order_cap_fast|--velocity 1500,2500 --cap 5,20 --cap-type 1,2 --decap 0.05,0.1 --shatter-normal 0,0.5,1"
  "order_user_nbl|--obliquity 0,50,70 --user-nbl 0,1500 --velocity 1000,2000 --plate 0.5,2"
  "order_covers|--velocity 800,1600 --windscreen 0,5 --windscreen-mult 0.3,0.5,0.8,1 --plate 0.01,0.02,0.04,0.5 --hood 0,5"
  "order_edge|--velocity 1500 --edge-mult 0.5,2 --edge-drop -5,-30 --cap 20 --cap-type 2 --edge-effect --obliquity 50,65,80 --plate 0.2,1"
  "weights|--weight 0.5,0.99999,1,1.0004,100 --diameter 0.5,1,3"
  "low_elongation|--diameter 12,16 --weight 1000,2700 --elongation 10,18 --plate 5,12 --obliquity 0,55"
  "big_values|--quality 1000000000000000000000000,12345678,9999999 --plate 1,3"
  "big_gun_values|--diameter 100000,12345678 --weight 1000000000000000 --plate 1000,100000 --velocity 3500"
  "big_sweep|--diameter 16 --weight 2700 --cap 10 --cap-type 1 --obliquity 0:60:0.5 --velocity 1000:3000:2 --plate 10"
  "text_single|--format text"
  "text_empty_columns|--windscreen 0,5 --plate 1 --format text"
  "text_many|--plate 0.5:6:0.5 --obliquity 0:75:5 --velocity 1000:3000:1000 --format text"
  "text_big_values|--quality 1000000000000000000000000,1 --format text"
  # Plate solves over every covering path, thin plates and edge-effect bands
  # among them.
  "solve_bare_grid|--diameter 1,3,5 --weight 1,15,50 --obliquity 0,30,47.3,60,72.5,79 --velocity 600:3000:600 --solve plate"
  "solve_windscreen|--diameter 2 --weight 8 --windscreen 3,10 --windscreen-mult 0.3,0.6,1 --obliquity 0,40,70 --velocity 100,300,1500 --solve plate"
  "solve_hood|--diameter 2 --weight 8 --hood 5,20 --obliquity 0,45,65 --velocity 100,200,600,1500 --solve plate"
  "solve_caps|--cap 10,20 --cap-type 1,2 --obliquity 0,35,55,70 --velocity 700,1400,2600 --solve plate"
  "solve_cap_effects|--diameter 2 --weight 6 --cap 15 --cap-type 1 --intact-cap --edge-effect --edge-drop -12,-40 --edge-mult 0.5,1.5 --obliquity 50,60,72 --velocity 800,1600 --solve plate"
  "solve_soft|--cap 10 --cap-type 2 --soft-cap --intact-cap --intact-mult 2 --obliquity 45,55,65 --decap 0.0301,0.25 --velocity 500,1500 --solve plate"
  "solve_notched|--cap 20 --cap-type 2 --notched-cap --edge-effect --obliquity 50:80:5 --velocity 1000,2000 --solve plate"
  "solve_user_nbl|--user-nbl 800,2000 --hood 0,5 --obliquity 0,60 --velocity 1000,2500 --solve plate"
  "solve_quality|--quality 0.5,1.5 --elongation 10 --diameter 10 --weight 500 --obliquity 0,50 --velocity 1500 --solve plate"
  "solve_none|--velocity 1,5,50 --obliquity 0,75 --solve plate"
  "solve_16in|--diameter 16 --weight 2700 --cap 10 --cap-type 1 --obliquity 0,50,65 --velocity 1000,2000,3000 --solve plate"
  "solve_edge_band|--obliquity 60 --cap 20 --cap-type 1 --edge-effect --velocity 1100:1200:10 --solve plate"
  "solve_velocity_fast|--obliquity 0:80:10 --velocity 100:3500:100 --solve plate"
  "solve_text_band|--obliquity 55,60 --cap 20 --cap-type 1 --edge-effect --velocity 1100,1150,2000 --solve plate --format text"
  "errors7|--plate 1:2:0.5,abc"
  "errors8|--velocity 1500 --diameter 3,0"
  "errors9|--obliquity 0:80:0.00001"
  "errors10|--velocity 1:3500:1 --obliquity 0:80:1 --plate 1:10:1"
  "errors11|--plate 0.5:10:0.5 --diameter 1"
  "errors12|--velocity 0 --cap 10"
  "errors13|--format xml"
  "errors14|--max-rows 0"
  "errors15|--solve plate --diameter 2000"
  "errors16|--plate 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,x"
  "errors17|--obliquity 1234567890123456789012345678901234567890123456789012345678901234567890"
)
for sweep in "${sweeps[@]}"; do
  name=${sweep%%|*}
  read -r -a args <<<"${sweep#*|}"
  "$table" "${args[@]}" >"$out/table/$name.out" 2>"$out/table/$name.err"
  echo "status $?" >>"$out/table/$name.err"
done

# Values echoed in errors with control characters in them.
odd() {  # NAME ARGS...
  local name=$1
  shift
  "$table" "$@" >"$out/table/$name.out" 2>"$out/table/$name.err"
  echo "status $?" >>"$out/table/$name.err"
}
odd control1 --plate $'1\n2'
odd control2 --diameter $'\e[31m3'
odd control3 $'--\abell' 1
odd control4 --format $'csv\r'
odd control5 --plate $'0.5,1,\x7f'

# The workflow options: impacts files (docs/guns.csv, and one on standard
# input), metric units, faulty rows kept, JSON Lines, chosen columns, the
# column list and the help.
guns=$here/docs/guns.csv
odd impacts_limits --impacts "$guns" --obliquity 0,30,60 --plate 1:12:1 --velocity 1500,2500
odd impacts_solve --impacts "$guns" --obliquity 0,30 --velocity 1000:3000:250 --solve plate --format text
odd impacts_metric --units metric --impacts "$guns" --plate 25:300:25 --velocity 300:900:100 --format jsonl
odd impacts_keep_going --impacts "$guns" --plate 10:30:5 --velocity 2000 --keep-going --format text
odd metric_sweep --units metric --diameter 76.2,152.4,406.4 --weight 6.804,47.6,1224.7 --cap 0,10 --cap-type 1 --plate 10:300:10 --obliquity 0,45,70 --velocity 300:1000:100
odd metric_solve --units metric --diameter 203.2 --weight 152 --cap 10 --cap-type 1 --edge-effect --obliquity 0,60 --velocity 300:900:50 --solve plate
odd keep_going_csv --diameter 3,16 --weight 15,2700 --plate 1:30:1 --velocity 1000:3500:500,4000 --keep-going
odd keep_going_jsonl --cap 0,10 --hood 0,5 --cap-type 1 --windscreen-mult 0,1 --keep-going --format jsonl
odd jsonl_sweep --cap 0,10 --cap-type 2 --notched-cap --edge-effect --plate 0.3:6:0.3 --obliquity 0:80:10 --format jsonl
odd columns --columns name,velocity,true_nbl_mps,verdict --impacts "$guns" --velocity 1000:3000:500
odd list_columns --list-columns
odd list_columns_metric_csv --list-columns --units metric --format csv
odd help --help
odd hint --velocty 1800
printf 'name,diameter_mm,weight_kg,cap,cap_type\n"203 mm, 1930s",203,122,10,1\n' >"$out/stdin.csv"
"$table" --impacts - --plate 50:250:50 --velocity 500:900:100 --units metric <"$out/stdin.csv" \
  >"$out/table/impacts_stdin.out" 2>"$out/table/impacts_stdin.err"
echo "status $?" >>"$out/table/impacts_stdin.err"

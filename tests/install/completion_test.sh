#!/usr/bin/env bash
# The bash completions of nbl-table and nbl: loaded by bash-completion from
# their installed names, nbl-table's completes option names (those of
# nbl-table --help, each once on a line) and the values of --format, --units,
# --cap-model (and of its former name --cap-type), --solve, --impacts and
# --columns (the names of nbl-table --list-columns, one or several, comma
# separated); nbl's completes the options of nbl --help.
#
# Usage: completion_test.sh NBL_TABLE NBL_TABLE_COMPLETION NBL NBL_COMPLETION
set -euo pipefail
nbl_table=$1
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
nbl=$3
nbl_script=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
loader=/usr/share/bash-completion/bash_completion
[ -f "$loader" ] || {
  echo "FAIL: $loader is missing (tools/setup.sh installs bash-completion)" >&2
  exit 1
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The script where bash-completion looks for it, under its installed name.
mkdir -p "$tmp/share/bash-completion/completions" "$tmp/work/sub"
cp "$script" "$tmp/share/bash-completion/completions/nbl-table"
cp "$nbl_script" "$tmp/share/bash-completion/completions/nbl"
# The programs completed, as on a PATH.
mkdir -p "$tmp/bin"
ln -s "$(cd "$(dirname "$nbl_table")" && pwd)/$(basename "$nbl_table")" "$tmp/bin/nbl-table"
# Files for --impacts.
touch "$tmp/work/guns.csv" "$tmp/work/other.txt"

# The options and --format values that --help lists.
# An entry of --help is "  --tag  meaning"; a tag may name two options.
help_options=$("$nbl_table" --help | awk '/^  --/ { t = substr($0, 3); sub(/  .*/, "", t); print t }' |
  grep -oE -- '--[a-z][a-z-]*' | sort -u | paste -sd' ')
help_formats=$("$nbl_table" --help | sed -n 's/^  --format \([a-z]*\) .*/\1/p' | sort | paste -sd' ')
# Every column's names, in both unit systems, and those that begin so.
columns() {
  { "$nbl_table" --list-columns --format csv; "$nbl_table" --list-columns --format csv --units metric; } |
    grep -v '^name,unit,' | cut -d, -f1 | grep -E "^$1" | sort -u | sed "s/^/$2/" | paste -sd' '
}
# A list of words but some of them.
without() { tr ' ' '\n' | grep -vxF "$(printf '%s\n' "$@")" | paste -sd' '; }
# nbl's options, from the usage line of nbl --help.
nbl_options=$("$nbl" --help | head -n 1 | grep -oE -- '--[a-z-]+' | sort | paste -sd' ')

# Each case: the command line up to the cursor, then "=>" and the
# completions expected, sorted, or nothing.
cases=$(
  cat <<EOF
nbl-table --dia => --diameter
nbl-table --w => --weight --windscreen --windscreen-mult
nbl-table --cap => --cap --cap-model
nbl-table -- => $help_options
nbl-table  => $help_options
nbl-table --format  => $help_formats
nbl-table --format t => text
nbl-table --format=c => csv
nbl-table --units  => imperial metric
nbl-table --units=m => metric
nbl-table --cap-model  => 1 2
nbl-table --cap-type  => 1 2
nbl-table --solve  => plate
nbl-table --impacts  => - guns.csv other.txt sub
nbl-table --impacts g => guns.csv
nbl-table --impacts=o => other.txt
nbl-table --diameter  =>
nbl-table --velocity 1 =>
nbl-table --diameter 3 --dia =>
nbl-table --velocity=1800 --vel =>
nbl-table --soft-cap --so => --solve
nbl-table --soft-cap= =>
nbl-table --columns  => $(columns '' '')
nbl-table --columns tru => true_nbl true_nbl_mps
nbl-table --columns=diam => $(columns 'diam' '')
nbl-table --columns name,vel => $(columns 'vel' 'name,')
nbl-table --columns name,velocity,n => $(columns 'n' 'name,velocity,' | without name,velocity,name)
nbl-table --columns name,verdict,ve => $(columns 've' 'name,verdict,' | without name,verdict,verdict)
nbl-table --columns=name,plate_mm, => $(columns '' 'name,plate_mm,' | without name,plate_mm,name name,plate_mm,plate_mm)
nbl-table --units metric --columns ked => ked ked_jcm3 kedn kedn_jcm3
nbl  => $nbl_options
nbl --h => --help
nbl --v => --version
nbl --help  =>
nbl --version --h =>
EOF
)

failures=0
while IFS= read -r case; do
  line=${case% =>*}
  want=${case#*=> }
  [ "$want" = "$case" ] && want=
  got=$(
    cd "$tmp/work"
    PATH="$tmp/bin:$PATH" BASH_COMPLETION_USER_DIR="$tmp/none" XDG_DATA_DIRS="$tmp/share" LINE="$line" \
      bash --norc --noprofile -c '
      source "'"$loader"'"
      # Loaded on demand, as bash does at the first completion of a program.
      program=${LINE%% *}
      _completion_loader "$program"
      registered=$(complete -p "$program" 2>/dev/null) || { echo "(no completion loaded)"; exit; }
      # The words as readline splits the line: at blanks, and at "=".
      words=()
      rest=$LINE
      while [ -n "$rest" ]; do
        case $rest in
          " "*) rest=${rest# } ;;
          =*) words+=("="); rest=${rest#=} ;;
          *) word=${rest%%[ =]*}; words+=("$word"); rest=${rest#"$word"} ;;
        esac
      done
      case $LINE in *" " | *=) words+=("") ;; esac
      COMP_WORDS=("${words[@]}")
      COMP_CWORD=$((${#words[@]} - 1))
      COMP_LINE=$LINE
      COMP_POINT=${#LINE}
      COMPREPLY=()
      function=${registered#*-F }
      function=${function%% *}
      "$function" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
      printf "%s\n" "${COMPREPLY[@]}" | sed "/^$/d" | sort | paste -sd" "
    ' 2>&1
  )
  if [ "$got" != "$want" ]; then
    missing=$(comm -23 <(tr ' ' '\n' <<<"$want" | sort) <(tr ' ' '\n' <<<"$got" | sort) | paste -sd' ')
    extra=$(comm -13 <(tr ' ' '\n' <<<"$want" | sort) <(tr ' ' '\n' <<<"$got" | sort) | paste -sd' ')
    echo "FAIL: '$line': completes to '$got', not '$want' (missing: '$missing', extra: '$extra')" >&2
    failures=$((failures + 1))
  fi
done <<<"$cases"

# Sourced on its own, after bash-completion, each script says nothing.
for s in "$script" "$nbl_script"; do
  said=$(bash --norc --noprofile -c "source '$loader'; source '$s'" 2>&1)
  [ -z "$said" ] || {
    echo "FAIL: sourcing $(basename "$s") prints: $said" >&2
    failures=$((failures + 1))
  }
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "completion: nbl-table's options and values, and nbl's options, complete"

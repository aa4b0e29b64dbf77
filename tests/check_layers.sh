#!/usr/bin/env bash
# The layers of src/ include only downward. Each folder may include itself
# and the folders listed for it; the test doubles of tests/support/ are never
# included from src/. The front ends outside src/ (the web page's C++ and the
# Python module's) sit beside nbl's and nbl-table's on top: they may include
# every layer of src/ that nbl-table may and their own folder's files by their
# bare names, and nothing of app/ (nbl's own), of another front end or of the
# tests. Prints every include that points the wrong way and fails; prints
# nothing and succeeds when all point down.
#   check_layers.sh [SRC_DIR [FRONT_END_DIR...]]
#   (default: the src/ beside this script, and no front end)
set -u
src=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)}
shift $(($# > 0 ? 1 : 0))

allowed() {
  case $1 in
    state) echo "state" ;;
    digits) echo "digits" ;;
    console) echo "state digits console" ;;
    model) echo "state digits model" ;;
    texts) echo "state digits console model texts" ;;
    report) echo "state digits console model report" ;;
    trajectory) echo "state digits trajectory" ;;
    input) echo "state digits console model texts report input" ;;
    app) echo "state digits console model texts report input app" ;;
    table) echo "state digits console model texts report input trajectory table" ;;
    *) echo "" ;;
  esac
}

# check FILE OK WHO: every include of FILE names a folder of OK (" state
# digits "), or, with WHO "a front end", a file of FILE's own folder; WHO
# names the includer in a message.
status=0
check() {
  local file=$1 ok=$2 who=$3 line target number
  while IFS= read -r line; do
    target=$(sed -E 's/^[0-9]+:#include "([^"]*)".*/\1/' <<<"$line")
    number=${line%%:*}
    if [[ $target != */* ]]; then
      if [[ $who != "a front end" || ! -f $(dirname "$file")/$target ]]; then
        echo "$file:$number: includes \"$target\", which names no layer"
        status=1
      fi
    elif [[ $ok != *" ${target%%/*} "* ]]; then
      echo "$file:$number: $who includes \"$target\""
      status=1
    fi
  done < <(grep -n -E '^#include "' "$file")
}

found=0
while IFS= read -r file; do
  found=1
  layer=${file#"$src"/}
  layer=${layer%%/*}
  ok=" $(allowed "$layer") "
  if [[ $ok == "  " ]]; then
    echo "$file: folder $layer is not a layer"
    status=1
    continue
  fi
  check "$file" "$ok" "the $layer layer"
done < <(find "$src" -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
if ((found == 0)); then
  echo "check_layers.sh: no sources under $src"
  exit 1
fi

front=" $(allowed table) table "
for dir in "$@"; do
  found=0
  while IFS= read -r file; do
    found=1
    check "$file" "$front" "a front end"
  done < <(find "$dir" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
  if ((found == 0)); then
    echo "check_layers.sh: no sources in $dir"
    status=1
  fi
done
exit "$status"

#!/usr/bin/env bash
# The layers of src/ include only downward. Each folder may include itself
# and the folders listed for it; the test doubles of tests/support/ are never
# included from src/. Prints every include that points the wrong way and
# fails; prints nothing and succeeds when all point down.
#   check_layers.sh [SRC_DIR]   (default: the src/ beside this script)
set -u
src=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)}

allowed() {
  case $1 in
    state) echo "state" ;;
    digits) echo "digits" ;;
    console) echo "state digits console" ;;
    model) echo "state digits model" ;;
    texts) echo "state digits console model texts" ;;
    report) echo "state digits console model report" ;;
    trajectory) echo "state digits trajectory" ;;
    input) echo "state digits console model texts report trajectory input" ;;
    app) echo "state digits console model texts report input app" ;;
    table) echo "state digits console model texts report input trajectory table" ;;
    *) echo "" ;;
  esac
}

status=0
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
  while IFS= read -r line; do
    target=$(sed -E 's/^[0-9]+:#include "([^"]*)".*/\1/' <<<"$line")
    number=${line%%:*}
    to=${target%%/*}
    if [[ $target != */* ]]; then
      echo "$file:$number: includes \"$target\", which names no layer"
      status=1
    elif [[ $ok != *" $to "* ]]; then
      echo "$file:$number: the $layer layer includes \"$target\""
      status=1
    fi
  done < <(grep -n -E '^#include "' "$file")
done < <(find "$src" -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
if ((found == 0)); then
  echo "check_layers.sh: no sources under $src"
  exit 1
fi
exit "$status"

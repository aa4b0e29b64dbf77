#!/usr/bin/env bash
# The manual pages render without a warning (groff with every warning on, for
# the terminal and for print; mandoc's lint too where mandoc is installed),
# and each has the sections a user looks for.
#
# Usage: man_lint.sh PAGE...
set -euo pipefail

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for page in "$@"; do
  name=$(basename "$page")
  for device in utf8 ascii ps; do
    warnings=$(groff -man -ww -z -T"$device" "$page" 2>&1) || fail "$name: groff -T$device failed"
    [ -z "$warnings" ] || fail "$name: groff -man -ww -T$device warns:"$'\n'"$warnings"
  done
  if command -v mandoc >/dev/null 2>&1; then
    warnings=$(mandoc -Tlint -Wwarning "$page" 2>&1) || fail "$name: mandoc -Tlint:"$'\n'"$warnings"
  fi
  sections=(NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO")
  [ "$name" = nbl.1 ] && sections+=("SCRIPTED MODE")
  for section in "${sections[@]}"; do
    grep -qxE "\.SH \"?$section\"?" "$page" || fail "$name: no section $section"
  done
  # The NAME line as whatis and apropos read it: "name \- summary".
  sed -n '/^\.SH NAME$/{n;p;q}' "$page" | grep -qE '^[a-z\\-]+ \\- [^ ]' ||
    fail "$name: the NAME line is not 'name \\- summary'"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "man: $* render without warnings"

#!/usr/bin/env bash
# nbl-table(1)'s OPTIONS section says what nbl-table --help says: the same
# entries in the same order, each with the same tag (--diameter, --format
# csv, --max-rows N, ...) and the same meaning, word for word. An entry that
# --help gives without a meaning of its own (--help, --version) may have one
# in the page. A difference is shown as a diff of the two lists.
#
# Usage: man_options.sh NBL_TABLE PAGE
set -euo pipefail
nbl_table=$1
page=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The entries of --help: a line "  --tag  meaning" (two blanks or more after
# the tag) and the lines indented under it. One "tag: meaning" line each.
help_entries() {
  awk '
    function flush() { if (tag != "") { sub(/ +$/, "", body); print tag ": " body }; tag = "" }
    /^  --/ {
      flush()
      line = substr($0, 3)
      if (match(line, /  +/)) { tag = substr(line, 1, RSTART - 1); body = substr(line, RSTART + RLENGTH) }
      else { tag = line; body = "" }
      next
    }
    /^   +[^ ]/ && tag != "" { sub(/^ +/, ""); body = body " " $0; next }
    { flush() }
    END { flush() }
  ' | sed -E 's/  +/ /g'
}

# The entries of the page's OPTIONS section: each .TP, its tag line and the
# text under it, the man(7) font requests and escapes taken out. Any other
# request inside an entry is an error, so that no text is silently skipped.
page_entries() {
  awk '
    function plain(s) {
      gsub(/\\-/, "-", s); gsub(/\\[&%]/, "", s); gsub(/\\f[BIRP]/, "", s)
      gsub(/\\\(aq/, "\047", s); gsub(/\\\(lq|\\\(rq/, "\"", s); gsub(/\\e/, "\\", s)
      gsub(/\\~/, " ", s)
      return s
    }
    # The arguments of a request, "quoted" ones whole.
    function split_args(s, out,    n, a) {
      n = 0
      while (s != "") {
        sub(/^ +/, "", s)
        if (s == "") break
        if (substr(s, 1, 1) == "\"") {
          s = substr(s, 2); a = index(s, "\"")
          if (a == 0) { out[++n] = s; s = "" } else { out[++n] = substr(s, 1, a - 1); s = substr(s, a + 1) }
        } else {
          a = index(s, " ")
          if (a == 0) { out[++n] = s; s = "" } else { out[++n] = substr(s, 1, a - 1); s = substr(s, a + 1) }
        }
      }
      return n
    }
    function flush() {
      if (state == "body") { sub(/^ +/, "", body); sub(/ +$/, "", body); print tag ": " body }
      state = ""
    }
    function text(t) {
      if (state == "tag") { tag = t; body = ""; state = "body" }
      else if (state == "body") body = body " " t
    }
    /^\.\\"/ { next }
    /^\.SH/ { flush(); options = ($0 ~ /^\.SH +"?OPTIONS"?$/); next }
    !options { next }
    /^\.(SS|PP|LP|P|RS|RE|IP)( |$)/ { flush(); next }
    /^\.TP( |$)/ { flush(); state = "tag"; next }
    /^\.(B|I|SM)( |$)/ {
      n = split_args(substr($0, index($0, " ") + 1), args); t = ""
      for (i = 1; i <= n; i++) t = t (i > 1 ? " " : "") args[i]
      text(plain(t)); next
    }
    /^\.(BR|RB|BI|IB|IR|RI)( |$)/ {
      n = split_args(substr($0, index($0, " ") + 1), args); t = ""
      for (i = 1; i <= n; i++) t = t args[i]
      text(plain(t)); next
    }
    /^[.\047]/ {
      if (state != "") { print "unknown request in an option entry, line " NR ": " $0 > "/dev/stderr"; exit 3 }
      next
    }
    { text(plain($0)) }
    END { flush() }
  ' "$1" | sed -E 's/  +/ /g'
}

# The page's list, with the meaning left out where --help gives none.
without_meanings_help_lacks() {
  awk -F': ' 'NR == FNR { if ($0 ~ /: $/) bare[$1] = 1; next }
              ($1 in bare) { print $1 ": "; next } { print }' "$1" "$2"
}

"$nbl_table" --help | help_entries >"$tmp/help"
grep -q '^--diameter: inches; ' "$tmp/help" || {
  echo "FAIL: no --diameter entry read from nbl-table --help:" >&2
  cat "$tmp/help" >&2
  exit 1
}

compare() {  # PAGE: the page's list against --help's, as a diff
  page_entries "$1" >"$tmp/page.raw" || return 2
  without_meanings_help_lacks "$tmp/help" "$tmp/page.raw" >"$tmp/page"
  diff -u --label "nbl-table --help" --label "$(basename "$1") OPTIONS" "$tmp/help" "$tmp/page"
}

status=0
compare "$page" >"$tmp/diff" || status=$?
if [ "$status" -eq 2 ]; then
  echo "FAIL: the OPTIONS section of $page cannot be read" >&2
  exit 1
fi
# The comparison itself must see a change of one word.
sed 's/start\\-up 1500$/start\\-up 1499/' "$page" >"$tmp/changed.1"
if compare "$tmp/changed.1" >/dev/null 2>&1; then
  echo "FAIL: a page whose --velocity start-up value differs passes the comparison" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  cat "$tmp/diff" >&2
  echo "FAIL: the OPTIONS of $page differ from nbl-table --help (lines with - are --help's," \
    "with + the page's); make the page's entries say what --help says" >&2
  exit 1
fi
echo "man: the $(wc -l <"$tmp/help") option entries of $(basename "$page") are those of nbl-table --help"

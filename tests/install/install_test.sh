#!/usr/bin/env bash
# Installs into temporary DESTDIRs, by make install (default and given
# PREFIX) and by cmake --install, with and without a built web page, and
# checks that each lists exactly the expected files with their modes, that
# they are the files of the tree and the build, that every relative link of
# the installed documents leads to an installed file, and that the installed
# programs and manual pages work from there. A web page that is named but
# missing, or a folder that holds no page, is refused before anything is
# installed.
#
# Usage: install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A make around this test (make test) must not hand its job server down.
unset MAKEFLAGS MFLAGS MAKELEVEL

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A stand-in for a built web page (make web), with a subdirectory.
site="$tmp/site"
mkdir -p "$site/img"
echo '<!doctype html><title>nbl</title>' >"$site/index.html"
echo 'console.log("nbl")' >"$site/nbl.js"
echo 'body{}' >"$site/style.css"
echo '<svg/>' >"$site/img/mark.svg"

# The files an install under PREFIX must hold, with their modes; the web
# page's files when SITE is a directory.
expected() {
  local prefix=${1#/} site=$2
  {
    printf -- '-rwxr-xr-x %s\n' "$prefix/bin/nbl" "$prefix/bin/nbl-table"
    printf -- '-rw-r--r-- %s\n' \
      "$prefix/share/man/man1/nbl.1" "$prefix/share/man/man1/nbl-table.1" \
      "$prefix/share/doc/nbl/README.md" "$prefix/share/doc/nbl/LICENSE" \
      "$prefix/share/bash-completion/completions/nbl-table" "$prefix/share/bash-completion/completions/nbl" \
      "$prefix/share/doc/nbl/python/README.md" "$prefix/share/doc/nbl/web/README.md" \
      "$prefix/share/doc/nbl/man/nbl.1" "$prefix/share/doc/nbl/man/nbl-table.1"
    # The documents folder, where the README's links point.
    (cd "$src/docs" && find . -type f -printf "-rw-r--r-- $prefix/share/doc/nbl/docs/%P\n")
    if [ -d "$site" ]; then
      (cd "$site" && find . -type f -printf "-rw-r--r-- $prefix/share/nbl/web/%P\n")
    fi
  } | sort -k2
}

# What is under ROOT: every file (and anything that is not a directory),
# with its mode; and every directory that is empty.
listing() {
  (cd "$1" && find . ! -type d -printf '%M %P\n' && find . -type d -empty -printf 'empty directory %P\n') |
    sort -k2
}

# One install: a name, the DESTDIR, the PREFIX it is under, the web page it
# should carry, and the command (run with NBL_WEB_SITE set to SITE_ENV).
check_install() {
  local name=$1 root=$2 prefix=$3 site=$4
  shift 4
  if ! "$@" >"$tmp/$name.log" 2>&1; then
    fail "$name: the install failed:"
    cat "$tmp/$name.log" >&2
    return
  fi
  if ! diff -u --label expected --label installed <(expected "$prefix" "$site") <(listing "$root") >&2; then
    fail "$name: the installed files differ from the expected ones"
    return
  fi
  local p="$root$prefix"
  cmp -s "$p/bin/nbl" "$build/nbl" || fail "$name: bin/nbl is not the built nbl"
  cmp -s "$p/bin/nbl-table" "$build/nbl-table" || fail "$name: bin/nbl-table is not the built nbl-table"
  local pair
  for pair in man/nbl.1:share/man/man1/nbl.1 man/nbl-table.1:share/man/man1/nbl-table.1 \
    README.md:share/doc/nbl/README.md LICENSE:share/doc/nbl/LICENSE \
    python/README.md:share/doc/nbl/python/README.md web/README.md:share/doc/nbl/web/README.md \
    man/nbl.1:share/doc/nbl/man/nbl.1 man/nbl-table.1:share/doc/nbl/man/nbl-table.1 \
    completion/nbl-table.bash:share/bash-completion/completions/nbl-table \
    completion/nbl.bash:share/bash-completion/completions/nbl; do
    cmp -s "$src/${pair%%:*}" "$p/${pair#*:}" || fail "$name: ${pair#*:} is not ${pair%%:*}"
  done
  diff -r "$src/docs" "$p/share/doc/nbl/docs" >&2 || fail "$name: share/doc/nbl/docs is not docs/"
  /usr/bin/python3 "$src/tests/install/check_links.py" "$root" >"$tmp/$name.links" 2>&1 ||
    { fail "$name: links of the installed documents lead nowhere:"; cat "$tmp/$name.links" >&2; }
  if [ -d "$site" ]; then
    diff -r "$site" "$p/share/nbl/web" >&2 || fail "$name: share/nbl/web is not the web page"
  fi
}

# Without NBL_WEB_SITE, the web page where the build looks for it by
# default, which is installed if it is there (make web) and is left out,
# the install complete, if not.
default_site=$(sed -n 's/^NBL_WEB_SITE:PATH=//p' "$build/CMakeCache.txt")
check_install make-default "$tmp/a" /usr/local "$default_site" \
  env -u NBL_WEB_SITE make -C "$src" --no-print-directory BUILD="$build" DESTDIR="$tmp/a" install
check_install make-prefix "$tmp/b" /opt/nbl "$site" \
  env NBL_WEB_SITE="$site" make -C "$src" --no-print-directory BUILD="$build" PREFIX=/opt/nbl DESTDIR="$tmp/b" install
# cmake --install, with the prefix the build was configured with.
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
check_install cmake-install "$tmp/c" "$prefix" "$default_site" \
  env -u NBL_WEB_SITE DESTDIR="$tmp/c" cmake --install "$build"

# A web page named but not there, and a folder without a page in it (empty,
# or holding no index.html): the install stops with a message naming the
# folder, before it has installed anything.
mkdir -p "$tmp/empty-site" "$tmp/no-index/img"
echo '<svg/>' >"$tmp/no-index/img/mark.svg"
for bad in "$tmp/nonexistent" "$tmp/empty-site" "$tmp/no-index"; do
  root="$tmp/refused-$(basename "$bad")"
  status=0
  env NBL_WEB_SITE="$bad" make -C "$src" --no-print-directory BUILD="$build" DESTDIR="$root" install \
    >"$tmp/refused.log" 2>&1 || status=$?
  [ "$status" -ne 0 ] || fail "NBL_WEB_SITE=$bad: make install succeeded"
  grep -qF "NBL_WEB_SITE=$bad" "$tmp/refused.log" ||
    { fail "NBL_WEB_SITE=$bad: the refusal does not name the folder:"; cat "$tmp/refused.log" >&2; }
  if [ -e "$root" ] && [ -n "$(find "$root" ! -type d)" ]; then
    fail "NBL_WEB_SITE=$bad: files were installed before the refusal: $(cd "$root" && find . ! -type d)"
  fi
done

# The installed programs run from their place, with nothing of the build.
bin="$tmp/b/opt/nbl/bin"
version=$("$build/nbl" --version)
[ "$(env -i "$bin/nbl" --version)" = "$version" ] || fail "installed nbl --version is not '$version'"
[ "$(env -i "$bin/nbl-table" --version)" = "nbl-table ${version#nbl }" ] ||
  fail "installed nbl-table --version is not 'nbl-table ${version#nbl }'"
# A 6-inch, 105-lb shot on a 4-inch plate at 30 degrees and 2000 ft/sec (the
# example of nbl(1)).
status=0
printf 'n6\n105\n4\n\n\n30\n\n\n\n\n2000\nxn' | env -i "$bin/nbl" >"$tmp/session.out" 2>"$tmp/session.err" || status=$?
[ "$status" -eq 0 ] || fail "installed nbl: status $status for a whole session: $(cat "$tmp/session.err")"
grep -qxF 'Remaining Velocity (VR)      = 1431 ft/sec (VR of penetrator only)' "$tmp/session.out" ||
  fail "installed nbl: no remaining velocity of 1431 ft/sec in the session"
env -i "$bin/nbl-table" --plate 2,3 --velocity 1800 --format text >"$tmp/table.out" ||
  fail "installed nbl-table: status $?"
grep -Eq '^ +3 +1 +1583 +1583 +1\.1371 +27538 +27538 +857$' "$tmp/table.out" ||
  { fail "installed nbl-table: not the row of the 3-inch plate:"; cat "$tmp/table.out" >&2; }

# man finds the installed pages under the prefix.
for page in nbl nbl-table; do
  found=$(MANPATH="$tmp/b/opt/nbl/share/man" man -w "$page" 2>&1) || true
  [ "$found" = "$tmp/b/opt/nbl/share/man/man1/$page.1" ] || fail "man -w $page finds '$found'"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "install: make install (default and given PREFIX) and cmake --install hold exactly the expected files, their documents' links lead to installed files, they run, and a missing or empty web page is refused"

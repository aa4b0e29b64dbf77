#!/usr/bin/env bash
# The Debian package (what make package builds, here into a temporary
# directory): named nbl, the project's version, dependencies worked out from
# the programs, exactly the files, with their modes, of an install under
# /usr with what Debian asks beside (the manual pages compressed, the
# copyright file, the changelog), and no error from lintian, Debian's checker
# of packages; its programs run, and its Python module imports, once
# unpacked. A web page older than its sources is refused.
#
# Usage: package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# cpack builds the preinstall target with make: no job server from a make
# around this test.
unset MAKEFLAGS MFLAGS MAKELEVEL

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A stand-in for a built web page, so that the package carries one too.
export NBL_WEB_SITE="$tmp/site"
mkdir -p "$NBL_WEB_SITE"
echo '<!doctype html><title>nbl</title>' >"$NBL_WEB_SITE/index.html"

if ! cpack --config "$build/CPackConfig.cmake" -B "$tmp/package" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack failed" >&2
  exit 1
fi
debs=("$tmp"/package/*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: cpack made ${debs[*]}, not one .deb" >&2
  exit 1
fi
deb=${debs[0]}

version=$("$build/nbl" --version)
version=${version#nbl }
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = nbl ] || fail "Package is '$(field Package)', not nbl"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture is '$(field Architecture)', not $(dpkg --print-architecture)"
[ "$(basename "$deb")" = "nbl_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "the package is named $(basename "$deb")"
# Worked out by dpkg-shlibdeps: every program needs the C library.
grep -Eq '(^|, )libc6 \(>= [0-9.]+\)' <<<"$(field Depends)" ||
  fail "Depends is '$(field Depends)', without a versioned libc6"

# The package's files against an install under /usr: the same, but for the
# manual pages, compressed, and the copyright file and the changelog.
DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >"$tmp/install.log" 2>&1 || {
  cat "$tmp/install.log" >&2
  fail "cmake --install failed"
}
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $1, $6 }' | sort -k2 >"$tmp/package.list"
{
  (cd "$tmp/root" && find . ! -type d -printf '%M %P\n') | sed 's|^\(.* usr/share/man/.*\)$|\1.gz|'
  printf -- '-rw-r--r-- %s\n' usr/share/doc/nbl/copyright usr/share/doc/nbl/changelog.gz
} | sort -k2 >"$tmp/expected.list"
grep -q ' usr/share/nbl/web/index.html$' "$tmp/expected.list" || fail "the install has no web page"
grep -q ' usr/share/man/man1/nbl.1.gz$' "$tmp/expected.list" || fail "the install has no nbl(1)"
diff -u --label "cmake --install --prefix /usr, and Debian's files" --label "$(basename "$deb")" \
  "$tmp/expected.list" "$tmp/package.list" >&2 || fail "the package's files are not the install's"

dpkg-deb -x "$deb" "$tmp/unpacked"
doc="$tmp/unpacked/usr/share/doc/nbl"
# The manual pages, whole, compressed without a name or a time stamp.
for page in nbl nbl-table; do
  gz="$tmp/unpacked/usr/share/man/man1/$page.1.gz"
  cmp -s <(gzip -dc "$gz") "$tmp/root/usr/share/man/man1/$page.1" || fail "$page.1.gz is not $page.1"
  [ "$(od -An -tx1 -j4 -N4 "$gz" | tr -d ' ')" = 00000000 ] || fail "$page.1.gz has a time stamp"
done
# The copyright file: Debian's machine-readable form, with the copyright and
# every line of the licence's text, as LICENSE has them.
copyright="$doc/copyright"
head -1 "$copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright: not in Debian's machine-readable form"
notice=$(sed -n 's/^Copyright (c) //p' "$src/LICENSE")
grep -qxF "Copyright: $notice" "$copyright" || fail "copyright: no 'Copyright: $notice'"
sed -n '/^Copyright (c) /,$p' "$src/LICENSE" | tail -n +2 | grep -v '^$' | while IFS= read -r line; do
  grep -qxF " $line" "$copyright" || echo "$line"
done >"$tmp/missing"
[ ! -s "$tmp/missing" ] || fail "copyright: lines of LICENSE missing: $(cat "$tmp/missing")"
# The changelog of a native package, its one entry for this version.
[ "$(gzip -dc "$doc/changelog.gz" | head -1)" = "nbl ($version) unstable; urgency=medium" ] ||
  fail "changelog.gz: the first line is '$(gzip -dc "$doc/changelog.gz" | head -1)'"

# lintian finds no error (its warnings, if any, are shown).
status=0
lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$tmp/lintian.log" >&2 || true
[ "$status" -eq 0 ] || fail "lintian: status $status"
grep -q '^E: ' "$tmp/lintian.log" && fail "lintian reports errors"

# A web page older than its sources is not packaged.
stale="$tmp/stale-site"
mkdir -p "$stale"
echo '<!doctype html><title>nbl</title>' >"$stale/index.html"
touch -d '2000-01-01 00:00:00 UTC' "$stale/index.html"
status=0
NBL_WEB_SITE="$stale" cpack --config "$build/CPackConfig.cmake" -B "$tmp/stale" >"$tmp/stale.log" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "a stale web page was packaged"
grep -q "The web page in $stale is older than" "$tmp/stale.log" ||
  { fail "the stale web page is not named:"; cat "$tmp/stale.log" >&2; }
compgen -G "$tmp/stale/*.deb" >/dev/null && fail "a package was made of a stale web page"

# Unpacked, the programs run (the package's copies are stripped).
[ "$(env -i "$tmp/unpacked/usr/bin/nbl" --version)" = "nbl $version" ] || fail "the packaged nbl does not run"
[ "$(env -i "$tmp/unpacked/usr/bin/nbl-table" --velocity 1800 | wc -l)" -eq 2 ] ||
  fail "the packaged nbl-table does not write a table"

# The Python module, when the build has it: in the folder of Debian's own
# packages, which the Python it is built for reads without being told, and
# it imports from the unpacked package (its extension stripped).
if grep -q '^NBL_PYTHON:BOOL=ON$' "$build/CMakeCache.txt"; then
  python=$(sed -n 's/^NBL_PYTHON_EXECUTABLE:INTERNAL=//p' "$build/CMakeCache.txt")
  "$python" -c 'import sys; sys.exit("/usr/lib/python3/dist-packages" not in sys.path)' ||
    fail "$python does not read /usr/lib/python3/dist-packages"
  # The Python its extension is built for, and numpy, recommended: the
  # programs need neither.
  want=$("$python" -c 'import sys; print("python3 (>= 3.%d), python3 (<< 3.%d), python3-numpy" % (sys.version_info[1], sys.version_info[1] + 1))')
  [ "$(field Recommends)" = "$want" ] || fail "Recommends is '$(field Recommends)', not '$want'"
  package="$tmp/unpacked/usr/lib/python3/dist-packages/nbl"
  [ -f "$package/__init__.py" ] || fail "the package has no usr/lib/python3/dist-packages/nbl"
  out=$(cd "$tmp" && env -i PYTHONPATH="${package%/nbl}" "$python" -c 'import os, nbl
print(os.path.realpath(nbl.__file__))
print(float(nbl.evaluate(plate=2.5, velocity=1800).true_nbl))' 2>&1) || true
  [ "$out" = "$(realpath "$package/__init__.py")"$'\n'1414.0 ] || fail "the packaged module does not import: $out"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "package: $(basename "$deb") (Depends: $(field Depends)) holds the files of the install, and lintian finds no error"

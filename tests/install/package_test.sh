#!/usr/bin/env bash
# The Debian package (what make package builds, here into a temporary
# directory): named nbl, the project's version, dependencies worked out from
# the programs, and exactly the files, with their modes, of an install under
# /usr; its programs run once unpacked.
#
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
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

# The package's files against an install under /usr.
DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >"$tmp/install.log" 2>&1 || {
  cat "$tmp/install.log" >&2
  fail "cmake --install failed"
}
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $1, $6 }' | sort -k2 >"$tmp/package.list"
(cd "$tmp/root" && find . ! -type d -printf '%M %P\n' | sort -k2) >"$tmp/install.list"
grep -q ' usr/share/nbl/web/index.html$' "$tmp/install.list" || fail "the install has no web page"
diff -u --label "cmake --install --prefix /usr" --label "$(basename "$deb")" \
  "$tmp/install.list" "$tmp/package.list" >&2 || fail "the package's files are not the install's"

# Unpacked, the programs run (the package's copies are stripped).
dpkg-deb -x "$deb" "$tmp/unpacked"
[ "$(env -i "$tmp/unpacked/usr/bin/nbl" --version)" = "nbl $version" ] || fail "the packaged nbl does not run"
[ "$(env -i "$tmp/unpacked/usr/bin/nbl-table" --velocity 1800 | wc -l)" -eq 2 ] ||
  fail "the packaged nbl-table does not write a table"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "package: $(basename "$deb") (Depends: $(field Depends)) holds the files of the install"

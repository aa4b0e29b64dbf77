#!/usr/bin/env bash
# tools/setup.sh asks each target only for what that target needs: make run
# for the compiler, CMake and make alone; make python and make web for their
# own; make test for everything. Reads what would be installed, installs
# nothing.
#   setup_test.sh SOURCE_DIR
set -uo pipefail
root=$1
setup=$root/tools/setup.sh
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

list() { bash "$setup" --list "$@" | tr '\n' ' ' | sed 's/ $//'; }
# Whether a list (of words) holds a word.
holds() { [[ " $1 " == *" $2 "* ]]; }

run=$(list run)
[ "$run" = "cmake g++ make" ] || fail "make run's needs are '$run', not 'cmake g++ make'"

python=$(list python)
web=$(list web)
test=$(list test)
for word in python3 python3-dev python3-numpy pybind11-dev cmake g++; do
  holds "$python" "$word" || fail "the Python module's needs lack $word: $python"
done
for word in emscripten nodejs npm cmake make; do
  holds "$web" "$word" || fail "the web page's needs lack $word: $web"
done
# What only the tests need is asked by neither build.
for word in chromium libgtest-dev python3-pytest clang-tidy locales dpkg-dev; do
  holds "$python" "$word" && fail "the Python module's needs hold $word, which only the tests need"
  holds "$web" "$word" && fail "the web page's needs hold $word, which only the tests need"
  holds "$test" "$word" || fail "the tests' needs lack $word"
done
for word in emscripten nodejs; do
  holds "$python" "$word" && fail "the Python module's needs hold the page's $word"
done
for word in python3-numpy pybind11-dev g++; do
  holds "$web" "$word" && fail "the web page's needs hold $word"
done
# make test installs everything the other targets do.
for word in $run $python $web $(list build) $(list package); do
  holds "$test" "$word" || fail "the tests' needs lack $word, which another target asks for"
done

# Each target of the Makefile calls the set-up for its own purpose (make -n
# only prints the commands; the build directory is never made).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for case in run:run python:python web:web "package:package web" "test:test web" "test-long:test"; do
  target=${case%%:*}
  want=${case#*:}
  got=$(make -n -C "$root" "$target" BUILD="$scratch/build" WEB="$scratch/web" 2>/dev/null |
    sed -n 's|^tools/setup.sh\( \(.*\)\)\{0,1\}$|\2|p' | sort -u | tr '\n' ' ' | sed 's/ $//')
  [ "$got" = "$want" ] || fail "make $target calls the set-up for '$got', not '$want'"
done
[ -e "$scratch/build" ] && fail "make -n made the build directory"

# On a machine without the compiler, CMake and make, the dry run names them
# and installs nothing, whoever runs it.
mkdir "$scratch/bin"
ln -s "$(command -v bash)" "$scratch/bin/bash"
ln -s "$(command -v sort)" "$scratch/bin/sort"
got=$(PATH=$scratch/bin bash "$setup" --dry-run run 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "the dry run ended with status $status: $got"
[ "$got" = "setup: would install cmake g++ make" ] || fail "the dry run said '$got'"
if [ "$(id -u)" -ne 0 ]; then
  # Without root it names the command to run and stops.
  got=$(PATH=$scratch/bin bash "$setup" run 2>&1)
  status=$?
  [ "$status" -eq 1 ] || fail "setup without root ended with status $status"
  [ "$got" = "setup: missing cmake g++ make; install them as root: sudo $setup run" ] ||
    fail "setup without root said '$got'"
fi

bash "$setup" --dry-run fly >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown purpose is not refused with status 2"

[ "$failures" -eq 0 ] || exit 1
echo "setup: each target asks for its own needs"

#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for one purpose of nbl's:
#
#   tools/setup.sh [--dry-run | --list] [PURPOSE]...
#
#   run      build and run nbl and nbl-table (make run): the compiler, CMake, make
#   python   build the Python module (make python): run's, with Python's
#            headers, pybind11 and numpy
#   web      build the web page (make web): CMake, make, Node and npm, emscripten
#   build    configure and build everything with its tests (make build):
#            python's, with GoogleTest
#   package  build's, and what make package takes
#   test     everything that make test and make test-long run (the default)
#
# Every need is tested first (a command on the path, a header, a locale); only
# what is missing is installed, with apt-get, so a second run does nothing.
# Needs root to install; otherwise it names the command to run and stops with
# status 1. --dry-run names what it would install and installs nothing;
# --list names every package of the purposes, installed or not.
#
# Each need is one line below: `need_cmd COMMAND PACKAGE`, `need_file PATH
# PACKAGE` or `need_py MODULE PACKAGE`, in the function of its purpose. Add
# new needs there.
set -euo pipefail

mode=install
purposes=()
for arg in "$@"; do
  case $arg in
    --dry-run) mode=dry-run ;;
    --list) mode=list ;;
    run | python | web | build | package | test) purposes+=("$arg") ;;
    *)
      echo "usage: tools/setup.sh [--dry-run | --list] [run | python | web | build | package | test]..." >&2
      exit 2
      ;;
  esac
done
[ ${#purposes[@]} -gt 0 ] || purposes=(test)

packages=()
locale_missing=0
# With --list every need counts as missing.
need_cmd() { [ "$mode" != list ] && command -v "$1" >/dev/null 2>&1 || packages+=("$2"); }
need_file() { [ "$mode" != list ] && [ -e "$1" ] || packages+=("$2"); }
# A module that Debian's Python (/usr/bin/python3) imports.
need_py() {
  [ "$mode" != list ] && [ -x /usr/bin/python3 ] && /usr/bin/python3 -c "import $1" >/dev/null 2>&1 ||
    packages+=("$2")
}

# nbl and nbl-table: the compiler, CMake and make.
needs_run() {
  need_cmd cmake cmake
  need_cmd g++ g++
  need_cmd make make
}

# The Python module (python/): pybind11 and numpy for Debian's Python, and
# Python's headers.
needs_python() {
  needs_run
  need_file /usr/bin/python3 python3
  need_file /usr/include/pybind11/pybind11.h pybind11-dev
  need_py pybind11 python3-pybind11
  need_py numpy python3-numpy
  need_py 'sysconfig, os, sys; sys.exit(not os.path.exists(os.path.join(sysconfig.get_paths()["include"], "Python.h")))' python3-dev
}

# The web page's build: emscripten for the WebAssembly, Node and npm for the
# page's JavaScript packages and its bundle. Node and npm come first: where
# node is already there from another packaging, Debian's nodejs and npm are
# never installed beside it (Debian's npm conflicts with it), and
# emscripten's need of a nodejs package must be met by that packaging.
needs_web() {
  need_cmd cmake cmake
  need_cmd make make
  if [ "$mode" = list ]; then
    packages+=(nodejs npm emscripten)
  elif command -v node >/dev/null 2>&1; then
    if ! command -v npm >/dev/null 2>&1; then
      echo "setup: node is installed without npm; install npm with the packaging node came from" >&2
      exit 1
    fi
    if ! command -v emcc >/dev/null 2>&1; then
      if ! dpkg-query -W -f='${Status}' nodejs 2>/dev/null | grep -q 'ok installed'; then
        echo "setup: emscripten would bring Debian's nodejs beside $(command -v node); install emscripten by hand" >&2
        exit 1
      fi
      packages+=(emscripten)
    fi
  else
    need_cmd node nodejs
    need_cmd npm npm
    need_cmd emcc emscripten
  fi
}

# A whole build with its tests (BUILD_TESTING and the Python module on).
needs_build() {
  needs_python
  need_file /usr/include/gtest/gtest.h libgtest-dev
  need_file /usr/include/gmock/gmock.h libgmock-dev
}

# make package: the package's dependencies (dpkg-shlibdeps), and file, with
# which CPack finds the programs to give it.
needs_package() {
  needs_build
  need_cmd dpkg-deb dpkg
  need_cmd dpkg-shlibdeps dpkg-dev
  need_cmd file file
}

needs_test() {
  needs_package
  needs_web
  # make lint
  need_cmd clang-tidy clang-tidy
  need_cmd cppcheck cppcheck
  # The install tests: the manual pages' lint and lookup, the completion's
  # test, Debian's checker of packages (lintian), and the reader of the
  # installed documents' links (CommonMark).
  need_cmd groff groff-base
  need_cmd man man-db
  need_file /usr/share/bash-completion/bash_completion bash-completion
  need_cmd lintian lintian
  need_py markdown_it python3-markdown-it
  # The page's tests: Chromium to test the page in a real browser, and a font
  # for its screenshot.
  need_cmd chromium chromium
  need_file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf fonts-dejavu-core
  # The Python module's tests: pytest, and what its install into a virtual
  # environment takes (venv with pip, setuptools and wheel without build
  # isolation).
  need_py pytest python3-pytest
  need_py ensurepip python3-venv
  need_py setuptools python3-setuptools
  need_py wheel python3-wheel
  # The check of the module's type stubs (mypy's stubtest).
  need_py mypy.stubtest python3-mypy
  # The decimal-comma locale of the locale test.
  need_cmd localedef locales
  if [ "$mode" != list ]; then
    locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' || locale_missing=1
  fi
}

for purpose in "${purposes[@]}"; do
  "needs_$purpose"
done

# One package name may stand for several needs.
if [ ${#packages[@]} -gt 0 ]; then
  mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)
fi

case $mode in
  list)
    printf '%s\n' "${packages[@]}"
    exit 0
    ;;
  dry-run)
    if [ ${#packages[@]} -gt 0 ]; then echo "setup: would install ${packages[*]}"; fi
    if [ "$locale_missing" -eq 1 ]; then echo "setup: would make the locale de_DE.UTF-8"; fi
    if [ ${#packages[@]} -eq 0 ] && [ "$locale_missing" -eq 0 ]; then echo "setup: nothing to install"; fi
    exit 0
    ;;
esac

if [ ${#packages[@]} -eq 0 ] && [ "$locale_missing" -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  if [ ${#packages[@]} -gt 0 ]; then
    echo "setup: missing ${packages[*]}; install them as root: sudo $0 ${purposes[*]}" >&2
  else
    echo "setup: the locale de_DE.UTF-8 is missing; make it as root: sudo $0 ${purposes[*]}" >&2
  fi
  exit 1
fi

if [ ${#packages[@]} -gt 0 ]; then
  echo "setup: installing ${packages[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${packages[@]}"
fi

if [ "$locale_missing" -eq 1 ]; then
  echo "setup: making the locale de_DE.UTF-8"
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

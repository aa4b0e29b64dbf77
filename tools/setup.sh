#!/usr/bin/env bash
# Installs what building and testing nbl needs and a fresh Debian machine
# lacks. Every need is tested first (a command on the path, a header, a
# locale); only what is missing is installed, with apt-get, so a second run
# does nothing. Needs root to install; otherwise it names the command to run
# and stops with status 1.
#
# Each need is one line below: `need_cmd COMMAND PACKAGE` or
# `need_file PATH PACKAGE`. Add new needs there.
set -euo pipefail

packages=()
need_cmd() { command -v "$1" >/dev/null 2>&1 || packages+=("$2"); }
need_file() { [ -e "$1" ] || packages+=("$2"); }
# A module that Debian's Python (/usr/bin/python3) imports.
need_py() { [ -x /usr/bin/python3 ] && /usr/bin/python3 -c "import $1" >/dev/null 2>&1 || packages+=("$2"); }

# The build and the C++ tests.
need_cmd cmake cmake
need_cmd g++ g++
need_cmd make make
need_file /usr/include/gtest/gtest.h libgtest-dev
need_file /usr/include/gmock/gmock.h libgmock-dev
# make lint
need_cmd clang-tidy clang-tidy
need_cmd cppcheck cppcheck
# make install, make package and their tests: the manual pages' lint and
# lookup, the completion's test, the package's dependencies (dpkg-shlibdeps,
# and file, with which CPack finds the programs to give it) and Debian's
# checker of packages, lintian.
need_cmd groff groff-base
need_cmd man man-db
need_file /usr/share/bash-completion/bash_completion bash-completion
need_cmd dpkg-deb dpkg
need_cmd dpkg-shlibdeps dpkg-dev
need_cmd file file
need_cmd lintian lintian
# The install test's reader of the installed documents' links (CommonMark).
need_py markdown_it python3-markdown-it

# The web page (make web, its tests and benchmark): emscripten for the
# WebAssembly build, Chromium to test the page in a real browser, and a font
# for its screenshot. Node and npm come first: where node is already there
# from another packaging, Debian's nodejs and npm are never installed beside
# it (Debian's npm conflicts with it), and emscripten's need of a nodejs
# package must be met by that packaging.
need_cmd chromium chromium
need_file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf fonts-dejavu-core
if command -v node >/dev/null 2>&1; then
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

# The Python module (python/): pybind11 and numpy, Python's headers, pytest
# for its tests, and what its install into a virtual environment takes (venv
# with pip, setuptools and wheel without build isolation).
need_file /usr/bin/python3 python3
need_file /usr/include/pybind11/pybind11.h pybind11-dev
need_py pybind11 python3-pybind11
need_py numpy python3-numpy
need_py 'sysconfig, os, sys; sys.exit(not os.path.exists(os.path.join(sysconfig.get_paths()["include"], "Python.h")))' python3-dev
need_py pytest python3-pytest
need_py ensurepip python3-venv
need_py setuptools python3-setuptools
need_py wheel python3-wheel
# The decimal-comma locale of the locale test.
need_cmd localedef locales
locale_missing=0
locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' || locale_missing=1

if [ ${#packages[@]} -eq 0 ] && [ "$locale_missing" -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  if [ ${#packages[@]} -gt 0 ]; then
    echo "setup: missing ${packages[*]}; install them as root: sudo $0" >&2
  else
    echo "setup: the locale de_DE.UTF-8 is missing; make it as root: sudo $0" >&2
  fi
  exit 1
fi

if [ ${#packages[@]} -gt 0 ]; then
  # One package name may stand for several needs.
  mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)
  echo "setup: installing ${packages[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${packages[@]}"
fi

if [ "$locale_missing" -eq 1 ]; then
  echo "setup: making the locale de_DE.UTF-8"
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

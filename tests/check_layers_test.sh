#!/usr/bin/env bash
# check_layers.sh on small trees: an include that points down passes, one
# that points up (the trajectory's into the model and into input, input's into the trajectory), one between
# the two bottom layers, one into the test doubles and one into no layer
# fail, each named with its file and line; and a front end (the web page's or
# the Python module's C++) may include the layers and its own files, but
# neither nbl's app/ nor an upward path.
set -u
check="$(dirname "${BASH_SOURCE[0]}")/check_layers.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

tree() {  # tree NAME FILE INCLUDE: a tree of one state header and one file
  rm -rf "$tmp/$1"
  mkdir -p "$tmp/$1/state" "$tmp/$1/$(dirname "$2")"
  printf '#pragma once\n' >"$tmp/$1/state/run_state.h"
  printf '#include <vector>\n#include "%s"\n' "$3" >"$tmp/$1/$2"
}

expect() {  # expect NAME STATUS TEXT
  local out status
  out=$("$check" "$tmp/$1" 2>&1)
  status=$?
  if [[ $status -ne $2 || $out != *"$3"* ]]; then
    echo "FAIL $1: status $status, output: $out"
    failures=$((failures + 1))
  fi
}

tree down model/baseline.cpp state/run_state.h
expect down 0 ""
tree up model/baseline.cpp input/derivations.h
expect up 1 'model/baseline.cpp:2: the model layer includes "input/derivations.h"'
tree sideways report/report.cpp texts/screens.h
expect sideways 1 'the report layer includes "texts/screens.h"'
tree double console/console.cpp support/fake_console.h
expect double 1 'the console layer includes "support/fake_console.h"'
# The digit code is a bottom layer beside state: every layer above may use it,
# and it uses neither state nor anything above, nor state it.
tree on_digits console/console.cpp digits/number_form.h
expect on_digits 0 ""
tree digits_on_state digits/number_form.cpp state/run_state.h
expect digits_on_state 1 'digits/number_form.cpp:2: the digits layer includes "state/run_state.h"'
tree digits_up digits/decimal.cpp console/console.h
expect digits_up 1 'the digits layer includes "console/console.h"'
tree state_on_digits state/rounding.cpp digits/number_form.h
expect state_on_digits 1 'the state layer includes "digits/number_form.h"'
# The trajectory stands on state and digits alone, and the input layer
# never on the trajectory: a row given by range (table/shot) is where the
# two meet, above both.
tree flight trajectory/flight.cpp state/run_state.h
expect flight 0 ""
tree flight_digits trajectory/flight.cpp digits/number_form.h
expect flight_digits 0 ""
tree flight_up trajectory/flight.cpp model/tables.h
expect flight_up 1 'trajectory/flight.cpp:2: the trajectory layer includes "model/tables.h"'
tree flight_on_input trajectory/zone.cpp input/inputs.h
expect flight_on_input 1 'trajectory/zone.cpp:2: the trajectory layer includes "input/inputs.h"'
tree input_on_flight input/faults.h trajectory/fault.h
expect input_on_flight 1 'input/faults.h:2: the input layer includes "trajectory/fault.h"'
tree shot table/shot.cpp trajectory/range_table.h
expect shot 0 ""
tree bare table/rows.cpp rows.h
expect bare 1 'names no layer'
tree stranger gui/window.cpp state/run_state.h
expect stranger 1 'folder gui is not a layer'

# front NAME FILE INCLUDE: the tree "down" and a front end's folder of one
# header of its own and one file.
front() {
  tree "$1" model/baseline.cpp state/run_state.h
  mkdir -p "$tmp/$1/app" "$tmp/$1/table" "$tmp/$1-web"
  printf '#pragma once\n' >"$tmp/$1/app/driver.h"
  printf '#pragma once\n' >"$tmp/$1/table/rows.h"
  printf '#pragma once\n' >"$tmp/$1-web/page.h"
  printf '#include "page.h"\n#include "%s"\n' "$3" >"$tmp/$1-web/$2"
}
expect_front() {  # expect_front NAME STATUS TEXT
  local out status
  out=$("$check" "$tmp/$1" "$tmp/$1-web" 2>&1)
  status=$?
  if [[ $status -ne $2 || $out != *"$3"* ]]; then
    echo "FAIL $1: status $status, output: $out"
    failures=$((failures + 1))
  fi
}
front web_down binding.cpp table/rows.h
expect_front web_down 0 ""
front web_app binding.cpp app/driver.h
expect_front web_app 1 'binding.cpp:2: a front end includes "app/driver.h"'
front python_app table_bridge.cpp app/driver.h
expect_front python_app 1 'table_bridge.cpp:2: a front end includes "app/driver.h"'
front web_up binding.cpp ../python/src/table_bridge.h
expect_front web_up 1 'binding.cpp:2: a front end includes "../python/src/table_bridge.h"'
front web_tests binding.cpp support/fake_console.h
expect_front web_tests 1 'a front end includes "support/fake_console.h"'
front web_stranger binding.cpp table_bridge.h
expect_front web_stranger 1 'binding.cpp:2: includes "table_bridge.h", which names no layer'
exit $((failures > 0))

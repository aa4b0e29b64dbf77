# The two everyday commands: `make run` and `make test`.
BUILD ?= build
CMAKE ?= cmake
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all setup setup-run setup-python setup-web setup-package setup-test configure build run test test-ctest test-web test-long install package clean bench fuzz lint web web-deps web-wasm web-serve web-test web-bench python

all: build

# A build directory that make run or make python configured first leaves out
# what their set-up did not install (the tests; the Python module for make
# run) and holds this file; the first target that builds the whole (make
# build, make test, make install) turns them on again.
PART = $(BUILD)/nbl-configured-in-part

$(BUILD)/CMakeCache.txt:
	$(CMAKE) -S . -B $(BUILD)

configure: $(BUILD)/CMakeCache.txt
	@if [ -f $(PART) ]; then \
	  $(CMAKE) -S . -B $(BUILD) -DBUILD_TESTING=ON -DNBL_PYTHON=ON && rm -f $(PART); fi

build: configure
	$(CMAKE) --build $(BUILD) -j $(JOBS)

# What a fresh Debian machine lacks (see tools/setup.sh), for each purpose; a
# second run does nothing. make setup installs all of it.
setup:
	tools/setup.sh
setup-run setup-python setup-web setup-package setup-test:
	tools/setup.sh $(@:setup-%=%)

# nbl and nbl-table, then nbl started: only the compiler, CMake and make are
# installed for it.
run: setup-run
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then \
	  $(CMAKE) -S . -B $(BUILD) -DBUILD_TESTING=OFF -DNBL_PYTHON=OFF && touch $(PART); fi
	$(CMAKE) --build $(BUILD) --target nbl nbl-table -j $(JOBS)
	$(BUILD)/nbl

# The Python module nbl into $(BUILD)/python: PYTHONPATH=$(BUILD)/python /usr/bin/python3
# (see python/README.md; make build builds it too).
python: setup-python
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then \
	  $(CMAKE) -S . -B $(BUILD) -DBUILD_TESTING=OFF && touch $(PART); \
	elif [ -f $(PART) ]; then $(CMAKE) -S . -B $(BUILD) -DNBL_PYTHON=ON; fi
	$(CMAKE) --build $(BUILD) --target nbl_python -j $(JOBS)

# Every test but the long draws (labelled long), which make test-long runs:
# the plate solve against the scan of every plate for twelve shards of random
# impacts more, and the Python module's install building the library again
# from the sources. CI runs both. The C++, Python and install tests and the
# page's tests run side by side, each one's output shown whole when it ends.
test: setup-test build web
	$(MAKE) --no-print-directory -j2 --output-sync=target test-ctest test-web

test-ctest:
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE long

test-web:
	$(WEB_TEST)

test-long: setup-test build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L long

# Install the programs, manual pages, documents, completion and (when built)
# the web page under $(PREFIX), staged under $(DESTDIR) if it is given.
install: build
	DESTDIR="$(DESTDIR)" $(CMAKE) --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the same files, installing under /usr, in $(BUILD)/,
# with the web page built again first, so that it is never older than its
# sources (cpack run by hand refuses a stale one).
package: setup-package build web
	$(CMAKE) --build $(BUILD) --target package

# Benchmarks: an optimised build of their own (see bench/).
bench:
	$(CMAKE) -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DNBL_BENCH=ON -DBUILD_TESTING=OFF
	$(CMAKE) --build $(BUILD)-bench -j $(JOBS)
	bench/run.sh $(BUILD)-bench
	$(MAKE) --no-print-directory web-bench

# Fuzzing: libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer (see tests/fuzz/).
fuzz:
	$(CMAKE) -S . -B $(BUILD)-fuzz -DCMAKE_CXX_COMPILER=clang++ -DNBL_FUZZ=ON -DBUILD_TESTING=OFF
	$(CMAKE) --build $(BUILD)-fuzz -j $(JOBS)
	tests/fuzz/run.sh $(BUILD)-fuzz

# Static checks of src/, the Python module's C++ and the page's own C++
# (web/page.cpp, which the tests build natively: the lint's configuration
# has the tests, so that it is among the compile commands): clang-tidy with
# the checks of .clang-tidy, then cppcheck. Each suppression is justified where it stands in the code, but one:
# cppcheck's useStlAlgorithm is off, as a short plain loop reads better here
# than an algorithm call with a lambda. clang-tidy's count of the warnings it
# filtered out (system headers) is dropped unless a check fails.
LINT_SOURCES = $(wildcard src/*/*.cpp python/src/*.cpp) web/page.cpp
CPPCHECK_FLAGS = --std=c++20 --language=c++ --enable=warning,style,performance,portability \
  --suppress=useStlAlgorithm --inline-suppr --error-exitcode=1 --quiet -I src -I python/src -I web
lint:
	$(CMAKE) -S . -B $(BUILD)-lint -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DBUILD_TESTING=ON >/dev/null
	printf '%s\n' $(LINT_SOURCES) | xargs -P $(JOBS) -n 4 clang-tidy -p $(BUILD)-lint --quiet \
	  2>$(BUILD)-lint/clang-tidy.log || { grep -v 'warnings generated' $(BUILD)-lint/clang-tidy.log; exit 1; }
	cppcheck $(CPPCHECK_FLAGS) $(LINT_SOURCES)
	@echo "lint: clang-tidy and cppcheck clean on src/, python/src/ and web/page.cpp"

# The web page (see web/): the library compiled to WebAssembly by emscripten
# (emcc needs NODE_PATH for Debian's acorn), bundled with the page's
# JavaScript by esbuild into $(WEB)/site/. npm ci runs only when the lockfile
# differs from the one it last installed.
WEB ?= build-web
WEB_PORT ?= 8080
EMCC_ENV = NODE_PATH=/usr/share/nodejs

web-deps: setup-web
	@if [ ! -d web/node_modules ] || ! cmp -s web/package-lock.json $(WEB)/package-lock.installed; then \
	  echo "web: npm ci"; (cd web && npm ci --no-audit --no-fund) && \
	  mkdir -p $(WEB) && cp web/package-lock.json $(WEB)/package-lock.installed; fi

$(WEB)/wasm/CMakeCache.txt:
	$(EMCC_ENV) emcmake $(CMAKE) -S web -B $(WEB)/wasm

web-wasm: setup-web $(WEB)/wasm/CMakeCache.txt
	$(EMCC_ENV) $(CMAKE) --build $(WEB)/wasm -j $(JOBS)

web: web-deps web-wasm
	node web/build.mjs $(WEB)/wasm/nbl_wasm.js $(WEB)/site

web-serve: web
	@echo "nbl web page: http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops it)"
	cd $(WEB)/site && exec python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# The page against the native programs: the same tables under Node, the same
# reports in Chromium (web/test/).
WEB_TEST = node web/test/run.mjs --build $(BUILD) --web $(WEB)
web-test: setup-test build web
	$(WEB_TEST)

# Recompute time of the report and the three charts in headless Chromium.
web-bench: setup-test web
	node web/test/bench.mjs --web $(WEB)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-lint $(WEB)

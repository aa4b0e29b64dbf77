# The two everyday commands: `make run` and `make test`.
BUILD ?= build
CMAKE ?= cmake
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all setup configure build run test install package clean bench fuzz lint web web-deps web-wasm web-serve web-test web-bench python

all: build

$(BUILD)/CMakeCache.txt:
	$(CMAKE) -S . -B $(BUILD)

configure: $(BUILD)/CMakeCache.txt

build: configure
	$(CMAKE) --build $(BUILD) -j $(JOBS)

# The Python module nbl into $(BUILD)/python: PYTHONPATH=$(BUILD)/python /usr/bin/python3
# (see python/; make build builds it too).
python: configure
	$(CMAKE) --build $(BUILD) --target nbl_python -j $(JOBS)

# What a fresh Debian machine lacks (see tools/setup.sh); a second run does nothing.
setup:
	tools/setup.sh

run: setup build
	./$(BUILD)/nbl

test: setup build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory web-test

# Install the programs, manual pages, documents, completion and (when built)
# the web page under $(PREFIX), staged under $(DESTDIR) if it is given.
install: build
	DESTDIR="$(DESTDIR)" $(CMAKE) --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the same files, installing under /usr, in $(BUILD)/,
# with the web page built again first, so that it is never older than its
# sources (cpack run by hand refuses a stale one).
package: setup build web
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

# Static checks of src/: clang-tidy with the checks of .clang-tidy, then
# cppcheck. Each suppression is justified where it stands in the code, but one:
# cppcheck's useStlAlgorithm is off, as a short plain loop reads better here
# than an algorithm call with a lambda. clang-tidy's count of the warnings it
# filtered out (system headers) is dropped unless a check fails.
LINT_SOURCES = $(wildcard src/*/*.cpp python/src/*.cpp)
CPPCHECK_FLAGS = --std=c++20 --language=c++ --enable=warning,style,performance,portability \
  --suppress=useStlAlgorithm --inline-suppr --error-exitcode=1 --quiet -I src -I python/src
lint:
	$(CMAKE) -S . -B $(BUILD)-lint -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DBUILD_TESTING=OFF >/dev/null
	printf '%s\n' $(LINT_SOURCES) | xargs -P $(JOBS) -n 4 clang-tidy -p $(BUILD)-lint --quiet \
	  2>$(BUILD)-lint/clang-tidy.log || { grep -v 'warnings generated' $(BUILD)-lint/clang-tidy.log; exit 1; }
	cppcheck $(CPPCHECK_FLAGS) $(LINT_SOURCES)
	@echo "lint: clang-tidy and cppcheck clean on src/"

# The web page (see web/): the library compiled to WebAssembly by emscripten
# (emcc needs NODE_PATH for Debian's acorn), bundled with the page's
# JavaScript by esbuild into $(WEB)/site/. npm ci runs only when the lockfile
# differs from the one it last installed.
WEB ?= build-web
WEB_PORT ?= 8080
EMCC_ENV = NODE_PATH=/usr/share/nodejs

web-deps: setup
	@if [ ! -d web/node_modules ] || ! cmp -s web/package-lock.json $(WEB)/package-lock.installed; then \
	  echo "web: npm ci"; (cd web && npm ci --no-audit --no-fund) && \
	  mkdir -p $(WEB) && cp web/package-lock.json $(WEB)/package-lock.installed; fi

$(WEB)/wasm/CMakeCache.txt:
	$(EMCC_ENV) emcmake $(CMAKE) -S web -B $(WEB)/wasm

web-wasm: setup $(WEB)/wasm/CMakeCache.txt
	$(EMCC_ENV) $(CMAKE) --build $(WEB)/wasm -j $(JOBS)

web: web-deps web-wasm
	node web/build.mjs $(WEB)/wasm/nbl_wasm.js $(WEB)/site

web-serve: web
	@echo "nbl web page: http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops it)"
	cd $(WEB)/site && exec python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# The page against the native programs: the same tables under Node, the same
# reports in Chromium (web/test/).
web-test: build web
	node web/test/run.mjs --build $(BUILD) --web $(WEB)

# Recompute time of the report and the three charts in headless Chromium.
web-bench: web
	node web/test/bench.mjs --web $(WEB)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-lint $(WEB)

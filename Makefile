# The two everyday commands: `make run` and `make test`.
BUILD ?= build
CMAKE ?= cmake
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all setup configure build run test install package clean bench fuzz lint python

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

# Install the programs, manual pages, documents, completion and (when built)
# the web page under $(PREFIX), staged under $(DESTDIR) if it is given.
install: build
	DESTDIR="$(DESTDIR)" $(CMAKE) --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the same files, installing under /usr, in $(BUILD)/.
package: setup build
	$(CMAKE) --build $(BUILD) --target package

# Benchmarks: an optimised build of their own (see bench/).
bench:
	$(CMAKE) -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DNBL_BENCH=ON -DBUILD_TESTING=OFF
	$(CMAKE) --build $(BUILD)-bench -j $(JOBS)
	bench/run.sh $(BUILD)-bench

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
LINT_SOURCES = $(wildcard src/*/*.cpp)
CPPCHECK_FLAGS = --std=c++20 --language=c++ --enable=warning,style,performance,portability \
  --suppress=useStlAlgorithm --inline-suppr --error-exitcode=1 --quiet -I src
lint:
	$(CMAKE) -S . -B $(BUILD)-lint -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DBUILD_TESTING=OFF >/dev/null
	printf '%s\n' $(LINT_SOURCES) | xargs -P $(JOBS) -n 4 clang-tidy -p $(BUILD)-lint --quiet \
	  2>$(BUILD)-lint/clang-tidy.log || { grep -v 'warnings generated' $(BUILD)-lint/clang-tidy.log; exit 1; }
	cppcheck $(CPPCHECK_FLAGS) $(LINT_SOURCES)
	@echo "lint: clang-tidy and cppcheck clean on src/"

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-lint

# The two everyday commands: `make run` and `make test`.
BUILD ?= build
CMAKE ?= cmake
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure build run test clean bench fuzz lint

all: build

$(BUILD)/CMakeCache.txt:
	$(CMAKE) -S . -B $(BUILD)

configure: $(BUILD)/CMakeCache.txt

build: configure
	$(CMAKE) --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/nbl

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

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

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz

# Thin wrapper around CMake; every rule builds what it needs first.
BUILD ?= build
JOBS ?= 2
PREFIX ?= /usr/local
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
# Seconds of fuzzing per target in `make fuzz`.
FUZZ_TIME ?= 60

.PHONY: deps configure build run test install check-sanitize fuzz bench clean

# Installs the Debian packages that building the programs needs, when any is
# missing; the rules that need more ask for their own groups.
deps:
	@tools/install_deps.sh build

# Configures the release build; the tests stay as the build folder has them
# (off on a fresh clone, so that building the programs needs no test packages).
configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

# Builds every program.
build: configure
	cmake --build $(BUILD) -j $(JOBS) --target programs

# Starts the planner in examples/, where data files wait to be typed in; builds
# the planner alone first.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target mating-planner
	cd examples && ../$(BUILD)/mating-planner

test: deps
	@tools/install_deps.sh test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DPLANNER_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
check-sanitize: deps
	@tools/install_deps.sh test
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPLANNER_SANITIZE=ON -DPLANNER_TESTS=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# libFuzzer targets (clang, with both sanitizers): replays the seed corpus,
# then fuzzes each target for FUZZ_TIME seconds; fails on the first crash.
fuzz: deps
	@tools/install_deps.sh fuzz
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPLANNER_FUZZ=ON -DPLANNER_SANITIZE=ON -DPLANNER_TESTS=OFF \
	  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz-targets
	tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_TIME)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)

# Builds a release binary and the benchmark tools, then prints the table of
# bench/run.sh (the planner beside clp and glpsol on the same problems) and
# the kernel micro-benchmarks (each fast kernel beside its plain baseline).
bench: deps
	@tools/install_deps.sh bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPLANNER_BENCH=ON -DPLANNER_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	bench/run.sh
	bench/kinship_bench.sh
	build-bench/bench/kernels_bench

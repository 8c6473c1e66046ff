# Thin wrapper around CMake; every rule builds what it needs first.
BUILD ?= build
JOBS ?= 2
PREFIX ?= /usr/local
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
# Vector kernels of the solver (native, avx2, portable); the build folder's
# choice (native on a fresh one) when not given.
KERNELS_FLAG = $(if $(LP_KERNELS),-DLP_KERNELS=$(LP_KERNELS))
# Seconds of fuzzing per target in `make fuzz`.
FUZZ_TIME ?= 60

.PHONY: deps configure build run test install check-sanitize fuzz bench clean
.PHONY: run-utf8

# Installs the Debian packages that building the programs needs, when any is
# missing; the rules that need more ask for their own groups.
deps:
	@tools/install_deps.sh build

# Configures the release build; the tests stay as the build folder has them
# (off on a fresh clone, so that building the programs needs no test packages).
configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(KERNELS_FLAG)

# Builds every program.
build: configure
	cmake --build $(BUILD) -j $(JOBS) --target programs

# Starts the planner in examples/, where data files wait to be typed in; builds
# the planner alone first.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target mating-planner
	cd examples && ../$(BUILD)/mating-planner

# The same for a UTF-8 terminal: the planner through mating-planner-utf8.
run-utf8: configure
	cmake --build $(BUILD) -j $(JOBS) --target mating-planner-utf8
	cd examples && ../$(BUILD)/mating-planner-utf8

test: deps
	@tools/install_deps.sh test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DPLANNER_TESTS=ON $(KERNELS_FLAG)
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
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(AARCH64_BUILD) build-portable build-bench-* \
	  $(WINDOWS_BUILD) $(WINDOWS_BUILD)-avx2 $(WINDOWS_BUILD)-portable

# Builds a release binary at each kernel level (each in build-bench-LEVEL) and
# the benchmark tools, then prints the table of bench/run.sh (every level
# beside clp, glpsol and a network simplex on the same problems) and the
# kernel micro-benchmarks (each fast kernel beside its plain baseline) and the
# data-file reader on tables up to 200 x 20 000. The
# variables of bench/run.sh choose a subset, e.g. a quick look:
#   make bench BENCH_SIZES=100x500 BENCH_KINDS="continuous cattle" BENCH_PEERS="clp lemon" RUNS=3 BENCH_MICRO=0
BENCH_LEVELS ?= native avx2 portable
BENCH_MICRO ?= 1
bench: deps
	@tools/install_deps.sh bench
	@for level in $(BENCH_LEVELS); do \
	  cmake -S . -B build-bench-$$level -DCMAKE_BUILD_TYPE=Release -DPLANNER_BENCH=ON \
	    -DPLANNER_TESTS=OFF -DLP_KERNELS=$$level && \
	  cmake --build build-bench-$$level -j $(JOBS) --target mating-planner solve_stats || exit 1; \
	done
	cmake --build build-bench-$(firstword $(BENCH_LEVELS)) -j $(JOBS) \
	  --target make_data to_mps lemon_solve run_timed kernels_bench plan-pairs kinship-table \
	    make_pedigree datafile_bench plan-matings herd-report kinship_steps dense_kinship \
	    contributions_bench plan-contributions
	BENCH_LEVELS="$(BENCH_LEVELS)" bench/run.sh
	BENCH_BUILD=build-bench-$(firstword $(BENCH_LEVELS)) bench/pairs_bench.sh
	BENCH_BUILD=build-bench-$(firstword $(BENCH_LEVELS)) bench/kinship_bench.sh
	BENCH_BUILD=build-bench-$(firstword $(BENCH_LEVELS)) bench/matings_bench.sh
	BENCH_BUILD=build-bench-$(firstword $(BENCH_LEVELS)) bench/herd_bench.sh
	BENCH_BUILD=build-bench-$(firstword $(BENCH_LEVELS)) bench/contributions_bench.sh
	BENCH_BUILD=build-bench-$(firstword $(BENCH_LEVELS)) bench/pages_bench.sh
	[ "$(BENCH_MICRO)" = 0 ] || build-bench-$(firstword $(BENCH_LEVELS))/bench/kernels_bench
	[ "$(BENCH_MICRO)" = 0 ] || build-bench-$(firstword $(BENCH_LEVELS))/bench/datafile_bench

# The pedigree programs alone at herd scale, in one command: kinship-table's
# tables and herd-report's runs on generated pedigrees of 250 000, 500 000 and
# 1 000 000 animals, each figure with its command beside its goal and the
# figure before (bench/kinship_bench.sh, bench/herd_bench.sh).
.PHONY: bench-herd-scale
bench-herd-scale: deps
	@tools/install_deps.sh bench
	cmake -S . -B build-bench-$(firstword $(BENCH_LEVELS)) -DCMAKE_BUILD_TYPE=Release \
	  -DPLANNER_BENCH=ON -DPLANNER_TESTS=OFF -DLP_KERNELS=$(firstword $(BENCH_LEVELS))
	cmake --build build-bench-$(firstword $(BENCH_LEVELS)) -j $(JOBS) \
	  --target kinship-table herd-report make_pedigree kinship_steps dense_kinship
	BENCH_BUILD=build-bench-$(firstword $(BENCH_LEVELS)) bench/kinship_bench.sh $(RUNS)
	BENCH_BUILD=build-bench-$(firstword $(BENCH_LEVELS)) bench/herd_bench.sh $(RUNS)

# Cross-builds the planner for 64-bit ARM at the portable kernel level and runs
# the examples under the user-mode emulator, comparing reports byte for byte.
AARCH64_BUILD ?= build-aarch64
.PHONY: check-aarch64
check-aarch64: deps
	@tools/install_deps.sh aarch64
	tools/check_aarch64.sh $(AARCH64_BUILD)

# Cross-builds every program for 64-bit Windows (MinGW-w64, linked statically,
# every kernel level chosen at run time) and packs them with the examples, the
# README and the manuals into $(WINDOWS_BUILD)/mating-planner-VERSION-windows-x86_64.zip.
WINDOWS_BUILD ?= build-windows
.PHONY: windows check-windows
windows: deps
	@tools/install_deps.sh windows
	tools/package_windows.sh $(WINDOWS_BUILD)

# The zip of `make windows` and Windows builds at the other kernel levels
# ($(WINDOWS_BUILD)-LEVEL), run under Wine beside the Linux build on every
# example, every malformed data file and end-to-end cases of every program:
# the files they write byte for byte, the screens after their line ends.
WINDOWS_LEVELS ?= native avx2 portable
check-windows: build
	@tools/install_deps.sh windows
	tools/check_windows.sh $(BUILD) $(WINDOWS_BUILD) $(WINDOWS_LEVELS)

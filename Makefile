# Thin wrapper around CMake; every rule builds what it needs first.
BUILD ?= build
JOBS ?= 2
PREFIX ?= /usr/local

.PHONY: build run test install check-sanitize bench clean

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

# Starts the planner in examples/, where data files wait to be typed in.
run: build
	cd examples && ../$(BUILD)/mating-planner

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

check-sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPLANNER_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) build-sanitize

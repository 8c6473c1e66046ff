#!/bin/sh
# make run builds the planner alone and asks for the build packages only:
# nothing of the tests, the fuzzers or the benchmarks.
# usage: make_run_check.sh SOURCE_DIR
set -eu
commands=$(MAKEFLAGS= make -n -s --no-print-directory -C "$1" run BUILD=build-make-run-check)
fail() { echo "make run: $1"; echo "$commands"; exit 1; }
echo "$commands" | grep -q 'install_deps.sh build$' || fail "does not install the build packages"
echo "$commands" | grep -Eq 'install_deps.sh .*(test|fuzz|bench)' && fail "installs more than building needs"
echo "$commands" | grep -q 'PLANNER_TESTS=ON' && fail "turns the tests on"
echo "$commands" | grep -q -- '--target mating-planner$' || fail "builds more than the planner"
exit 0

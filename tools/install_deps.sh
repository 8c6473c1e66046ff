#!/usr/bin/env bash
# Installs the Debian packages a task needs, when any is missing.
#
# usage: tools/install_deps.sh GROUP...
#   build  the compiler, CMake and LEMON (the network simplex of plan-matings):
#          all that building the programs needs
#   test   GoogleTest, GLPK (a test-only cross-check of the solver), tmux
#          (a real terminal for the UTF-8 companion) and Chromium (opens the
#          companions' pages headless, with the network cut)
#   fuzz   clang with libFuzzer
#   bench  Google Benchmark and the peer solvers the benchmark runs beside
#   aarch64  the ARM64 cross compiler and the user-mode emulator that runs its programs
#   windows  the MinGW-w64 cross compiler, LEMON's headers for plan-matings,
#            Wine to run the programs (and a Japanese locale for a Japanese
#            Windows), zip and groff to pack them with their manuals
set -euo pipefail

packages_of() {
  case "$1" in
    build) echo cmake g++ make liblemon-dev ;;
    test) echo libgtest-dev libgmock-dev libglpk-dev tmux chromium ;;
    fuzz) echo clang libclang-rt-14-dev ;;
    bench) echo libbenchmark-dev coinor-clp glpk-utils time bc liblemon-dev ;;
    aarch64) echo cmake make g++-aarch64-linux-gnu qemu-user ;;
    windows) echo cmake make g++-mingw-w64-x86-64-posix liblemon-dev wine wine64 locales zip groff-base ;;
    *) echo "tools/install_deps.sh: unknown group '$1' (build, test, fuzz, bench, aarch64, windows)" >&2; exit 2 ;;
  esac
}

[ $# -gt 0 ] || set -- build
packages=()
for group in "$@"; do
  packages+=($(packages_of "$group"))
done
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then
    sudo=(sudo)
  else
    echo "missing packages: ${missing[*]}; install them as root:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"

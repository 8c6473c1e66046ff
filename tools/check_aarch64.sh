#!/usr/bin/env bash
# Cross-builds the planner for 64-bit ARM at the portable kernel level and runs
# every example of examples/ under the user-mode emulator: each report must be
# its .expected.txt byte for byte, and the screen its .screen.txt with the two
# time lines masked. ARM differs where x86 hides faults: char is unsigned,
# long double has 128 bits, pages may be 16 or 64 KiB; so every example runs
# with each page size the emulator can show the program.
#
# usage: tools/check_aarch64.sh [BUILD_DIR]   (default build-aarch64; `make check-aarch64`)
set -euo pipefail
export LC_ALL=C  # reports and screens are Shift_JIS bytes
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-aarch64}
sysroot=/usr/aarch64-linux-gnu
for tool in aarch64-linux-gnu-g++ qemu-aarch64 cmake cmp; do
  if ! command -v "$tool" >/dev/null; then
    echo "tools/check_aarch64.sh needs $tool: tools/install_deps.sh aarch64" >&2
    exit 1
  fi
done

cd "$top"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=Release -DLP_KERNELS=portable -DPLANNER_TESTS=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target mating-planner
exe="$top/$build/mating-planner"

# ELF machine field (bytes 18-19): 183 is AArch64; anything else would mean
# the examples ran natively and proved nothing.
machine=$(od -An -t u2 -j 18 -N 2 "$exe" | tr -d ' ')
if [ "$machine" != 183 ]; then
  echo "tools/check_aarch64.sh: $exe is not an AArch64 program (ELF machine $machine)" >&2
  exit 1
fi

# The start and end time lines end in yyyy年mm月dd日hh時mm分ss.hh秒 (two bytes
# per unit in Shift_JIS); the expected screens hold <time> there.
mask_time_lines() {
  sed -E 's/[0-9]{4}..[0-9]{2}..[0-9]{2}..[0-9]{2}..[0-9]{2}..[0-9]{2}\.[0-9]{2}..$/<time>/'
}

page_sizes=(4096 16384 65536)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0 checked=0
for data in examples/*.dat; do
  name=$(basename "$data" .dat)
  expected="examples/$name.expected.txt"
  [ -f "$expected" ] || continue
  for page_size in "${page_sizes[@]}"; do
    checked=$((checked + 1))
    rm -f "$scratch"/*
    cp "$data" "$scratch/"
    printf '%s.dat\nresult.txt\n' "$name" > "$scratch/answers.txt"
    status=0
    (cd "$scratch" &&
      qemu-aarch64 -L "$sysroot" -p "$page_size" "$exe" < answers.txt > screen.bin 2> errors.bin) ||
      status=$?
    faults=()
    [ "$status" -eq 0 ] || faults+=("exit status $status")
    cmp -s "$scratch/result.txt" "$expected" || faults+=("report differs from $expected")
    if [ -f "examples/$name.screen.txt" ] &&
      ! mask_time_lines < "$scratch/screen.bin" | cmp -s - "examples/$name.screen.txt"; then
      faults+=("screen differs from examples/$name.screen.txt")
    fi
    if [ ${#faults[@]} -eq 0 ]; then
      echo "ok    $name (pages of $page_size bytes)"
    else
      failed=$((failed + 1))
      (IFS=';'; echo "FAIL  $name (pages of $page_size bytes): ${faults[*]}")
      [ -s "$scratch/errors.bin" ] && head -n 5 "$scratch/errors.bin"
    fi
  done
done
if [ "$checked" -eq 0 ]; then
  echo "tools/check_aarch64.sh: no examples with expected reports in examples/" >&2
  exit 1
fi
echo "aarch64: $((checked - failed)) of $checked example runs as expected"
[ "$failed" -eq 0 ]

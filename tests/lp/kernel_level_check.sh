#!/bin/sh
# Checks that an x86-64 executable holds no vector instructions wider than its
# kernel level allows, and the widest that level should bring:
#   native: 512-bit registers (zmm)   avx2: 256-bit (ymm), no zmm
#   portable: neither
# Usage: kernel_level_check.sh OBJDUMP EXECUTABLE LEVEL
set -eu
objdump=$1 executable=$2 level=$3
listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
"$objdump" -d --no-show-raw-insn "$executable" > "$listing"
[ -s "$listing" ] || { echo "no disassembly of $executable"; exit 1; }
count() { grep -c "%$1[0-9]" "$listing" || true; }
zmm=$(count zmm) ymm=$(count ymm)
echo "$executable at level $level: $zmm instructions on zmm, $ymm on ymm"
fail() { echo "FAIL: $1"; exit 1; }
case "$level" in
  native) [ "$zmm" -gt 0 ] || fail "the AVX-512 kernels are missing" ;;
  avx2)
    [ "$zmm" -eq 0 ] || fail "512-bit instructions in an avx2 build"
    [ "$ymm" -gt 0 ] || fail "the AVX2 kernels are missing" ;;
  portable) [ "$zmm" -eq 0 ] && [ "$ymm" -eq 0 ] || fail "256- or 512-bit instructions in a portable build" ;;
  *) fail "unknown level $level" ;;
esac

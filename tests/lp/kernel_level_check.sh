#!/bin/sh
# Checks that the planner's own code (its libraries and main, as linked into
# the executable) holds no vector instructions wider than its kernel level
# allows, and the widest that level should bring:
#   native: 512-bit registers (zmm)   avx2: 256-bit (ymm), no zmm
#   portable: neither
# The C library linked in beside it brings its own versions of memcpy and the
# like for every machine, chosen at run time: they are not the planner's.
# Usage: kernel_level_check.sh OBJDUMP LEVEL FILE...   (object files or archives)
set -eu
objdump=$1 level=$2
shift 2
listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
"$objdump" -d --no-show-raw-insn "$@" > "$listing"
[ -s "$listing" ] || { echo "no disassembly of $*"; exit 1; }
count() { grep -c "%$1[0-9]" "$listing" || true; }
zmm=$(count zmm) ymm=$(count ymm)
echo "the planner's code at level $level: $zmm instructions on zmm, $ymm on ymm"
fail() { echo "FAIL: $1"; exit 1; }
case "$level" in
  native) [ "$zmm" -gt 0 ] || fail "the AVX-512 kernels are missing" ;;
  avx2)
    [ "$zmm" -eq 0 ] || fail "512-bit instructions in an avx2 build"
    [ "$ymm" -gt 0 ] || fail "the AVX2 kernels are missing" ;;
  portable) [ "$zmm" -eq 0 ] && [ "$ymm" -eq 0 ] || fail "256- or 512-bit instructions in a portable build" ;;
  *) fail "unknown level $level" ;;
esac

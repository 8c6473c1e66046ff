#!/usr/bin/env bash
# The contribution solver on its goals: generated pedigrees of 250 000,
# 500 000 and 1 000 000 animals (bench/make_pedigree), their last generation
# as candidates (50 000 at 1 000 000 animals), M = 5 000, at most 50 matings
# per male and 1 per female, a breeding value generated down the pedigree as
# merit; each mode (least mean kinship; most merit with theta at most random
# mating's; most merit at NE = 50), the continuous optimum and the integer
# plan together: at most 10 s and 2 GB at 1 000 000 animals, the cost linear
# in the pedigree. Then the least mean kinship from a dense kinship matrix of
# 2 000 and 5 000 candidates, for comparison. Prints the CPU seconds (user +
# system: less disturbed by other work on the machine than wall time) and the
# peak memory of each run, beside the solver's own figures and the load.
#
# usage: bench/contributions_bench.sh   (from the project root, after the
#        build-bench build of `make bench`)
set -euo pipefail
for tool in /usr/bin/time bc; do
  if ! command -v "$tool" >/dev/null; then
    echo "bench/contributions_bench.sh needs $tool: apt-get install time bc" >&2
    exit 1
  fi
done
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/${BENCH_BUILD:-build-bench-native}"
data="$top/bench/data"
exe="$build/bench/contributions_bench"
mkdir -p "$data"
for animals in 250000 500000 1000000; do
  generated="$data/pedigree-$((animals / 1000))k"
  [ "$animals" = 1000000 ] && generated="$data/pedigree-1m"
  [ -f "$generated.csv" ] || "$build/bench/make_pedigree" "$generated" "$animals" 20261213
done

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-8s %-6s %9s %8s %8s %10s  %s\n' pedigree mode cpu_s goal_s peak_MB goal_MB figures
run() {  # pedigree-file name mode [M] goal_s goal_mb
  local figures
  figures=$(/usr/bin/time -f '%U %S %M' -o "$data/.contributions-time" "$exe" "$1" "$3" ${4:+"$4"})
  read -r user sys peak < <(tail -n 1 "$data/.contributions-time")
  printf '%-8s %-6s %9.2f %8s %8.1f %10s  %s\n' "$2" "$3" "$(echo "$user + $sys" | bc -l)" "$5" \
    "$(echo "$peak / 1024" | bc -l)" "$6" "$(echo "$figures" | cut -d' ' -f2-)"
}
for size in 250k 500k 1m; do
  goal_s=- goal_mb=-
  [ "$size" = 1m ] && goal_s=10 goal_mb=2048
  for mode in least bound ne50; do
    run "$data/pedigree-$size.csv" "$size" "$mode" "" "$goal_s" "$goal_mb"
  done
done
for candidates in 2000 5000; do
  run "$data/pedigree-1m.csv" 1m dense "$candidates" - -
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -f "$data/.contributions-time"

#!/usr/bin/env bash
# Whole runs of plan-pairs on the largest problems (100 males x 500 females):
# the planner's report is made once, then plan-pairs is timed. Prints the
# median wall-clock seconds, the CPU seconds and the peak memory of each,
# against the goal of 0.1 s for a whole run, and first what starting a
# process that does nothing takes on the machine at that moment.
#
# usage: [BENCH_BUILD=build-bench-native] bench/pairs_bench.sh [RUNS]
#        (from the project root; `make bench` does)
set -euo pipefail
runs=${1:-7}
goal=0.1
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/${BENCH_BUILD:-build-bench-native}"
data="$top/bench/data"
mkdir -p "$data"
for f in "$build/plan-pairs" "$build/mating-planner" "$build/bench/make_data"; do
  [ -x "$f" ] || { echo "bench/pairs_bench.sh: build $f first (make bench)" >&2; exit 1; }
done
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time: apt-get install time" >&2; exit 1; }

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# What starting any process costs now: on a busy machine it is most of the wall time.
starts=()
for ((r = 0; r < runs; r++)); do
  /usr/bin/time -f '%e' -o "$data/.pairs-time" /bin/true
  starts+=("$(cat "$data/.pairs-time")")
done
echo "starting /bin/true takes $(printf '%s\n' "${starts[@]}" | median) s now (median of $runs)"
printf '%-22s %9s %9s %9s  %s\n' case wall_s cpu_s peak_MB "goal ${goal} s"

for kind in continuous sixteenths family gazelle cattle; do
  file="$data/pairs-$kind-100x500.dat"
  if [ ! -f "$file" ]; then
    case $kind in
      # The real tables come from bench/run.sh, which runs first in make bench.
      gazelle | cattle)
        cp "$data/$kind-100x500.dat" "$file" 2>/dev/null ||
          { echo "skipping $kind: bench/run.sh has not written its table" >&2; continue; } ;;
      *) "$build/bench/make_data" "$kind" 100 500 20261213 > "$file" ;;
    esac
  fi
  report="${file%.dat}.report.txt"
  if [ ! -f "$report" ]; then
    (cd "$data" && printf '%s\n%s\ny\n' "$(basename "$file")" "$(basename "$report")" |
      "$build/mating-planner" > /dev/null)
  fi
  walls=() cpus=()
  for ((r = 0; r < runs; r++)); do
    /usr/bin/time -f '%e %U %S %M' -o "$data/.pairs-time" \
      "$build/plan-pairs" "$file" "$report" > /dev/null 2>&1
    read -r wall user sys peak < "$data/.pairs-time"
    walls+=("$wall")
    cpus+=("$(echo "$user + $sys" | bc -l)")
  done
  wall=$(printf '%s\n' "${walls[@]}" | median)
  cpu=$(printf '%s\n' "${cpus[@]}" | median)
  verdict=ok
  if (( $(echo "$wall >= $goal" | bc -l) )); then verdict=SLOW; fi
  printf '%-22s %9.3f %9.3f %9.1f  %s\n' "$kind-100x500" "$wall" "$cpu" \
    "$(echo "$peak/1024" | bc -l)" "$verdict"
done
exit 0

#!/usr/bin/env bash
# Whole runs of herd-report on its goals: generated pedigrees of 250 000,
# 500 000 and 1 000 000 animals (bench/make_pedigree) with their last
# generation living, with --gene-drop 0 and with the default 5 000
# iterations (at 1 000 000 animals, 50 000 living: at most 3 s and 2 GB; the
# cost linear in the pedigree), and the gene drop's time per 1 000
# iterations on the cattle pedigree (its animals born 2006 on living: a run
# of 5 000 iterations less a run without, over 5). Prints the median wall
# and CPU seconds of RUNS runs and the peak memory beside the goals and
# beside the CPU seconds of the version before the gene drop took 16
# iterations per pass (commit 3ab3abe, on this 2-core machine under a load of
# 3 to 8), each row with its command. The load is printed before and after:
# wall times mean little above a load of 1.
#
# usage: bench/herd_bench.sh [RUNS]   (from the project root, after the
#        build-bench build of `make bench`)
set -euo pipefail
runs=${1:-5}
for tool in /usr/bin/time bc awk; do
  if ! command -v "$tool" >/dev/null; then
    echo "bench/herd_bench.sh needs $tool: apt-get install time bc gawk" >&2
    exit 1
  fi
done
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/${BENCH_BUILD:-build-bench-native}"
data="$top/bench/data"
exe="$build/herd-report"
mkdir -p "$data"

# The last generation of a generated pedigree: the animals of its two latest
# birth years (a generation is born over two years, the next two years on).
last_generation() {  # pedigree.csv
  awk -F, 'NR > 1 { born[NR] = $5; id[NR] = $1; if ($5 > last) last = $5 }
           END { for (r = 2; r <= NR; ++r) if (born[r] >= last - 1) print id[r] }' "$1"
}
for animals in 250000 500000 1000000; do
  generated="$data/pedigree-$((animals / 1000))k"
  [ "$animals" = 1000000 ] && generated="$data/pedigree-1m"
  [ -f "$generated.csv" ] || "$build/bench/make_pedigree" "$generated" "$animals" 20261213
  [ -f "$generated-living.txt" ] || last_generation "$generated.csv" > "$generated-living.txt"
done
cattle="$top/data/pedigrees/hinterwald_pedigree.csv"
awk -F, 'NR > 1 && $6 >= 2006 { gsub(/"/, "", $1); print $1 }' "$cattle" > "$data/cattle-living.txt"

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# One run: wall seconds, CPU seconds and peak kilobytes.
one_run() {  # pedigree living iterations
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%U %S %M' -o "$data/.herd-time" \
    "$exe" "$1" --living "$2" --gene-drop "$3" --out "$data/herd-bench.csv" >/dev/null 2>&1
  end=$(date +%s%N)
  read -r user sys peak < <(tail -n 1 "$data/.herd-time")
  echo "$(echo "($end - $start) / 1000000000" | bc -l) $(echo "$user + $sys" | bc -l) $peak"
}

# Median wall and CPU seconds and the peak kilobytes of RUNS runs.
runs_of() {  # pedigree living iterations
  local walls="" cpus="" peak=0 wall cpu kb
  for ((r = 0; r < runs; r++)); do
    read -r wall cpu kb < <(one_run "$1" "$2" "$3")
    walls+="$wall " cpus+="$cpu "
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  echo "$(printf '%s\n' $walls | median) $(printf '%s\n' $cpus | median) $peak"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s %9s %9s %10s %9s %9s %9s %9s %9s %10s\n' pedigree animals living gene_drop run_s \
  cpu_s goal_s peak_MB goal_MB before_cpu
for case in "generated $data/pedigree-250k.csv $data/pedigree-250k-living.txt 0 - - -" \
  "generated $data/pedigree-500k.csv $data/pedigree-500k-living.txt 0 - - -" \
  "generated $data/pedigree-1m.csv $data/pedigree-1m-living.txt 0 3 2048 2.11" \
  "generated $data/pedigree-250k.csv $data/pedigree-250k-living.txt 5000 - - 2.98" \
  "generated $data/pedigree-500k.csv $data/pedigree-500k-living.txt 5000 - - 6.23" \
  "generated $data/pedigree-1m.csv $data/pedigree-1m-living.txt 5000 3 2048 11.97" \
  "cattle $cattle $data/cattle-living.txt 0 - - 0.01" \
  "cattle $cattle $data/cattle-living.txt 5000 - - 0.28"; do
  read -r name pedigree living iterations goal_s goal_mb before <<<"$case"
  read -r wall cpu peak < <(runs_of "$pedigree" "$living" "$iterations")
  printf '%-10s %9d %9d %10s %9.3f %9.3f %9s %9.1f %9s %10s\n' "$name" \
    "$(($(wc -l < "$pedigree") - 1))" "$(wc -l < "$living")" "$iterations" "$wall" "$cpu" \
    "$goal_s" "$(echo "$peak / 1024" | bc -l)" "$goal_mb" "$before"
  echo "  command: $exe $pedigree --living $living --gene-drop $iterations --out FILE"
  [ "$name" = cattle ] && [ "$iterations" = 0 ] && cattle_base=$cpu
  [ "$name" = cattle ] && [ "$iterations" = 5000 ] && cattle_drop=$cpu
done
echo "gene drop on the cattle pedigree: $(echo "($cattle_drop - $cattle_base) / 5" | bc -l |
  awk '{ printf "%.3f", $1 }') CPU seconds per 1000 iterations"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -f "$data/herd-bench.csv" "$data/.herd-time"

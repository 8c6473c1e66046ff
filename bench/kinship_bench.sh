#!/usr/bin/env bash
# Whole runs of kinship-table on its goals: 100 x 500 tables from the
# 10 863-animal cattle pedigree (at most 0.1 s) and from a generated
# 1 000 000-animal pedigree (at most 5 s and 1 GB), and 200 x 20 000 tables
# (4 M pairs, for plan-matings) from generated pedigrees of 250 000, 500 000
# and 1 000 000 animals (at 1 000 000: at most 1.2 s and 1 GB, the cost linear
# in the pedigree). Prints the median wall and CPU seconds of RUNS runs and
# the peak memory beside the goals and beside the CPU seconds of the version
# before the pedigree reader, checks and large pages were made fast (commit
# 3ab3abe, on this 2-core machine under a load of 3 to 8), each row with its
# command. Then the time of each step (bench/kinship_steps) at the three
# sizes, and the dense tabular method beside the passes where its matrix fits
# in 512 MB (bench/dense_kinship). The load is printed before and after:
# wall times mean little above a load of 1.
#
# usage: bench/kinship_bench.sh [RUNS]   (from the project root, after the
#        build-bench build of `make bench`)
set -euo pipefail
runs=${1:-5}
for tool in /usr/bin/time bc awk; do
  if ! command -v "$tool" >/dev/null; then
    echo "bench/kinship_bench.sh needs $tool: apt-get install time bc gawk" >&2
    exit 1
  fi
done
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/${BENCH_BUILD:-build-bench-native}"
data="$top/bench/data"
exe="$build/kinship-table"
mkdir -p "$data"

# Cattle candidates: the 100 youngest males and 500 youngest females by birth
# year (ties in file order).
cattle="$top/data/pedigrees/hinterwald_pedigree.csv"
youngest() {  # sex count
  awk -F, 'NR > 1 { gsub(/"/, ""); print ($6 == "" ? 0 : $6) "," NR "," $1 "," $4 }' "$cattle" |
    sort -t, -k1,1n -k2,2n | awk -F, -v sex="$1" '$4 == sex { print $3 }' | tail -n "$2"
}
youngest male 100 > "$data/cattle-males.txt"
youngest female 500 > "$data/cattle-females.txt"

# The large tables' candidates: the 200 youngest bulls and 20 000 youngest
# cows of each generated pedigree by birth year (ties in file order).
youngest_generated() {  # pedigree.csv sex count
  awk -F, 'NR > 1 { print ($5 == "" ? 0 : $5) "," NR "," $1 "," $4 }' "$1" |
    sort -t, -k1,1n -k2,2n | awk -F, -v sex="$2" '$4 == sex { print $3 }' | tail -n "$3"
}
for animals in 250000 500000 1000000; do
  name="pedigree-$((animals / 1000))k"
  [ "$animals" = 1000000 ] && name="pedigree-1m"
  [ -f "$data/$name.csv" ] || "$build/bench/make_pedigree" "$data/$name" "$animals" 20261213
  [ -f "$data/$name-200-males.txt" ] ||
    youngest_generated "$data/$name.csv" M 200 > "$data/$name-200-males.txt"
  [ -f "$data/$name-20000-females.txt" ] ||
    youngest_generated "$data/$name.csv" F 20000 > "$data/$name-20000-females.txt"
done
generated="$data/pedigree-1m"

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# One run: wall seconds, CPU seconds and peak kilobytes.
one_run() {  # pedigree males females
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%U %S %M' -o "$data/.kinship-time" \
    "$exe" "$1" --males "$2" --females "$3" --out "$data/kinship-bench.dat" >/dev/null 2>&1
  end=$(date +%s%N)
  read -r user sys peak < <(tail -n 1 "$data/.kinship-time")
  echo "$(echo "($end - $start) / 1000000000" | bc -l) $(echo "$user + $sys" | bc -l) $peak"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s %9s %13s %9s %9s %9s %9s %9s %10s\n' pedigree animals table run_s cpu_s goal_s \
  peak_MB goal_MB before_cpu
for case in "cattle $cattle $data/cattle-males.txt $data/cattle-females.txt 0.1 - 0.05" \
  "generated $generated.csv $generated-males.txt $generated-females.txt 5 1024 2.21" \
  "generated $data/pedigree-250k.csv $data/pedigree-250k-200-males.txt $data/pedigree-250k-20000-females.txt - - 1.06" \
  "generated $data/pedigree-500k.csv $data/pedigree-500k-200-males.txt $data/pedigree-500k-20000-females.txt - - 1.60" \
  "generated $generated.csv $generated-200-males.txt $generated-20000-females.txt 1.2 1024 2.35"; do
  read -r name pedigree males females goal_s goal_mb before <<<"$case"
  walls="" cpus="" peak=0
  for ((r = 0; r < runs; r++)); do
    read -r wall cpu kb < <(one_run "$pedigree" "$males" "$females")
    walls+="$wall " cpus+="$cpu "
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  animals=$(($(wc -l < "$pedigree") - 1))
  shape="$(wc -l < "$males") x $(wc -l < "$females")"
  printf '%-10s %9d %13s %9.3f %9.3f %9s %9.1f %9s %10s\n' "$name" "$animals" "$shape" \
    "$(printf '%s\n' $walls | median)" "$(printf '%s\n' $cpus | median)" "$goal_s" \
    "$(echo "$peak / 1024" | bc -l)" "$goal_mb" "$before"
  echo "  command: $exe $pedigree --males $males --females $females --out DATAFILE"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "the steps of a 200 x 20 000 table (wall/CPU seconds of one run each):"
for name in pedigree-250k pedigree-500k pedigree-1m; do
  "$build/bench/kinship_steps" "$data/$name.csv" "$data/$name-200-males.txt" \
    "$data/$name-20000-females.txt" | { [ "$name" = pedigree-250k ] && cat || tail -n 1; }
done
echo "  command: $build/bench/kinship_steps PEDIGREE MALES FEMALES"

echo "the dense tabular method beside the passes (where its matrix fits in 512 MB):"
"$build/bench/dense_kinship" "$cattle" "$data/cattle-males.txt" "$data/cattle-females.txt"
for name in pedigree-250k pedigree-1m; do
  "$build/bench/dense_kinship" "$data/$name.csv" "$data/$name-200-males.txt" \
    "$data/$name-20000-females.txt" | tail -n 1
done
echo "  command: $build/bench/dense_kinship PEDIGREE MALES FEMALES"
rm -f "$data/kinship-bench.dat" "$data/kinship-bench.dat.ids.csv" "$data/.kinship-time"

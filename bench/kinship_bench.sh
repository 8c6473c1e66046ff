#!/usr/bin/env bash
# Whole runs of kinship-table on its goals: 100 x 500 tables from the
# 10 863-animal cattle pedigree (at most 0.1 s) and from a generated
# 1 000 000-animal pedigree (at most 5 s and 1 GB), and a 200 x 20 000 table
# (4 M pairs, for plan-matings) from the generated pedigree (at most 5 s).
# Prints the median wall and CPU seconds of RUNS runs and the peak memory
# beside the goals.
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
cattle="$top/../shared/data/pedigrees/hinterwald_pedigree.csv"
youngest() {  # sex count
  awk -F, 'NR > 1 { gsub(/"/, ""); print ($6 == "" ? 0 : $6) "," NR "," $1 "," $4 }' "$cattle" |
    sort -t, -k1,1n -k2,2n | awk -F, -v sex="$1" '$4 == sex { print $3 }' | tail -n "$2"
}
youngest male 100 > "$data/cattle-males.txt"
youngest female 500 > "$data/cattle-females.txt"

generated="$data/pedigree-1m"
[ -f "$generated.csv" ] || "$build/bench/make_pedigree" "$generated" 1000000 20261213

# The large table's candidates: the 200 youngest bulls and 20 000 youngest
# cows of the generated pedigree by birth year (ties in file order).
youngest_generated() {  # sex count
  awk -F, 'NR > 1 { print ($5 == "" ? 0 : $5) "," NR "," $1 "," $4 }' "$generated.csv" |
    sort -t, -k1,1n -k2,2n | awk -F, -v sex="$1" '$4 == sex { print $3 }' | tail -n "$2"
}
youngest_generated M 200 > "$data/generated-200-males.txt"
youngest_generated F 20000 > "$data/generated-20000-females.txt"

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

printf '%-10s %9s %13s %9s %9s %9s %9s %9s\n' pedigree animals table run_s cpu_s goal_s \
  peak_MB goal_MB
for case in "cattle $cattle $data/cattle-males.txt $data/cattle-females.txt 0.1 -" \
  "generated $generated.csv $generated-males.txt $generated-females.txt 5 1024" \
  "generated $generated.csv $data/generated-200-males.txt $data/generated-20000-females.txt 5 1024"; do
  read -r name pedigree males females goal_s goal_mb <<<"$case"
  walls="" cpus="" peak=0
  for ((r = 0; r < runs; r++)); do
    read -r wall cpu kb < <(one_run "$pedigree" "$males" "$females")
    walls+="$wall " cpus+="$cpu "
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  animals=$(($(wc -l < "$pedigree") - 1))
  shape="$(wc -l < "$males") x $(wc -l < "$females")"
  printf '%-10s %9d %13s %9.3f %9.3f %9s %9.1f %9s\n' "$name" "$animals" "$shape" \
    "$(printf '%s\n' $walls | median)" "$(printf '%s\n' $cpus | median)" "$goal_s" \
    "$(echo "$peak / 1024" | bc -l)" "$goal_mb"
done
rm -f "$data/kinship-bench.dat" "$data/kinship-bench.dat.ids.csv" "$data/.kinship-time"

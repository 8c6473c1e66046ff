#!/usr/bin/env bash
# How long the largest pages take to open in headless Chromium, the same
# browser and flags the tests use (tests/support/browse_page.sh, the network
# cut): herd-report's page of the generated pedigrees of 250 000, 500 000 and
# 1 000 000 animals (their last generation living, as bench/herd_bench.sh
# takes them), the plan page of a 200 x 20 000 plan (plan-matings; the
# table bench/matings_bench.sh plans) and plan-contributions' page of 50 000
# candidates. Goal: each page drawn within 3 s.
#
# Two figures per page, medians of RUNS runs: `open_s`, from the browser's
# start to the page's DOM written out after its scripts ran (the browser's
# own start included), and `drawn_s`, the page's own mark (data-drawn on its
# <html> element, set once its script has drawn every picture), counted from
# the moment the page was asked for.
#
# usage: [BENCH_BUILD=build-bench-native] bench/pages_bench.sh [RUNS]
#        (from the project root; `make bench` does)
set -euo pipefail
export LC_ALL=C
runs=${1:-${RUNS:-3}}
goal_s=3
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/${BENCH_BUILD:-build-bench-native}"
data="$top/bench/data"
mkdir -p "$data"
command -v chromium >/dev/null || { echo "bench/pages_bench.sh: needs chromium (tools/install_deps.sh test)" >&2; exit 0; }
for f in "$build/herd-report" "$build/plan-matings" "$build/plan-contributions" "$build/bench/make_pedigree" \
  "$build/bench/make_data"; do
  [ -x "$f" ] || { echo "bench/pages_bench.sh: build $f first (make bench)" >&2; exit 1; }
done

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# The last generation of a generated pedigree: its two latest birth years.
last_generation() {  # pedigree.csv
  awk -F, 'NR > 1 { born[NR] = $5; id[NR] = $1; if ($5 > last) last = $5 }
           END { for (r = 2; r <= NR; ++r) if (born[r] >= last - 1) print id[r] }' "$1"
}

pages=()
for animals in 250000 500000 1000000; do
  generated="$data/pedigree-$((animals / 1000))k"
  [ "$animals" = 1000000 ] && generated="$data/pedigree-1m"
  [ -f "$generated.csv" ] || "$build/bench/make_pedigree" "$generated" "$animals" 20261213
  [ -f "$generated-living.txt" ] || last_generation "$generated.csv" > "$generated-living.txt"
  page="$data/herd-$((animals / 1000))k.html"
  "$build/herd-report" "$generated.csv" --living "$generated-living.txt" --gene-drop 0 \
    --out /dev/null --html "$page" >/dev/null 2>&1
  pages+=("herd-$((animals / 1000))k $page")
done
plan_table="$data/pedigree-200x20000.dat"
[ -s "$plan_table" ] || plan_table="$data/family-200x20000.dat"
[ -s "$plan_table" ] || "$build/bench/make_data" family 200 20000 20261213 > "$plan_table"
ids=()
[ -f "$plan_table.ids.csv" ] && ids=(--ids "$plan_table.ids.csv")
"$build/plan-matings" "$plan_table" "${ids[@]}" --out /dev/null --html "$data/plan-200x20000.html" \
  >/dev/null 2>&1
pages+=("plan-200x20000 $data/plan-200x20000.html")
# plan-contributions' page of the 1 000 000-animal pedigree's last generation,
# 50 000 candidates, 5 000 matings (each female once, each male up to 50).
contributions_csv=$(mktemp)
"$build/plan-contributions" "$data/pedigree-1m.csv" --candidates "$data/pedigree-1m-living.txt" \
  --matings 5000 --female-max 1 --male-max 50 --time-limit 1 --out "$contributions_csv" \
  --html "$data/contributions-50000.html" >/dev/null 2>&1
rm -f "$contributions_csv"
pages+=("contrib-50000 $data/contributions-50000.html")

printf '%-16s %9s %9s %9s %9s  %s\n' page page_MB open_s drawn_s goal_s verdict
dom=$(mktemp)
trap 'rm -f "$dom"' EXIT
for p in "${pages[@]}"; do
  read -r name file <<< "$p"
  opens=() drawns=()
  for ((r = 0; r < runs; r++)); do
    start=$(date +%s%N)
    if ! "$top/tests/support/browse_page.sh" "$file" "$dom" >/dev/null 2>&1; then
      echo "$name: the page did not open" >&2
      continue
    fi
    opens+=("$(echo "($(date +%s%N) - $start) / 1000000000" | bc -l)")
    drawn=$(grep -o 'data-drawn="[0-9]*"' "$dom" | head -1 | tr -dc 0-9)
    drawns+=("$(echo "${drawn:-0} / 1000" | bc -l)")
  done
  [ ${#opens[@]} -gt 0 ] || continue
  open=$(printf '%s\n' "${opens[@]}" | median) drawn=$(printf '%s\n' "${drawns[@]}" | median)
  verdict=ok
  (( $(echo "$drawn > $goal_s" | bc -l) )) && verdict=MISSED
  printf '%-16s %9.1f %9.2f %9.2f %9s  %s\n' "$name" \
    "$(echo "$(stat -c %s "$file") / 1000000" | bc -l)" "$open" "$drawn" "$goal_s" "$verdict"
done
echo "(load average $(cut -d' ' -f1-3 /proc/loadavg): the goals hold on a quiet machine)"
# A missed goal shows as MISSED without stopping make bench.
exit 0

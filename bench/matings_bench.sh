#!/usr/bin/env bash
# Whole runs of plan-matings (reading, the exact solve, every backup and the
# CSV) beside the bench's network simplex on doubles (bench/lemon_solve,
# which reads the same file and solves the planner's model), on the same
# data files: the goal is at most 1.5 x its time, within 1 GB, at 100 x 500
# and at 200 x 20 000 (4 M pairs). Runs are taken in turn (plan-matings,
# lemon, plan-matings, ...) and each is timed by run_timed; prints the median
# wall and processor seconds and the peak memory of each. Then each plan's
# page (--html): its size and how long headless Chromium takes to open it.
#
# The 200 x 20 000 table comes from the generated 1 000 000-animal pedigree
# through kinship-table (its youngest 200 males and 20 000 females) when
# kinship-table writes it; otherwise from make_data (family kinship).
#
# usage: [BENCH_BUILD=build-bench-native] bench/matings_bench.sh [RUNS]
#        (from the project root; `make bench` does)
#   MATINGS_SIZES  males x females (100x500 200x20000)
#   MATINGS_KINDS  kinds at 100 x 500 (continuous sixteenths family gazelle cattle;
#                  gazelle and cattle are bench/run.sh's tables)
set -euo pipefail
export LC_ALL=C
runs=${1:-${RUNS:-5}}
read -ra sizes <<< "${MATINGS_SIZES:-100x500 200x20000}"
read -ra kinds <<< "${MATINGS_KINDS:-continuous sixteenths family gazelle cattle}"
goal_ratio=1.5
goal_mb=1024
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/${BENCH_BUILD:-build-bench-native}"
data="$top/bench/data"
mkdir -p "$data"
for f in "$build/plan-matings" "$build/bench/lemon_solve" "$build/bench/run_timed" \
  "$build/bench/make_data"; do
  [ -x "$f" ] || { echo "bench/matings_bench.sh: build $f first (make bench)" >&2; exit 1; }
done
command -v bc >/dev/null || { echo "needs bc: tools/install_deps.sh bench" >&2; exit 1; }

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# The 200 x 20 000 table of the generated pedigree, or nothing when
# kinship-table does not write it.
pedigree_table() {  # file
  local generated="$data/pedigree-1m"
  [ -f "$generated.csv" ] || "$build/bench/make_pedigree" "$generated" 1000000 20261213
  youngest() {  # sex count: by birth year, ties in file order
    awk -F, 'NR > 1 { print $5 "," NR "," $1 "," $4 }' "$generated.csv" | sort -t, -k1,1n -k2,2n |
      awk -F, -v sex="$1" '$4 == sex { print $3 }' | tail -n "$2"
  }
  youngest M 200 > "$data/matings-males.txt"
  youngest F 20000 > "$data/matings-females.txt"
  "$build/kinship-table" "$generated.csv" --males "$data/matings-males.txt" \
    --females "$data/matings-females.txt" --out "$1.part" > /dev/null 2>&1 &&
    mv "$1.part.ids.csv" "$1.ids.csv" && mv "$1.part" "$1" && return 0
  rm -f "$1.part" "$1.part.ids.csv"
  return 1
}

cases=()
for size in "${sizes[@]}"; do
  males=${size%x*} females=${size#*x}
  if [ "$size" = 100x500 ]; then
    for kind in "${kinds[@]}"; do
      file="$data/$kind-100x500.dat"
      case $kind in
        gazelle | cattle)
          [ -s "$file" ] || { echo "skipping $kind: bench/run.sh has not written its table" >&2; continue; } ;;
        *) [ -s "$file" ] || "$build/bench/make_data" "$kind" 100 500 20261213 > "$file" ;;
      esac
      cases+=("$kind-$size $file")
    done
  else
    file="$data/pedigree-$size.dat"
    kind=pedigree
    if [ ! -s "$file" ] && ! pedigree_table "$file"; then
      kind=family
      file="$data/family-$size.dat"
      [ -s "$file" ] || "$build/bench/make_data" family "$males" "$females" 20261213 > "$file"
    fi
    cases+=("$kind-$size $file")
  fi
done

printf '%-20s %12s %12s %12s %12s %9s %9s %7s  %s\n' case matings_s lemon_s matings_cpu \
  lemon_cpu matings_MB lemon_MB ratio "goal ${goal_ratio} x, ${goal_mb} MB"
status=0
for c in "${cases[@]}"; do
  read -r name file <<< "$c"
  mw=() lw=() mc=() lc=() mp=0 lp=0
  for ((r = 0; r < runs; r++)); do
    read -r wall cpu peak < <("$build/bench/run_timed" "$build/plan-matings" "$file")
    mw+=("$wall") mc+=("$cpu")
    [ "$peak" -gt "$mp" ] && mp=$peak
    read -r wall cpu peak < <("$build/bench/run_timed" "$build/bench/lemon_solve" "$file")
    lw+=("$wall") lc+=("$cpu")
    [ "$peak" -gt "$lp" ] && lp=$peak
  done
  m=$(printf '%s\n' "${mw[@]}" | median) l=$(printf '%s\n' "${lw[@]}" | median)
  ratio=$(echo "$m / $l" | bc -l)
  verdict=ok
  if (( $(echo "$ratio > $goal_ratio" | bc -l) )) || [ $((mp / 1024)) -gt $goal_mb ]; then
    verdict=MISSED
    status=1
  fi
  printf '%-20s %12.3f %12.3f %12.3f %12.3f %9.1f %9.1f %7.2f  %s\n' "$name" "$m" "$l" \
    "$(printf '%s\n' "${mc[@]}" | median)" "$(printf '%s\n' "${lc[@]}" | median)" \
    "$(echo "$mp / 1024" | bc -l)" "$(echo "$lp / 1024" | bc -l)" "$ratio" "$verdict"
done

# The page (--html) of each size's plan: the run with the page beside the
# CSV, the page's size (goal at 200 x 20 000: at most 10 MB) and how long
# headless Chromium takes to open it and run its script (goal: a few
# seconds; the browser's own start included), with the network cut
# (tests/support/browse_page.sh). Skipped without chromium.
if command -v chromium >/dev/null; then
  printf '\n%-20s %12s %12s %10s %12s\n' case matings_s with_page_s page_MB chromium_s
  for c in "${cases[@]}"; do
    read -r name file <<< "$c"
    page=$(mktemp --suffix=.html)
    ids=()
    [ -f "$file.ids.csv" ] && ids=(--ids "$file.ids.csv")
    read -r plain _ _ < <("$build/bench/run_timed" "$build/plan-matings" "$file" "${ids[@]}" \
      --out /dev/null)
    read -r with _ _ < <("$build/bench/run_timed" "$build/plan-matings" "$file" "${ids[@]}" \
      --out /dev/null --html "$page")
    start=$(date +%s.%N)
    "$top/tests/support/browse_page.sh" "$page" /dev/null >/dev/null 2>&1 || echo "$name: the page did not open" >&2
    opened=$(echo "$(date +%s.%N) - $start" | bc -l)
    printf '%-20s %12.3f %12.3f %10.1f %12.1f\n' "$name" "$plain" "$with" \
      "$(echo "$(stat -c %s "$page") / 1000000" | bc -l)" "$opened"
    rm -f "$page"
  done
fi
# The table is the report; a missed goal shows as MISSED without stopping make bench.
exit 0

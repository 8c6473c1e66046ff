#!/usr/bin/env bash
# Whole-run benchmark of the planner beside two LP solvers from Debian's
# packages, on fixed-seed data files. Prints one table; times are medians.
#
# usage: bench/run.sh [RUNS]     (run from the project root; `make bench` does)
set -euo pipefail
runs=${1:-5}
for tool in clp glpsol /usr/bin/time bc python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "bench/run.sh needs $tool: apt-get install coinor-clp glpk-utils time bc python3" >&2
    exit 1
  fi
done
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-bench"
data="$top/bench/data"
mkdir -p "$data"
exe="$build/mating-planner"
tools="$build/bench"

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# whole run of a command: prints "median_seconds peak_kilobytes"
measure() {
  local times=() start end peak
  for ((r = 0; r < runs; r++)); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    times+=("$(echo "($end - $start) / 1000000000" | bc -l)")
  done
  /usr/bin/time -f '%M' -o "$data/.peak" "$@" >/dev/null 2>&1 || true
  peak=$(tail -n 1 "$data/.peak")
  printf '%s %s\n' "$(printf '%s\n' "${times[@]}" | median)" "$peak"
}

# Every command runs under the same small shell, so that start-up costs alike.
planner_command() {  # data file name -> command line feeding the planner its answers
  printf '%s\nresult-%s.txt\ny\n' "$1" "$1" > "$data/answers-$1.txt"
  echo "cd '$data' && '$exe' < 'answers-$1.txt'"
}

make_case() {  # kind males females -> file name
  local kind=$1 males=$2 females=$3 file="$data/$1-$2x$3.dat"
  if [ ! -f "$file" ]; then
    case $kind in
      gazelle) python3 "$top/tools/pedigree_kinship.py" \
                 "$top/../shared/data/pedigrees/dama_gazelle_pedigree.csv" "$males" "$females" > "$file" ;;
      *) "$tools/make_data" "$kind" "$males" "$females" 20261213 > "$file" ;;
    esac
  fi
  [ -f "${file%.dat}.mps" ] || "$tools/to_mps" "$file" > "${file%.dat}.mps"
  echo "$file"
}

printf '%-8s %-11s %9s %9s %7s %7s %9s %9s %9s %9s %9s %8s %8s\n' \
  size kind run_s solve_s ph1 ph2 peak_MB dense_s clp_s glpsol_s clp_MB run/clp run/glp
for size in 10x50 50x250 100x500; do
  males=${size%x*}; females=${size#*x}
  for kind in continuous sixteenths family gazelle; do
    file=$(make_case "$kind" "$males" "$females")
    name=$(basename "$file")
    read -r run_s peak_kb < <(measure sh -c "$(planner_command "$name")")
    read -r ph1 ph2 solve_s _ < <("$tools/solve_stats" "$file")
    dense_s=-
    if [ "$males" -le 50 ]; then
      read -r _ _ dense_s _ < <("$tools/solve_stats" "$file" --dense)
    fi
    read -r clp_s clp_kb < <(measure sh -c "clp '${file%.dat}.mps' -solve -quit")
    # glpsol replaces its output file, so it never gets /dev/null.
    read -r glp_s _ < <(measure sh -c "glpsol --mps '${file%.dat}.mps' -o '$data/glpsol.out'")
    printf '%-8s %-11s %9.3f %9.3f %7d %7d %9.1f %9s %9.3f %9.3f %8.1f %8.2f %8.2f\n' \
      "$size" "$kind" "$run_s" "$solve_s" "$ph1" "$ph2" "$(echo "$peak_kb/1024" | bc -l)" \
      "$dense_s" "$clp_s" "$glp_s" "$(echo "$clp_kb/1024" | bc -l)" \
      "$(echo "$run_s/$clp_s" | bc -l)" "$(echo "$run_s/$glp_s" | bc -l)"
  done
done

#!/usr/bin/env bash
# Whole-run benchmark of the planner beside two LP solvers from Debian's
# packages, on fixed-seed data files. Prints one table; times are medians of
# runs taken in turn (planner, clp, glpsol, planner, ...).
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

seconds() {  # whole run of one shell command line, in seconds
  local start end
  start=$(date +%s%N)
  sh -c "$1" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo "($end - $start) / 1000000000" | bc -l
}

peak_kb() {  # peak memory of one shell command line, in kilobytes
  /usr/bin/time -f '%M' -o "$data/.peak" sh -c "$1" >/dev/null 2>&1 || true
  tail -n 1 "$data/.peak"
}

# Whole runs of the given command lines, taken in turn (a, b, c, a, b, c,
# ...) so that a noisy moment of the machine hits them alike; prints the
# median seconds of each, then the peak memory of each, on one line.
measure_in_turn() {
  local -a lists=()
  local k r
  for ((r = 0; r < runs; r++)); do
    for ((k = 1; k <= $#; k++)); do lists[k]+="$(seconds "${!k}") "; done
  done
  for ((k = 1; k <= $#; k++)); do printf '%s ' "$(printf '%s\n' ${lists[k]} | median)"; done
  for ((k = 1; k <= $#; k++)); do printf '%s ' "$(peak_kb "${!k}")"; done
  echo
}

# Every command runs under the same small shell, so that start-up costs alike.
planner_command() {  # data file name -> command line feeding the planner its answers
  printf '%s\nresult-%s.txt\ny\n' "$1" "$1" > "$data/answers-$1.txt"
  echo "cd '$data' && '$exe' < 'answers-$1.txt'"
}

# The youngest males and females of the gazelle pedigree (the last in file
# order), their kinship written by kinship-table.
gazelle_table() {  # males females file
  local pedigree="$top/../shared/data/pedigrees/dama_gazelle_pedigree.csv"
  youngest() { awk -F, -v sex="\"$1\"" 'NR > 1 && $6 == sex { print $1 }' "$pedigree" | tail -n "$2"; }
  youngest M "$1" > "$data/gazelle-males-$1.txt"
  youngest F "$2" > "$data/gazelle-females-$2.txt"
  "$build/kinship-table" "$pedigree" --males "$data/gazelle-males-$1.txt" \
    --females "$data/gazelle-females-$2.txt" --out "$3" >/dev/null 2>&1
}

make_case() {  # kind males females -> file name
  local kind=$1 males=$2 females=$3 file="$data/$1-$2x$3.dat"
  if [ ! -f "$file" ]; then
    case $kind in
      gazelle) gazelle_table "$males" "$females" "$file" ;;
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
        # glpsol replaces its output file, so it never gets /dev/null.
    read -r run_s clp_s glp_s peak_kb clp_kb _ < <(measure_in_turn "$(planner_command "$name")" \
      "clp '${file%.dat}.mps' -solve -quit" \
      "glpsol --mps '${file%.dat}.mps' -o '$data/glpsol.out'")
    read -r ph1 ph2 solve_s _ < <("$tools/solve_stats" "$file")
    dense_s=-
    if [ "$males" -le 50 ]; then
      read -r _ _ dense_s _ < <("$tools/solve_stats" "$file" --dense)
    fi
    
    printf '%-8s %-11s %9.3f %9.3f %7d %7d %9.1f %9s %9.3f %9.3f %8.1f %8.2f %8.2f\n' \
      "$size" "$kind" "$run_s" "$solve_s" "$ph1" "$ph2" "$(echo "$peak_kb/1024" | bc -l)" \
      "$dense_s" "$clp_s" "$glp_s" "$(echo "$clp_kb/1024" | bc -l)" \
      "$(echo "$run_s/$clp_s" | bc -l)" "$(echo "$run_s/$glp_s" | bc -l)"
  done
done

#!/usr/bin/env bash
# Whole-run benchmark of the planner at each kernel level beside two LP
# solvers from Debian's packages and a network simplex, on fixed-seed and
# real-pedigree data files. Prints one table, a row per program; times are
# medians of runs taken in turn (native, avx2, portable, clp, glpsol, lemon,
# native, ...) so that a noisy moment of the machine hits them alike. Checks
# that every level writes the same report, byte for byte, and that the plan
# mean is the network simplex's; exits 1 when either fails.
#
# Columns: whole-run medians of wall seconds, processor seconds and peak
# memory; for the planner also the solve alone, its phase-1 and phase-2
# iterations and the dense method's solve (the reference path); run_s as a
# multiple of clp's and lemon's.
#
# usage: bench/run.sh [RUNS]     (from the project root; `make bench` builds
#                                 each level first, then runs this)
# Each variable is a blank-separated list; the defaults run everything:
#   RUNS          whole runs of each program, median shown (5)
#   BENCH_SIZES   males x females (10x50 50x250 100x500)
#   BENCH_KINDS   continuous sixteenths family: generated; gazelle, cattle:
#                 kinship of the youngest animals of a real pedigree
#   BENCH_LEVELS  kernel levels, level L built in build-bench-L (native avx2 portable)
#   BENCH_PEERS   clp glpsol lemon
#   BENCH_DENSE   1: also time the dense method where males <= 50 (1)
# A quick look, under a minute once built:
#   make bench BENCH_SIZES=100x500 BENCH_KINDS="continuous cattle" BENCH_PEERS="clp lemon" RUNS=3 BENCH_MICRO=0
set -euo pipefail
export LC_ALL=C  # the report's bytes are Shift_JIS; numbers with a point
runs=${1:-${RUNS:-5}}
read -ra sizes <<< "${BENCH_SIZES:-10x50 50x250 100x500}"
read -ra kinds <<< "${BENCH_KINDS:-continuous sixteenths family gazelle cattle}"
read -ra levels <<< "${BENCH_LEVELS:-native avx2 portable}"
read -ra peers <<< "${BENCH_PEERS:-clp glpsol lemon}"
dense=${BENCH_DENSE:-1}

top=$(cd "$(dirname "$0")/.." && pwd)
data="$top/bench/data"
pedigrees="$top/data/pedigrees"
mkdir -p "$data"
# The data tools do not depend on the kernel level: the first level's serve.
tools="$top/build-bench-${levels[0]}/bench"

needs() {  # command... -> fails with the packages to install when one is missing
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "bench/run.sh needs $tool: tools/install_deps.sh bench" >&2
      exit 1
    fi
  done
}
needs bc cmp
for peer in "${peers[@]}"; do
  case $peer in
    clp) needs clp ;;
    glpsol) needs glpsol ;;
    lemon) ;;
    *) echo "bench/run.sh: unknown peer '$peer' (clp glpsol lemon)" >&2; exit 2 ;;
  esac
done
for program in "$tools/make_data" "$tools/to_mps" "$tools/lemon_solve" "$tools/run_timed" \
  $(for level in "${levels[@]}"; do
      echo "$top/build-bench-$level/mating-planner" "$top/build-bench-$level/bench/solve_stats"
    done); do
  if [ ! -x "$program" ]; then
    echo "bench/run.sh: $program is missing; make bench builds it" >&2
    exit 1
  fi
done

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# One whole run of a program, given as the arguments of run_timed (quoted as
# the shell quotes them): wall seconds, processor seconds (user and system;
# less disturbed than wall time by other work on the machine) and peak
# memory in kilobytes. run_timed starts the program itself and times just
# its run: no shell or timing program in between, whose start-up would
# otherwise weigh on the runs of small problems.
run_once() {
  local -a arguments
  eval "arguments=($1)"
  "$tools/run_timed" "${arguments[@]}" || echo "0 0 0"
}

# Whole runs of the given command lines, taken in turn (a, b, c, a, b, c,
# ...); prints on one line the median wall seconds of each, then the median
# processor seconds of each, then the median peak memory of each.
measure_in_turn() {
  local -a walls=() cpus=() peaks=()
  local k r wall cpu peak
  for ((r = 0; r < runs; r++)); do
    for ((k = 1; k <= $#; k++)); do
      read -r wall cpu peak < <(run_once "${!k}")
      walls[k]+="$wall " cpus[k]+="$cpu " peaks[k]+="$peak "
    done
  done
  for ((k = 1; k <= $#; k++)); do printf '%s ' "$(printf '%s\n' ${walls[k]} | median)"; done
  for ((k = 1; k <= $#; k++)); do printf '%s ' "$(printf '%s\n' ${cpus[k]} | median)"; done
  for ((k = 1; k <= $#; k++)); do printf '%s ' "$(printf '%s\n' ${peaks[k]} | median)"; done
  echo
}

report_name() { echo "result-$1-$2.txt"; }  # level, data file name

planner_command() {  # level, data file name -> the planner's run, fed its answers
  local answers="answers-$1-$2.txt"
  printf '%s\n%s\ny\n' "$2" "$(report_name "$1" "$2")" > "$data/$answers"
  echo "-C '$data' -i '$answers' '$top/build-bench-$1/mating-planner'"
}

peer_command() {  # peer, data file -> its run (run_timed's arguments) solving the same problem
  case $1 in
    clp) echo "clp '${2%.dat}.mps' -solve -quit" ;;
    # glpsol replaces its output file, so it never gets /dev/null.
    glpsol) echo "glpsol --mps '${2%.dat}.mps' -o '$data/glpsol.out'" ;;
    lemon) echo "'$tools/lemon_solve' '$2'" ;;
  esac
}

# The youngest males and females of a real pedigree (the last of each sex in
# file order), their kinship written by kinship-table; its own planner IDs
# stand in for ear tags wider than 32 bits. Its warnings (the planted errors of
# the cattle pedigree) go to a file beside the table.
pedigree_table() {  # pedigree, sex column, male and female field, males, females, file
  local pedigree="$pedigrees/$1"
  youngest() { awk -F, -v col="$2" -v sex="$1" 'NR > 1 && $col == sex { print $1 }' "$pedigree" |
                 tail -n "$3" | tr -d '"'; }
  youngest "$3" "$2" "$5" > "$data/${1%%_*}-males-$5.txt"
  youngest "$4" "$2" "$6" > "$data/${1%%_*}-females-$6.txt"
  "$top/build-bench-${levels[0]}/kinship-table" "$pedigree" --males "$data/${1%%_*}-males-$5.txt" \
    --females "$data/${1%%_*}-females-$6.txt" --out "$7" >/dev/null \
    2> "$data/${1%%_*}-$5x$6.warnings" ||
    { cat "$data/${1%%_*}-$5x$6.warnings" >&2; return 1; }
}

make_case() {  # kind males females -> file name
  local kind=$1 males=$2 females=$3 file="$data/$1-$2x$3.dat"
  if [ ! -s "$file" ]; then
    case $kind in
      gazelle) pedigree_table dama_gazelle_pedigree.csv 6 '"M"' '"F"' "$males" "$females" "$file.part" ;;
      cattle) pedigree_table hinterwald_pedigree.csv 4 '"male"' '"female"' "$males" "$females" "$file.part" ;;
      *) "$tools/make_data" "$kind" "$males" "$females" 20261213 > "$file.part" ;;
    esac
    mv "$file.part" "$file"
  fi
  [ -s "${file%.dat}.mps" ] || "$tools/to_mps" "$file" > "${file%.dat}.mps"
  echo "$file"
}

ratio() { [ "$2" = - ] && echo - || printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }
megabytes() { printf '%.1f' "$(echo "$1 / 1024" | bc -l)"; }

row() {  # size kind program run_s cpu_s peak_kb solve_s ph1 ph2 dense_s clp_s lemon_s
  printf '%-8s %-11s %-9s %8.3f %6.2f %8s %8s %7s %7s %8s %6s %7s\n' "$1" "$2" "$3" "$4" "$5" \
    "$(megabytes "$6")" "$7" "$8" "$9" "${10}" "$(ratio "$4" "${11}")" "$(ratio "$4" "${12}")"
}

cpu=$(grep -m 1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
flags=$(grep -m 1 '^flags' /proc/cpuinfo)
has() { [[ " $flags " == *" $1 "* ]] && echo yes || echo no; }
echo "cpu: $cpu (avx2 $(has avx2), avx512bw $(has avx512bw), avx512vbmi $(has avx512vbmi))"
echo "levels: ${levels[*]}; peers: ${peers[*]}; medians of $runs whole runs taken in turn"
printf '%-8s %-11s %-9s %8s %6s %8s %8s %7s %7s %8s %6s %7s\n' \
  size kind program run_s cpu_s peak_MB solve_s ph1 ph2 dense_s x_clp x_lemon

faults=0
for size in "${sizes[@]}"; do
  males=${size%x*}; females=${size#*x}
  for kind in "${kinds[@]}"; do
    if [[ $kind == gazelle || $kind == cattle ]] && [ ! -d "$pedigrees" ]; then
      echo "$size $kind: skipped, no pedigrees in $pedigrees"
      continue
    fi
    file=$(make_case "$kind" "$males" "$females")
    name=$(basename "$file")
    commands=()
    for level in "${levels[@]}"; do
      rm -f "$data/$(report_name "$level" "$name")"
      commands+=("$(planner_command "$level" "$name")")
    done
    for peer in "${peers[@]}"; do commands+=("$(peer_command "$peer" "$file")"); done
    read -ra measured < <(measure_in_turn "${commands[@]}")
    count=${#commands[@]}
    clp_s=- lemon_s=-
    for ((k = 0; k < ${#peers[@]}; k++)); do
      case ${peers[k]} in
        clp) clp_s=${measured[${#levels[@]} + k]} ;;
        lemon) lemon_s=${measured[${#levels[@]} + k]} ;;
      esac
    done
    for ((k = 0; k < ${#levels[@]}; k++)); do
      stats="$top/build-bench-${levels[k]}/bench/solve_stats"
      read -r ph1 ph2 solve_s _ < <("$stats" "$file")
      dense_s=-
      if [ "$dense" = 1 ] && [ "$males" -le 50 ]; then
        read -r _ _ dense_s _ < <("$stats" "$file" --dense)
        dense_s=$(printf '%.3f' "$dense_s")
      fi
      row "$size" "$kind" "${levels[k]}" "${measured[k]}" "${measured[count + k]}" \
        "${measured[2 * count + k]}" \
        "$(printf '%.3f' "$solve_s")" "$ph1" "$ph2" "$dense_s" "$clp_s" "$lemon_s"
    done
    for ((k = 0; k < ${#peers[@]}; k++)); do
      at=$((${#levels[@]} + k))
      row "$size" "$kind" "${peers[k]}" "${measured[at]}" "${measured[count + at]}" \
        "${measured[2 * count + at]}" \
        - - - - "$clp_s" "$lemon_s"
    done

    # Every level's report must be the first level's, byte for byte.
    first="$data/$(report_name "${levels[0]}" "$name")"
    same=yes
    for level in "${levels[@]}"; do
      cmp -s "$first" "$data/$(report_name "$level" "$name")" || same=no
    done
    if [ "$same" = yes ]; then
      note="reports byte-identical at ${levels[*]}"
    else
      note="REPORTS DIFFER between levels (or one is missing): $data/result-*-$name.txt"
      faults=1
    fi
    # The plan mean (first report line, after its label) against the network simplex's.
    plan_mean=$(head -n 1 "$first" 2>/dev/null | awk '{print $NF}')
    lemon_mean=$("$tools/lemon_solve" "$file" | awk '$1 == "mean" {print $2}')
    if [ "$plan_mean" = "$lemon_mean" ]; then
      note+="; plan mean $plan_mean = network simplex's"
    else
      note+="; PLAN MEAN ${plan_mean:-missing} IS NOT the network simplex's $lemon_mean"
      faults=1
    fi
    echo "  $note"
  done
done
exit "$faults"

#!/usr/bin/env bash
# Replays the seed corpus through every fuzz target, then fuzzes each target
# for a bounded time. Usage: run.sh BUILD_DIR SECONDS_PER_TARGET
# Fails (status 1) as soon as a target crashes; the input that did it is kept
# as BUILD_DIR/findings/<target>-crash-<hash>: add it to tests/malformed/data
# (a data file) or tests/fuzz/corpus/<kind> (console answers) with a fix.
set -euo pipefail
build=${1:?build directory}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
seeds=$root/tests/fuzz/corpus

# The seed folders of each target: data files for the reader and the plan,
# answer scripts for the console value and the dialogue, pedigrees for the
# pedigree reader.
seed_dirs() {
  case $1 in
    fuzz_data_file | fuzz_plan) echo "$seeds/data_file $root/tests/malformed/data" ;;
    fuzz_console_value) echo "$seeds/console" ;;
    fuzz_dialogue) echo "$seeds/dialogue $seeds/console" ;;
    fuzz_result_file) echo "$seeds/result_file" ;;
    fuzz_pedigree) echo "$seeds/pedigree" ;;
    fuzz_constraints) echo "$seeds/constraints" ;;
  esac
}

mkdir -p "$build/findings"
for target in fuzz_data_file fuzz_plan fuzz_console_value fuzz_dialogue fuzz_result_file \
  fuzz_pedigree fuzz_constraints; do
  exe=$build/tests/fuzz/$target
  read -r -a dirs <<<"$(seed_dirs "$target")"
  files=()
  for d in "${dirs[@]}"; do
    for f in "$d"/*; do [ -f "$f" ] && files+=("$f"); done
  done
  if [ "$target" = fuzz_data_file ] || [ "$target" = fuzz_plan ]; then
    files+=("$root"/examples/*.dat)
  fi
  echo "== $target: replaying ${#files[@]} seeds"
  "$exe" -artifact_prefix="$build/findings/$target-" "${files[@]}" >"$build/findings/$target-replay.log" 2>&1 ||
    { tail -40 "$build/findings/$target-replay.log"; exit 1; }

  echo "== $target: fuzzing for $seconds s"
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  case $target in fuzz_data_file | fuzz_plan) cp "$root"/examples/*.dat "$corpus"/ ;; esac
  # New inputs go to the build's own corpus; the committed seeds stay as they are.
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target-" "$corpus" "${dirs[@]}" \
    >"$build/findings/$target-fuzz.log" 2>&1 ||
    { tail -60 "$build/findings/$target-fuzz.log"; exit 1; }
  grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$build/findings/$target-fuzz.log" |
    tr '\n' ' '
  echo
done

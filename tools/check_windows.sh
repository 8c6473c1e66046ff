#!/usr/bin/env bash
# Runs the Windows programs under Wine beside the Linux build of the same
# source and compares what they leave behind. The Windows build at `native`
# is the one packed by tools/package_windows.sh, run from its zip, and runs
# every case; `avx2` and `portable` are built beside it. A kernel level is the
# LP solver's, which only the planner holds (the companions are the same code
# at every level): those levels build the planner alone and run its cases.
# Every case runs in a fresh folder; after it
# the folder's files (the inputs and whatever was written: result files, data
# files, ID maps, CSVs) must be the Linux run's byte for byte, the exit status
# the same, and the screen (standard output and standard error) the Linux
# screen with CR LF line ends, the time lines masked. Cases: every example and
# every malformed data file with the planner; the dialogue with folders,
# backslashes, drive letters, quotes and Japanese file names; kinship-table
# on the dama gazelle pedigree; plan-pairs on the gazelle plan; plan-matings
# on the README's gazelle season with its constraint files; the pages of both
# (--html). The pages carry a date: every run of the check has the same one
# (SOURCE_DATE_EPOCH), so that they too compare byte for byte.
#
# usage: tools/check_windows.sh LINUX_BUILD WINDOWS_BUILD [LEVEL...]
#        (`make check-windows`; levels native avx2 portable unless given)
# CASES=PATTERN runs only the cases whose names match (a shell pattern); the
# runs of a failed case are kept in WINDOWS_BUILD/check-failed.
set -euo pipefail
export LC_ALL=C  # screens and reports are Shift_JIS bytes
# The date of the companions' pages, the same for Linux and Wine (which
# passes the environment on): 2026-12-14.
export SOURCE_DATE_EPOCH=1797206400
top=$(cd "$(dirname "$0")/.." && pwd)
linux_build=$top/${1:-build}
windows_build=${2:-build-windows}
shift $(($# < 2 ? $# : 2))
levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=(native avx2 portable)
pedigrees=$top/data/pedigrees
for tool in wine wineboot wineserver winepath localedef iconv perl unzip cmp; do
  if ! command -v "$tool" >/dev/null; then
    echo "tools/check_windows.sh needs $tool: tools/install_deps.sh windows" >&2
    exit 1
  fi
done
for program in mating-planner kinship-table plan-pairs plan-matings herd-report plan-contributions; do
  if [ ! -x "$linux_build/$program" ]; then
    echo "tools/check_windows.sh: no $linux_build/$program (make build)" >&2
    exit 1
  fi
done
cd "$top"

# ---- the Windows programs of each level
declare -A program_dir
for level in "${levels[@]}"; do
  if [ "$level" = native ]; then
    zip_file=$(tools/package_windows.sh "$windows_build" | tail -n 1)
    unpacked="$top/$windows_build/check/zip"
    rm -rf "$unpacked"
    mkdir -p "$unpacked"
    unzip -q "$zip_file" -d "$unpacked"
    program_dir[$level]=$(echo "$unpacked"/*/)
  else
    build="$windows_build-$level"
    cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
      -DCMAKE_BUILD_TYPE=Release -DLP_KERNELS="$level" -DPLANNER_TESTS=OFF >/dev/null
    cmake --build "$build" -j "${JOBS:-2}" --target mating-planner
    program_dir[$level]="$top/$build/"
  fi
done

# ---- Wine, headless: a private prefix in the build folder, no debug output,
# no window, no offer to install Mono or Gecko (which would wait for a click).
export WINEPREFIX="$top/$windows_build/wine-prefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Pages show the date of their run; both systems take this one instead, so
# that a page compares byte for byte.
export SOURCE_DATE_EPOCH=1765670400
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "setting up the Wine prefix $WINEPREFIX (once)"
  timeout 600 wineboot --init </dev/null >/dev/null 2>&1
  # Its Wine server stays a few seconds after it; a second one would not start.
  wineserver -w
fi
# A Japanese Windows, whose programs get their command line and name files
# in Shift_JIS (code page 932), is Wine in a Japanese locale: one made here,
# as the machine may have none.
locales="$top/$windows_build/locales"
if [ ! -d "$locales/ja_JP.UTF-8" ]; then
  mkdir -p "$locales"
  localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8"
fi
# One Wine server for every run, ended with the check.
scratch=$(mktemp -d "$top/$windows_build/check-XXXXXX")
trap 'wineserver -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
wineserver -p 600

# ---- the cases: each a folder cases/NAME holding
#   files/          the folder the program starts in
#   files.linux/, files.windows/  entries that differ by system (Japanese
#                   names: Shift_JIS bytes on Linux, Unicode on Windows)
#   program         mating-planner, kinship-table, plan-pairs or plan-matings
#   arguments, arguments.windows   one per line (the Windows ones when they
#                   differ)
#   japanese_windows  present when the Windows run is on a Japanese Windows
#   answers, answers.windows   console input (the Windows one when it differs);
#                   @DIR@ stands for the folder's absolute name on that system
#   binary_stdout   present when the program's standard output is binary
#                   (plan-pairs and plan-matings, whose CSV may go there):
#                   compared exactly
cases="$scratch/cases"
new_case() {  # NAME PROGRAM -> the case folder, made
  local dir="$cases/$1"
  mkdir -p "$dir/files"
  echo "$2" > "$dir/program"
  : > "$dir/arguments"
  : > "$dir/answers"
  echo "$dir"
}
sjis() { iconv -f UTF-8 -t CP932; }

for data in examples/*.dat; do
  name=$(basename "$data" .dat)
  dir=$(new_case "example-$name" mating-planner)
  cp "$data" "$dir/files/"
  printf '%s.dat\nresult.txt\n' "$name" > "$dir/answers"
done
for data in tests/malformed/data/*; do
  dir=$(new_case "malformed-$(basename "$data")" mating-planner)
  cp "$data" "$dir/files/data.dat"
  printf 'an earlier result\n' > "$dir/files/result.txt"
  printf 'data.dat\nresult.txt\nY\n' > "$dir/answers"
done

dir=$(new_case dialogue-missing-file-then-folders mating-planner)
mkdir -p "$dir/files/herd"
cp examples/small-list.dat "$dir/files/herd/list.dat"
printf 'herd/none.dat\nherd/list.dat\nherd/plan.txt\n' > "$dir/answers"
printf 'herd\\none.dat\nherd\\list.dat\nherd\\plan.txt\n' > "$dir/answers.windows"

dir=$(new_case dialogue-absolute-names mating-planner)
mkdir -p "$dir/files/herd"
cp examples/small-table.dat "$dir/files/herd/table.dat"
printf '@DIR@/herd/table.dat\n@DIR@/herd/plan.txt\n' > "$dir/answers"
printf '@DIR@\\herd\\table.dat\n@DIR@\\herd\\plan.txt\n' > "$dir/answers.windows"

dir=$(new_case dialogue-quotes-and-overwrite mating-planner)
cp examples/report-example.dat "$dir/files/my herd.dat"
printf 'old\n' > "$dir/files/my plan.txt"
printf 'old\n' > "$dir/files/other.txt"
printf "'my herd.dat'\n\"my plan.txt\"\nn\nother.txt,more\nyes\n" > "$dir/answers"

dir=$(new_case dialogue-japanese-names mating-planner)
mkdir -p "$dir/files.linux" "$dir/files.windows"
cp examples/gazelle-20x100.dat "$dir/files.linux/$(printf 'ガゼル群.dat' | sjis)"
cp examples/gazelle-20x100.dat "$dir/files.windows/ガゼル群.dat"
printf 'ガゼル群.dat\n"交配 計画.txt"\n' | sjis > "$dir/answers"

for request in --help --version; do
  for program in mating-planner kinship-table plan-pairs plan-matings herd-report plan-contributions; do
    dir=$(new_case "$program$request" "$program")
    echo "$request" > "$dir/arguments"
    case $program in plan-pairs | plan-matings | herd-report | plan-contributions) touch "$dir/binary_stdout" ;; esac
  done
done

# herd-report on the gazelle pedigree (every file and the page, the gene
# drop's default seed) and on the cattle pedigree's young animals (the table
# to standard output): the gene drop gives the same bytes on both systems.
dir=$(new_case herd-report-gazelle herd-report)
cp "$pedigrees/dama_gazelle_pedigree.csv" "$dir/files/pedigree.csv"
cp examples/gazelle-living.txt "$dir/files/"
printf '%s\n' pedigree.csv --living gazelle-living.txt --out ranked.csv --founders founders.csv \
  --problems problems.csv --html herd.html > "$dir/arguments"
dir=$(new_case herd-report-cattle-to-standard-output herd-report)
cp "$pedigrees/hinterwald_pedigree.csv" "$dir/files/pedigree.csv"
printf '%s\n' pedigree.csv --born-from 2008 --gene-drop 500 --seed 7 > "$dir/arguments"
touch "$dir/binary_stdout"

gazelle_case() {  # NAME -> a kinship-table case with the pedigree and the lists
  local dir
  dir=$(new_case "$1" kinship-table)
  cp "$pedigrees/dama_gazelle_pedigree.csv" "$dir/files/pedigree.csv"
  cp examples/gazelle-males.txt examples/gazelle-females.txt "$dir/files/"
  printf '%s\n' pedigree.csv --males gazelle-males.txt --females gazelle-females.txt \
    --out gazelle.dat > "$dir/arguments"
  echo "$dir"
}
gazelle_case kinship-table-gazelle >/dev/null
dir=$(gazelle_case kinship-table-gazelle-replacing)
printf 'an earlier table\n' > "$dir/files/gazelle.dat"
printf 'an earlier map\n' > "$dir/files/gazelle.dat.ids.csv"
dir=$(gazelle_case kinship-table-season-for-plan-matings)
cp examples/season-males.txt "$dir/files/gazelle-males.txt"
dir=$(gazelle_case kinship-table-hinterwald-missing-lists)
cp "$pedigrees/hinterwald_pedigree.csv" "$dir/files/pedigree.csv"
rm "$dir/files/gazelle-males.txt"

pairs_case() {  # NAME ARGUMENT... -> a plan-pairs case on the gazelle plan
  local dir
  dir=$(new_case "$1" plan-pairs)
  shift
  cp examples/gazelle-20x100.dat "$dir/files/herd.dat"
  cp examples/gazelle-20x100.expected.txt "$dir/files/plan.txt"
  "$linux_build/kinship-table" "$pedigrees/dama_gazelle_pedigree.csv" \
    --males examples/gazelle-males.txt --females examples/gazelle-females.txt \
    --out "$dir/files/map.dat" >/dev/null
  rm "$dir/files/map.dat"
  printf '%s\n' herd.dat plan.txt "$@" > "$dir/arguments"
  echo "$dir"
}
pairs_case plan-pairs-gazelle --out pairs.csv --html pairs.html >/dev/null
dir=$(pairs_case plan-pairs-gazelle-ids-replacing --ids map.dat.ids.csv --out pairs.csv)
printf 'an earlier table of pairs\n' > "$dir/files/pairs.csv"
dir=$(pairs_case plan-pairs-gazelle-to-standard-output)
touch "$dir/binary_stdout"
dir=$(pairs_case plan-pairs-plan-cut-short --out pairs.csv)
head -n 12 examples/gazelle-20x100.expected.txt > "$dir/files/plan.txt"

# The README's season: seven gazelle males (a table the planner refuses) with
# the old male's range and last season's pairs as constraint files.
mkdir "$scratch/season"
"$linux_build/kinship-table" "$pedigrees/dama_gazelle_pedigree.csv" \
  --males examples/season-males.txt --females examples/gazelle-females.txt \
  --out "$scratch/season/season.dat" >/dev/null 2>&1
matings_case() {  # NAME ARGUMENT... -> a plan-matings case on the season table
  local dir
  dir=$(new_case "$1" plan-matings)
  shift
  cp "$scratch"/season/* examples/season-old-male.csv examples/season-last-pairs.csv "$dir/files/"
  printf '%s\n' season.dat --ids season.dat.ids.csv --male-quotas season-old-male.csv \
    --forbid season-last-pairs.csv --max-kinship 0.3 "$@" > "$dir/arguments"
  echo "$dir"
}
matings_case plan-matings-season-no-plan --out season-plan.csv >/dev/null
dir=$(matings_case plan-matings-season-replacing --quota :17 --out season-plan.csv \
  --html season-plan.html)
printf 'an earlier plan\n' > "$dir/files/season-plan.csv"
printf 'an earlier page\n' > "$dir/files/season-plan.html"
dir=$(matings_case plan-matings-season-to-standard-output --quota :17)
touch "$dir/binary_stdout"
dir=$(new_case plan-matings-gazelle-to-standard-output plan-matings)
cp examples/gazelle-20x100.dat "$dir/files/herd.dat"
echo herd.dat > "$dir/arguments"
touch "$dir/binary_stdout"

# The companions on a Japanese Windows, with Japanese file names (Shift_JIS
# bytes on Linux, as the Windows programs receive them), outputs replacing
# earlier ones.
japanese_case() {  # NAME PROGRAM ARGUMENT... (UTF-8) -> the case folder, made
  local dir
  dir=$(new_case "$1" "$2")
  shift 2
  mkdir -p "$dir/files.linux" "$dir/files.windows"
  printf '%s\n' "$@" > "$dir/arguments.windows"
  sjis < "$dir/arguments.windows" > "$dir/arguments"
  touch "$dir/japanese_windows"
  echo "$dir"
}
japanese_file() {  # CASE_DIR NAME (UTF-8) SOURCE: the file under its name on each system
  cp "$3" "$1/files.linux/$(printf '%s' "$2" | sjis)"
  cp "$3" "$1/files.windows/$2"
}
printf 'an earlier file\n' > "$scratch/earlier"
dir=$(japanese_case kinship-table-japanese-names kinship-table 血統.csv --males 雄.txt \
  --females 雌.txt --out ガゼル群.dat)
japanese_file "$dir" 血統.csv "$pedigrees/dama_gazelle_pedigree.csv"
japanese_file "$dir" 雄.txt examples/season-males.txt
japanese_file "$dir" 雌.txt examples/gazelle-females.txt
japanese_file "$dir" ガゼル群.dat "$scratch/earlier"
dir=$(japanese_case plan-matings-japanese-names plan-matings ガゼル群.dat --ids 対応表.csv \
  --forbid 前季.csv --max-kinship 0.3 --quota :17 --out 計画.csv)
japanese_file "$dir" ガゼル群.dat "$scratch/season/season.dat"
japanese_file "$dir" 対応表.csv "$scratch/season/season.dat.ids.csv"
japanese_file "$dir" 前季.csv examples/season-last-pairs.csv
japanese_file "$dir" 計画.csv "$scratch/earlier"
dir=$(japanese_case plan-pairs-japanese-names plan-pairs ガゼル群.dat 計画.txt --out 組.csv)
japanese_file "$dir" ガゼル群.dat examples/gazelle-20x100.dat
japanese_file "$dir" 計画.txt examples/gazelle-20x100.expected.txt
japanese_file "$dir" 組.csv "$scratch/earlier"

# ---- running and comparing
# The start and end time lines end in yyyy年mm月dd日hh時mm分ss.hh秒 (two bytes
# per unit in Shift_JIS), before a CR on Windows.
mask_time_lines() {
  sed -E 's/[0-9]{4}..[0-9]{2}..[0-9]{2}..[0-9]{2}..[0-9]{2}..[0-9]{2}\.[0-9]{2}..(\r?)$/<time>\1/'
}
with_crlf() { perl -pe 's/\n/\r\n/g'; }

# One line per entry of a folder: its name (as UTF-8: Linux names here are
# Shift_JIS bytes) and a digest of its bytes ("folder" for a folder).
listing() {  # FOLDER SYSTEM
  (cd "$1" && find . -mindepth 1 | LC_ALL=C sort | while IFS= read -r entry; do
    shown=$entry
    [ "$2" = linux ] && shown=$(printf '%s' "$entry" | iconv -f CP932 -t UTF-8 2>/dev/null || printf '%s' "$entry")
    if [ -d "$entry" ]; then echo "$shown folder"; else echo "$shown $(md5sum < "$entry" | cut -c1-32)"; fi
  done | LC_ALL=C sort)
}

# Runs case CASE on SYSTEM (linux or a level) in folder RUN; leaves there
# status, stdout, stderr and the folder `files`.
run_case() {  # CASE SYSTEM RUN
  local case_dir="$cases/$1" system=$2 run=$3 program answers dir_name
  rm -rf "$run"
  mkdir -p "$run"
  cp -a "$case_dir/files" "$run/files"
  local own="$case_dir/files.$([ "$system" = linux ] && echo linux || echo windows)"
  [ -d "$own" ] && cp -a "$own/." "$run/files/"
  program=$(cat "$case_dir/program")
  local arguments_file="$case_dir/arguments" locale=C.UTF-8
  answers="$case_dir/answers"
  if [ "$system" = linux ]; then
    dir_name="$run/files"
  else
    [ -f "$case_dir/answers.windows" ] && answers="$case_dir/answers.windows"
    [ -f "$case_dir/arguments.windows" ] && arguments_file="$case_dir/arguments.windows"
    [ -f "$case_dir/japanese_windows" ] && locale=ja_JP.UTF-8
    dir_name=$(winepath -w "$run/files" 2>/dev/null)
  fi
  mapfile -t arguments < "$arguments_file"
  DIR="$dir_name" perl -pe 's/\@DIR\@/$ENV{DIR}/g' < "$answers" > "$run/answers"
  local status=0
  if [ "$system" = linux ]; then
    (cd "$run/files" && "$linux_build/$program" "${arguments[@]}" < "$run/answers" \
      > "$run/stdout" 2> "$run/stderr") || status=$?
  else
    # Wine maps Unicode file names to Unix ones through the locale's encoding
    # (UTF-8 here), and takes the Windows code page from the locale's language.
    (cd "$run/files" && LOCPATH="$locales" LC_ALL="$locale" \
      wine "${program_dir[$system]}$program.exe" "${arguments[@]}" \
      < "$run/answers" > "$run/stdout" 2> "$run/stderr") || status=$?
  fi
  echo "$status" > "$run/status"
}

# The faults of the Windows run in WINDOWS against the Linux run in LINUX.
faults_of() {  # CASE LINUX WINDOWS
  local case_dir="$cases/$1" linux=$2 windows=$3
  cmp -s "$linux/status" "$windows/status" ||
    echo "exit status $(cat "$windows/status"), on Linux $(cat "$linux/status")"
  local stream
  for stream in stdout stderr; do
    if [ "$stream" = stdout ] && [ -f "$case_dir/binary_stdout" ]; then
      cmp -s "$linux/stdout" "$windows/stdout" || echo "stdout differs"
    elif ! cmp -s <(mask_time_lines < "$linux/$stream" | with_crlf) \
      <(mask_time_lines < "$windows/$stream"); then
      echo "$stream differs (after line ends)"
    fi
  done
  # diff's status 1 (the listings differ) is an answer here, not a failure.
  local differences files
  differences=$(diff <(listing "$linux/files" linux) <(listing "$windows/files" windows) || true)
  files=$(printf '%s\n' "$differences" |
    sed -n 's/^[<>] \(.*\) [0-9a-f]*$/\1/p;s/^[<>] \(.*\) folder$/\1/p' | sort -u | tr '\n' ' ')
  [ -z "$files" ] || echo "files differ: $files"
}

failed=0 checked=0
kept="$top/$windows_build/check-failed"
rm -rf "$kept"
for case_dir in "$cases"/*/; do
  name=$(basename "$case_dir")
  [[ "$name" == ${CASES:-*} ]] || continue
  run_case "$name" linux "$scratch/linux"
  for level in "${levels[@]}"; do
    [ "$level" = native ] || [ "$(cat "$case_dir/program")" = mating-planner ] || continue
    checked=$((checked + 1))
    run_case "$name" "$level" "$scratch/windows"
    # Into a file, not through a pipe, so that a failure of the comparison
    # itself stops the check instead of reading as no fault.
    faults_of "$name" "$scratch/linux" "$scratch/windows" > "$scratch/faults"
    mapfile -t faults < "$scratch/faults"
    if [ ${#faults[@]} -eq 0 ]; then
      echo "ok    $name ($level)"
    else
      failed=$((failed + 1))
      (IFS=';'; echo "FAIL  $name ($level): ${faults[*]}")
      # Both runs kept for a look.
      mkdir -p "$kept/$name-$level"
      cp -a "$scratch/linux" "$scratch/windows" "$kept/$name-$level/"
    fi
  done
done
# ---- the zip's examples: those the repository tracks, none left by a run
if [[ " ${levels[*]} " == *" native "* ]] && [[ zip-examples == ${CASES:-*} ]]; then
  checked=$((checked + 1))
  if differences=$(diff <(git ls-files examples | sed 's|^examples/||' | LC_ALL=C sort) \
    <(ls -A "${program_dir[native]}examples" | LC_ALL=C sort)); then
    echo "ok    zip-examples"
  else
    failed=$((failed + 1))
    echo "FAIL  zip-examples: the zip's examples are not the tracked ones: $differences"
  fi
fi

# ---- README.txt's own commands, as a Windows user meets them: every line at
# the prompt of the folder the guide names, in order, in one copy of the
# unpacked folder; the planner's questions answered as the guide types them
# (the line after a question). The same commands on Linux (slashes for
# backslashes) in another copy; every step must end with status 0 and as on
# Linux (its screen read with slashes for backslashes), and the two folders
# must end alike.
readme_steps() {  # README PROMPT STEPS_DIR: one folder per step (command, answers)
  PROMPT="$2" STEPS="$3" perl -e '
    my ($n, $dir, $after_question) = (0, undef, 0);
    open(my $in, "<", $ARGV[0]) or die "$ARGV[0]: $!";
    while (<$in>) {
      s/\r?\n$//;
      if (index($_, $ENV{PROMPT}) == 0) {
        $dir = sprintf("%s/%02d", $ENV{STEPS}, ++$n);
        mkdir $dir or die;
        open(my $c, ">", "$dir/command") or die;
        print $c substr($_, length $ENV{PROMPT}), "\n";
        open(my $a, ">", "$dir/answers") or die;
        $after_question = 0;
      } elsif (!defined $dir || $_ eq "") {
        undef $dir;
      } elsif ($after_question) {
        open(my $a, ">>", "$dir/answers") or die;
        (my $typed = $_) =~ s/^\s+//;
        print $a "$typed\n";
        $after_question = 0;
      } else {
        my $line = $_;
        utf8::decode($line);
        $after_question = $line =~ /\x{5165}\x{529b}\x{3057}\x{3066}\x{4e0b}\x{3055}\x{3044}\.$/ ? 1 : 0;
      }
    }
    print "$n\n";' "$1"
}
if [[ " ${levels[*]} " == *" native "* ]] && [[ readme-walk == ${CASES:-*} ]]; then
  unpacked_dir=${program_dir[native]%/}
  walk="$scratch/readme-walk"
  mkdir -p "$walk/steps"
  step_count=$(readme_steps "$unpacked_dir/README.txt" "C:\\herd\\$(basename "$unpacked_dir")>" "$walk/steps")
  cp -a "$unpacked_dir" "$walk/windows"
  cp -a "$unpacked_dir" "$walk/linux"
  if [ "$step_count" -lt 5 ]; then
    failed=$((failed + 1))
    echo "FAIL  readme-walk: README.txt has $step_count commands at the prompt of C:\\herd\\$(basename "$unpacked_dir"), not the guide's"
  fi
  for step in "$walk"/steps/*/; do
    checked=$((checked + 1))
    read -ra words < "$step/command"
    program=${words[0]%.exe}
    windows_words=("${words[@]:1}")
    linux_words=("${windows_words[@]//\\//}")
    status_windows=0 status_linux=0
    (cd "$walk/windows" && LOCPATH="$locales" LC_ALL=C.UTF-8 wine "./$program.exe" \
      "${windows_words[@]}" < "$step/answers" > "$step/stdout.windows" 2> "$step/stderr.windows") ||
      status_windows=$?
    tr '\\' / < "$step/answers" > "$step/answers.linux"
    (cd "$walk/linux" && "$linux_build/$program" "${linux_words[@]}" < "$step/answers.linux" \
      > "$step/stdout.linux" 2> "$step/stderr.linux") || status_linux=$?
    faults=()
    [ "$status_windows" -eq 0 ] || faults+=("exit status $status_windows")
    [ "$status_linux" -eq 0 ] || faults+=("exit status $status_linux on Linux")
    for stream in stdout stderr; do
      # The CSV companions' standard output is binary, the others' text.
      if [ "$stream" = stdout ] && [[ $program == plan-pairs || $program == plan-matings ]]; then
        cmp -s "$step/stdout.linux" "$step/stdout.windows" || faults+=("stdout differs")
      # The companions' messages name the files as typed: backslashes on
      # Windows. (Not the planner's Shift_JIS screen, where 0x5C is also the
      # second byte of some characters.)
      elif ! cmp -s <(mask_time_lines < "$step/$stream.linux" | with_crlf) \
        <(mask_time_lines < "$step/$stream.windows" |
          if [ "$program" = mating-planner ]; then cat; else tr '\\' /; fi); then
        faults+=("$stream differs (after line ends)")
      fi
    done
    if [ ${#faults[@]} -eq 0 ]; then
      echo "ok    readme-walk: $(cat "$step/command")"
    else
      failed=$((failed + 1))
      (IFS=';'; echo "FAIL  readme-walk: $(cat "$step/command"): ${faults[*]}")
    fi
  done
  checked=$((checked + 1))
  if differences=$(diff <(listing "$walk/linux" linux) <(listing "$walk/windows" windows)); then
    echo "ok    readme-walk: the folder after every command"
  else
    failed=$((failed + 1))
    echo "FAIL  readme-walk: the folder after every command differs: $differences"
  fi
  [ "$failed" -eq 0 ] || { mkdir -p "$kept"; cp -a "$walk" "$kept/"; }
fi

echo "windows: $((checked - failed)) of $checked runs as on Linux"
[ "$failed" -eq 0 ]

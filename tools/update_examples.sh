#!/usr/bin/env bash
# Writes the gazelle table from its pedigree (build/kinship-table), then runs
# the planner on every examples/*.dat and stores what it produced as the
# expected result file and screen (time lines masked). Review the diff before
# committing: these files are what the end-to-end tests hold the planner to.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
exe="$top/build/mating-planner"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The gazelle example's table is written from its pedigree by kinship-table.
"$top/build/kinship-table" "$top/data/pedigrees/dama_gazelle_pedigree.csv" \
  --males "$top/examples/gazelle-males.txt" --females "$top/examples/gazelle-females.txt" \
  --out "$scratch/gazelle-20x100.dat" > /dev/null
cp "$scratch/gazelle-20x100.dat" "$top/examples/gazelle-20x100.dat"
for data in "$top"/examples/*.dat; do
  name=$(basename "$data" .dat)
  cp "$data" "$scratch/$name.dat"
  rm -f "$scratch/result.txt"
  (cd "$scratch" && printf '%s\nresult.txt\n' "$name.dat" | "$exe" > screen.bin) || true
  cp "$scratch/result.txt" "$top/examples/$name.expected.txt"
  python3 - "$scratch/screen.bin" "$top/examples/$name.screen.txt" <<'PY'
import re, sys
data = open(sys.argv[1], 'rb').read()
start = ' 演算開始時刻  =  '.encode('cp932')
end = '演算終了時刻  =  '.encode('cp932')
out = []
for line in data.split(b'\n')[:-1]:
    for label in (start, end):
        if line.startswith(label):
            line = label + b'<time>'
    out.append(line + b'\n')
open(sys.argv[2], 'wb').write(b''.join(out))
PY
done

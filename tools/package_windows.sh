#!/usr/bin/env bash
# Cross-builds every program for 64-bit Windows with MinGW-w64 (statically
# linked, every kernel level chosen at run time) and packs them with the
# examples, the README and the manuals into
# BUILD_DIR/mating-planner-VERSION-windows-x86_64.zip, one folder of that
# name. README.txt is the Windows guide (tools/README-windows.txt, its
# commands run by tools/check_windows.sh from the unpacked folder) followed by
# the README without its pictures (not in the zip); it and the manuals become
# plain text with CR LF line ends, which
# every Windows editor shows. The examples the repository tracks (not what
# the README's own steps leave there) and the two sample pedigrees stay byte
# for byte as they are, so that a result made on Windows compares equal with
# the expected results.
#
# usage: tools/package_windows.sh [BUILD_DIR]   (default build-windows; `make windows`)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-windows}
for tool in x86_64-w64-mingw32-g++-posix cmake groff zip git; do
  if ! command -v "$tool" >/dev/null; then
    echo "tools/package_windows.sh needs $tool: tools/install_deps.sh windows" >&2
    exit 1
  fi
done

cd "$top"
pedigrees=$top/data/pedigrees
for pedigree in dama_gazelle_pedigree.csv hinterwald_pedigree.csv README.md GPL-2.txt; do
  if [ ! -f "$pedigrees/$pedigree" ]; then
    echo "tools/package_windows.sh: no $pedigrees/$pedigree to pack" >&2
    exit 1
  fi
done
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
  -DCMAKE_BUILD_TYPE=Release -DLP_KERNELS=native -DPLANNER_TESTS=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target programs
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="mating-planner-$version-windows-x86_64"

# What `make install` would put in place, laid out flat for a Windows folder.
work="$build/package"
rm -rf "$work"
cmake --install "$build" --prefix "$work/install" >/dev/null
stage="$work/$name"
mkdir -p "$stage/examples" "$stage/pedigrees"
crlf() { sed 's/$/\r/'; }
cp "$work"/install/bin/*.exe "$stage/"
for page in "$work"/install/share/man/man1/*.1; do
  groff -man -Tascii -P-cbou "$page" | crlf > "$stage/$(basename "$page" .1).txt"
done
# The guide's commands are shown at the prompt of the folder it names (each
# backslash doubled for sed).
prompt='C:\\herd\\'"$name>"
{
  sed -e "s/@PROMPT@/$prompt/g" -e "s/@NAME@/$name/g" tools/README-windows.txt
  # Without its pictures: the zip does not hold them.
  grep -v '^!\[.*\](doc/.*)$' README.md
} | crlf > "$stage/README.txt"
git ls-files -z examples | xargs -0 cp -t "$stage/examples/"
cp "$pedigrees"/dama_gazelle_pedigree.csv "$pedigrees"/hinterwald_pedigree.csv "$stage/pedigrees/"
crlf < "$pedigrees"/README.md > "$stage/pedigrees/README.txt"
crlf < "$pedigrees"/GPL-2.txt > "$stage/pedigrees/GPL-2.txt"

zip_file="$build/$name.zip"
rm -f "$zip_file"
(cd "$work" && zip -q -X -r "../$name.zip" "$name")
echo "$zip_file"

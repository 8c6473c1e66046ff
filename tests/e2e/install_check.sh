#!/bin/sh
# make install: every program into bin, each man page into share/man/man1, and
# the installed UTF-8 companion runs the installed planner.
# usage: install_check.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
for file in bin/mating-planner bin/mating-planner-utf8 bin/plan-matings \
    bin/plan-contributions share/man/man1/mating-planner.1 share/man/man1/mating-planner-utf8.1 \
    share/man/man1/plan-matings.1 share/man/man1/plan-contributions.1; do
  [ -f "$prefix/$file" ] || { echo "make install left out $file"; exit 1; }
done
version=$(PATH=/nonexistent "$prefix/bin/mating-planner-utf8" --version)
[ "$version" = "mating-planner 1.0" ] || { echo "installed companion: '$version'"; exit 1; }

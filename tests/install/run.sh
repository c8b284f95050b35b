#!/usr/bin/env bash
# Installs the build into a temporary prefix, converts the shipped example
# with the installed program both ways, and builds and runs a small user of
# the installed library found with find_package(setxfer).
#   run.sh BUILD_DIR SOURCE_DIR "CXX_FLAGS"
set -euo pipefail
build=$1
src=$2
flags=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
test -x "$work/prefix/bin/setxfer"
test -f "$work/prefix/share/man/man1/setxfer.1"

cp "$src/examples/generator-1-form-e.dat" "$work/a.dat"
out=$("$work/prefix/bin/setxfer" "$work/a.dat" </dev/null)
test "$out" = "Version: K-4172V00.00.01
A new ASPEN .txt file has been created."
head -n 1 "$work/a.txt" | grep -q '^\[ASPEN RELAY DATABASE\]'
out=$("$work/prefix/bin/setxfer" "$work/a.txt" "$work/b.dat" </dev/null)
test "$out" = "Version: K-4172V00.00.01
A new corvane .dat file has been created."
cmp "$work/a.dat" "$work/b.dat"

cmake -S "$src/tests/install/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$work/consumer" >/dev/null
lines=$("$work/consumer/consumer" "$work/a.dat")
test "$lines" -gt 800
echo "install test passed: $lines lines"

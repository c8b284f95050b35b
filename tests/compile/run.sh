#!/usr/bin/env bash
# A TRELAY row that points at no catalogue row, or at a row whose table does
# not hold the element it reads, is a compile error; a sound row compiles.
#   tests/compile/run.sh CXX SOURCE_DIR
set -u
cxx=$1
src=$2
compile() { # case -> compiler output; status of the compiler
  "$cxx" -std=c++20 -fsyntax-only -I"$src/src" -I"$src/include" -DROW_CASE="$1" "$src/tests/compile/trelay_row.cpp" 2>&1
}
status=0
if ! out=$(compile 0); then
  echo "a sound row does not compile:"; echo "$out"; status=1
fi
expect_error() { # case, text the error names
  if out=$(compile "$1"); then
    echo "case $1 compiles, but must not"; status=1
  elif ! grep -q -- "$2" <<<"$out"; then
    echo "case $1 fails without naming \"$2\":"; echo "$out" | head -20; status=1
  fi
}
expect_error 1 "PhsDistCircleDiameterOfNoTable"
expect_error 2 "do not hold"
[ $status = 0 ] && echo "rows: sound compiles, dangling and uncovered do not"
exit $status

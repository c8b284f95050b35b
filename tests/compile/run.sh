#!/usr/bin/env bash
# A TRELAY exception that points at no catalogue row, that gives a row a
# handling its format does not take, or a choice row left without its texts,
# is a compile error; a sound exception compiles.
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
expect_error 1 "PhsDistLoadEncrBlinderOfNoTable"
expect_error 2 "does not fit"
expect_error 3 "needs its texts"
[ $status = 0 ] && echo "exceptions: sound compiles, dangling, unfitting and missing ones do not"
exit $status

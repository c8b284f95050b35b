#!/usr/bin/env bash
# The consumer (consumer/) with setxfer's source tree as a subdirectory, as
# add_subdirectory or FetchContent gives it: only the library is built, and
# nothing of setxfer is installed or packaged. The consumer exports the
# shipped example, imports it back byte for byte and reads one setting.
#   subdir.sh BUILD_DIR SOURCE_DIR VERSION "CXX_FLAGS"
set -euo pipefail
build=$1
src=$2
version=$3
flags=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/consumer.sh"

example=$src/examples/generator-1-form-e.dat
text=$work/a.txt
cp "$example" "$work/a.dat"
"$build/setxfer" "$work/a.dat" </dev/null >/dev/null

b=$work/build
cmake -S "$here/consumer" -B "$b" -DSETXFER_SOURCE_DIR="$src" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$b" --parallel 8 >/dev/null
needs_shared "$b/consumer" no
run_consumer "$b/consumer"

# Just the library: no program, no tests, no install rules, no package.
test ! -e "$b/setxfer/setxfer"
test ! -e "$b/setxfer/tests"
test ! -e "$b/CPackConfig.cmake"
cmake --install "$b" --prefix "$work/prefix" >/dev/null
test ! -e "$work/prefix" || test -z "$(find "$work/prefix" -type f)"
echo "add_subdirectory: $(expected_line)"

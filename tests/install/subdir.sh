#!/usr/bin/env bash
# The consumer (consumer/) with setxfer's source tree as a subdirectory, as
# add_subdirectory or FetchContent gives it: only the library is built,
# static or shared as BUILD_SHARED_LIBS says, and nothing of setxfer is
# installed or packaged. The consumer exports the shipped example, imports
# it back byte for byte and reads one setting.
#   subdir.sh BUILD_DIR SOURCE_DIR VERSION "CXX_FLAGS"
set -euo pipefail
. "$(dirname "$0")/consumer.sh" "$@"

example=$src/examples/generator-1-form-e.dat
text=$work/a.txt
cp "$example" "$work/a.dat"
"$build/setxfer" "$work/a.dat" </dev/null >/dev/null

# Static as a default build gives it, then shared.
for shared in OFF ON; do
  b=$work/build-$shared
  cmake -S "$here/consumer" -B "$b" -DSETXFER_SOURCE_DIR="$src" -DBUILD_SHARED_LIBS=$shared \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
  cmake --build "$b" --parallel 8 >/dev/null
  if [ $shared = ON ]; then needs_shared "$b/consumer" yes; else needs_shared "$b/consumer" no; fi
  run_consumer "$b/consumer"

  # Just the library of that kind: no program, no tests, no install rules,
  # no package.
  libs=$(cd "$b/setxfer" && ls libsetxfer*)
  if [ $shared = ON ]; then
    test "$libs" = "libsetxfer.so
libsetxfer.so.${version%%.*}
libsetxfer.so.$version" || { echo "$libs"; exit 1; }
  else
    test "$libs" = "libsetxfer.a" || { echo "$libs"; exit 1; }
  fi
  test ! -e "$b/setxfer/setxfer"
  test ! -e "$b/setxfer/tests"
  test ! -e "$b/CPackConfig.cmake"
  cmake --install "$b" --prefix "$work/prefix-$shared" >/dev/null
  test ! -e "$work/prefix-$shared" || test -z "$(find "$work/prefix-$shared" -type f)"
  echo "add_subdirectory, BUILD_SHARED_LIBS=$shared: $(expected_line)"
done

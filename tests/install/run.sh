#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a user would:
# the installed program converts the shipped example both ways; only the
# public header is installed; the shared library exports the setxfer API
# alone; and the consumer (consumer/) is built against the installed
# library with CMake find_package, static and shared, as C++17, and with a
# plain compiler call from pkg-config. Each consumer exports the shipped
# example, imports it back byte for byte and reads one setting by key and
# name.
#   run.sh BUILD_DIR SOURCE_DIR VERSION "CXX_FLAGS"
set -euo pipefail
. "$(dirname "$0")/consumer.sh" "$@"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/setxfer"
test -f "$prefix/share/man/man1/setxfer.1"

# The program, both ways.
cp "$src/examples/generator-1-form-e.dat" "$work/a.dat"
out=$("$prefix/bin/setxfer" "$work/a.dat" </dev/null)
test "$out" = "Version: K-4172V00.00.01
A new ASPEN .txt file has been created."
head -n 1 "$work/a.txt" | grep -q '^\[ASPEN RELAY DATABASE\]'
out=$("$prefix/bin/setxfer" "$work/a.txt" "$work/b.dat" </dev/null)
test "$out" = "Version: K-4172V00.00.01
A new corvane .dat file has been created."
cmp "$work/a.dat" "$work/b.dat"

# The TRELAY tool: the text in the TRELAY layout imports to the same settings.
test -x "$prefix/bin/setxfer-trelay"
"$prefix/bin/setxfer-trelay" "$work/a.txt" >"$work/t.txt"
sed -n 6p "$work/t.txt" | grep -q '^\[TRELAY\]'
"$prefix/bin/setxfer" "$work/t.txt" "$work/t.dat" </dev/null >/dev/null
"$prefix/bin/setxfer" --diff "$work/a.dat" "$work/t.dat" </dev/null | grep -q '^0 of [0-9]* settings differ\.$'

# Headers: the one public header and nothing else.
headers=$(cd "$prefix/include" && find . -type f | sort)
test "$headers" = "./setxfer/setxfer.h" || { echo "installed headers: $headers"; exit 1; }

check_shared_library "$prefix/lib"

example=$src/examples/generator-1-form-e.dat
text=$work/a.txt
consumer_find_package "$prefix" "$work/static" no
consumer_find_package "$prefix" "$work/shared" yes -DBUILD_SHARED_LIBS=ON
consumer_find_package "$prefix" "$work/own-shared" yes -Dsetxfer_SHARED_LIBS=ON
consumer_find_package "$prefix" "$work/own-static" no -DBUILD_SHARED_LIBS=ON -Dsetxfer_SHARED_LIBS=OFF
consumer_pkg_config "$prefix/lib/pkgconfig" "$work/pc"
# A user on C++17: the library asks for no later standard than its header
# needs, so the consumer is compiled as C++17.
consumer_find_package "$prefix" "$work/cxx17" no -DCMAKE_CXX_STANDARD=17 -DCMAKE_CXX_STANDARD_REQUIRED=ON -DCMAKE_CXX_EXTENSIONS=OFF
grep -q -- '-std=c++17' "$work/cxx17/CMakeFiles/consumer.dir/flags.make" ||
  { echo "the C++17 consumer was not compiled as C++17"; exit 1; }
echo "install test passed"

#!/usr/bin/env bash
# The library as a Windows DLL (BUILD_SHARED_LIBS): it exports the API and
# nothing else, needs no DLL but the system's, and a MinGW user's project
# (tests/install/consumer) built against the installed DLL runs under Wine.
#   tests/windows/dll.sh WINDOWS_BUILD SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
src=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
toolchain="$src/cmake/toolchain-mingw-w64.cmake"

cmake -S "$src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBUILD_SHARED_LIBS=ON -DSETXFER_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$work/build" -j8 --target setxfer_static setxfer_shared >/dev/null
cmake --install "$work/build" --prefix "$work/prefix" --component development >/dev/null
dll="$work/prefix/bin/libsetxfer.dll"
echo "libsetxfer.dll: $(x86_64-w64-mingw32-objdump -p "$dll" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')"
names=$(x86_64-w64-mingw32-objdump -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^\s*\[ *[0-9]*\] //p')
exports=$(echo "$names" | wc -l)
if echo "$names" | grep -v '^_ZNK\?7setxfer'; then
  echo "dll.sh: libsetxfer.dll exports more than the API"
  exit 1
fi
echo "libsetxfer.dll exports $exports names, all of the API"

cmake -S "$src/tests/install/consumer" -B "$work/consumer" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -Dsetxfer_DIR="$work/prefix/lib/cmake/setxfer" -DBUILD_SHARED_LIBS=ON -DCMAKE_EXE_LINKER_FLAGS=-static >/dev/null
cmake --build "$work/consumer" >/dev/null
x86_64-w64-mingw32-objdump -p "$work/consumer/consumer.exe" | grep 'DLL Name: libsetxfer.dll' >/dev/null
cp "$dll" "$work/consumer/"
(cd "$src/examples" && "$build/wine.sh" "$work/consumer/consumer.exe" generator-2-form-a.dat SS RELAY) | tr -d '\r'
echo "dll.sh: a user of libsetxfer.dll runs"

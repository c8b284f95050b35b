#!/usr/bin/env bash
# The Windows ZIP as a user gets it: unpacked, every program in it needs no
# DLL but the system's (each one's list is shown), setxfer.exe copied alone
# into an empty folder converts the example there, and a MinGW user's project
# (tests/install/consumer) builds against the static library in it and runs.
#   tests/windows/package.sh WINDOWS_BUILD SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
src=$(realpath "$2")
wine="$build/wine.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G ZIP >/dev/null)
zip=$(ls "$build"/setxfer-*-win64.zip)
(cd "$work" && cmake -E tar xf "$zip")
root=$(ls -d "$work"/setxfer-*-win64)
for f in setxfer.exe setxfer-gen.exe setxfer-trelay.exe README.txt setxfer-manual.txt \
         examples/generator-1-form-e.dat examples/generator-2-form-a.dat include/setxfer/setxfer.h lib/libsetxfer.a; do
  [ -f "$root/$f" ] || { echo "package.sh: $f is not in $(basename "$zip")"; exit 1; }
done

system_dlls='^(KERNEL32|msvcrt|ucrtbase|ADVAPI32|USER32|SHELL32|api-ms-win-.*)\.dll$'
for exe in "$root"/*.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
  echo "$(basename "$exe"): $(echo $dlls)"
  for d in $dlls; do
    [[ $d =~ $system_dlls ]] || { echo "package.sh: $(basename "$exe") needs $d"; exit 1; }
  done
done

# Alone in a folder, as on another machine.
mkdir "$work/alone"
cp "$root/setxfer.exe" "$root/examples/generator-1-form-e.dat" "$work/alone/"
(cd "$work/alone" && "$wine" setxfer.exe generator-1-form-e.dat G1.txt && "$wine" setxfer.exe G1.txt G1.dat) | tr -d '\r'
cmp "$work/alone/G1.dat" "$root/examples/generator-1-form-e.dat"

# A MinGW user of the library.
cmake -S "$src/tests/install/consumer" -B "$work/consumer" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchain-mingw-w64.cmake" \
  -Dsetxfer_DIR="$root/lib/cmake/setxfer" -DCMAKE_EXE_LINKER_FLAGS=-static -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/consumer" >/dev/null
(cd "$root/examples" && "$wine" "$work/consumer/consumer.exe" generator-1-form-e.dat SS "RELAY") | tr -d '\r'
echo "package.sh: $(basename "$zip") checked"

#!/usr/bin/env bash
# Builds the Debian package with CPack, checks its control data, unpacks it
# into a temporary root and converts the shipped example with the packaged
# program both ways.
#   deb.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
command -v dpkg-deb >/dev/null || { echo "no dpkg-deb: skipped"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
deb=$(ls "$work"/pkg/*.deb)
info=$(dpkg-deb --info "$deb")
grep -q '^ Package: setxfer$' <<<"$info"
grep -q '^ Depends: libc6' <<<"$info"
contents=$(dpkg-deb --contents "$deb")
grep -q './usr/bin/setxfer$' <<<"$contents"
grep -q './usr/share/man/man1/setxfer.1' <<<"$contents"
dpkg-deb -x "$deb" "$work/root"

cp "$src/examples/generator-2-form-a.dat" "$work/a.dat"
out=$("$work/root/usr/bin/setxfer" "$work/a.dat" </dev/null)
grep -q 'A new ASPEN .txt file has been created.' <<<"$out"
out=$("$work/root/usr/bin/setxfer" "$work/a.txt" "$work/b.dat" </dev/null)
grep -q 'A new corvane .dat file has been created.' <<<"$out"
cmp "$work/a.dat" "$work/b.dat"
echo "package $(basename "$deb") installs and converts"

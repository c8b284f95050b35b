#!/usr/bin/env bash
# Builds the Debian package with CPack, checks its control data, unpacks it
# into a temporary root and converts the shipped example with the packaged
# program both ways. A program with its runtimes linked in (STATIC_RUNTIME
# ON, the default) depends on nothing and loads no shared library; one
# linked dynamically depends on the C and C++ runtime packages.
#   deb.sh BUILD_DIR SOURCE_DIR [STATIC_RUNTIME]
set -euo pipefail
build=$1
src=$2
static=${3:-ON}
command -v dpkg-deb >/dev/null || { echo "no dpkg-deb: skipped"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
deb=$(ls "$work"/pkg/*.deb)
info=$(dpkg-deb --info "$deb")
grep -q '^ Package: setxfer$' <<<"$info"
case "$static" in
  ON|on|1|TRUE|true|YES|yes)
    if grep -q '^ Depends:' <<<"$info"; then echo "a static program's package has dependencies"; exit 1; fi ;;
  *)
    grep -q '^ Depends: libc6' <<<"$info" ;;
esac
contents=$(dpkg-deb --contents "$deb")
grep -q './usr/bin/setxfer$' <<<"$contents"
grep -q './usr/share/man/man1/setxfer.1' <<<"$contents"
dpkg-deb -x "$deb" "$work/root"
case "$static" in
  ON|on|1|TRUE|true|YES|yes)
    if command -v readelf >/dev/null; then
      if readelf -d "$work/root/usr/bin/setxfer" | grep -q '(NEEDED)'; then echo "the packaged program needs shared libraries"; exit 1; fi
      if readelf -l "$work/root/usr/bin/setxfer" | grep -q 'INTERP'; then echo "the packaged program asks for a loader"; exit 1; fi
      readelf -h "$work/root/usr/bin/setxfer" | grep -q 'DYN' || { echo "the packaged program is not position-independent"; exit 1; }
    fi ;;
esac

cp "$src/examples/generator-2-form-a.dat" "$work/a.dat"
out=$("$work/root/usr/bin/setxfer" "$work/a.dat" </dev/null)
grep -q 'A new ASPEN .txt file has been created.' <<<"$out"
out=$("$work/root/usr/bin/setxfer" "$work/a.txt" "$work/b.dat" </dev/null)
grep -q 'A new corvane .dat file has been created.' <<<"$out"
cmp "$work/a.dat" "$work/b.dat"
echo "package $(basename "$deb") installs and converts"

#!/usr/bin/env bash
# Builds the two Debian packages with CPack, checks what each holds, installs
# both with dpkg into a throwaway root, converts the shipped example with the
# packaged program both ways, and builds the consumer (consumer/) against the
# development package with find_package, static and shared, and pkg-config.
# A program with its runtimes linked in (STATIC_RUNTIME ON, the default)
# depends on nothing and loads no shared library; one linked dynamically
# depends on the C and C++ runtime packages. The development package's
# shared library always does.
#   deb.sh BUILD_DIR SOURCE_DIR VERSION "CXX_FLAGS" [STATIC_RUNTIME]
set -euo pipefail
case "${5:-ON}" in ON|on|1|TRUE|true|YES|yes) static=yes ;; *) static=no ;; esac
command -v dpkg-deb >/dev/null || { echo "this test needs dpkg-deb (the Debian package dpkg)"; exit 1; }
. "$(dirname "$0")/consumer.sh" "$@"

(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
arch=$(dpkg --print-architecture)
runtime=$work/pkg/setxfer_${version}_$arch.deb
dev=$work/pkg/libsetxfer-dev_${version}_$arch.deb
test -f "$runtime"
test -f "$dev"

info=$(dpkg-deb --info "$runtime")
grep -q '^ Package: setxfer$' <<<"$info"
if [ $static = yes ]; then
  if grep -q '^ Depends:' <<<"$info"; then echo "a static program's package has dependencies"; exit 1; fi
else
  grep -q '^ Depends: libc6' <<<"$info"
fi
info=$(dpkg-deb --info "$dev")
grep -q '^ Package: libsetxfer-dev$' <<<"$info"
grep -q '^ Section: libdevel$' <<<"$info"
grep -q '^ Depends: libc6' <<<"$info"

# The files of each package, without folders; the export files' per-build
# parts (setxfer-static-targets-relwithdebinfo.cmake) as "-CONFIG".
files() {
  dpkg-deb --contents "$1" | awk '$1 !~ /^d/ {print $6}' | sed -e 's|^\./||' -e 's|-targets-.*\.cmake$|-targets-CONFIG.cmake|' |
    LC_ALL=C sort
}
same() {  # DEB EXPECTED
  if [ "$(files "$1")" != "$(LC_ALL=C sort <<<"$2")" ]; then
    echo "$(basename "$1") holds:"
    files "$1"
    return 1
  fi
}
same "$runtime" "usr/bin/setxfer
usr/bin/setxfer-trelay
usr/share/man/man1/setxfer.1
usr/share/setxfer/examples/generator-1-form-e.dat
usr/share/setxfer/examples/generator-2-form-a.dat"
same "$dev" "usr/include/setxfer/setxfer.h
usr/lib/libsetxfer.a
usr/lib/libsetxfer.so
usr/lib/libsetxfer.so.${version%%.*}
usr/lib/libsetxfer.so.$version
usr/lib/cmake/setxfer/setxferConfig.cmake
usr/lib/cmake/setxfer/setxferConfigVersion.cmake
usr/lib/cmake/setxfer/setxfer-shared-targets.cmake
usr/lib/cmake/setxfer/setxfer-shared-targets-CONFIG.cmake
usr/lib/cmake/setxfer/setxfer-static-targets.cmake
usr/lib/cmake/setxfer/setxfer-static-targets-CONFIG.cmake
usr/lib/pkgconfig/setxfer.pc
usr/lib/pkgconfig/setxfer-shared.pc"

# Both installed by dpkg into a root of their own (its own package
# database; the libraries they depend on are the machine's).
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
if ! dpkg --root="$root" --force-not-root --force-depends --log=/dev/null -i "$runtime" "$dev" >"$work/dpkg.log" 2>&1; then
  cat "$work/dpkg.log"
  exit 1
fi
dpkg --root="$root" -s setxfer libsetxfer-dev | grep -c '^Status: install ok installed$' | grep -qx 2

# The program and its man page from the runtime package.
if [ $static = yes ]; then
  if readelf -d "$root/usr/bin/setxfer" | grep -q '(NEEDED)'; then echo "the packaged program needs shared libraries"; exit 1; fi
  if readelf -l "$root/usr/bin/setxfer" | grep -q 'INTERP'; then echo "the packaged program asks for a loader"; exit 1; fi
  readelf -h "$root/usr/bin/setxfer" | grep -q 'DYN' || { echo "the packaged program is not position-independent"; exit 1; }
fi
cp "$src/examples/generator-2-form-a.dat" "$work/a.dat"
out=$("$root/usr/bin/setxfer" "$work/a.dat" </dev/null)
grep -q 'A new ASPEN .txt file has been created.' <<<"$out"
out=$("$root/usr/bin/setxfer" "$work/a.txt" "$work/b.dat" </dev/null)
grep -q 'A new corvane .dat file has been created.' <<<"$out"
cmp "$work/a.dat" "$work/b.dat"
test "$("$root/usr/bin/setxfer" --version)" = "Version: K-4172V00.00.01
setxfer $version"
if command -v man >/dev/null; then
  man -l "$root/usr/share/man/man1/setxfer.1" 2>/dev/null | grep -q 'setxfer'
fi

# Users of the development package.
example=$src/examples/generator-1-form-e.dat
text=$work/e.txt
cp "$example" "$work/e.dat"
"$root/usr/bin/setxfer" "$work/e.dat" </dev/null >/dev/null
check_shared_library "$root/usr/lib"
consumer_find_package "$root/usr" "$work/static" no
consumer_find_package "$root/usr" "$work/shared" yes -DBUILD_SHARED_LIBS=ON
consumer_pkg_config "$root/usr/lib/pkgconfig" "$work/pc"
echo "packages $(basename "$runtime") and $(basename "$dev") install and are used"

#!/usr/bin/env bash
# Writes the link order of setxfer's functions (cmake/setxfer.order): the
# functions its common runs execute, start-up first, then those the export
# adds, then the imports, then --each and --check, each once, under every
# name the function has. Linked in that order (where the linker takes an
# order file), the code a run executes lies in a few neighbouring pages, so
# that a run faults fewer pages of the program in (each fault maps the
# pages around it). A function the file does not name (new since it was
# written) is only placed after the named ones: write the file again when
# the conversions change much.
#
#   bench/link_order.sh [BUILD_DIR]
#
# BUILD_DIR (default: build) holds setxfer, setxfer-gen and
# bench/setxfer-trelay-text; valgrind (callgrind) lists what each run
# executes.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
setxfer=$build/setxfer
trelay_text=$build/bench/setxfer-trelay-text
for exe in "$setxfer" "$trelay_text"; do
  [ -x "$exe" ] || { echo "link_order.sh: $exe is missing; build $build first" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "link_order.sh: valgrind is needed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
e=generator-1-form-e
a=generator-2-form-a
for ex in $e $a; do
  cp "$root/examples/$ex.dat" "$ex.dat"
  "$setxfer" "$ex.dat" "$ex.txt" </dev/null >/dev/null
  "$trelay_text" "$ex.txt" "$ex-trelay.txt"
done
mkdir each
cp $e.dat $a.txt each/

# The functions one run executes (their linkage names), as callgrind lists them.
executed() {
  rm -f out.txt out.dat each/*.txt.dat each/$e.txt each/$a.dat
  valgrind --tool=callgrind --demangle=no --compress-strings=no --callgrind-out-file=callgrind.out \
    "$setxfer" "$@" </dev/null >/dev/null 2>&1 || true
  sed -n 's/^fn=//p' callgrind.out
}
{
  executed --version
  executed $e.dat out.txt
  executed $a.dat out.txt
  executed $e.txt out.dat
  executed $a.txt out.dat
  executed $e-trelay.txt out.dat
  executed $a-trelay.txt out.dat
  executed --each each/$e.dat each/$a.txt
  executed --check $e.dat $e.txt
} | awk '!seen[$0]++' >executed

# Every name of each function, in the order found; the start-up code that
# runs before callgrind sees a function, and the static initialisers,
# first.
nm --defined-only "$setxfer" | awk '$2 ~ /^[tTiW]$/ {print $1, $3}' | sort >names
{
  printf '%s\n' _start __libc_start_main __libc_start_call_main _dl_relocate_static_pie __libc_setup_tls \
    _dl_aux_init __libc_init_secure __tunables_init init_cpu_features init_cacheinfo
  awk '$2 ~ /^_GLOBAL__sub_I_/ {print $2}' names
  cat executed
} | awk 'NR == FNR {at[$2] = $1; alias[$1] = ($1 in alias) ? alias[$1] " " $2 : $2; next}
         ($1 in at) && !done[at[$1]]++ {n = split(alias[at[$1]], all, " "); for (i = 1; i <= n; ++i) print all[i]}' \
  names - >"$root/cmake/setxfer.order"
echo "$(wc -l <"$root/cmake/setxfer.order") names of $(wc -l <executed) functions written to cmake/setxfer.order"

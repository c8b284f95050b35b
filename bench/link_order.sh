#!/usr/bin/env bash
# Writes the link order of setxfer's functions and data (cmake/setxfer.order):
# the functions its common runs execute, start-up first, then those the
# export adds, then the imports, then --each and --check, each once, under
# every name the function has; then the tables and variables they read or
# write, in the order they are first touched. Linked in that order (where the
# linker takes an order file), the code and data a run touches lie in a few
# neighbouring pages, so that a run faults fewer pages of the program in
# (each fault maps the pages around it). A function or table the file does
# not name (new since it was written) is only placed after the named ones:
# write the file again when the conversions change much.
#
#   bench/link_order.sh [BUILD_DIR]
#
# BUILD_DIR (default: build) holds setxfer and bench/setxfer-trelay-text;
# valgrind lists what each run executes (callgrind) and touches (lackey).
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

# The runs, one a line.
cat >runs <<EOF
--version
$e.dat out.txt
$a.dat out.txt
$e.txt out.dat
$a.txt out.dat
$e-trelay.txt out.dat
$a-trelay.txt out.dat
--each each/$e.dat each/$a.txt
--check $e.dat $e.txt
EOF
clean() { rm -f out.txt out.dat each/$e.txt each/$a.dat; }

# The functions each run executes (their linkage names), as callgrind lists
# them; and the addresses of the program that it reads and writes, as lackey
# lists them (valgrind loads the program at 0x108000), in the order of the
# runs.
while read -r -a run; do
  clean
  valgrind --tool=callgrind --demangle=no --compress-strings=no --callgrind-out-file=callgrind.out \
    "$setxfer" "${run[@]}" </dev/null >/dev/null 2>&1 || true
  sed -n 's/^fn=//p' callgrind.out
done <runs | awk '!seen[$0]++' >executed
while read -r -a run; do
  clean
  valgrind --tool=lackey --trace-mem=yes --log-file=lackey.out "$setxfer" "${run[@]}" </dev/null >/dev/null 2>&1 || true
  awk '$1 ~ /^[LSM]$/ {split($2, a, ","); print a[1]}' lackey.out
done <runs | awk '!seen[$0]++' >touched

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
  names - >order

# The data symbols (tables, variables) that hold the touched addresses, in
# the order first touched; those of more than a page last, so that the small
# ones share pages (a run may touch only the start of a large one).
nm --defined-only -S "$setxfer" | awk 'NF == 4 && $3 ~ /^[rRdDbBV]$/ {print $1, $2, $4}' | sort >data
awk -v base=$((0x108000)) '
  function hex(s,   i, n) {n = 0; for (i = 1; i <= length(s); ++i) n = n * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return n}
  NR == FNR {at[n] = hex($1); end[n] = at[n] + hex($2); name[n++] = $3; next}
  {a = hex(tolower($1)) - base; lo = 0; hi = n - 1
   while (lo < hi) {mid = int((lo + hi + 1) / 2); if (at[mid] <= a) lo = mid; else hi = mid - 1}
   if (!n || at[lo] > a || a >= end[lo] || done[lo]++) next
   if (end[lo] - at[lo] > 4096) large[nl++] = name[lo]; else print name[lo]}
  END {for (i = 0; i < nl; ++i) print large[i]}' data touched >>order
mv order "$root/cmake/setxfer.order"
echo "$(wc -l <"$root/cmake/setxfer.order") names of $(wc -l <executed) functions and the data they touch written to cmake/setxfer.order"

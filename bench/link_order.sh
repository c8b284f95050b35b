#!/usr/bin/env bash
# Writes the link order of setxfer's functions and data (cmake/setxfer.order):
# the functions its common runs (--version, the export and both imports of
# each example, --each, --check, --diff) execute, those that most of the runs share
# first (start-up and the driver), under every name the function has; then
# the tables and variables they read or write, in the order they are first
# touched. Linked in that order (where the linker takes an order file), the
# code and data a run touches lie in a few neighbouring pages, so that a run
# faults fewer pages of the program in (each fault maps the pages around
# it). A function or table the file does not name (new since it was
# written) is only placed after the named ones: write the file again when
# the conversions change much.
#
#   bench/link_order.sh [BUILD_DIR]
#
# BUILD_DIR (default: build) holds setxfer and bench/setxfer-trelay-text;
# valgrind (lackey) lists what each run executes and touches.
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
--diff $e.dat $a.dat
--diff $e.txt $a.dat
EOF
clean() { rm -f out.txt out.dat each/$e.txt each/$a.dat; }

# The addresses of the program that each run executes, reads and writes, as
# lackey lists them: each once a run, "I" for code and "D" for data, with the
# run's number.
n=0
while read -r -a run; do
  clean
  valgrind --tool=lackey --trace-mem=yes --log-file=lackey.out "$setxfer" "${run[@]}" </dev/null >/dev/null 2>&1 || true
  awk -v run=$n '$1 == "I" || $1 ~ /^[LSM]$/ {split($2, a, ","); k = ($1 == "I" ? "I " : "D ") a[1]; if (!seen[k]++) print run, k}' lackey.out
  n=$((n + 1))
done <runs >touched

# The symbols that hold the touched addresses. Functions: those most runs
# execute first (start-up and the driver, then what the conversions share),
# in the order first executed, under every name the function has. Data
# (tables, variables): in the order first touched, those of more than a page
# last, so that the small ones share pages (a run may touch only the start
# of a large one).
nm --defined-only -S "$setxfer" | awk 'NF == 4 {print $1, $2, $3, $4}' | sort >symbols
# Where valgrind placed the program: the first instruction it ran is _start.
first=$(awk '$2 == "I" {print $3; exit}' touched)
# (awk reads nm's whole output: ending early would end nm by SIGPIPE, and the script with it)
start=$(nm --defined-only "$setxfer" | awk '$3 == "_start" && !found {print $1; found = 1}')
awk -v base=$((0x$first - 0x$start)) '
  function hex(s,   i, v) {v = 0; for (i = 1; i <= length(s); ++i) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return v}
  NR == FNR {
    code = $3 ~ /^[tTiW]$/; data = $3 ~ /^[rRdDbBV]$/
    if (!code && !data) next
    a = hex($1)
    if (n && at[n - 1] == a && kind[n - 1] == (code ? "I" : "D")) {alias[n - 1] = alias[n - 1] " " $4; next}
    at[n] = a; end[n] = a + hex($2); kind[n] = code ? "I" : "D"; alias[n] = $4; size[n++] = hex($2); next
  }
  {
    a = hex(tolower($3)) - base; lo = 0; hi = n - 1
    while (lo < hi) {mid = int((lo + hi + 1) / 2); if (at[mid] <= a) lo = mid; else hi = mid - 1}
    if (!n || at[lo] > a || a >= end[lo] || kind[lo] != $2) next
    if (!(lo in first)) {first[lo] = FNR; order[m++] = lo}
    if (!counted[lo, $1]++) runs[lo]++
  }
  END {
    for (i = 0; i < m; ++i) {s = order[i]; if (kind[s] == "I") printf "I %d %09d %s\n", 100 - runs[s], first[s], alias[s]}
    for (i = 0; i < m; ++i) {s = order[i]; if (kind[s] == "D") printf "D %d %09d %s\n", (size[s] > 4096), first[s], alias[s]}
  }' symbols touched | sort -k1,1r -k2,2n -k3,3n | cut -d' ' -f4- | tr ' ' '\n' >order
# With them, what a run on the machine itself executes that valgrind's runs
# do not show: the start-up code that has no symbol size, and the variants
# of the string functions and locks that the C library chooses for the
# machine's processor.
{
  head -1 order
  printf '%s\n' frame_dummy register_tm_clones deregister_tm_clones ___pthread_mutex_lock __pthread_mutex_lock \
    __pthread_mutex_unlock_usercnt __strcmp_avx2 __strcmp_evex __strlen_evex __memmove_evex_unaligned_erms \
    __memset_evex_unaligned_erms __memchr_evex __memcmp_evex_movbe
  tail -n +2 order
} >order.all
mv order.all order
mv order "$root/cmake/setxfer.order"
echo "$(wc -l <"$root/cmake/setxfer.order") names of the functions and data the common runs touch written to cmake/setxfer.order"

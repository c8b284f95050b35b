#!/usr/bin/env bash
# Whole-process figures of the shipped examples' conversions:
# - setxfer against two floors that read the same input and write an output
#   of the same size: the C++ one (bench/setxfer-floor, built and linked like
#   setxfer) and the C one (bench/setxfer-floor-c, plain C, statically
#   linked: the machine's own floor). The three run interleaved side by side,
#   many times; for each conversion the median of the per-run ratios
#   setxfer/floor against each floor; the targets hold against the C floor;
# - instructions per byte of text (written by the export, read by the
#   imports) of the conversion itself, counted by callgrind;
# - the peak heap of one process for each kind of conversion, by massif;
# - a fleet: `setxfer --each` over generated files (half settings files, half
#   texts) against the C floor reading and writing the same files in one
#   process (skipped when this setxfer has no --each).
#
#   bench/run.sh [--reps N] [--fleet FILES] [--fleet-reps N] [--no-valgrind] [BUILD_DIR]
#
# BUILD_DIR (default: build) holds setxfer, bench/setxfer-floor,
# bench/setxfer-floor-c, bench/setxfer-trelay-text, setxfer-gen and, for the
# heap of a static setxfer, bench/setxfer-dynamic; build it as released (the
# default preset's RelWithDebInfo). Timings are wall-clock times of whole
# processes (of copies of the programs, written whole), started from this
# shell with standard input from /dev/null; each output is removed before the
# run that writes it, so that no run meets an existing file. --diff and
# --check write their report to /dev/null; their floors read the same files
# and write as many bytes there.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
reps=200
fleet=1000
fleet_reps=11
valgrind=1
build=
while [ $# -gt 0 ]; do
  case "$1" in
    --reps) reps=$2; shift 2 ;;
    --fleet) fleet=$2; shift 2 ;;
    --fleet-reps) fleet_reps=$2; shift 2 ;;
    --no-valgrind) valgrind=0; shift ;;
    -h|--help) sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
build=$(cd "${build:-$root/build}" && pwd)
setxfer=$build/setxfer
floor=$build/bench/setxfer-floor
floor_c=$build/bench/setxfer-floor-c
trelay_text=$build/bench/setxfer-trelay-text
gen=$build/setxfer-gen
for exe in "$setxfer" "$floor" "$floor_c" "$trelay_text" "$gen"; do
  [ -x "$exe" ] || { echo "run.sh: $exe is missing; build $build first" >&2; exit 1; }
done
if [ $valgrind = 1 ] && ! command -v valgrind >/dev/null; then
  echo "run.sh: valgrind not found; instruction counts and peak heap are left out" >&2
  valgrind=0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The programs run as copies, written whole as an installer writes a program.
# The linker writes its output in small pieces, and the page cache keeps such
# a file in small pieces, which makes every start of it slower (by some 50 to
# 110 microseconds a run on a machine measured, the more the larger the
# program) than the same bytes copied in one piece; the copies take that
# accident of the build folder out of all three programs alike.
mkdir bin
cp "$setxfer" "$floor" "$floor_c" bin/
setxfer=$work/bin/$(basename "$setxfer")
floor=$work/bin/$(basename "$floor")
floor_c=$work/bin/$(basename "$floor_c")

# Options of this setxfer: named in its --help, or (for a build whose help
# does not list them) accepted when tried on a copy of an example.
help=$("$setxfer" --help 2>&1 </dev/null || true)
supports() { # option, trial arguments...
  local opt=$1
  shift
  grep -q -- "$opt" <<<"$help" && return 0
  mkdir -p trial && cp "$root/examples/generator-2-form-a.dat" trial/g.dat
  local status=0
  (cd trial && "$setxfer" "$opt" "$@" </dev/null >/dev/null 2>trial.err) || status=$?
  local ok=1
  case "$opt" in
    --check) [ $status = 0 ] || [ $status = 1 ] && ! grep -q 'Cannot Open' trial/trial.err && ok=0 ;;
    --each) [ $status = 0 ] && [ -f trial/g.txt ] && ok=0 ;;
  esac
  rm -rf trial
  return $ok
}
has_check=0
has_each=0
supports --check g.dat && has_check=1
supports --each g.dat && has_each=1

# The conversions: name, setxfer's arguments, the output it writes (removed
# before each run; "-" for none), the floor's arguments (SIZE stands for the
# size of what setxfer writes), the conversion function (for callgrind; "-"
# for none), the file whose size is the text's (written or read), and the
# instructions-per-byte target.
names=() args=() outputs=() floors=() functions=() texts=() targets=()
add() { names+=("$1"); args+=("$2"); outputs+=("$3"); floors+=("$4"); functions+=("$5"); texts+=("$6"); targets+=("$7"); }

for ex in generator-1-form-e generator-2-form-a; do
  form=${ex##*-}; form=${form^^}
  cp "$root/examples/$ex.dat" "$ex.dat"
  "$setxfer" "$ex.dat" "$ex.txt" </dev/null >/dev/null
  "$trelay_text" "$ex.txt" "$ex-trelay.txt"
  "$setxfer" "$ex.txt" check.dat </dev/null >/dev/null
  cmp -s check.dat "$ex.dat" || { echo "run.sh: the import of $ex.txt does not give back $ex.dat" >&2; exit 1; }
  rm -f check.dat
  "$setxfer" "$ex-trelay.txt" check.dat </dev/null >/dev/null
  [ "$(stat -c %s check.dat)" = "$(stat -c %s "$ex.dat")" ] || { echo "run.sh: TRELAY import of $ex fails" >&2; exit 1; }
  rm -f check.dat
  add "export form $form" "$ex.dat out.txt" out.txt "$ex.dat floor.out SIZE" 'setxfer::export_settings*' "$ex.txt" 6
  add "own-layout import form $form" "$ex.txt out.dat" out.dat "$ex.txt floor.out SIZE" 'setxfer::import_own_layout*' "$ex.txt" 10
  add "TRELAY import form $form" "$ex-trelay.txt out.dat" out.dat "$ex-trelay.txt floor.out SIZE" 'setxfer::import_trelay*' "$ex-trelay.txt" 10
done
e=generator-1-form-e
a=generator-2-form-a
add "--diff E.dat A.dat" "--diff $e.dat $a.dat" - "$e.dat /dev/null 0 $a.dat /dev/null SIZE" - - -
add "--diff E.txt A.dat" "--diff $e.txt $a.dat" - "$e.txt /dev/null 0 $a.dat /dev/null SIZE" - - -
if [ $has_check = 1 ]; then
  add "--check E.dat" "--check $e.dat" - "$e.dat /dev/null SIZE" - - -
  add "--check E.txt" "--check $e.txt" - "$e.txt /dev/null SIZE" - - -
else
  echo "(this setxfer has no --check: its runs are skipped)"
fi
n=${#names[@]}

# The size of what each conversion writes (its output file, or its report),
# put into the floor's arguments.
for ((c = 0; c < n; c++)); do
  if [ "${outputs[c]}" = - ]; then
    # shellcheck disable=SC2086
    size=$("$setxfer" ${args[c]} </dev/null 2>/dev/null | wc -c || true)
  else
    rm -f "${outputs[c]}"
    # shellcheck disable=SC2086
    "$setxfer" ${args[c]} </dev/null >/dev/null
    size=$(stat -c %s "${outputs[c]}")
    rm -f "${outputs[c]}"
  fi
  floors[c]=${floors[c]/SIZE/$size}
done

us() { # microseconds from $EPOCHREALTIME t0 to t1
  local a=${1/./} b=${2/./}
  echo $((10#$b - 10#$a))
}

# One timed run: which program (s, f or c) of conversion $2.
run() {
  local out=${outputs[$2]} t0 t1
  case $1 in
    s) [ "$out" = - ] || rm -f "$out"
       # shellcheck disable=SC2086
       t0=$EPOCHREALTIME; "$setxfer" ${args[$2]} </dev/null >/dev/null 2>&1 || true; t1=$EPOCHREALTIME ;;
    f) rm -f floor.out
       # shellcheck disable=SC2086
       t0=$EPOCHREALTIME; "$floor" ${floors[$2]} </dev/null >/dev/null; t1=$EPOCHREALTIME ;;
    c) rm -f floor.out
       # shellcheck disable=SC2086
       t0=$EPOCHREALTIME; "$floor_c" ${floors[$2]} </dev/null >/dev/null; t1=$EPOCHREALTIME ;;
  esac
  us "$t0" "$t1"
}

echo "Whole process, setxfer against the C++ floor and the C floor ($reps runs each, interleaved; median times in microseconds)"
for ((c = 0; c < n; c++)); do : >"times.$c"; done
orders=("s f c" "f c s" "c s f")
for ((r = 0; r < reps; r++)); do
  for ((c = 0; c < n; c++)); do
    # Turn which of the three runs first.
    declare -A t=()
    for p in ${orders[r % 3]}; do t[$p]=$(run "$p" "$c"); done
    echo "${t[s]} ${t[f]} ${t[c]}" >>"times.$c"
    unset t
  done
done
rm -f out.txt out.dat floor.out

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
printf '  %-30s %8s %8s %8s %10s %10s\n' conversion setxfer "C++ fl." "C floor" "/C++ fl." "/C floor"
for ((c = 0; c < n; c++)); do
  ms=$(cut -d' ' -f1 "times.$c" | median)
  mf=$(cut -d' ' -f2 "times.$c" | median)
  mc=$(cut -d' ' -f3 "times.$c" | median)
  rf=$(awk '{printf "%.4f\n", $1 / $2}' "times.$c" | median)
  rc=$(awk '{printf "%.4f\n", $1 / $3}' "times.$c" | median)
  verdict=$(awk -v r="$rc" 'BEGIN {print (r <= 1.1) ? "ok" : "over"}')
  printf '  %-30s %8s %8s %8s %10.3f %10.3f  (target <= 1.1 of the C floor: %s)\n' \
    "${names[c]}" "$ms" "$mf" "$mc" "$rf" "$rc" "$verdict"
done

# The fleet: FILES files, half settings files (both forms) and half texts
# (exported from other settings files), converted by one `setxfer --each`
# to their default outputs, against the C floor reading each file and writing
# its output's size to the same name.
echo
if [ $has_each = 0 ]; then
  echo "Fleet: skipped (this setxfer has no --each)"
elif [ "$fleet" -gt 0 ]; then
  mkdir fleet
  half=$((fleet / 2))
  files=()
  for ((i = 0; i < fleet - half; i++)); do
    form=E; ((i % 2)) && form=A
    "$gen" "fleet/s$i.dat" --seed $((1000 + i)) --form $form
    files+=("fleet/s$i.dat")
  done
  for ((i = 0; i < half; i++)); do
    form=E; ((i % 2)) && form=A
    "$gen" "fleet/t$i.dat" --seed $((5000 + i)) --form $form
    "$setxfer" "fleet/t$i.dat" "fleet/t$i.txt" </dev/null >/dev/null
    rm "fleet/t$i.dat"
    files+=("fleet/t$i.txt")
  done
  outs=()
  for f in "${files[@]}"; do
    case $f in *.dat) outs+=("${f%.dat}.txt") ;; *) outs+=("${f%.txt}.dat") ;; esac
  done
  "$setxfer" --each "${files[@]}" </dev/null >/dev/null 2>&1 || true
  triples=()
  for ((i = 0; i < ${#files[@]}; i++)); do
    [ -f "${outs[i]}" ] || { echo "run.sh: setxfer --each wrote no ${outs[i]}" >&2; exit 1; }
    triples+=("${files[i]}" "${outs[i]}" "$(stat -c %s "${outs[i]}")")
  done
  fleet_setxfer() {
    rm -f "${outs[@]}"
    local t0=$EPOCHREALTIME; "$setxfer" --each "${files[@]}" </dev/null >/dev/null 2>&1 || true; local t1=$EPOCHREALTIME
    us "$t0" "$t1"
  }
  fleet_floor() {
    rm -f "${outs[@]}"
    local t0=$EPOCHREALTIME; "$floor_c" "${triples[@]}" </dev/null >/dev/null; local t1=$EPOCHREALTIME
    us "$t0" "$t1"
  }
  : >fleet.times
  for ((r = 0; r < fleet_reps; r++)); do
    # Alternate which of the pair runs first.
    if ((r % 2 == 0)); then
      s=$(fleet_setxfer); f=$(fleet_floor)
    else
      f=$(fleet_floor); s=$(fleet_setxfer)
    fi
    echo "$s $f" >>fleet.times
  done
  ms=$(cut -d' ' -f1 fleet.times | median)
  mc=$(cut -d' ' -f2 fleet.times | median)
  rc=$(awk '{printf "%.4f\n", $1 / $2}' fleet.times | median)
  echo "Fleet: setxfer --each over ${#files[@]} files ($((fleet - half)) settings files, $half texts) against the C floor reading and writing the same files ($fleet_reps runs each; median times in microseconds)"
  printf '  %-30s %8s %8s %10.3f  (target <= 1.5: %s)\n' "--each $fleet files" "$ms" "$mc" "$rc" \
    "$(awk -v r="$rc" 'BEGIN {print (r <= 1.5) ? "ok" : "over"}')"
  rm -rf fleet
fi

[ $valgrind = 1 ] || exit 0

echo
echo "Instructions of the conversion itself (callgrind, collected inside the conversion function)"
printf '  %-30s %12s %9s %8s\n' conversion instructions "text B" "per byte"
for ((c = 0; c < n; c++)); do
  [ "${functions[c]}" = - ] && continue
  rm -f "${outputs[c]}"
  # shellcheck disable=SC2086
  ir=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "--toggle-collect=${functions[c]}" \
         "$setxfer" ${args[c]} </dev/null 2>&1 >/dev/null | awk '/Collected :/ {print $4}')
  rm -f "${outputs[c]}"
  bytes=$(stat -c %s "${texts[c]}")
  awk -v name="${names[c]}" -v ir="$ir" -v b="$bytes" -v t="${targets[c]}" \
    'BEGIN {p = ir / b; printf "  %-30s %12d %9d %8.2f  (target <= %d: %s)\n", name, ir, b, p, t, (p <= t) ? "ok" : "over"}'
done

# Massif replaces the allocator of a dynamically linked program only: a
# static setxfer is measured through its dynamically linked twin (the same
# code), bench/setxfer-dynamic.
heap_exe=$setxfer
if ! readelf -l "$setxfer" 2>/dev/null | grep -q INTERP; then
  heap_exe=$build/bench/setxfer-dynamic
  [ -x "$heap_exe" ] || { echo "run.sh: $heap_exe is missing; build $build first" >&2; exit 1; }
fi
echo
echo "Peak heap of one process (massif: requested bytes and allocator overhead at the peak; $(basename "$heap_exe"))"
for ((c = 0; c < n; c++)); do
  [ "${outputs[c]}" = - ] || rm -f "${outputs[c]}"
  # shellcheck disable=SC2086
  valgrind --tool=massif --peak-inaccuracy=0.0 --massif-out-file=massif.out "$heap_exe" ${args[c]} </dev/null >/dev/null 2>&1 || true
  [ "${outputs[c]}" = - ] || rm -f "${outputs[c]}"
  # The target holds for the conversions; --diff and --check are shown as they are.
  awk -v name="${names[c]}" -v conversion="$([ "${functions[c]}" = - ] && echo 0 || echo 1)" -F= '
    /^mem_heap_B=/ {h = $2}
    /^mem_heap_extra_B=/ {if (h + $2 > peak) peak = h + $2}
    END {printf "  %-30s %9d B = %7.1f KiB", name, peak, peak / 1024
         if (peak == 0) print "  (not measured)"
         else if (conversion) printf "  (target <= 256 KiB: %s)\n", (peak <= 262144) ? "ok" : "over"
         else print ""}' massif.out
done

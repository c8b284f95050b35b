#!/usr/bin/env bash
# Whole-process figures of the shipped examples' conversions:
# - setxfer against floors that read the same input and write an output of
#   the same size: the plain C floor (bench/setxfer-floor-c: read, one
#   write over the output, nothing printed), the fair C floor (the same
#   program with --fair: the file work setxfer does for an output, that is
#   the name probed, an exclusive temporary file in the output's folder, the
#   write, the rename, and the lines setxfer prints) and the C++ floor
#   (bench/setxfer-floor, plain, built and linked like setxfer: what the C++
#   runtime's start-up adds). The four are started by a small C program
#   (bench/setxfer-timer, posix_spawn) in interleaved rounds; for each
#   conversion the median times and the medians of the per-round ratios of
#   setxfer to the plain and to the fair floor;
# - a fleet: `setxfer --each` over generated files (half settings files, half
#   texts) against the C floors reading and writing the same files in one
#   process (skipped when this setxfer has no --each);
# - instructions per byte of text (written by the export, read by the
#   imports) of the conversion itself, counted by callgrind, and with
#   --functions the own-layout import's instructions per function;
# - the page faults of one process for each conversion (/usr/bin/time),
#   setxfer's and the fair floor's;
# - the peak heap of one process for each kind of conversion, by massif, and
#   what it holds beyond a run that converts nothing (`--version`: the C++
#   runtime's own start-up allocation).
#
#   bench/run.sh [--reps N] [--fleet FILES] [--fleet-reps N] [--no-valgrind] [--functions]
#                [--before OTHER_BUILD_DIR] [BUILD_DIR]
#
# --before times another build's setxfer (an earlier version) in the same
# rounds as this one, for a comparison that the machine's load does not
# skew: under each conversion and the fleet, its median time and the median
# of the per-round ratios of this setxfer to it.
#
# BUILD_DIR (default: build) holds setxfer, bench/setxfer-floor,
# bench/setxfer-floor-c, bench/setxfer-timer, bench/setxfer-trelay-text,
# setxfer-gen and, for the heap of a static setxfer, bench/setxfer-dynamic;
# build it as released (the default preset's RelWithDebInfo). Timings are
# wall-clock times of whole processes (of copies of the programs, written
# whole), from the spawn to the end of the wait, with standard input,
# output and error on /dev/null; each output is removed before the run that
# writes it, so that no run meets an existing file. --diff and --check write
# their report to /dev/null; their floors read the same files and write as
# many bytes there.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
reps=200
fleet=1000
fleet_reps=11
valgrind=1
by_function=0
before=
build=
while [ $# -gt 0 ]; do
  case "$1" in
    --reps) reps=$2; shift 2 ;;
    --fleet) fleet=$2; shift 2 ;;
    --fleet-reps) fleet_reps=$2; shift 2 ;;
    --no-valgrind) valgrind=0; shift ;;
    --functions) by_function=1; shift ;;
    --before) before=$2; shift 2 ;;
    -h|--help) sed -n '2,43p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
build=$(cd "${build:-$root/build}" && pwd)
setxfer=$build/setxfer
floor=$build/bench/setxfer-floor
floor_c=$build/bench/setxfer-floor-c
timer=$build/bench/setxfer-timer
trelay_text=$build/bench/setxfer-trelay-text
gen=$build/setxfer-gen
for exe in "$setxfer" "$floor" "$floor_c" "$timer" "$trelay_text" "$gen"; do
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
# accident of the build folder out of all the programs alike.
mkdir bin
cp "$setxfer" "$floor" "$floor_c" bin/
setxfer=$work/bin/$(basename "$setxfer")
floor=$work/bin/$(basename "$floor")
floor_c=$work/bin/$(basename "$floor_c")
if [ -n "$before" ]; then
  [ -x "$before/setxfer" ] || { echo "run.sh: $before/setxfer is missing" >&2; exit 1; }
  cp "$before/setxfer" bin/setxfer-before
  before=$work/bin/setxfer-before
fi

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
# before each run; "-" for none), the floors' arguments (SIZE stands for the
# size of what setxfer writes; an output "-" is standard output), the
# conversion function (for callgrind; "-" for none), the file whose size is
# the text's (written or read), the instructions-per-byte target, the
# whole-process target and the floor it holds against (plain or fair).
names=() args=() outputs=() floors=() functions=() texts=() targets=() ratio_targets=() against=()
add() {
  names+=("$1"); args+=("$2"); outputs+=("$3"); floors+=("$4"); functions+=("$5"); texts+=("$6"); targets+=("$7")
  ratio_targets+=("$8"); against+=("$9")
}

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
  add "export form $form" "$ex.dat out.txt" out.txt "$ex.dat floor.out SIZE" 'setxfer::export_settings*' "$ex.txt" 4 1.05 fair
  add "own-layout import form $form" "$ex.txt out.dat" out.dat "$ex.txt floor.out SIZE" 'setxfer::import_own_layout*' "$ex.txt" 8 1.10 fair
  add "TRELAY import form $form" "$ex-trelay.txt out.dat" out.dat "$ex-trelay.txt floor.out SIZE" 'setxfer::import_trelay*' "$ex-trelay.txt" 9 1.12 fair
done
e=generator-1-form-e
a=generator-2-form-a
add "--diff E.dat A.dat" "--diff $e.dat $a.dat" - "$e.dat - 0 $a.dat - SIZE" - - - 1.4 plain
add "--diff E.txt A.dat" "--diff $e.txt $a.dat" - "$e.txt - 0 $a.dat - SIZE" - - - 1.4 plain
if [ $has_check = 1 ]; then
  add "--check E.dat" "--check $e.dat" - "$e.dat - SIZE" - - - 1.2 plain
  add "--check E.txt" "--check $e.txt" - "$e.txt - SIZE" - - - 1.2 plain
else
  echo "(this setxfer has no --check: its runs are skipped)"
fi
n=${#names[@]}

# The size of what each conversion writes (its output file, or its report),
# put into the floors' arguments.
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

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# The median of column $2 of file $1, or of the ratios of column $2 to column $3.
column_median() { awk -v c="$2" '{print $c}' "$1" | median; }
ratio_median() { awk -v a="$2" -v b="$3" '{printf "%.4f\n", $a / $b}' "$1" | median; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN {print (r <= t) ? "ok" : "over"}'; }

echo "Whole process: setxfer against the plain C floor, the fair C floor and the C++ floor ($reps rounds, interleaved; median times in microseconds, medians of the per-round ratios)"
printf '  %-30s %8s %8s %8s %8s %8s %8s  %s\n' conversion setxfer plain fair "C++" /plain /fair target
for ((c = 0; c < n; c++)); do
  out=${outputs[c]}
  [ "$out" = - ] && out=out.none
  before_run=()
  # shellcheck disable=SC2206
  [ -n "$before" ] && before_run=(-r "$out" "$before" ${args[c]} ';')
  # shellcheck disable=SC2086
  "$timer" "$reps" \
    -r "$out" "$setxfer" ${args[c]} ';' \
    -r floor.out "$floor_c" ${floors[c]} ';' \
    -r floor.out "$floor_c" --fair ${floors[c]} ';' \
    -r floor.out "$floor" ${floors[c]} ';' "${before_run[@]}" >"times.$c"
  rp=$(ratio_median "times.$c" 1 2)
  rf=$(ratio_median "times.$c" 1 3)
  r=$rp
  [ "${against[c]}" = fair ] && r=$rf
  printf '  %-30s %8s %8s %8s %8s %8.3f %8.3f  <= %s of the %s floor: %s\n' "${names[c]}" \
    "$(column_median "times.$c" 1)" "$(column_median "times.$c" 2)" "$(column_median "times.$c" 3)" \
    "$(column_median "times.$c" 4)" "$rp" "$rf" "${ratio_targets[c]}" "${against[c]}" "$(verdict "$r" "${ratio_targets[c]}")"
  if [ -n "$before" ]; then
    printf '  %-30s %8s  this setxfer %.3f of it\n' "  the build before" "$(column_median "times.$c" 5)" \
      "$(ratio_median "times.$c" 1 5)"
  fi
done
rm -f out.txt out.dat floor.out

# Page faults: each one (a page of the program or of memory first touched)
# costs a microsecond or more, which makes them the bulk of a short run's
# time beyond its instructions.
if [ -x /usr/bin/time ]; then
  echo
  echo "Page faults of one process (minor faults, /usr/bin/time; the median of 5 runs)"
  faults() { # output, program and arguments
    local out=$1
    shift
    for _ in 1 2 3 4 5; do
      rm -f "$out"
      /usr/bin/time -f %R -o faults.one "$@" </dev/null >/dev/null 2>&1 || true
      tail -n 1 faults.one  # after "Command exited with non-zero status N", if it did
    done | median
  }
  printf '  %-30s %8s %8s' conversion setxfer fair
  [ -n "$before" ] && printf ' %8s' before
  echo
  printf '  %-30s %8s %8s' "--version" "$(faults out.none "$setxfer" --version)" -
  [ -n "$before" ] && printf ' %8s' "$(faults out.none "$before" --version)"
  echo
  for ((c = 0; c < n; c++)); do
    out=${outputs[c]}
    [ "$out" = - ] && out=out.none
    # shellcheck disable=SC2086
    printf '  %-30s %8s %8s' "${names[c]}" "$(faults "$out" "$setxfer" ${args[c]})" \
      "$(faults floor.out "$floor_c" --fair ${floors[c]})"
    # shellcheck disable=SC2086
    [ -n "$before" ] && printf ' %8s' "$(faults "$out" "$before" ${args[c]})"
    echo
  done
  rm -f out.txt out.dat floor.out faults.one
fi

# The fleet: FILES files, half settings files (both forms) and half texts
# (exported from other settings files), converted by one `setxfer --each`
# to their default outputs, against the C floors reading each file and
# writing its output's size to the same name.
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
  printf '%s\n' "${outs[@]}" >fleet.outputs
  "$setxfer" --each "${files[@]}" </dev/null >/dev/null 2>&1 || true
  triples=()
  for ((i = 0; i < ${#files[@]}; i++)); do
    [ -f "${outs[i]}" ] || { echo "run.sh: setxfer --each wrote no ${outs[i]}" >&2; exit 1; }
    triples+=("${files[i]}" "${outs[i]}" "$(stat -c %s "${outs[i]}")")
  done
  before_run=()
  [ -n "$before" ] && before_run=(-R fleet.outputs "$before" --each "${files[@]}" ';')
  "$timer" "$fleet_reps" \
    -R fleet.outputs "$setxfer" --each "${files[@]}" ';' \
    -R fleet.outputs "$floor_c" "${triples[@]}" ';' \
    -R fleet.outputs "$floor_c" --fair "${triples[@]}" ';' "${before_run[@]}" >fleet.times
  echo "Fleet: setxfer --each over ${#files[@]} files ($((fleet - half)) settings files, $half texts) against the C floors reading and writing the same files ($fleet_reps rounds; median times in microseconds)"
  printf '  %-30s %8s %8s %8s %8s %8s  %s\n' conversion setxfer plain fair /plain /fair target
  rf=$(ratio_median fleet.times 1 3)
  printf '  %-30s %8s %8s %8s %8.3f %8.3f  <= 1.3 of the fair floor: %s\n' "--each $fleet files" \
    "$(column_median fleet.times 1)" "$(column_median fleet.times 2)" "$(column_median fleet.times 3)" \
    "$(ratio_median fleet.times 1 2)" "$rf" "$(verdict "$rf" 1.3)"
  if [ -n "$before" ]; then
    printf '  %-30s %8s  this setxfer %.3f of it\n' "  the build before" "$(column_median fleet.times 4)" \
      "$(ratio_median fleet.times 1 4)"
  fi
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
  ir=$(valgrind --tool=callgrind --callgrind-out-file=callgrind.$c "--toggle-collect=${functions[c]}" \
         "$setxfer" ${args[c]} </dev/null 2>&1 >/dev/null | awk '/Collected :/ {print $4}')
  rm -f "${outputs[c]}"
  bytes=$(stat -c %s "${texts[c]}")
  awk -v name="${names[c]}" -v ir="$ir" -v b="$bytes" -v t="${targets[c]}" \
    'BEGIN {p = ir / b; printf "  %-30s %12d %9d %8.2f  (target <= %d: %s)\n", name, ir, b, p, t, (p <= t) ? "ok" : "over"}'
done
if [ $by_function = 1 ] && command -v callgrind_annotate >/dev/null; then
  for ((c = 0; c < n; c++)); do
    case ${names[c]} in own-layout*) ;; *) continue ;; esac
    echo
    echo "Instructions by function (self; callgrind_annotate, the functions that make up 98 %), ${names[c]}"
    callgrind_annotate --inclusive=no --threshold=98 --auto=no "callgrind.$c" 2>/dev/null |
      sed -n 's/ \[[^]]*\]$//; s/(anonymous namespace)/{anon}/g; s/{lambda()#1}/{lambda}/g
              s/^ *\([0-9,]*\) (\( *[0-9.]*%\)) *\([^ (]*\).*/\1 \2 \3/p' |
      awk '{f = $NF; sub(/^.*\/src\//, "", f); sub(/^\/usr\/include\//, "", f); printf "  %10s %8s  %s\n", $1, $(NF - 1), f}'
  done
fi

# Massif replaces the allocator of a dynamically linked program only: a
# static setxfer is measured through its dynamically linked twin (the same
# code), bench/setxfer-dynamic.
heap_exe=$setxfer
if ! readelf -l "$setxfer" 2>/dev/null | grep -q INTERP; then
  heap_exe=$build/bench/setxfer-dynamic
  [ -x "$heap_exe" ] || { echo "run.sh: $heap_exe is missing; build $build first" >&2; exit 1; }
fi
# The peak of one run (requested bytes and allocator overhead).
peak_heap() {
  valgrind --tool=massif --peak-inaccuracy=0.0 --massif-out-file=massif.out "$heap_exe" "$@" </dev/null >/dev/null 2>&1 || true
  awk -F= '/^mem_heap_B=/ {h = $2} /^mem_heap_extra_B=/ {if (h + $2 > peak) peak = h + $2} END {print peak + 0}' massif.out
}
base=$(peak_heap --version)
echo
echo "Peak heap of one process (massif: requested bytes and allocator overhead at the peak; $(basename "$heap_exe")),"
echo "and beyond the $base B of a run that converts nothing (--version: the C++ runtime's start-up allocation)"
for ((c = 0; c < n; c++)); do
  [ "${outputs[c]}" = - ] || rm -f "${outputs[c]}"
  # shellcheck disable=SC2086
  peak=$(peak_heap ${args[c]})
  [ "${outputs[c]}" = - ] || rm -f "${outputs[c]}"
  # The target holds for the conversions; --diff and --check are shown as they are.
  awk -v name="${names[c]}" -v conversion="$([ "${functions[c]}" = - ] && echo 0 || echo 1)" -v peak="$peak" -v base="$base" '
    BEGIN {printf "  %-30s %9d B = %7.1f KiB, %7.1f KiB beyond", name, peak, peak / 1024, (peak - base) / 1024
           if (peak == 0) print "  (not measured)"
           else if (conversion) printf "  (target <= 128 KiB: %s whole, %s beyond)\n", (peak <= 131072) ? "ok" : "over", (peak - base <= 131072) ? "ok" : "over"
           else print ""}'
done

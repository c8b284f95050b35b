#!/usr/bin/env bash
# Whole-process figures of the shipped examples' conversions:
# - setxfer against the floor program (read the same input, write an output
#   of the same size), run interleaved side by side, many times; the median
#   of the per-pair ratios setxfer/floor for each conversion;
# - instructions per byte of text (written by the export, read by the
#   imports) of the conversion itself, counted by callgrind;
# - the peak heap of one process for each kind of conversion, by massif.
#
#   bench/run.sh [--reps N] [--no-valgrind] [BUILD_DIR]
#
# BUILD_DIR (default: build) holds setxfer, bench/setxfer-floor and
# bench/setxfer-trelay-text; build it as released (the default preset's
# RelWithDebInfo). Timings are wall-clock times of whole processes, started
# from this shell with standard input from /dev/null; each output is removed
# before the run that writes it, so that no run meets an existing file.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
reps=200
valgrind=1
build=
while [ $# -gt 0 ]; do
  case "$1" in
    --reps) reps=$2; shift 2 ;;
    --no-valgrind) valgrind=0; shift ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
build=$(cd "${build:-$root/build}" && pwd)
setxfer=$build/setxfer
floor=$build/bench/setxfer-floor
trelay_text=$build/bench/setxfer-trelay-text
for exe in "$setxfer" "$floor" "$trelay_text"; do
  [ -x "$exe" ] || { echo "run.sh: $exe is missing; build $build first" >&2; exit 1; }
done
if [ $valgrind = 1 ] && ! command -v valgrind >/dev/null; then
  echo "run.sh: valgrind not found; instruction counts and peak heap are left out" >&2
  valgrind=0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The conversions: name, input, output, the conversion function (for
# callgrind), and the file whose size is the text's (written or read).
names=() inputs=() outputs=() functions=() texts=()
add() { names+=("$1"); inputs+=("$2"); outputs+=("$3"); functions+=("$4"); texts+=("$5"); }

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
  add "export form $form" "$ex.dat" out.txt 'setxfer::export_settings*' "$ex.txt"
  add "own-layout import form $form" "$ex.txt" out.dat 'setxfer::import_own_layout*' "$ex.txt"
  add "TRELAY import form $form" "$ex-trelay.txt" out.dat 'setxfer::import_trelay*' "$ex-trelay.txt"
done
n=${#names[@]}

# Sizes of what each conversion writes, for the floor.
sizes=()
for ((c = 0; c < n; c++)); do
  rm -f "${outputs[c]}"
  "$setxfer" "${inputs[c]}" "${outputs[c]}" </dev/null >/dev/null
  sizes+=("$(stat -c %s "${outputs[c]}")")
  rm -f "${outputs[c]}"
done

us() { # microseconds from $EPOCHREALTIME t0 to t1
  local a=${1/./} b=${2/./}
  echo $((10#$b - 10#$a))
}

run_setxfer() { rm -f "$2"; t0=$EPOCHREALTIME; "$setxfer" "$1" "$2" </dev/null >/dev/null; t1=$EPOCHREALTIME; us "$t0" "$t1"; }
run_floor() { rm -f "$2"; t0=$EPOCHREALTIME; "$floor" "$1" "$2" "$3" </dev/null >/dev/null; t1=$EPOCHREALTIME; us "$t0" "$t1"; }

echo "Whole process, setxfer against the floor ($reps pairs each, interleaved; median times in microseconds)"
for ((c = 0; c < n; c++)); do : >"times.$c"; done
for ((r = 0; r < reps; r++)); do
  for ((c = 0; c < n; c++)); do
    # Alternate which of the pair runs first.
    if ((r % 2 == 0)); then
      s=$(run_setxfer "${inputs[c]}" "${outputs[c]}")
      f=$(run_floor "${inputs[c]}" floor.out "${sizes[c]}")
    else
      f=$(run_floor "${inputs[c]}" floor.out "${sizes[c]}")
      s=$(run_setxfer "${inputs[c]}" "${outputs[c]}")
    fi
    echo "$s $f" >>"times.$c"
  done
done
rm -f out.txt out.dat floor.out

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
printf '  %-30s %9s %9s %13s\n' conversion setxfer floor "median ratio"
for ((c = 0; c < n; c++)); do
  ms=$(cut -d' ' -f1 "times.$c" | median)
  mf=$(cut -d' ' -f2 "times.$c" | median)
  ratio=$(awk '{printf "%.4f\n", $1 / $2}' "times.$c" | median)
  verdict=$(awk -v r="$ratio" 'BEGIN {print (r <= 1.2) ? "ok" : "over"}')
  printf '  %-30s %9s %9s %13.3f  (target <= 1.2: %s)\n' "${names[c]}" "$ms" "$mf" "$ratio" "$verdict"
done

[ $valgrind = 1 ] || exit 0

echo
echo "Instructions of the conversion itself (callgrind, collected inside the conversion function)"
printf '  %-30s %12s %9s %8s\n' conversion instructions "text B" "per byte"
for ((c = 0; c < n; c++)); do
  rm -f "${outputs[c]}"
  ir=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "--toggle-collect=${functions[c]}" \
         "$setxfer" "${inputs[c]}" "${outputs[c]}" </dev/null 2>&1 >/dev/null | awk '/Collected :/ {print $4}')
  rm -f "${outputs[c]}"
  bytes=$(stat -c %s "${texts[c]}")
  target=25
  [[ ${names[c]} == export* ]] && target=15
  awk -v name="${names[c]}" -v ir="$ir" -v b="$bytes" -v t="$target" \
    'BEGIN {p = ir / b; printf "  %-30s %12d %9d %8.2f  (target <= %d: %s)\n", name, ir, b, p, t, (p <= t) ? "ok" : "over"}'
done

echo
echo "Peak heap of one process (massif: requested bytes and allocator overhead at the peak)"
for ((c = 0; c < n; c++)); do
  rm -f "${outputs[c]}"
  valgrind --tool=massif --peak-inaccuracy=0.0 --massif-out-file=massif.out "$setxfer" "${inputs[c]}" "${outputs[c]}" </dev/null >/dev/null 2>&1
  rm -f "${outputs[c]}"
  awk -v name="${names[c]}" -F= '
    /^mem_heap_B=/ {h = $2}
    /^mem_heap_extra_B=/ {if (h + $2 > peak) peak = h + $2}
    END {printf "  %-30s %9d B = %7.1f KiB  (target < 1024 KiB: %s)\n", name, peak, peak / 1024, (peak < 1048576) ? "ok" : "over"}' massif.out
done

#!/usr/bin/env bash
# Two builds' imports against each other, byte for byte: every text of the
# fuzz corpora (both layouts) and texts made from generated settings files
# (many seeds, both forms, with and without the extended system lines, every
# kind of values; own and TRELAY layout; each also mutated a few ways) is
# imported by both builds' setxfer, and as --check --json; the settings files
# written, the messages (standard output and error) and the exit statuses
# must be the same. The texts are made with the first build's tools, so that
# both builds read the same bytes.
#   tests/compare_builds.sh BEFORE_BUILD AFTER_BUILD [SEEDS] [JOBS]
# Prints the number of texts compared and each difference; exits 1 on any.
set -euo pipefail

if [[ ${1:-} == --one ]]; then
  # --one BEFORE AFTER TEXT OUT: one text through both builds.
  before=$2 after=$3 text=$4 out=$5
  for side in before after; do
    build=$before
    [[ $side == after ]] && build=$after
    dir="$out/$side"
    mkdir -p "$dir"
    cp "$text" "$dir/in.txt"
    (cd "$dir" && { "$build/setxfer" --yes in.txt out.dat >import.out 2>&1; echo "$?" >import.status; } &&
      { "$build/setxfer" --check --json in.txt >check.out 2>check.err; echo "$?" >check.status; } &&
      rm in.txt) || true
  done
  if ! diff -r "$out/before" "$out/after" >/dev/null; then
    echo "DIFFERENT: $text"
    diff -r "$out/before" "$out/after" | head -20
    exit 1
  fi
  rm -rf "$out"
  exit 0
fi

before=$(realpath "$1")
after=$(realpath "$2")
seeds=${3:-40}
jobs=${4:-6}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/texts" "$work/gen" "$work/runs"

# The fuzz corpora.
n=0
for f in "$src"/fuzz/corpus/fuzz_import_own/* "$src"/fuzz/corpus/fuzz_import_trelay/*; do
  [[ -f $f ]] || continue
  cp "$f" "$work/texts/corpus-$n.txt"
  n=$((n + 1))
done

# Mutants of a text: a line left out, a line twice, two lines swapped, a
# character of a value changed, a line feed inside a value, the text cut
# short; each at a place chosen by the seed. And texts that import with many
# findings: every 7th line from that place whose value is a number with
# that value emptied, every 7th whose value is a decimal fraction with a
# digit added (a number between its line's steps), or every 7th line with
# another unit.
mutate() {  # mutate TEXT SEED PREFIX
  local text=$1 seed=$2 prefix=$3
  local kind
  for kind in drop twice swap char feed cut empty digit unit; do
    awk -v seed="$seed" -v kind="$kind" 'BEGIN { RS = "\n"; ORS = "\n" }
      { line[NR] = $0 }
      END {
        srand(seed + length(kind) * 7919)
        p = 14 + int(rand() * (NR - 14))
        if (p < 1) p = 1
        for (i = 1; i <= NR; ++i) {
          l = line[i]
          if (i == p) {
            if (kind == "drop") continue
            if (kind == "twice") print l
            if (kind == "swap" && i < NR) { print line[i + 1]; line[i + 1] = l; continue }
            if (kind == "char" || kind == "feed") {
              q = index(l, "=")
              if (q > 0) {
                at = q + int(rand() * (length(l) - q))
                c = kind == "feed" ? "\r\n" : substr("0123456789.-, \"#ABCNoe", 1 + int(rand() * 22), 1)
                l = substr(l, 1, at) c substr(l, at + 2)
              }
            }
            if (kind == "cut") { printf "%s", substr(l, 1, int(length(l) / 2)); exit }
          }
          if ((kind == "empty" || kind == "digit" || kind == "unit") && i >= p && (i - p) % 7 == 0) {
            # The value field: between the last two "','" of the line.
            a = 0; b = 0
            for (j = index(l, "\x27,\x27"); j > 0; j = k) {
              a = b; b = j
              k = index(substr(l, j + 3), "\x27,\x27"); if (k > 0) k += j + 2
            }
            v = substr(l, a + 3, b - a - 3)
            number = kind == "empty" ? v ~ /^-?[0-9]+(\.[0-9]+)?$/ : v ~ /^-?[0-9]+\.[0-9]+$/
            if (a > 0 && (number || kind == "unit")) {
              if (kind == "empty") l = substr(l, 1, a + 2) substr(l, b)
              if (kind == "digit") l = substr(l, 1, b - 1) "7" substr(l, b)
              if (kind == "unit") l = substr(l, 1, b + 2) "Ohms\x27"
            }
          }
          print l
        }
      }' "$text" >"$prefix-$kind.txt"
  done
}

# Texts of generated settings files.
values=(random edge realistic in-range)
for ((s = 1; s <= seeds; ++s)); do
  v=${values[$((s % 4))]}
  for form in E A; do
    for ext in 0000 0001; do
      base="$work/gen/g-$s-$form-$ext"
      "$before/setxfer-gen" "$base.dat" --seed "$s" --form "$form" --extioflag "$ext" --values "$v" >/dev/null
      "$before/setxfer" --yes "$base.dat" "$base.txt" >/dev/null 2>&1 || continue
      "$before/setxfer-trelay" "$base.txt" >"$base-trelay.txt"
      for layout in own trelay; do
        t="$base.txt"
        [[ $layout == trelay ]] && t="$base-trelay.txt"
        cp "$t" "$work/texts/gen-$s-$form-$ext-$layout.txt"
        mutate "$t" "$s" "$work/texts/gen-$s-$form-$ext-$layout"
      done
    done
  done
done

count=$(find "$work/texts" -name '*.txt' | wc -l)
status=0
find "$work/texts" -name '*.txt' -print0 | sort -z |
  xargs -0 -P "$jobs" -I{} bash -c '"$0" --one "$1" "$2" "$3" "$4/$(basename "$3")"' "$0" "$before" "$after" {} "$work/runs" \
    >"$work/report" || status=1
cat "$work/report"
differences=$(grep -c '^DIFFERENT' "$work/report" || true)
echo "compared $count texts: $differences different"
exit $status

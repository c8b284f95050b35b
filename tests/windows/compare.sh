#!/usr/bin/env bash
# The Windows build against the Linux build, byte for byte: the two examples
# and generated settings files of both forms and several EXTIOFLAG texts,
# exported, imported again from the own layout and from the TRELAY layout,
# and listed as --json, --table, --diff --json and --check --json documents,
# fingerprints and a settings report. Every file and every document
# setxfer.exe writes under Wine must be the Linux program's.
#   tests/windows/compare.sh LINUX_BUILD WINDOWS_BUILD SOURCE_DIR
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
src=$(realpath "$3")
wine="$windows/wine.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/L" "$work/W"

compared=0
fail=0
same() {  # same FILE_A FILE_B WHAT
  compared=$((compared + 1))
  if ! cmp -s "$1" "$2"; then
    echo "DIFFERENT: $3 ($1 $2)"
    fail=1
  fi
}
# run SIDE ARGS...: setxfer in that side's folder, stdout to SIDE/out, status kept.
run() {
  local side=$1
  shift
  if [ "$side" = L ]; then
    (cd "$work/L" && "$linux/setxfer" "$@" >out 2>err) || true
  else
    (cd "$work/W" && "$wine" "$windows/setxfer.exe" "$@" >out 2>err) || true
  fi
}
both() {  # both WHAT ARGS...: the same command on both sides, standard output compared
  local what=$1
  shift
  run L "$@"
  run W "$@"
  # Wine now and then fails to start a program on a loaded machine: a
  # document that differs is made once more before it counts (these
  # commands write no file, so a second run meets what the first met).
  if ! cmp -s "$work/L/out" "$work/W/out"; then
    echo "retried under Wine: $what"
    run W "$@"
  fi
  same "$work/L/out" "$work/W/out" "$what: standard output"
}
messages() {  # messages WHAT ARGS...: the same, the messages compared with their line ends as LF
  local what=$1
  shift
  run L "$@"
  run W "$@"
  for stream in out err; do
    tr -d '\r' <"$work/W/$stream" >"$work/W/$stream.lf"
    same "$work/L/$stream" "$work/W/$stream.lf" "$what: standard $stream"
  done
}

# The inputs: the examples, and generated files (the generator of each build
# must make the same bytes).
inputs=()
for f in "$src"/examples/*.dat; do
  cp "$f" "$work/L/"
  cp "$f" "$work/W/"
  inputs+=("$(basename "$f")")
done
n=0
for kind in "E 0001 realistic" "A 0000 realistic" "E 0011 random" "A 0101 edge" "E 00001 random" "A 0001 random"; do
  read -r form flag values <<<"$kind"
  n=$((n + 1))
  name="gen-$n-$form.dat"
  "$linux/setxfer-gen" "$work/L/$name" --seed $((100 + n)) --form "$form" --extioflag "$flag" --values "$values"
  (cd "$work/W" && "$wine" "$windows/setxfer-gen.exe" "$name" --seed $((100 + n)) --form "$form" --extioflag "$flag" --values "$values")
  same "$work/L/$name" "$work/W/$name" "setxfer-gen $kind"
  inputs+=("$name")
done

for dat in "${inputs[@]}"; do
  base=${dat%.dat}
  # Export, and the TRELAY text of it by each build's tool.
  messages "export $dat" "$dat" "$base.txt"
  same "$work/L/$base.txt" "$work/W/$base.txt" "text exported from $dat"
  "$linux/setxfer-trelay" "$work/L/$base.txt" >"$work/L/$base-trelay.txt"
  (cd "$work/W" && "$wine" "$windows/setxfer-trelay.exe" "$base.txt" >"$base-trelay.txt")
  same "$work/L/$base-trelay.txt" "$work/W/$base-trelay.txt" "TRELAY text of $dat"
  # Import of both layouts.
  for txt in "$base.txt" "$base-trelay.txt"; do
    messages "import $txt" "$txt" "${txt%.txt}-back.dat"
    same "$work/L/${txt%.txt}-back.dat" "$work/W/${txt%.txt}-back.dat" "settings file imported from $txt"
  done
  # The documents.
  both "--json $dat" --json "$dat"
  both "--json $base.txt" --json "$base.txt"
  both "--json $base-trelay.txt" --json "$base-trelay.txt"
  both "--diff --json $dat $base-back.dat" --diff --json "$dat" "$base-back.dat"
done
# The examples come back whole through the own layout.
for f in "$src"/examples/*.dat; do
  b=$(basename "$f" .dat)
  same "$f" "$work/W/$b-back.dat" "round trip of examples/$b.dat under Wine"
done
both "--table of every input" --table "${inputs[@]}"
both "--diff --json of the two examples" --diff --json "${inputs[0]}" "${inputs[1]}"
both "--diff --json of two generated files" --diff --json gen-1-E.dat gen-3-E.txt
both "--table --long of every input" --table --long "${inputs[@]}"
both "--check --json of every input" --check --json "${inputs[@]}"
messages "--fingerprint of every input" --fingerprint "${inputs[@]}"
messages "--report of the two examples" --yes --report "${inputs[0]}" "${inputs[1]}" report.html
same "$work/L/report.html" "$work/W/report.html" "settings report of the two examples"

if [ "$fail" -ne 0 ]; then
  echo "compare.sh: the Windows build differs from the Linux build"
  exit 1
fi
echo "compare.sh: $compared files and documents of ${#inputs[@]} settings files, byte-identical between the Linux build and setxfer.exe under Wine"

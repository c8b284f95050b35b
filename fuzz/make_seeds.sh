#!/usr/bin/env bash
# Seeds for the fuzz corpora, made by the project's own tools from a build:
# generated settings files for the exporter, their exported texts for the
# own-layout importer and, reordered, for the TRELAY importer.
#   fuzz/make_seeds.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p fuzz/corpus/fuzz_export fuzz/corpus/fuzz_import_own fuzz/corpus/fuzz_import_trelay
cp examples/*.dat fuzz/corpus/fuzz_export/
n=0
for form in E A; do
  for ext in 0001 0000 0011; do
    for values in random edge realistic; do
      n=$((n + 1))
      "$build/setxfer-gen" "$tmp/s$n.dat" --seed "$n" --form "$form" --extioflag "$ext" --values "$values"
      cp "$tmp/s$n.dat" "fuzz/corpus/fuzz_export/gen-$form-$ext-$values.dat"
      "$build/setxfer" "$tmp/s$n.dat" "$tmp/s$n.txt" </dev/null >/dev/null
      cp "$tmp/s$n.txt" "fuzz/corpus/fuzz_import_own/gen-$form-$ext-$values.txt"
      if [ -x "$build/setxfer-trelay" ]; then
        "$build/setxfer-trelay" "$tmp/s$n.txt" >"fuzz/corpus/fuzz_import_trelay/gen-$form-$ext-$values.txt"
      fi
    done
  done
done
echo "seeds: $(ls fuzz/corpus/*/ | grep -c .)"

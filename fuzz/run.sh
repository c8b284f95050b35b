#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers) and runs each for a given time on its corpus.
#   fuzz/run.sh [SECONDS] [TARGET ...]
# Targets: fuzz_export fuzz_export_settings fuzz_export_fixed_point
# fuzz_import_own fuzz_import_trelay (default: all).
# New inputs go to fuzz/out/corpus-CORPUS; the committed seeds in
# fuzz/corpus/CORPUS are read, never written. Crashes land in fuzz/out. The
# three fuzz_export targets check the properties of an exported text between
# them and share one corpus (fuzz_export): each reads what the others found,
# and at the end every input of it runs through all three.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_export fuzz_export_settings fuzz_export_fixed_point fuzz_import_own fuzz_import_trelay)

CXX=${CXX:-clang++}
command -v "$CXX" >/dev/null || CXX=clang++-14
CC=${CC:-${CXX/clang++/clang}}
out=fuzz/out
build=$out/build
mkdir -p "$out"

# The targets are the project's CMake targets (fuzz/CMakeLists.txt), built
# with clang, libFuzzer's instrumentation and the address and
# undefined-behaviour sanitizers, in a build of their own.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_C_COMPILER="$CC" \
  -DCMAKE_CXX_FLAGS="-g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
  -DSETXFER_FUZZ=ON -DSETXFER_TESTS=OFF -DSETXFER_INSTALL=OFF -DSETXFER_BENCH=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR="${SETXFER_WARNINGS_AS_ERRORS:-OFF}" >"$out/configure.log"
cmake --build "$build" -j8 --target "${targets[@]}" >"$out/build.log" || { cat "$out/build.log"; exit 1; }
for t in "${targets[@]}"; do cp "$build/fuzz/$t" "$out/$t"; done

corpus_of() { case $1 in fuzz_export*) echo fuzz_export ;; *) echo "$1" ;; esac; }

# Runs target $1 with libFuzzer's options $2... on its corpus and seeds.
fuzz() { # target options...
  local t=$1 c
  shift
  c=$(corpus_of "$t")
  mkdir -p "$out/corpus-$c"
  local seeds=()
  [ -d "fuzz/corpus/$c" ] && seeds=("../../fuzz/corpus/$c")
  ( cd "$out" && "./$t" "$@" -print_final_stats=1 -max_len=131072 -timeout=10 -rss_limit_mb=2048 \
      "corpus-$c" "${seeds[@]}" )
}

pids=()
for t in "${targets[@]}"; do
  fuzz "$t" -max_total_time="$secs" >"$out/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "${targets[$i]}: FAILED (see $out/${targets[$i]}.log)"
    status=1
  fi
  grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|#[0-9]+ +DONE)' "$out/${targets[$i]}.log" \
    | sed "s/^/${targets[$i]}: /" || true
  grep -E 'cov: [0-9]+' "$out/${targets[$i]}.log" | tail -n 1 | sed "s/^/${targets[$i]}: /" || true
done

# Every input of the shared corpus through each of the targets that share it.
pids=()
replayed=()
for t in "${targets[@]}"; do
  [ "$(corpus_of "$t")" = fuzz_export ] || continue
  fuzz "$t" -runs=0 >"$out/$t.replay.log" 2>&1 &
  pids+=($!)
  replayed+=("$t")
done
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "${replayed[$i]}: FAILED on the shared corpus (see $out/${replayed[$i]}.replay.log)"
    status=1
  else
    grep -E '#[0-9]+[[:space:]]+DONE' "$out/${replayed[$i]}.replay.log" | sed "s/^/${replayed[$i]}, shared corpus: /" || true
  fi
done
exit $status

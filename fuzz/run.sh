#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers) and runs each for a given time on its corpus.
#   fuzz/run.sh [SECONDS] [TARGET ...]
# Targets: fuzz_export fuzz_import_own fuzz_import_trelay (default: all).
# New inputs go to fuzz/out/corpus-TARGET; the committed seeds in
# fuzz/corpus/TARGET are read, never written. Crashes land in fuzz/out.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_export fuzz_import_own fuzz_import_trelay)

CXX=${CXX:-clang++}
command -v "$CXX" >/dev/null || CXX=clang++-14
out=fuzz/out
mkdir -p "$out/obj"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -Iinclude -Isrc -Ifuzz -Itests)

# The conversion library, compiled once (again when a source or any header
# or table is newer than its object).
newest_header=$(ls -t src/*/*.h src/*/*.def src/*/*.inc include/setxfer/*.h | head -n 1)
compile() { # sources...
  printf '%s\n' "$@" | xargs -P "$(nproc)" -I{} sh -c \
    'o='"$out"'/obj/$(echo {} | tr / _).o; [ "$o" -nt {} ] && [ "$o" -nt '"$newest_header"' ] || '"$CXX ${flags[*]}"' -c {} -o "$o"'
}
mapfile -t srcs < <(ls src/*/*.cpp | grep -v -e '^src/driver/' -e '^src/gen/' -e '^src/api/')
compile "${srcs[@]}" tests/support/trelay_order.cpp
# The objects of today's sources only: one left from a source since moved or
# removed is not linked.
objs=()
for f in "${srcs[@]}" tests/support/trelay_order.cpp; do objs+=("$out/obj/$(echo "$f" | tr / _).o"); done

for t in "${targets[@]}"; do
  "$CXX" "${flags[@]}" -fsanitize=fuzzer "fuzz/$t.cpp" "${objs[@]}" -o "$out/$t"
done

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus-$t"
  seeds=()
  [ -d "fuzz/corpus/$t" ] && seeds=("fuzz/corpus/$t")
  ( cd "$out" && "./$t" -max_total_time="$secs" -print_final_stats=1 -max_len=131072 -timeout=10 \
      -rss_limit_mb=2048 "corpus-$t" "${seeds[@]/#/../../}" ) >"$out/$t.log" 2>&1 &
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
exit $status

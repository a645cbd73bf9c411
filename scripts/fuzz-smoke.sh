#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one on its seed corpus
# (fuzz/<name>/corpus when present); a crash fails the run.  Skipped when clang
# is missing.
#   scripts/fuzz-smoke.sh           explores from the seeds for a while
#   scripts/fuzz-smoke.sh --replay  runs every kept input once and stops: the
#                                   same work on every machine, as the test
#                                   command needs (an exploration's path
#                                   depends on the order the file system lists
#                                   the seeds in)
set -euo pipefail
replay=0
[ "${1:-}" = "--replay" ] && replay=1
top=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: fuzz smoke run skipped"
  exit 0
fi
build="$top/build-fuzz"
seconds="${MXZ_FUZZ_SECONDS:-20}"
# Exploration: a fixed seed and number of inputs, the time only a cap for a
# slow machine.
runs="${MXZ_FUZZ_RUNS:-30000}"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DMXZ_FUZZ=ON -DMXZ_BUILD_TESTS=OFF \
  -DMXZ_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=$(find "$top/fuzz" -mindepth 2 -name 'fuzz_*.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }
# shellcheck disable=SC2086
cmake --build "$build" --target $targets
for t in $targets; do
  dir=$(dirname "$(find "$top/fuzz" -name "$t.cpp" | head -n1)")
  work=$(mktemp -d)
  seeds=()
  [ -d "$dir/corpus" ] && seeds=("$dir/corpus")
  if [ "$replay" = 1 ]; then
    [ -d "$dir/corpus" ] || { rm -rf "$work"; continue; }
    echo "replaying the kept inputs of $t"
    limits=(-runs=0)
  else
    echo "fuzzing $t for ${seconds}s"
    limits=(-seed=1 -runs="$runs" -max_total_time="$seconds")
  fi
  # Libraries such as libarchive may ask malloc for absurd sizes on damaged
  # input and cope with the null answer; ASan aborts on them unless told not to.
  (cd "$work" && ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 "$build/$(realpath --relative-to="$top" "$dir")/$t" \
      "${limits[@]}" -rss_limit_mb=2048 -timeout=10 \
      "$work" "${seeds[@]}" >"$work/log" 2>&1) \
    || { tail -n 40 "$work/log"; echo "$t failed"; exit 1; }
  rm -rf "$work"
done
echo "fuzz run passed"

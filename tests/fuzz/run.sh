#!/usr/bin/env bash
# Fuzzes the scene loader for a while: builds the fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build/fuzz and runs it over the seeds in tests/fuzz/corpus.
# Inputs the fuzzer finds go to tests/fuzz/corpus-run (not kept in git); a crash leaves its input
# there as crash-* and makes this script fail.
# Usage: tests/fuzz/run.sh [SECONDS (default 60)] [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-60}
build=${2:-$root/build/fuzz}

mkdir -p "$build" "$here/corpus-run"
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBV_FUZZ=ON -DBV_SANITIZE=ON -DBV_DESKTOP=OFF -DBV_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link -Wno-unknown-warning-option" >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
ninja -C "$build" fuzz_scene

cd "$here/corpus-run"
ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=64 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/tests/fuzz/fuzz_scene" -max_total_time="$seconds" -max_len=16384 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 "$here/corpus-run" "$here/corpus"

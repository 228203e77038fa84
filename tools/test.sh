#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the optimised build, then the
# AddressSanitizer + UndefinedBehaviorSanitizer build, then a short fuzzing run of the scene loader,
# then the Release build a packager makes, its Debian package and the installed program.
# Warnings are errors in the test builds (BV_WERROR).
# Usage: tools/test.sh [--quick]   (--quick: the optimised build only)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${BV_JOBS:-$(nproc)}
quick=0
[ "${1:-}" = "--quick" ] && quick=1

tools/deps.sh --ci

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
  ninja -C "$dir" -j "$jobs"
}

mkdir -p build
build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBV_WERROR=ON
(cd build/release && ctest --output-on-failure -j "$jobs")

if [ "$quick" -eq 0 ]; then
  build build/asan -DCMAKE_BUILD_TYPE=Debug -DBV_WERROR=ON -DBV_SANITIZE=ON -DBV_BENCH=OFF -DBV_DESKTOP=OFF
  (cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$jobs")
  if [ -x tests/fuzz/run.sh ]; then
    tests/fuzz/run.sh 30
  fi
  tools/package.sh build/package
fi
echo "all tests passed"

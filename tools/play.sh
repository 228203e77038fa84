#!/usr/bin/env bash
# Installs what is missing, builds and runs the game: in a window when a display exists, else the
# headless runner on the default scene. Extra arguments go to the barkvale program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
mkdir -p build
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >build/release.configure.log 2>&1 \
  || { cat build/release.configure.log; exit 1; }
ninja -C build/release barkvale
if [ $# -gt 0 ]; then
  exec build/release/app/barkvale "$@"
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/app/barkvale play
else
  echo "no display: running headless (barkvale run --headless)" >&2
  exec build/release/app/barkvale run --headless --frames 600
fi

#!/usr/bin/env bash
# Installs what is missing, builds and runs the game: in a window when a display exists, else the
# headless runner on the default scene, saying what ran and how to see the game. Extra arguments go
# to the barkvale program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
mkdir -p build
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >build/release.configure.log 2>&1 \
  || { cat build/release.configure.log; exit 1; }
ninja -C build/release -j "${BV_JOBS:-$(nproc)}" barkvale
bv=build/release/app/barkvale
if [ $# -gt 0 ]; then
  exec "$bv" "$@"
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bv" play
fi
frames=600
echo "no display: running the game headless for $frames frames (10 s of game time) from \"splash\"" >&2
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT
status=0
"$bv" run --headless --frames "$frames" --trace "$trace" 2>/dev/null || status=$?
scenes=$(sed -n 's/.*"kind":"scene_loaded","scene":"\([^"]*\)".*/\1/p' "$trace" | paste -sd' ' | sed 's/ / -> /g')
echo "ran: ${scenes:-no scene} (exit $status; the log is in ~/.local/state/barkvale/barkvale.log)"
echo "to see the game: run tools/play.sh where a display exists (or under Xvfb:"
echo "  xvfb-run -s '-screen 0 1280x720x24' $bv play --frames 300 --screenshot shot.png)"
echo "to play a level headless with the bot: $bv autoplay --mode 0 --level 0"
exit "$status"

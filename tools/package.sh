#!/usr/bin/env bash
# Builds the Release program as a packager would (no tests, no benchmarks, warnings not fatal), makes
# the Debian package with CPack, unpacks it into a scratch folder and runs the installed program from
# elsewhere: its version, and one headless scene from the content installed beside it. lintian checks
# the package and must report no error and no warning.
# Usage: tools/package.sh [BUILD_DIR (default build/package)]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/package}
jobs=${BV_JOBS:-$(nproc)}

mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBV_TESTS=OFF -DBV_BENCH=OFF \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
ninja -C "$build" -j "$jobs" >"$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }
if grep -q "warning:" "$build/build.log"; then
  grep -A3 "warning:" "$build/build.log" >&2
  echo "package: the Release build has warnings (see $build/build.log)" >&2
  exit 1
fi
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
deb=$(ls "$build"/barkvale_*.deb)
echo "package: $(basename "$deb"), depends on: $(dpkg-deb -f "$deb" Depends)"
if command -v lintian >/dev/null; then
  # Warnings fail the package as errors do; "info" and "pedantic" notes are left to the reader.
  lint=$(lintian --fail-on error,warning "$deb" 2>&1) ||
    { echo "$lint" >&2; echo "package: lintian rejects $(basename "$deb")" >&2; exit 1; }
  echo "package: lintian finds no error or warning"
elif [ -n "${CI:-}" ]; then
  echo "package: lintian is not installed (tools/deps.sh --ci installs it)" >&2; exit 1
fi

tree=$(mktemp -d)
home=$(mktemp -d)
trap 'rm -rf "$tree" "$home"' EXIT
dpkg-deb -x "$deb" "$tree"
for f in usr/games/barkvale usr/share/man/man6/barkvale.6.gz usr/share/doc/barkvale/copyright usr/share/barkvale/content/scenes usr/share/applications/barkvale.desktop \
         usr/share/icons/hicolor/scalable/apps/barkvale.svg; do
  [ -e "$tree/$f" ] || { echo "package: $f is missing from the package" >&2; exit 1; }
done
cd "$home"  # no content folder here: the program must find the installed one
env -u BV_CONTENT HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" \
  "$tree/usr/games/barkvale" --version
env -u BV_CONTENT HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" \
  "$tree/usr/games/barkvale" run --headless --frames 60
[ -z "$(find "$tree/usr/share/barkvale" -name README.md)" ] || { echo "package: a README.md is inside share/barkvale" >&2; exit 1; }
[ ! -e "$home/data/barkvale/prefs.db" ] || { echo "package: a headless run wrote a save" >&2; exit 1; }
echo "package: the installed program runs"

#!/bin/sh
# The table of levels in docs/levels.md, made by `barkvale levels --no-play --markdown`:
#   tools/levels_table.sh BARKVALE           rewrites it in place
#   tools/levels_table.sh BARKVALE --check   exits 1 (saying how to fix it) when it is out of date
set -eu
barkvale=$1
root=$(cd "$(dirname "$0")/.." && pwd)
doc="$root/docs/levels.md"
begin='<!-- the table of levels: tools/levels_table.sh writes it -->'
end='<!-- end of the table of levels -->'
table=$(mktemp)
fresh=$(mktemp)
trap 'rm -f "$table" "$fresh"' EXIT
"$barkvale" levels --no-play --markdown --content "$root/content" > "$table"
awk -v begin="$begin" -v end="$end" -v table="$table" '
  $0 == begin { print; while ((getline line < table) > 0) print line; skip = 1; next }
  $0 == end { skip = 0 }
  !skip { print }
' "$doc" > "$fresh"
if [ "${2:-}" = "--check" ]; then
  if ! cmp -s "$doc" "$fresh"; then
    diff -u "$doc" "$fresh" || true
    echo "docs/levels.md: the table of levels is out of date; run tools/levels_table.sh build/<tree>/app/barkvale" >&2
    exit 1
  fi
  exit 0
fi
cp "$fresh" "$doc"

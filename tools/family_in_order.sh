#!/bin/sh
# Plays Family levels 0 to 19 in order on one save, each won by the autoplay bot as a player would:
# after each win "M1" and "SavedLevel_M1" stand at the next level and "PlayerCoins" has grown by that
# win's reward less what the level's pay points took (winning level L pays the reward entry L+1; the
# last level pays nothing), and after
# level 19 the save has Training open ("Newmode" 1).
#   tools/family_in_order.sh BARKVALE CONTENT
set -eu
barkvale=$1
content=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
save="$dir/save.db"
key() { "$barkvale" prefs --save "$save" | sed -n "s/^$1=//p"; }
# The shared reward list, and a level file's own `reward:` over its entry.
rewards=$(sed -n 's/^ *LevelScore: *\[\(.*\)\].*/\1/p' "$content/scenes/gameplay.yaml" | head -n 1 | tr -d ' ')
reward() {
  own=$(sed -n 's/^  reward: *\([0-9]*\).*/\1/p' "$content/scenes/gameplay/family/$(printf %02d "$1").yaml" 2>/dev/null)
  if [ -n "$own" ]; then echo "$own"; else echo "$rewards" | cut -d, -f$(($1 + 1)); fi
}
# What the level's pay points cost.
spent() {
  sed -n 's/.*payment: {cost: *\([0-9]*\).*/\1/p' "$content/scenes/gameplay/family/$(printf %02d "$1").yaml" |
    awk '{ s += $1 } END { print s + 0 }'
}
fail() { echo "family_in_order: $*" >&2; exit 1; }
coins=0
level=0
while [ $level -le 19 ]; do
  "$barkvale" autoplay --mode 0 --level $level --save "$save" --content "$content" > "$dir/out" 2>&1 ||
    { cat "$dir/out" >&2; fail "Family level $((level + 1)) (--level $level) was not won"; }
  next=$((level + 1))
  [ "$(key M1)" = "$next" ] || fail "after Family level $level, M1 is $(key M1), not $next"
  [ "$(key SavedLevel_M1)" = "$next" ] || fail "after Family level $level, SavedLevel_M1 is $(key SavedLevel_M1), not $next"
  coins=$((coins - $(spent $level)))
  if [ $level -lt 19 ]; then coins=$((coins + $(reward $next))); fi
  [ "$(key PlayerCoins)" = "$coins" ] || fail "after Family level $level, PlayerCoins is $(key PlayerCoins), not $coins"
  level=$next
done
[ "$(key Newmode)" = "1" ] || fail "after Family level 19 Training is not open (Newmode is $(key Newmode))"
echo "family_in_order: Family 0 to 19 won in order on one save, $coins coins"

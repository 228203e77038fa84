#!/bin/sh
# The bot plays Training 0 to 19 in order on one save: after each level the mode's next level
# ("M2") and its unlocked level ("SavedLevel_M2") move on by one, the coins grow by the reward of the
# next index (the shared LevelScore list; the last level pays nothing), and the last level opens
# Adventure ("AdventureMode").
# Usage: training_in_order.sh BARKVALE CONTENT
set -e
bv="$1"
content="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
save="$tmp/training.db"
scores="$(sed -n 's/^ *LevelScore: \[\(.*\)\]$/\1/p' "$content/scenes/gameplay.yaml" | head -n 1 | tr -d ' ')"
[ -n "$scores" ] || { echo "no LevelScore list in gameplay.yaml"; exit 1; }
key() { "$bv" prefs --save "$save" | sed -n "s/^$1=//p"; }
coins=0
level=0
while [ "$level" -le 19 ]; do
    "$bv" autoplay --content "$content" --mode 1 --level "$level" --save "$save" > "$tmp/out" 2>&1 ||
        { echo "Training $level:"; cat "$tmp/out"; exit 1; }
    next=$((level + 1))
    [ "$(key M2)" = "$next" ] || { echo "after Training $level: M2 is $(key M2), not $next"; exit 1; }
    [ "$(key SavedLevel_M2)" = "$next" ] ||
        { echo "after Training $level: SavedLevel_M2 is $(key SavedLevel_M2), not $next"; exit 1; }
    if [ "$level" -lt 19 ]; then
        coins=$((coins + $(echo "$scores" | cut -d, -f$((next + 1)))))
    fi
    [ "$(key PlayerCoins)" = "$coins" ] ||
        { echo "after Training $level: $(key PlayerCoins) coins, not $coins"; exit 1; }
    level=$next
done
[ "$(key AdventureMode)" = 1 ] || { echo "after Training 19: AdventureMode is '$(key AdventureMode)', not 1"; exit 1; }
echo "Training 0 to 19 won in order: $coins coins"

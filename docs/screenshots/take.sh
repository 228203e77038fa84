#!/bin/sh
# Takes the README's screenshots of every scene under Xvfb, each on a fresh save:
#   docs/screenshots/take.sh build/release/app/barkvale

barkvale=${1:?usage: take.sh PATH/TO/barkvale}
here=$(cd "$(dirname "$0")" && pwd)
content="$here/../../content"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME SCENE SCRIPT-LINES...: plays the scene with the script's lines, then the picture.
shot() {
    name=$1 scene=$2
    shift 2
    : > "$work/$name.yaml"
    for line in "$@"; do printf '%s\n' "$line" >> "$work/$name.yaml"; done
    printf -- '- screenshot: %s\n' "$here/$name.png" >> "$work/$name.yaml"
    rm -f "$work/save.db"
    xvfb-run -a -s "-screen 0 1280x720x24" "$barkvale" --content "$content" --scene "$scene" --save "$work/save.db" \
        --size 1280x720 --date 2026-06-01 --script "$work/$name.yaml" > "$work/log" 2>&1 || { echo "$name:"; grep -v "ALSA\|no sound" "$work/log"; }
}

shot splash splash "- wait: 1.5"
shot menu Menu "- wait until: active Rewards/Panel" "- click: Rewards/Panel/Day0" "- click: Rewards/Collected/Ok" "- wait: 0.5"
shot daily_reward Menu "- wait until: active Rewards/Panel" "- wait: 0.3"
shot shop Shop "- wait: 1" "- click: ShopCanvas/Pick2" "- wait: 2"
shot mode_selection LevelSelection "- wait: 2"
shot level_selection LevelSelection "- wait: 2" "- click: Modes/Family" "- wait until: active Levels/Family" "- wait: 1.5"
shot loading Loading "- wait: 0.4"
shot level_intro gameplay "- wait: 1.5"
shot level_task gameplay "- wait until: active HUD/Boxes/InfoBox" "- wait: 0.3"
shot level_walk gameplay "- wait until: active HUD/Boxes/InfoBox" "- click: HUD/Boxes/InfoBox/Ok" \
    "- walk to: Levels/Family/00/Lead/Marker" "- click: HUD/Buttons/Action" "- wait: 1.2" "- hold: Vertical 1" "- hold: Horizontal 0.6" "- wait: 0.7"
shot level_dialogue gameplay "- wait until: active HUD/Boxes/InfoBox" "- click: HUD/Boxes/InfoBox/Ok" \
    "- walk to: Levels/Family/00/Lead/Marker" "- click: HUD/Buttons/Action" "- wait until: event activated Levels/Family/00/Talk" \
    "- walk to: Levels/Family/00/Talk/Marker" "- wait until: active HUD/Talk/Dialogue" "- wait: 0.4"
shot level_won gameplay "- wait until: active HUD/Boxes/InfoBox" "- click: HUD/Boxes/InfoBox/Ok" \
    "- walk to: Levels/Family/00/Lead/Marker" "- click: HUD/Buttons/Action" "- wait until: event activated Levels/Family/00/Talk" \
    "- walk to: Levels/Family/00/Talk/Marker" "- wait until: active HUD/Talk/Dialogue" "- click: HUD/Talk/Dialogue/Next" \
    "- click: HUD/Talk/Dialogue/Next" "- wait until: event activated Levels/Family/00/Gate" "- walk to: Levels/Family/00/Gate/Marker" "- wait: 5" \
    "- wait until: active HUD/Boxes/SuccessBox" "- wait: 1.5" "- click: HUD/Boxes/SuccessBox/DoneJob/NoThanks" "- wait: 0.3"

# shot_level NAME MODE LEVEL SCRIPT-LINES...: the same, opening level LEVEL of mode MODE at once.
shot_level() {
    name=$1 mode=$2 level=$3
    shift 3
    : > "$work/$name.yaml"
    for line in "$@"; do printf '%s\n' "$line" >> "$work/$name.yaml"; done
    printf -- '- screenshot: %s\n' "$here/$name.png" >> "$work/$name.yaml"
    rm -f "$work/save.db"
    xvfb-run -a -s "-screen 0 1280x720x24" "$barkvale" --content "$content" --mode "$mode" --level "$level" \
        --save "$work/save.db" --size 1280x720 --date 2026-06-01 --script "$work/$name.yaml" > "$work/log" 2>&1 ||
        { echo "$name:"; grep -v "ALSA\|no sound" "$work/log"; }
}

shot_level training_race 1 4 "- wait until: active HUD/Boxes/InfoBox" "- click: HUD/Boxes/InfoBox/Ok" \
    "- wait until: active HUD/Buttons/RaceGo" "- click: HUD/Buttons/RaceGo" "- wait: 1.2"
shot_level training_football 1 10 "- wait until: active HUD/Boxes/InfoBox" "- click: HUD/Boxes/InfoBox/Ok" \
    "- wait: 1.5"
shot_level family_kitchen 0 3 "- wait until: active HUD/Boxes/InfoBox" "- click: HUD/Boxes/InfoBox/Ok" \
    "- walk to: Levels/Family/03/Basket/Marker" "- wait: 0.6" "- click: HUD/Buttons/Action" "- wait: 2.5"
shot_level family_walk 0 19 "- wait until: active HUD/Boxes/InfoBox" "- click: HUD/Boxes/InfoBox/Ok" \
    "- walk to: Levels/Family/19/Lead/Marker" "- wait: 0.6" "- click: HUD/Buttons/Action" "- wait: 2"
shot_level adventure_town 2 0 "- wait until: active HUD/Boxes/InfoBox" "- click: HUD/Boxes/InfoBox/Ok" \
    "- walk to: Levels/Adventure/00/TownGate/Marker" "- wait: 3.5"
shot_level adventure_fight 2 2 "- wait until: active HUD/Boxes/InfoBox" "- click: HUD/Boxes/InfoBox/Ok" \
    "- walk to: Levels/Adventure/02/Tracks" "- wait until: event activated Levels/Adventure/02/Warn" \
    "- walk to: Levels/Adventure/02/Warn" "- wait until: active HUD/Talk/Dialogue" "- click: HUD/Talk/Dialogue/Next" \
    "- click: HUD/Talk/Dialogue/Next" "- wait: 1" "- walk to: Levels/Adventure/02/Nest/S0" "  within: 2.2" "- release: all" \
    "- tap: Fire1" "- wait until: active HUD/Health/Back" "- wait: 0.2"

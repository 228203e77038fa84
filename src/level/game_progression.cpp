/*
 * Runs a menu guide once per preference key: Start returns at once when the stored value is
 * non-zero, and otherwise rearranges the screen and stores 1 so that later openings skip it.
 */
#include "level/game_progression.h"

#include "level/game_manager.h"
#include "platform/prefs/prefs.h"

namespace bv {

void GameProgression::Reflect(ClassInfo<GameProgression>& c) {
    c.Field("key", &GameProgression::key)
        .Field("SetPatent", &GameProgression::SetPatent)
        .Field("Main_btns", &GameProgression::Main_btns)
        .Field("parent", &GameProgression::parent)
        .Field("fade", &GameProgression::fade)
        .Field("OnItems", &GameProgression::OnItems)
        .Field("OffItems", &GameProgression::OffItems)
        .Field("Extra_btns", &GameProgression::Extra_btns)
        .Field("anotherparent", &GameProgression::anotherparent)
        .Field("parentchange_btns", &GameProgression::parentchange_btns)
        .Field("parentobj", &GameProgression::parentobj);
}
BV_REGISTER_COMPONENT(GameProgression);

void GameProgression::Start() {
    if (Prefs::GetInt(key) != 0) return;
    // This move needs the flag and both references; without them the rest of the guide still runs.
    if (SetPatent && Main_btns && parent) Main_btns->gameObject().SetParent(parent.get());
    level::SetShown(fade, true);
    SetActive(OffItems, false);
    SetActive(OnItems, true);
    for (const Ref<Button>& b : Extra_btns)
        if (b) b->interactable = false;
    if (anotherparent && parentobj)
        for (const Ref<Button>& b : parentchange_btns)
            if (b) b->gameObject().SetParent(parentobj.get());
    // Stored after the changes above, so the check at the top of Start ends the next opening
    // before it touches the screen.
    Prefs::SetInt(key, 1);
}

}  // namespace bv

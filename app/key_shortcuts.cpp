#include "key_shortcuts.h"

#include "platform/kits/input.h"
#include "platform/kits/ui.h"
#include "platform/services/ad_sim.h"
#include <vector>

#include "pointer.h"

namespace bv {
namespace {

int SortOrder(const GameObject& go) {
    const auto* rect = go.GetComponent<RectTransform>();
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    return canvas ? canvas->sortOrder : 0;
}

// The shown button of that role a click would reach, the topmost when several are (a box's over the
// HUD's: the highest canvas order, then the later in the scene); null when there is none.
Button* Reachable(UI& ui, const std::vector<KeyShortcut*>& all, ShortcutRole role) {
    Button* best = nullptr;
    int bestOrder = 0;
    for (KeyShortcut* s : all) {
        if (s->role != role || !s->gameObject().activeInHierarchy()) continue;
        Button* b = s->gameObject().GetComponent<Button>();
        if (!b || !b->IsInteractable() || !Reach(ui, s->gameObject()).reached) continue;
        const int order = SortOrder(s->gameObject());
        if (!best || order >= bestOrder) best = b, bestOrder = order;
    }
    return best;
}

}  // namespace

void KeyShortcuts::SampleInput() {
    const bool action = Input::GetKeyDown(Key::E), confirm = Input::GetKeyDown(Key::Return),
               back = Input::GetKeyDown(Key::Escape);
    if (!action && !confirm && !back) return;
    if (AdsSdk::screen().fullScreen) {
        if (back) AdsSdk::DismissFullScreen();
        return;
    }
    const std::vector<KeyShortcut*> all = world().FindObjectsOfType<KeyShortcut>();
    UI& ui = UI::Of(world());
    Button* pressed = back ? Reachable(ui, all, ShortcutRole::Back) : nullptr;
    // E presses the action of the moment, or else the OK of the box that is up.
    if (!pressed && action) pressed = Reachable(ui, all, ShortcutRole::Action);
    if (!pressed && (action || confirm)) pressed = Reachable(ui, all, ShortcutRole::Confirm);
    if (pressed) pressed->Click();
}

}  // namespace bv

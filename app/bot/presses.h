// Finding the button a player would press in a box or panel.
#pragma once
#include "platform/core/engine.h"
#include "platform/kits/ui.h"

namespace bv {

// The button under `root` a player would press to call `fn`: the first interactable one bound to it,
// else the first interactable one at all; null when none is shown.
template <class F, class C>
Button* ButtonIn(GameObject& root, F C::*fn) {
    Button* any = nullptr;
    auto visit = [&](auto& self, GameObject& go) -> Button* {
        if (!go.activeInHierarchy()) return nullptr;
        if (auto* b = go.GetComponent<Button>(); b && b->IsInteractable()) {
            for (const CallBinding& call : b->onClick)
                if (call.op && call.op->Calls(fn)) return b;
            if (!any) any = b;
        }
        for (GameObject* child : go.children())
            if (Button* b = self(self, *child)) return b;
        return nullptr;
    };
    Button* bound = visit(visit, root);
    return bound ? bound : any;
}

}  // namespace bv

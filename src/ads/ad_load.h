// The short full-screen loading panel that screens and the pause menu put up before they change panel
// or scene: an empty bar for `timeBeforeLoad`, a bar filling over `LoadingTime`, a full bar for
// `timeafterLoad`, all in real time (so it also runs while the game is paused); then the caller's
// completion step runs and the panel hides. The panel survives scene loads; a panel that comes with a
// newly loaded scene replaces the old one.
#pragma once
#include <functional>
#include <utility>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"

namespace bv {

class AdLoad : public Behaviour {
public:
    float timeBeforeLoad = 1;
    float LoadingTime = 1;
    float timeafterLoad = 1;
    Ref<Canvas> loadingCanvas;
    Ref<Image> loadingFiller;

    static Ref<AdLoad> Instance;

    void Awake() override;

    // Returns at once; `onComplete` (may be empty) runs once when the panel's time is up, and the panel
    // hides right after. A panel destroyed before then never completes. Overlapping calls each run
    // their own timers; the first to finish hides the panel.
    void ShowPanel(std::function<void()> onComplete);
    void ShowPanelOnly() { ShowPanel(nullptr); }

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<AdLoad>& c);

private:
    void StartFiller();
    void SetCanvasShown(bool shown);
    void SetFill(float amount);
};

// Puts up the loading panel and runs `step(self)` when it closes, unless `self` is gone by then.
// Without a panel the step runs at once.
template <class T, class F>
void AfterPanel(T& self, F step) {
    auto run = [ref = Ref<T>(&self), step = std::move(step)] {
        if (T* s = ref.get()) step(*s);
    };
    if (AdLoad* panel = AdLoad::Instance.get()) panel->ShowPanel(std::move(run));
    else run();
}

}  // namespace bv

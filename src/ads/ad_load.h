// The short loading panel that screens and the pause menu put up before they change panel or scene:
// it shows, and after timeBeforeLoad + LoadingTime + timeafterLoad seconds of real time (so it also
// runs while the game is paused) it runs the caller's completion step and hides again. This is a thin
// stand-in without the filling bar's animation; the ad layer replaces its body.
#pragma once
#include <functional>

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

    // Returns at once; `onComplete` (may be empty) runs once when the panel closes. A panel destroyed
    // before then never completes.
    void ShowPanel(std::function<void()> onComplete);
    void ShowPanelOnly() { ShowPanel(nullptr); }

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<AdLoad>& c);

private:
    Sequence Run(std::function<void()> onComplete);
    void SetPanelShown(bool shown);
};

}  // namespace bv

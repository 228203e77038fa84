/*
 * Runs the loading panel on two chained timers. The main timer in ShowPanel covers the whole show,
 * and partway through it StartFiller adds a second timer that only moves the bar. The main timer
 * alone decides when the caller's step runs and the canvas hides. With 1 s for each phase, the bar
 * starts at 1 s, is full at 2 s and the panel closes at 3 s.
 */
#include "ads/ad_load.h"

#include <algorithm>

#include "uifx/timer.h"

namespace bv {

Ref<AdLoad> AdLoad::Instance;

void AdLoad::Reflect(ClassInfo<AdLoad>& c) {
    c.Field("timeBeforeLoad", &AdLoad::timeBeforeLoad)
        .Field("LoadingTime", &AdLoad::LoadingTime)
        .Field("timeafterLoad", &AdLoad::timeafterLoad)
        .Field("loadingCanvas", &AdLoad::loadingCanvas)
        .Field("loadingFiller", &AdLoad::loadingFiller)
        .Operation("ShowPanel", &AdLoad::ShowPanelOnly);
}
BV_REGISTER_COMPONENT(AdLoad);

void AdLoad::Awake() {
    // The newest panel wins: an older one left over from an earlier scene goes.
    if (Instance && Instance.get() != this) world().Destroy(&Instance->gameObject());
    world().KeepAcrossLoads(&gameObject());
    Instance = this;
    SetCanvasShown(false);
}

void AdLoad::ShowPanel(std::function<void()> onComplete) {
    SetCanvasShown(true);
    SetFill(0);
    Ref<AdLoad> self(this);
    auto timer = std::make_shared<Timer>(timeBeforeLoad + LoadingTime + timeafterLoad, [self, onComplete] {
        // The step may destroy this panel, for instance by loading a scene, so `self` is tested
        // after it has run.
        if (onComplete) onComplete();
        if (!self) return;
        self->SetCanvasShown(false);
        self->SetFill(0);
    });
    timer->AddCallback(TimedCallback(timeBeforeLoad, [self] {
        if (self) self->StartFiller();
    }));
    timer->SetOwner(&gameObject()).UseUnscaledTime(true);
    TimersManager::Add(std::move(timer));
}

void AdLoad::StartFiller() {
    Ref<AdLoad> self(this);
    auto filler = std::make_shared<Timer>(LoadingTime, nullptr);
    filler->AddOnUpdateAction([self](float passed) {
        // The cap keeps a late last frame from overfilling: 2.1 s of 2 gives 1. A zero LoadingTime
        // counts as full, which avoids the division.
        if (self) self->SetFill(self->LoadingTime > 0 ? std::min(passed / self->LoadingTime, 1.0f) : 1.0f);
    });
    filler->SetOwner(&gameObject()).UseUnscaledTime(true);
    TimersManager::Add(std::move(filler));
}

void AdLoad::SetCanvasShown(bool shown) {
    if (loadingCanvas) loadingCanvas->gameObject().SetActive(shown);
}

void AdLoad::SetFill(float amount) {
    if (loadingFiller) loadingFiller->SetFillAmount(amount);
}

}  // namespace bv

#include "ads/ad_load.h"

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
    Instance = this;
    world().KeepAcrossLoads(&gameObject());
    SetPanelShown(false);
}

void AdLoad::SetPanelShown(bool shown) {
    if (loadingCanvas) loadingCanvas->gameObject().SetActive(shown);
    if (loadingFiller) loadingFiller->SetFillAmount(0);
}

void AdLoad::ShowPanel(std::function<void()> onComplete) {
    SetPanelShown(true);
    StartSequence(Run(std::move(onComplete)));
}

Sequence AdLoad::Run(std::function<void()> onComplete) {
    co_await WaitRealSeconds(timeBeforeLoad + LoadingTime + timeafterLoad);
    if (onComplete) onComplete();
    SetPanelShown(false);
}

}  // namespace bv

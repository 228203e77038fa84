/*
 * Sets up a world with an ad manager, a loading panel with short waits and preloaded ads, then
 * discards the ad calls made during setup so that tests see just their own.
 */
#include "front_fixture.h"

namespace bv::test {

FrontWorld::FrontWorld() {
    Make("AdManager")->AddComponent<AdManager>();
    GameObject* panel = Make("AdLoad");
    auto* adLoad = panel->AddComponent<AdLoad>();
    adLoad->timeBeforeLoad = adLoad->LoadingTime = adLoad->timeafterLoad = 0.1f;
    adLoad->loadingCanvas = Make("LoadingCanvas", panel)->AddComponent<Canvas>();
    Step();
    PreloadAds();
    TakeAdCalls();
}

// Drops both kinds of rewarded ad, so a video request finds neither.
void FrontWorld::NoVideo() {
    AdManager* ads = AdManager::instance.get();
    ads->_rewardedAd = nullptr;
    ads->_rewardedInterstitialAd = nullptr;
}

GameObject* FrontWorld::Make(const std::string& name, GameObject* parent, bool active) {
    GameObject* go = world.CreateObject(name, parent);
    if (!active) go->SetActive(false);
    return go;
}

Button* FrontWorld::MakeButton(const std::string& name, GameObject* parent, bool child) {
    GameObject* go = Make(name, parent);
    go->AddComponent<Image>();
    if (child) Make("Badge", go, false);
    return go->AddComponent<Button>();
}

// Returns the calls added since the last take and moves the mark to the end, so an immediate
// second take is empty.
std::vector<std::string> FrontWorld::TakeAdCalls() {
    const auto& all = AdRequests();
    std::vector<std::string> out(all.begin() + static_cast<long>(adCallsSeen_), all.end());
    adCallsSeen_ = all.size();
    return out;
}

}  // namespace bv::test

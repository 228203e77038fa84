/*
 * Drives the waiting screens before the menu and before a level. GameLoad restores the clock, asks
 * the ad controller to check the game's status and offers the methods that switch its two screens.
 * Load_B_Menu fills its bar by game time and then requests the menu once, while LoadingScript runs
 * a sequence that shows ads, loads the target scene in the background and mirrors the progress. Ad
 * calls go through frontend::Ad, so the screens also work without a controller.
 */
#include "frontend/splash.h"

#include <algorithm>

#include "frontend/scene_names.h"
#include "frontend/screen_helpers.h"

namespace bv {

using frontend::SetShown;

// ---- splash -------------------------------------------------------------------------------------

Ref<GameLoad> GameLoad::Instance;

void GameLoad::Reflect(ClassInfo<GameLoad>& c) {
    c.Field("ConsentLoadingScreen", &GameLoad::ConsentLoadingScreen)
        .Field("SplashLoadingScreen", &GameLoad::SplashLoadingScreen)
        .Operation("ShowConsentLoading", &GameLoad::ShowConsentLoading)
        .Operation("HideConsentLoading", &GameLoad::HideConsentLoading)
        .Operation("ShowSplashLoading", &GameLoad::ShowSplashLoading);
}
BV_REGISTER_COMPONENT(GameLoad);

void GameLoad::Awake() { Instance = this; }

void GameLoad::Start() {
    // The splash bar grows by deltaTime, so with time left stopped it would never fill.
    world().SetTimeScale(1);
    frontend::Ad(&AdManager::CheckGameStatus);
}

void GameLoad::ShowConsentLoading() { SetShown(ConsentLoadingScreen, true); }
void GameLoad::HideConsentLoading() { SetShown(ConsentLoadingScreen, false); }
void GameLoad::ShowSplashLoading() { SetShown(SplashLoadingScreen, true); }

// ---- the splash bar -----------------------------------------------------------------------------

void Load_B_Menu::Reflect(ClassInfo<Load_B_Menu>& c) {
    c.Field("fillbar", &Load_B_Menu::fillbar).Field("waitTime", &Load_B_Menu::waitTime).Operation("ShowAppOpenAd", &Load_B_Menu::ShowAppOpenAd);
}
BV_REGISTER_COMPONENT(Load_B_Menu);

void Load_B_Menu::Start() { Invoke(&Load_B_Menu::ShowAppOpenAd, 10); }

void Load_B_Menu::ShowAppOpenAd() { frontend::Ad(&AdManager::ShowAppOpenAd); }

void Load_B_Menu::Update() {
    if (!fillbar || loading_) return;
    // With waitTime 3 and a frame of 0.02 s the bar gains about 0.0067, so it takes about 150
    // frames.
    fillbar->SetFillAmount(fillbar->fillAmount() + time().deltaTime / waitTime);
    // The exact comparison relies on SetFillAmount capping the value at 1; an overshoot to 1.004
    // would not match.
    if (fillbar->fillAmount() == 1) {
        // Set with the request, so later frames return at the top and do not ask for the menu
        // again.
        loading_ = true;
        world().RequestLoad(scenes::kMenu);
    }
}

// ---- the loading scene --------------------------------------------------------------------------

void LoadingScript::Reflect(ClassInfo<LoadingScript>& c) {
    c.Field("loadingObj", &LoadingScript::loadingObj)
        .Field("loadingFiller", &LoadingScript::loadingFiller)
        .Field("sceneToLoad", &LoadingScript::sceneToLoad);
}
BV_REGISTER_COMPONENT(LoadingScript);

void LoadingScript::Start() {
    // The clock runs on the loading screen whatever the screen before it left: a level restarted
    // from its pause box arrives with time stopped (docs/behaviour-notes.md).
    world().SetTimeScale(1);
    StartSequence(Load());
}

Sequence LoadingScript::Load() {
    frontend::Ad(&AdManager::ShowLoadingBanner);
    co_await WaitSeconds(1);
    frontend::Ad(&AdManager::ShowInterstitialLoading);
    load_ = SceneLoader::Of(world()).LoadInBackground(sceneToLoad);
    Image* bar = loadingFiller ? loadingFiller->GetComponent<Image>() : nullptr;
    while (!load_->isDone()) {
        // Leaves loadingObj on screen, since the scene that should replace it did not load.
        if (load_->failed()) co_return;  // the loader has named the file and the field
        // Progress of 0.85 is shown as it is; from 0.9 on the bar is shown full.
        if (bar) bar->SetFillAmount(load_->progress() >= 0.9f ? 1.0f : load_->progress());
        // Hands control back for a frame; without it the loop would hold up the game while it
        // waits.
        co_await NextFrame{};
    }
    if (bar) bar->SetFillAmount(1);
    LogInfo("loading is complete");
    if (loadingObj) world().Destroy(loadingObj.get());
}

// Tied to destruction, so the banner goes however this scene ends, after a failed load too.
void LoadingScript::OnDestroy() { frontend::Ad(&AdManager::HideLoadingBanner); }

}  // namespace bv

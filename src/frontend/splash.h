// From launch to the menu, and from the menu's choices to a level.
//   GameLoad      the splash controller: starts the consent step and shows its wait screen or the
//                 splash loading screen when the consent step says so
//   Load_B_Menu   the splash loading screen's bar: fills over `waitTime`, then loads "Menu"; asks for
//                 the app-open ad after 10 s if the splash is still up
//   LoadingScript the loading scene: banner and interstitial, then the gameplay scene loaded in the
//                 background behind a progress bar
#pragma once
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/scene/scene_loader.h"

namespace bv {

class GameLoad : public Behaviour {
public:
    Ref<GameObject> ConsentLoadingScreen;
    Ref<GameObject> SplashLoadingScreen;  // carries Load_B_Menu

    static Ref<GameLoad> Instance;

    void Awake() override;
    void Start() override;
    void ShowConsentLoading();
    void HideConsentLoading();
    void ShowSplashLoading();

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<GameLoad>& c);
};

class Load_B_Menu : public Behaviour {
public:
    Ref<Image> fillbar;
    float waitTime = 3;  // seconds of game time to fill the bar

    void Start() override;
    void Update() override;
    void ShowAppOpenAd();

    static void Reflect(ClassInfo<Load_B_Menu>& c);

private:
    bool loading_ = false;
};

class LoadingScript : public Behaviour {
public:
    Ref<GameObject> loadingObj;
    Ref<GameObject> loadingFiller;  // its image shows the progress
    std::string sceneToLoad;

    void Start() override;
    void OnDestroy() override;

    static void Reflect(ClassInfo<LoadingScript>& c);

private:
    Sequence Load();
    std::shared_ptr<const SceneLoad> load_;
};

}  // namespace bv

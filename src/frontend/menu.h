// The main menu: Play (on to the dog shop), settings, exit, rate, more games, reset, the privacy
// options when they are required, and the first-time hint arrows.
//   MenuManager  the menu's buttons
//   Menu_setup   switches the menu canvas on and notes the visit
//   OnBording    hides the hint arrows once a level has been completed
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/audio.h"

namespace bv {

class MenuManager : public Behaviour {
public:
    Ref<Canvas> MainCanvas;  // with a canvas group
    Ref<Image> ExitPanel;
    Ref<Image> SettingPanel;
    Ref<Image> MainPanel;
    Ref<Button> ManageConsent_btn;
    AssetRef<AudioClip> ButonClick;

    static Ref<MenuManager> Instance;

    void Start() override;
    void PlayLevel();
    void Setting();
    void setting_ok();
    void ShowExitCanvas();
    void exit() { ShowExitCanvas(); }
    void NOExit();
    void YesExit();
    void RateUS();
    void MoreGames();
    void Reset();
    void show_target(Ref<GameObject> target);
    void Hide_target(Ref<GameObject> target);

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<MenuManager>& c);

private:
    void Click();
};

class Menu_setup : public Behaviour {
public:
    Ref<GameObject> MainCanvas;

    void Start() override;

    static void Reflect(ClassInfo<Menu_setup>& c);
};

class OnBording : public Behaviour {
public:
    std::vector<Ref<GameObject>> ArrowUI;

    void Start() override;

    static void Reflect(ClassInfo<OnBording>& c);
};

}  // namespace bv

/*
 * Runs the main menu: its buttons switch panels, open web pages, wipe progress, quit, or lead to
 * the shop scene. Start prepares the clock, the banner and the consent button, and after that each
 * button calls its own method. PlayLevel and Setting do their switching in a callback given to
 * AfterPanel, while the other panel changes happen at once. Two small components beside it show
 * the canvas and hide the hint arrows, each by way of a flag in Prefs.
 */
#include "frontend/menu.h"

#include "ads/consent_controller.h"
#include "frontend/scene_names.h"
#include "frontend/screen_helpers.h"
#include "level/progress_keys.h"
#include "platform/prefs/prefs.h"
#include "platform/services/application.h"

namespace bv {

using frontend::SetShown;

Ref<MenuManager> MenuManager::Instance;

void MenuManager::Reflect(ClassInfo<MenuManager>& c) {
    c.Field("MainCanvas", &MenuManager::MainCanvas)
        .Field("ExitPanel", &MenuManager::ExitPanel)
        .Field("SettingPanel", &MenuManager::SettingPanel)
        .Field("MainPanel", &MenuManager::MainPanel)
        .Field("ManageConsent_btn", &MenuManager::ManageConsent_btn)
        .Field("ButonClick", &MenuManager::ButonClick)
        .Operation("PlayLevel", &MenuManager::PlayLevel)
        .Operation("Setting", &MenuManager::Setting)
        .Operation("setting_ok", &MenuManager::setting_ok)
        .Operation("ShowExitCanvas", &MenuManager::ShowExitCanvas)
        .Operation("exit", &MenuManager::exit)
        .Operation("NOExit", &MenuManager::NOExit)
        .Operation("YesExit", &MenuManager::YesExit)
        .Operation("RateUS", &MenuManager::RateUS)
        .Operation("MoreGames", &MenuManager::MoreGames)
        .Operation("Reset", &MenuManager::Reset)
        .Operation("show_target", &MenuManager::show_target)
        .Operation("Hide_target", &MenuManager::Hide_target);
}
BV_REGISTER_COMPONENT(MenuManager);

void MenuManager::Start() {
    Instance = this;
    // Time scale is global to the world, so a pause or slow motion left over from a level would
    // otherwise carry on here.
    world().SetTimeScale(1);
    frontend::Ad(&AdManager::ShowSmallBanner);
    // Disabled first, so the button stays dead when there is no ad manager, no consent component
    // or no completed consent. The check runs once: consent completed later does not enable the
    // button until the menu starts again.
    if (ManageConsent_btn) ManageConsent_btn->interactable = false;
    // The privacy-options entry, when the consent step found one is required.
    AdManager* ads = AdManager::instance.get();
    auto* consent = ads ? ads->GetComponent<ConsentController>() : nullptr;
    if (consent && consent->UserConsent_Complete && ManageConsent_btn) {
        ManageConsent_btn->interactable = true;
        Ref<ConsentController> form(consent);
        ManageConsent_btn->AddListener([form] { if (form) form->OpenPrivacyOptions(); }, Ref<Object>(this));
    }
}

void MenuManager::PlayLevel() {
    frontend::Ad(&AdManager::ShowLargeBannerSmall);
    Click();
    // The large banner stays up until this callback hides it, just before the shop is requested.
    AfterPanel(*this, [](MenuManager& self) {
        frontend::Ad(&AdManager::HideLargeBannerSmall);
        SetShown(self.MainPanel, false);
        self.world().RequestLoad(scenes::kShop);
    });
}

void MenuManager::Setting() {
    AfterPanel(*this, [](MenuManager& self) {
        SetShown(self.MainPanel, false);
        SetShown(self.SettingPanel, true);
    });
}

void MenuManager::setting_ok() {
    SetShown(MainPanel, true);
    SetShown(SettingPanel, false);
}

// Opens the panel at once and leaves the large banner up behind the question; NOExit is what hides
// it again.
void MenuManager::ShowExitCanvas() {
    LogInfo("exit");
    frontend::Ad(&AdManager::ShowLargeBannerSmall);
    Click();
    SetShown(ExitPanel, true);
}

void MenuManager::NOExit() {
    frontend::Ad(&AdManager::HideLargeBannerSmall);
    Click();
    SetShown(ExitPanel, false);
    if (auto* group = MainCanvas ? MainCanvas->GetComponent<CanvasGroup>() : nullptr) group->interactable = true;
}

void MenuManager::YesExit() {
    Click();
    Application::Quit();
}

void MenuManager::RateUS() {
    Click();
    Application::OpenURL(AdManager::StorePageUrl());
}

void MenuManager::MoreGames() {
    Click();
    Application::OpenURL(AdManager::PublisherPageUrl());
}

// Clears the whole preference store, not just level progress: unlocked modes, video counts, the
// chosen dog and the tutorial flag go too. Nothing on screen is refreshed here; other screens see
// the change when they next read Prefs.
void MenuManager::Reset() {
    Click();
    Prefs::DeleteAll();
}

void MenuManager::show_target(Ref<GameObject> target) {
    SetShown(target, true);
    Click();
}

void MenuManager::Hide_target(Ref<GameObject> target) {
    SetShown(target, false);
    Click();
}

// Shared by the buttons so that they all sound at the same volume.
void MenuManager::Click() { frontend::PlayClick(*this, ButonClick, 0.5f); }

// ---- menu set-up and hints ----------------------------------------------------------------------

void Menu_setup::Reflect(ClassInfo<Menu_setup>& c) { c.Field("MainCanvas", &Menu_setup::MainCanvas); }
BV_REGISTER_COMPONENT(Menu_setup);

void Menu_setup::Start() {
    SetShown(MainCanvas, true);
    Prefs::SetInt(keys::kMenuVisited, 1);
}

void OnBording::Reflect(ClassInfo<OnBording>& c) { c.Field("ArrowUI", &OnBording::ArrowUI); }
BV_REGISTER_COMPONENT(OnBording);

// Only hides: until the flag is 1, the arrows stay as the scene has them.
void OnBording::Start() {
    if (Prefs::GetInt(keys::kTutorialDone) == 1) SetActive(ArrowUI, false);
}

}  // namespace bv

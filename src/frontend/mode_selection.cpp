/*
 * Runs the screen where one of three modes is picked and where Training and Adventure are
 * unlocked, by progress elsewhere or by watching videos. Start reads the unlock flags and video
 * counts from Prefs and sets the buttons up to match. Picking a mode saves it, shows its screen
 * and has the level list redraw itself for it. Each watched video raises that mode's count, and
 * the third one unlocks the mode and may complete the set of all modes.
 */
#include "frontend/mode_selection.h"

#include <limits>

#include "ads/watch_video.h"
#include "frontend/level_selection.h"
#include "frontend/scene_names.h"
#include "frontend/screen_helpers.h"
#include "level/progress_keys.h"
#include "platform/prefs/prefs.h"
#include "player/roster_slots.h"

namespace bv {

using frontend::SetShown;

Ref<modeselection> modeselection::Instance;

void modeselection::Reflect(ClassInfo<modeselection>& c) {
    c.Field("ModeButton", &modeselection::ModeButton)
        .Field("DefualModeSprite_2", &modeselection::DefualModeSprite_2)
        .Field("DefualModeSprite_3", &modeselection::DefualModeSprite_3)
        .Field("Mode_1", &modeselection::Mode_1)
        .Field("Mode_2", &modeselection::Mode_2)
        .Field("Mode_3", &modeselection::Mode_3)
        .Field("Mainpanel", &modeselection::Mainpanel)
        .Field("Mode1Text", &modeselection::Mode1Text)
        .Field("Mode2Text", &modeselection::Mode2Text)
        .Field("videoNotAvailable", &modeselection::videoNotAvailable)
        .Field("UnlockPopup", &modeselection::UnlockPopup)
        .Field("UnlockAllModes", &modeselection::UnlockAllModes)
        .Field("Allobjects", &modeselection::Allobjects)
        .Field("ButonClick", &modeselection::ButonClick)
        .Field("TotalVideoCountMode1", &modeselection::TotalVideoCountMode1)
        .Field("TotalVideoCountMode2", &modeselection::TotalVideoCountMode2)
        .Operation("Mode_click", &modeselection::Mode_click)
        .Operation("WatchVideo_ToUnlockMode1", &modeselection::WatchVideo_ToUnlockMode1)
        .Operation("WatchVideo_ToUnlockMode2", &modeselection::WatchVideo_ToUnlockMode2)
        .Operation("CheckAllModes", &modeselection::CheckAllModes)
        .Operation("Back_to_Shop", &modeselection::Back_to_Shop);
}
BV_REGISTER_COMPONENT(modeselection);

namespace {
// Any mode other than Training maps to Adventure here and in VideoKey, so neither may be asked
// about Family, which has no lock.
const char* UnlockKey(int mode) { return mode == keys::kTraining ? keys::kTrainingUnlocked : keys::kAdventureUnlocked; }
const char* VideoKey(int mode) { return mode == keys::kTraining ? keys::kTrainingVideos : keys::kAdventureVideos; }
}  // namespace

void modeselection::Start() {
    // The first button waits half a second too, so the lock states set below are in place before
    // RollIn shows any of them.
    StartSequence(RollIn());
    Instance = this;
    ShowLocked(keys::kTraining, Prefs::GetInt(keys::kTrainingUnlocked) == 1);
    ShowLocked(keys::kAdventure, Prefs::GetInt(keys::kAdventureUnlocked) == 1);
    // With nothing saved yet, the count falls back to the value the field already holds.
    TotalVideoCountMode1 = Prefs::GetInt(keys::kTrainingVideos, TotalVideoCountMode1);
    TotalVideoCountMode2 = Prefs::GetInt(keys::kAdventureVideos, TotalVideoCountMode2);
    if (Mode1Text) Mode1Text->text = std::to_string(Prefs::GetInt(keys::kTrainingVideos));
    if (Mode2Text) Mode2Text->text = std::to_string(Prefs::GetInt(keys::kAdventureVideos));
}

// Shows the buttons half a second apart in list order: three of them appear after about 0.5, 1 and
// 1.5 seconds.
Sequence modeselection::RollIn() {
    for (size_t i = 0; i < ModeButton.size(); ++i) {
        co_await WaitSeconds(0.5f);
        SetShown(ModeButton[i], true);
    }
}

// An unlocked mode button gets its own picture; a locked one its lock overlay and no clicks.
void modeselection::ShowLocked(int mode, bool unlocked) {
    // The mode number doubles as the index into ModeButton, so the order of that list matters.
    GameObject* button = SlotAt(ModeButton, mode, "modeselection.ModeButton").get();
    if (!button) return;
    // This branch changes only the picture. It neither hides the lock overlay nor makes the button
    // pressable, so a button locked earlier needs both undone by the caller, as VideoWatched does.
    if (unlocked) {
        if (auto* picture = button->GetComponent<Image>())
            picture->sprite = mode == keys::kTraining ? DefualModeSprite_2 : DefualModeSprite_3;
        return;
    }
    if (GameObject* lock = button->GetChild(0)) lock->SetActive(true);
    if (auto* b = button->GetComponent<Button>()) b->interactable = false;
}

void modeselection::Mode_click(int mode) {
    if (mode == keys::kFamily) {
        Pick(mode);
        SetShown(Mainpanel, true);
    } else if (mode == keys::kTraining || mode == keys::kAdventure) {
        SetShown(Mainpanel, true);
        Pick(mode);
    } else {
        // An unknown number leaves without saving, switching or playing the click.
        return;
    }
    Click();
}

// Shows a banner and leaves the actual switch to the callback, which takes the mode by value
// because this call has returned its parameter by then or may have.
void modeselection::Pick(int mode) {
    frontend::Ad(&AdManager::ShowLargeBannerSmall);
    AfterPanel(*this, [mode](modeselection& self) {
        frontend::Ad(&AdManager::HideLargeBannerSmall);
        // Must be saved before LevelSetup, which takes the mode from Prefs and not from an
        // argument; in the other order the list would be drawn for the previous mode.
        Prefs::SetInt(keys::kSavedMode, mode);
        SetShown(self.Mode_1, mode == keys::kFamily);
        SetShown(self.Mode_2, mode == keys::kTraining);
        SetShown(self.Mode_3, mode == keys::kAdventure);
        // The instance is set when the level list wakes, and waking runs LevelSetup too, so a list
        // that has not woken yet picks up the saved mode by itself.
        if (auto levels = Control_Manager::Instance) levels->LevelSetup();
    });
}

void modeselection::WatchVideo_ToUnlockMode1() {
    // As the answer comes through callbacks, the reference is tested in each of them in case this
    // screen has been destroyed meanwhile.
    Ref<modeselection> self(this);
    WatchVideo::WatchRewardedVideo([self] { if (self) self->VideoWatched(keys::kTraining); },
                                   [self] { if (self) SetShown(self->videoNotAvailable, true); });
}

void modeselection::WatchVideo_ToUnlockMode2() {
    Ref<modeselection> self(this);
    WatchVideo::WatchRewardedVideo([self] { if (self) self->VideoWatched(keys::kAdventure); },
                                   [self] { if (self) SetShown(self->videoNotAvailable, true); });
}

void modeselection::VideoWatched(int mode) {
    int& counter = mode == keys::kTraining ? TotalVideoCountMode1 : TotalVideoCountMode2;
    const int before = counter;
    if (counter < std::numeric_limits<int>::max()) counter += 1;  // a hand-edited count stays at the top
    // True for the third video, when the count goes from 2 to 3. Later videos still count, but
    // start from 3 or more and do not repeat the unlocking.
    if (before == 2) {
        if (GameObject* button = SlotAt(ModeButton, mode, "modeselection.ModeButton").get()) {
            if (GameObject* lock = button->GetChild(0)) lock->SetActive(false);
            if (auto* b = button->GetComponent<Button>()) b->interactable = true;
        }
        ShowLocked(mode, true);
        // Has to precede CheckAllModes, which reads the flags from Prefs and would otherwise miss
        // the mode just unlocked.
        Prefs::SetInt(UnlockKey(mode), 1);
        SetShown(UnlockPopup, true);
        CheckAllModes();
    }
    if (Ref<Text> label = mode == keys::kTraining ? Mode1Text : Mode2Text) label->text = std::to_string(counter);
    // Saved on every video, not only on the unlocking one, so the count carries over to the next
    // Start.
    Prefs::SetInt(VideoKey(mode), counter);
}

// Needs both flags; Family has none to test. Then the offer to unlock all modes is switched off
// and the combined flag saved. Running it again changes nothing more.
void modeselection::CheckAllModes() {
    if (Prefs::GetInt(keys::kTrainingUnlocked) != 1 || Prefs::GetInt(keys::kAdventureUnlocked) != 1) return;
    if (UnlockAllModes) UnlockAllModes->interactable = false;
    Prefs::SetInt(keys::kAllModesUnlocked, 1);
}

void modeselection::Back_to_Shop() {
    Click();
    frontend::Ad(&AdManager::ShowLargeBannerSmall);
    // Hiding the objects and requesting the shop scene both wait for the callback, so the banner
    // is hidden before the load is asked for.
    AfterPanel(*this, [](modeselection& self) {
        frontend::Ad(&AdManager::HideLargeBannerSmall);
        SetShown(self.Allobjects, false);
        self.world().RequestLoad(scenes::kShop);
    });
}

void modeselection::Click() { frontend::PlayClick(*this, ButonClick, 0.5f); }

}  // namespace bv

// GameManager: the success camera, progress, the success / rating / mode boxes with their coins, the
// failure and skip boxes, double coins, and the buttons that leave the level.
#include <algorithm>

#include "ads/ad_manager.h"
#include "ads/watch_video.h"
#include "level/game_manager.h"
#include "level/list_entry.h"
#include "level/progress_keys.h"
#include "level/score_manager.h"
#include "platform/prefs/prefs.h"
#include "platform/services/analytics.h"
#include "platform/services/application.h"
#include "player/player_active.h"

namespace bv {

using level::SetShown;

namespace {
// Can be null, so callers test it before use; the ad step then drops out and the rest of the flow
// continues.
AdManager* Ads() { return AdManager::instance.get(); }
}  // namespace

// The first child of the active player is switched on as the camera, so the order of the player's
// children matters.
void GameManager::OnSuccessCam() {
    if (auto roster = PlayerActive::Instance; roster && roster->activeplayer)
        if (GameObject* cam = roster->activeplayer->GetChild(0)) cam->SetActive(true);
    SetShown(MainCamera, false);
    HideCanvas();
}

// Reverses the camera switch only; the canvas hidden by OnSuccessCam is not brought back here.
void GameManager::OffSuccessCam() {
    if (auto roster = PlayerActive::Instance; roster && roster->activeplayer)
        if (GameObject* cam = roster->activeplayer->GetChild(0)) cam->SetActive(false);
    SetShown(MainCamera, true);
}

// The tutorial flag is set only on this path: sKIPLevel calls LevelUP directly and leaves it
// alone.
void GameManager::LevelComplete() {
    Prefs::SetInt(keys::kTutorialDone, 1);
    LevelUP();
}

// Advances ID itself as well as the saved key, and ShowSuccessBox and SuccessRestart count on the
// advanced value. The event is logged first because it has to carry the level that just ended.
void GameManager::LevelUP() {
    const int mode = check_currunt_mode;
    if (!keys::IsMode(mode)) return;
    AnalyticsSink::LogEvent(keys::LevelEndEvent(mode, ID));
    const std::string& next = NextLevelKey(mode);
    const std::string unlocked = keys::UnlockedLevelKey(mode);
    // Past the last level is the mode's end (20 or 15), and no further.
    ID = std::clamp(ID, -1, keys::LevelCount(mode) - 1) + 1;
    // With 20 levels, 19 becomes 20, and a repeated call at 20 clamps to 19 and stores 20 again.
    Prefs::SetInt(next, ID);
    // The unlocked level only rises: replaying level 3 with 9 unlocked saves 4 as the next level
    // and leaves 9.
    if (Prefs::GetInt(unlocked) < Prefs::GetInt(next)) Prefs::SetInt(unlocked, Prefs::GetInt(next));
}

// The mode's own entry wins when it is zero or more, so 0 is a valid reward. A negative or absent
// entry falls back to the shared table, and without an entry there the result is 0.
int GameManager::LevelReward(int index) const {
    if (const Mode* mode = CurrentMode(); mode && index >= 0 && static_cast<size_t>(index) < mode->LevelScore.size() &&
                                          mode->LevelScore[static_cast<size_t>(index)] >= 0)
        return mode->LevelScore[static_cast<size_t>(index)];
    const int* reward = EntryAt(LevelScore, index, "GameManager.LevelScore");
    return reward ? *reward : 0;
}

// Expects ID as LevelUP left it, which is why 15 and 20 stand for a finished mode. Each call adds
// the reward to the stored balance, so a second call for the same level would pay again.
void GameManager::ShowSuccessBox() {
    if (Ads()) Ads()->HideSmallBanner();
    const int mode = check_currunt_mode;
    // Tested before the mode ends and without regard to the mode. Once kRated is set, these values
    // show the same boxes as an ordinary level.
    if (ID == 5 || ID == 11 || ID == 17) {
        if (Prefs::GetInt(keys::kRated) == 0) {
            // The rating popup shows the success box, the dimmer and the banner frame when it closes.
            SetShown(RateBox, true);
        } else {
            SetShown(SuccessBox, true);
            SetShown(BannerImage, true);
            Invoke(&GameManager::ShowLargeBanner, 0.5f);
        }
    } else if (mode == keys::kAdventure && ID == 15) {
        SetShown(Success_box_1, true);
        SetShown(blackImage, true);
        Invoke(&GameManager::ShowLargeBanner, 0.5f);
    } else if ((mode == keys::kFamily || mode == keys::kTraining) && ID == 20) {
        SetShown(Success_box_1, false);
        SetShown(Newmodebox, true);
        // Picture 0 goes with the end of Family, which unlocks Training; picture 1 with the end of
        // Training, which unlocks Adventure.
        const int picture = mode == keys::kFamily ? 0 : 1;
        if (auto* sprite = EntryAt(NextModeSprite, picture, "GameManager.NextModeSprite"); sprite && NextMode)
            if (auto* img = NextMode->GetComponent<Image>()) img->sprite = *sprite;
        Prefs::SetInt(mode == keys::kFamily ? keys::kTrainingUnlocked : keys::kAdventureUnlocked, 1);
        Invoke(&GameManager::ShowLargeBanner, 0.5f);
    } else {
        if (keys::IsMode(mode)) {
            SetShown(SuccessBox, true);
            SetShown(BannerImage, true);
        }
        Invoke(&GameManager::ShowLargeBanner, 0.5f);
    }
    HideCanvas();
    // The end of Family or Training pays nothing and leaves the reward text alone; Adventure's end
    // at 15 still goes through here.
    if (ID != 20) {
        const int reward = LevelReward(ID);
        if (PlayerReward) PlayerReward->text = std::to_string(reward);
        ScoreManager::AddToStoredBalance(reward);
    }
    Invoke(&GameManager::ShowAd, 1);
}

void GameManager::ShowLargeBanner() {
    if (Ads()) Ads()->ShowSuccessBanner();
}

void GameManager::ShowAd() {
    if (Ads()) Ads()->Add1();
}

void GameManager::SuccessNext() {
    // Moves the saved mode on after a finished one, numbered as in kLevelModes: Family at 20 saves
    // 1, Training at 20 saves 2. This has to be stored before the load is requested.
    if (check_currunt_mode == keys::kFamily && ID == 20) Prefs::SetInt(keys::kSavedMode, 1);
    if (check_currunt_mode == keys::kTraining && ID == 20) Prefs::SetInt(keys::kSavedMode, 2);
    world().RequestLoad("Loading");
}

// ID already points past the level just played, so one is taken off: at 7 the saved level becomes
// 6. The clamp keeps 0 from turning into -1, and the unlocked level is not lowered.
void GameManager::SuccessRestart() {
    ButtonClickSound();
    if (keys::IsMode(check_currunt_mode))
        Prefs::SetInt(NextLevelKey(check_currunt_mode),
                      std::clamp(ID - 1, 0, keys::LevelCount(check_currunt_mode) - 1));
    world().RequestLoad("Loading");
}

void GameManager::newmodes() {
    ButtonClickSound();
    world().RequestLoad("ModeSelect");
}

// Leaves the saved level as it is; only SuccessRestart has an advance to take back.
void GameManager::Restart() {
    ButtonClickSound();
    if (Ads()) Ads()->HideSmallBanner();
    world().RequestLoad("Loading");
}

void GameManager::Home() {
    ButtonClickSound();
    if (Ads()) Ads()->HideSmallBanner();
    world().RequestLoad("splash");
}

void GameManager::RateUs() {
    ButtonClickSound();
    Application::OpenURL(AdManager::StorePageUrl());
}

void GameManager::NoRate() { ButtonClickSound(); }

void GameManager::ShowVideoNotAvailable() { SetShown(VideoNotAvailPopup, true); }

void GameManager::DoubleCoins() {
    // The success box has paid the reward once already; the video pays it once more and shows the
    // award as doubled.
    Ref<GameManager> self(this);
    // The callbacks can run after this manager is gone, so they hold a Ref and test it first.
    // Either outcome disables the video button, which prevents a second doubling from the same
    // box.
    WatchVideo::WatchRewardedVideo(
        [self] {
            if (!self) return;
            ScoreManager::AwardDouble(self->LevelReward(self->ID));
            SetShown(self->Donjob, false);
            SetShown(self->Levelcompletepop, true);
            if (self->Watch_video) self->Watch_video->interactable = false;
        },
        [self] {
            if (!self) return;
            self->ShowVideoNotAvailable();
            if (self->Watch_video) self->Watch_video->interactable = false;
        });
}

// The sound plays at once and the box follows two seconds later through FailedBox1.
void GameManager::ShowFailedBox() {
    level::PlayOnce(gameObject(), FailSound, 1);
    Invoke(&GameManager::FailedBox1, 2);
}

void GameManager::FailedBox1() {
    SetShown(FailedBox, true);
    SetShown(blackImage, true);
    HideCanvas();
}

void GameManager::SkipWindow() {
    if (FailedBox && FailedBox->enabled()) SetShown(FailedBox, false);
    SetShown(SkipBox, true);
    HideCanvas();
    if (VehicleCanvas) VehicleCanvas->SetEnabled(false);
}

void GameManager::SkipYes() {
    ButtonClickSound();
    SetShown(SkipBox, false);
}

// Declining goes through the full failure sequence, so the sound and the two-second wait come
// before the box.
void GameManager::SkipNO() {
    ButtonClickSound();
    SetShown(SkipBox, false);
    ShowFailedBox();
}

// Progress moves only when the video grants its reward, and LevelUP must save it before the
// reload. A skipped level pays no coins; if no video is available, the level stays and a popup
// appears.
void GameManager::sKIPLevel() {
    Ref<GameManager> self(this);
    WatchVideo::WatchRewardedVideo(
        [self] {
            if (!self) return;
            self->LevelUP();
            self->world().RequestLoad("Loading");
        },
        [self] {
            if (self) self->ShowVideoNotAvailable();
        });
}

void GameManager::NotAvilableOff() { SetShown(VideoNotAvailPopup, false); }

}  // namespace bv

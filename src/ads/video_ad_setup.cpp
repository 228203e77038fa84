/*
 * Turns a reward number into its effect: doubled level coins, a skipped level, or a fixed coin
 * sum. watchvideo records the number in the shared static and passes it straight to
 * ifvideowatched, which picks the handler. The handlers write to the stored balance or progress,
 * and the two level skips then request a scene load so that the next scene starts from the new
 * state.
 */
#include "ads/video_ad_setup.h"

#include <string>

#include "frontend/level_selection.h"
#include "level/game_manager.h"
#include "level/progress_keys.h"
#include "level/score_manager.h"
#include "platform/prefs/prefs.h"

namespace bv {

int Video_Ad_setup::rewardedVideoCheck = 0;

void Video_Ad_setup::Reflect(ClassInfo<Video_Ad_setup>& c) {
    c.Field("CoinsText", &Video_Ad_setup::CoinsText)
        .Field("NotAvailPopup", &Video_Ad_setup::NotAvailPopup)
        .Field("back_ground", &Video_Ad_setup::back_ground)
        .Field("Coin_collected_popup", &Video_Ad_setup::Coin_collected_popup)
        .Field("updatecoins", &Video_Ad_setup::updatecoins)
        .Field("rewardscore", &Video_Ad_setup::rewardscore)
        .Operation("watchvideo", &Video_Ad_setup::watchvideo)
        .Operation("ifvideowatched", &Video_Ad_setup::ifvideowatched)
        .Operation("ifvideonotwatched", &Video_Ad_setup::ifvideonotwatched)
        .Operation("Show", &Video_Ad_setup::Show)
        .Operation("Hide", &Video_Ad_setup::Hide);
}
BV_REGISTER_COMPONENT(Video_Ad_setup);

void Video_Ad_setup::watchvideo(int check) {
    rewardedVideoCheck = check;
    ifvideowatched(check);
}

void Video_Ad_setup::ifvideowatched(int value) {
    switch (value) {
        case 0: return DoubleCoins();
        case 1: return SkipLevel();
        case 2: return SkipListedLevel();
        case 3: return CoinReward(1000);
        case 4: return CoinReward(2000);
        default: return;
    }
}

void Video_Ad_setup::DoubleCoins() {
    GameManager* gm = GameManager::Instance.get();
    // ID must be a valid index into LevelScore; otherwise nothing is paid and the button stays
    // usable.
    if (!gm || gm->ID < 0 || gm->ID >= static_cast<int>(gm->LevelScore.size())) return;
    // A level score of 150 gives 300, which is both shown and added to the balance.
    rewardscore = 2 * gm->LevelScore[gm->ID];
    if (gm->PlayerReward) gm->PlayerReward->text = std::to_string(rewardscore);
    ScoreManager::AddToStoredBalance(rewardscore);
    // Keeps the same button from paying a second time.
    if (gm->Watch_video) gm->Watch_video->interactable = false;
}

void Video_Ad_setup::SkipLevel() {
    if (GameManager* gm = GameManager::Instance.get()) gm->LevelUP();
    world().RequestLoad("Loading");
}

void Video_Ad_setup::SkipListedLevel() {
    const int mode = Prefs::GetInt(keys::kSavedMode);
    // In other modes neither the progress nor the scene changes.
    if (mode != keys::kFamily && mode != keys::kTraining) return;
    const std::string key = keys::UnlockedLevelKey(mode);
    // With a stored value of 4, the loop clears the locks of buttons 1 to 5 and 5 is then saved. A
    // missing list or panel skips only the lock marks; the progress is still saved and the scene
    // requested.
    const int saved = Prefs::GetInt(key);
    Control_Manager* list = Control_Manager::Instance.get();
    GameObject* panel = !list ? nullptr : mode == keys::kFamily ? list->Family_panel.get() : list->Training_panel.get();
    // The panel's first 20 children are the level buttons; each button's first child is its lock mark.
    for (int position = 1; panel && position <= 20 && position - 1 <= saved; ++position) {
        GameObject* button = panel->GetChild(static_cast<size_t>(position - 1));
        if (GameObject* lock = button ? button->GetChild(0) : nullptr) lock->SetActive(false);
    }
    Prefs::SetInt(key, saved + 1);
    world().RequestLoad("LevelSelection");
}

void Video_Ad_setup::CoinReward(int coins) {
    // Paid before the popup test, so the coins arrive even where no popup is assigned.
    ScoreManager::AddToStoredBalance(coins);
    if (!Coin_collected_popup) return;
    Coin_collected_popup->SetActive(true);
    if (Text* message = Coin_collected_popup->GetComponentInChildren<Text>(true))
        message->text = "You Got " + std::to_string(coins) + " Coins";
}

// Touches neither coins nor progress, and each of the two pictures may be unassigned.
void Video_Ad_setup::ifvideonotwatched() {
    if (NotAvailPopup) NotAvailPopup->gameObject().SetActive(true);
    if (back_ground) back_ground->gameObject().SetActive(true);
}

void Video_Ad_setup::Show(GameObject* target) {
    if (target) target->SetActive(true);
}

void Video_Ad_setup::Hide(GameObject* target) {
    if (target) target->SetActive(false);
}

}  // namespace bv

// GameManager: sounds, the touch buttons around scripted moments, the instruction box, pause and
// settings, and the three-button dog-training sequence.
#include <algorithm>

#include "ads/ad_load.h"
#include "ads/ad_manager.h"
#include "checkpoints/talking_checkpoint.h"
#include "frontend/cutscene_sets.h"
#include "level/game_manager.h"
#include "level/list_entry.h"
#include "level/progress_keys.h"
#include "npc/car.h"
#include "npc/patrol.h"
#include "platform/physics/character_controller.h"
#include "platform/prefs/prefs.h"
#include "player/player_active.h"
#include "player/player_control.h"
#include "player/roster_slots.h"

namespace bv {

using level::SetShown;

// ---- sounds --------------------------------------------------------------------------------------

void GameManager::ButtonClickSound() { Play(ButtonSound, 0.5f); }

void GameManager::Play(AssetRef<AudioClip> clip, float volume) {
    level::PlayOnce(gameObject(), clip, volume);
}

// A name that cannot be found is logged together with the reason the lookup gave, and nothing
// plays.
void GameManager::PlayByName(std::string clip) {
    std::string why;
    const AudioClip* found = Assets::Get<AudioClip>(clip, &why);
    if (!found) {
        LogWarning("GameManager.Play: no sound \"" + clip + "\": " + why);
        return;
    }
    Play(AssetRef<AudioClip>(found), 1.0f);
}

// ---- touch buttons around scripted moments -------------------------------------------------------

void GameManager::HideGameGUI() {
    // iList keeps every button that was visible at any hide, so one show brings all of them back.
    for (const Ref<GameObject>& b : CfppButtons)
        if (b && b->activeInHierarchy() && std::find(iList.begin(), iList.end(), b) == iList.end()) iList.push_back(b);
    SetActive(iList, false);
}

// Works from the list HideGameGUI filled. Once the last checkpoint is done the same call keeps
// those buttons hidden, so a scripted moment that ends after the win does not bring the controls
// back.
void GameManager::ShowGameGUI() {
    const bool won = TasksDone && TasksDone();
    SetActive(iList, !won);
}

// ---- instruction box -----------------------------------------------------------------------------

void GameManager::ShowInfoBox() {
    SetShown(Skip_Mypath_cutscene_btn, false);
    SetShown(SkipCutscene_btn, false);
    // Ends the flight that f_StartCutScene began; that method schedules this one after the intro's
    // TimeOfScene.
    StartScene = false;
    SetShown(blackImage, true);
    SetShown(MainCamera, true);
    SetShown(MapCanvas, true);
    SetShown(InfoBox, true);
    // Game time stays frozen while the player reads; InfoOK sets the scale back to 1.
    SetTimeScale(0);
}

void GameManager::HideInfoBox() { SetShown(InfoBox, false); }

// A negative step keeps the character's present step height: (kDogSlot, 25, -1) sets the slope
// limit to 25 and nothing else. Without a roster entry or a controller the call does nothing.
void GameManager::SetSlopeAndStep(int rosterIndex, float slope, float step) {
    GameObject* character = Roster(rosterIndex);
    auto* cc = character ? character->GetComponent<CharacterController>() : nullptr;
    if (!cc) return;
    cc->slopeLimit = slope;
    if (step >= 0) cc->stepOffset = step;
}

void GameManager::InfoOK() {
    SetMapShown(true);
    SetShown(blackImage, false);
    // Undoes the zero scale set by ShowInfoBox; without it the level would stay frozen after the
    // box closes.
    SetTimeScale(1);
    ButtonClickSound();
    HideInfoBox();

    switch (check_currunt_mode) {
        case keys::kFamily:
            ShowCanvas();
            if (ID == 1 || ID == 5 || ID == 15) SetCarCollider(true);
            if (ID == 8) {
                // The level begins seated in the car.
                if (auto* car = Car ? Car->GetComponent<car_enter_exit>() : nullptr) car->wait();
                else if (Car)
                    LogError("GameManager: the car '" + Car->Path() + "' has no car_enter_exit to seat the player in");
                SetShown(Player, false);
            }
            break;
        case keys::kTraining:
            // These level indices override the climbing limits of the character in the named slot.
            // Index 16 gives the puppy slot slope 32 and step 0.2, while index 3 sets only the dog
            // slot's slope, to 1. Other indices leave the controllers untouched.
            if (ID == 3) SetSlopeAndStep(kDogSlot, 1, -1);
            if (ID == 5) SetSlopeAndStep(kDogSlot, 25, -1);
            if (ID == 16) SetSlopeAndStep(kPuppySlot, 32, 0.2f);
            if (ID == 17) SetSlopeAndStep(kDogSlot, 3, 0.1f);
            if (ID == 19) SetSlopeAndStep(kPuppySlot, 3, 0.1f);
            if (ID == 4) SetShown(RacePanel, true);  // the race countdown shows the controls
            else ShowCanvas();
            break;
        case keys::kAdventure:
            if (ID == 13) {
                // Reverses the SetMapShown(true) at the top of this method, because this level
                // opens a race panel in place of the usual controls.
                SetMapShown(false);
                SetShown(RacePanel_2, true);
            } else {
                ShowCanvas();
            }
            break;
        default: break;
    }
}

// ---- pause and settings --------------------------------------------------------------------------

void GameManager::Pause() {
    ButtonClickSound();
    if (auto ads = AdManager::instance) ads->ShowLargeBannerSmall();
    AfterPanel(*this, [](GameManager& self) {
        // The text is copied at each pause, so it follows the current mode and level. If the mode,
        // the label or the entry is missing, the old text stays and the box still opens.
        if (const Mode* m = self.CurrentMode(); m && self.pause_txt)
            if (auto* text = EntryAt(m->Instruction, self.ID, "GameManager.Total_Modes.Instruction"))
                self.pause_txt->text = *text;
        SetShown(self.PauseBox, true);
    });
}

void GameManager::Resume() {
    if (auto ads = AdManager::instance) ads->HideLargeBannerSmall();
    SetShown(blackImage, false);
    SetTimeScale(1);
    ButtonClickSound();
    SetShown(PauseBox, false);
}

void GameManager::settings() {
    if (auto ads = AdManager::instance) ads->ShowLargeBannerSmall();
    AfterPanel(*this, [](GameManager& self) { SetShown(self.SettingBox, true); });
}

// Leaves the time scale and the dimmer alone, so a game paused beneath the settings stays paused
// until Resume.
void GameManager::off_setting() {
    if (auto ads = AdManager::instance) ads->HideLargeBannerSmall();
    SetShown(SettingBox, false);
}

// Freezes game time without opening a box; Resume and InfoOK are the methods here that set it back
// to 1.
void GameManager::timescale() { SetTimeScale(0); }

// ---- dialogue and tutorials ----------------------------------------------------------------------

void GameManager::DialogueCheck() {
    ButtonClickSound();
    if (!TriggerParticle) return;
    // A trigger without a Talking_Checkpoint gives only the click sound.
    if (auto* talk = TriggerParticle->GetComponent<Talking_Checkpoint>()) talk->NextDialogue();
}

void GameManager::TutorialFun() {
    ButtonClickSound();
    SetActive(TutorialPanel, false);
}

void GameManager::show_target(Ref<GameObject> target) { SetShown(target, true); }
void GameManager::Hide_target(Ref<GameObject> target) { SetShown(target, false); }

// ---- dog training: sit, stand, walk --------------------------------------------------------------

GameObject* GameManager::CutsceneDog() const {
    // The cut-scene dog set keeps one dog per breed.
    auto set = selecteddogforcutscenes::Instance;
    // Null when the scene has no dog set; sit, Stand and Walk hand the result on as it is.
    return set ? set->ChosenDog() : nullptr;
}

namespace {
void PlayNow(GameObject* character, std::string_view state) {
    // Time 0 starts the state from its beginning. That matters for "sitgesture", which all three
    // training buttons play on the same character.
    if (Animator* a = CharacterAnimator(character)) a->Play(state, -1, 0);
}
}  // namespace

// The wait happens inside the sequence, so the button handler that starts it returns at once.
Sequence GameManager::ShowLater(Ref<Button> button, float seconds) {
    co_await WaitSeconds(seconds);
    SetShown(button, true);
}

// First of three chained steps. Each handler hides its own button; sit and Stand bring in the next
// one after 0.3 seconds, so the order is sit, Stand, Walk. The captions advance at once, from
// sptxt1 to sptxt2 to sptxt3.
void GameManager::sit() {
    ButtonClickSound();
    PlayNow(CutsceneDog(), "sitting");
    PlayNow(Player.get(), "sitgesture");
    SetShown(Sit_Animation_btn, false);
    StartSequence(ShowLater(Stand_Animation_btn, 0.3f));
    SetShown(sptxt2, true);
    SetShown(sptxt1, false);
}

void GameManager::Stand() {
    ButtonClickSound();
    PlayNow(CutsceneDog(), "standing");
    SetShown(Stand_Animation_btn, false);
    PlayNow(Player.get(), "sitgesture");
    StartSequence(ShowLater(Sleep_Animation_btn, 0.3f));
    SetShown(sptxt2, false);
    SetShown(sptxt3, true);
}

// Last step of the chain, so no further button is scheduled. It enables the dog's patrol along
// with the walking state and raises lookAt, which this method leaves on.
void GameManager::Walk() {
    ButtonClickSound();
    GameObject* dog = CutsceneDog();
    SetPatrolEnabled(dog, true);
    PlayNow(dog, "justwalk");
    PlayNow(Player.get(), "sitgesture");
    lookAt = true;
    SetShown(Sleep_Animation_btn, false);
    SetShown(sptxt3, false);
}

}  // namespace bv

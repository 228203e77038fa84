// GameManager: creation, the first-frame level start, the per-frame work, and the touch controls.
#include <algorithm>

#include "level/game_manager.h"

#include "ads/ad_manager.h"
#include "level/level_presets.h"
#include "level/list_entry.h"
#include "level/progress_keys.h"
#include "npc/patrol.h"
#include "platform/kits/input.h"
#include "platform/kits/touch_controls.h"
#include "platform/nav/navmesh.h"
#include "platform/physics/character_controller.h"
#include "platform/prefs/prefs.h"
#include "platform/services/analytics.h"
#include "player/player_active.h"
#include "player/player_camera.h"
#include "player/player_control.h"
#include "player/roster_slots.h"

namespace bv {

using level::SetShown;

Ref<GameManager> GameManager::Instance;
// A static hook that outlives any one level: OnDestroy clears Instance but leaves this pointer, so
// whoever sets it has to keep it valid or reset it.
bool (*GameManager::TasksDone)() = nullptr;

void GameManager::Mode::Reflect(RecordInfo<Mode>& r) {
    r.Field("Levels", &Mode::Levels)
        .Field("Instruction", &Mode::Instruction)
        .Field("Start_position", &Mode::Start_position)
        .Field("CutSceneNo", &Mode::CutSceneNo)
        .Field("LevelScore", &Mode::LevelScore);
}

void GameManager::StartCutScene::Reflect(RecordInfo<StartCutScene>& r) {
    r.Field("StartPoint", &StartCutScene::StartPoint)
        .Field("TargetPoint", &StartCutScene::TargetPoint)
        .Field("TimeOfScene", &StartCutScene::TimeOfScene)
        .Field("OwnCutScene", &StartCutScene::OwnCutScene);
}

void GameManager::Reflect(ClassInfo<GameManager>& c) {
    // First of the scene's first frames: the roster and the level scripts rely on the level start.
    c.ExecutionOrder(-100);
    c.Field("Total_Modes", &GameManager::Total_Modes)
        .Field("CutSceneNo", &GameManager::CutSceneNo)
        .Field("key_M1", &GameManager::key_M1)
        .Field("key_M2", &GameManager::key_M2)
        .Field("key_M3", &GameManager::key_M3)
        .Field("check_currunt_mode", &GameManager::check_currunt_mode)
        .Field("ID", &GameManager::ID)
        .Field("StartScene", &GameManager::StartScene)
        .Field("lookAt", &GameManager::lookAt)
        .Field("level_20_value", &GameManager::level_20_value)
        .Field("add", &GameManager::add)
        .Field("iList", &GameManager::iList)
        .Field("Player", &GameManager::Player)
        .Field("targetdog", &GameManager::targetdog)
        .Field("focusdogs", &GameManager::focusdogs)
        .Field("Environment", &GameManager::Environment)
        .Field("Park", &GameManager::Park)
        .Field("MainCamera", &GameManager::MainCamera)
        .Field("CutSceneCam", &GameManager::CutSceneCam)
        .Field("Map", &GameManager::Map)
        .Field("MapCanvas", &GameManager::MapCanvas)
        .Field("ButonsCanvas", &GameManager::ButonsCanvas)
        .Field("Joystick", &GameManager::Joystick)
        .Field("CfppButtons", &GameManager::CfppButtons)
        .Field("CFSprint", &GameManager::CFSprint)
        .Field("humansprint", &GameManager::humansprint)
        .Field("Animalsprint", &GameManager::Animalsprint)
        .Field("skiplevelbtn", &GameManager::skiplevelbtn)
        .Field("Car", &GameManager::Car)
        .Field("Carpos", &GameManager::Carpos)
        .Field("Carposlevel7", &GameManager::Carposlevel7)
        .Field("CarPosMode3", &GameManager::CarPosMode3)
        .Field("door_pet", &GameManager::door_pet)
        .Field("gg", &GameManager::gg)
        .Field("doginhand", &GameManager::doginhand)
        .Field("PlayerSpawnPosition", &GameManager::PlayerSpawnPosition)
        .Field("level11camerastill", &GameManager::level11camerastill)
        .Field("racedog", &GameManager::racedog)
        .Field("racedog_2", &GameManager::racedog_2)
        .Field("racedog_3", &GameManager::racedog_3)
        .Field("BeagleAnimator", &GameManager::BeagleAnimator)
        .Field("PugAnimator", &GameManager::PugAnimator)
        .Field("skyboxMaterial", &GameManager::skyboxMaterial)
        .Field("LevelScore", &GameManager::LevelScore)
        .Field("Breakthings", &GameManager::Breakthings)
        .Field("Handwash", &GameManager::Handwash)
        .Field("dogbark", &GameManager::dogbark)
        .Field("hitsount", &GameManager::hitsount)
        .Field("picksound_", &GameManager::picksound_)
        .Field("Hit_withcones", &GameManager::Hit_withcones)
        .Field("COinsModel", &GameManager::COinsModel)
        .Field("BoneModel", &GameManager::BoneModel)
        .Field("cointext", &GameManager::cointext)
        .Field("bonetext", &GameManager::bonetext)
        .Field("HitParticle", &GameManager::HitParticle)
        .Field("BrokenCrate", &GameManager::BrokenCrate)
        .Field("BrokenDrum", &GameManager::BrokenDrum)
        .Field("joystickHand", &GameManager::joystickHand)
        .Field("coindeduction_box", &GameManager::coindeduction_box)
        .Field("coindeduction", &GameManager::coindeduction)
        .Field("Maincam", &GameManager::Maincam)
        .Field("SuccessBox", &GameManager::SuccessBox)
        .Field("BannerImage", &GameManager::BannerImage)
        .Field("RateBox", &GameManager::RateBox)
        .Field("Success_box_1", &GameManager::Success_box_1)
        .Field("Newmodebox", &GameManager::Newmodebox)
        .Field("NextMode", &GameManager::NextMode)
        .Field("NextModeSprite", &GameManager::NextModeSprite)
        .Field("blackImage", &GameManager::blackImage)
        .Field("FailedBox", &GameManager::FailedBox)
        .Field("SkipBox", &GameManager::SkipBox)
        .Field("VideoNotAvailPopup", &GameManager::VideoNotAvailPopup)
        .Field("PlayerReward", &GameManager::PlayerReward)
        .Field("Donjob", &GameManager::Donjob)
        .Field("Levelcompletepop", &GameManager::Levelcompletepop)
        .Field("Watch_video", &GameManager::Watch_video)
        .Field("VehicleCanvas", &GameManager::VehicleCanvas)
        .Field("FailSound", &GameManager::FailSound)
        .Field("ButtonSound", &GameManager::ButtonSound)
        .Field("InfoBox", &GameManager::InfoBox)
        .Field("InfoText", &GameManager::InfoText)
        .Field("PauseBox", &GameManager::PauseBox)
        .Field("pause_txt", &GameManager::pause_txt)
        .Field("SettingBox", &GameManager::SettingBox)
        .Field("SkipCutscene_btn", &GameManager::SkipCutscene_btn)
        .Field("Skip_Mypath_cutscene_btn", &GameManager::Skip_Mypath_cutscene_btn)
        .Field("RacePanel", &GameManager::RacePanel)
        .Field("RacePanel_2", &GameManager::RacePanel_2)
        .Field("TriggerParticle", &GameManager::TriggerParticle)
        .Field("TutorialPanel", &GameManager::TutorialPanel)
        .Field("Sit_Animation_btn", &GameManager::Sit_Animation_btn)
        .Field("Stand_Animation_btn", &GameManager::Stand_Animation_btn)
        .Field("Sleep_Animation_btn", &GameManager::Sleep_Animation_btn)
        .Field("sptxt1", &GameManager::sptxt1)
        .Field("sptxt2", &GameManager::sptxt2)
        .Field("sptxt3", &GameManager::sptxt3)
        .Field("FadeImage", &GameManager::FadeImage);
    // Operations are found by these strings, as CallOnObject does, so a method can be renamed only
    // if its string stays. The string and the method may differ: "Play" runs PlayByName.
    c.Operation("CarPosiTion", &GameManager::CarPosiTion)
        .Operation("HideCanvas", &GameManager::HideCanvas)
        .Operation("ShowCanvas", &GameManager::ShowCanvas)
        .Operation("OnSuccessCam", &GameManager::OnSuccessCam)
        .Operation("OffSuccessCam", &GameManager::OffSuccessCam)
        .Operation("LevelComplete", &GameManager::LevelComplete)
        .Operation("LevelUP", &GameManager::LevelUP)
        .Operation("ShowSuccessBox", &GameManager::ShowSuccessBox)
        .Operation("ShowLargeBanner", &GameManager::ShowLargeBanner)
        .Operation("ShowAd", &GameManager::ShowAd)
        .Operation("SuccessNext", &GameManager::SuccessNext)
        .Operation("SuccessRestart", &GameManager::SuccessRestart)
        .Operation("newmodes", &GameManager::newmodes)
        .Operation("Restart", &GameManager::Restart)
        .Operation("Home", &GameManager::Home)
        .Operation("RateUs", &GameManager::RateUs)
        .Operation("NoRate", &GameManager::NoRate)
        .Operation("DoubleCoins", &GameManager::DoubleCoins)
        .Operation("ShowFailedBox", &GameManager::ShowFailedBox)
        .Operation("FailedBox1", &GameManager::FailedBox1)
        .Operation("SkipWindow", &GameManager::SkipWindow)
        .Operation("SkipYes", &GameManager::SkipYes)
        .Operation("SkipNO", &GameManager::SkipNO)
        .Operation("sKIPLevel", &GameManager::sKIPLevel)
        .Operation("NotAvilableOff", &GameManager::NotAvilableOff)
        .Operation("ButtonClickSound", &GameManager::ButtonClickSound)
        .Operation("Play", &GameManager::PlayByName)
        .Operation("HideGameGUI", &GameManager::HideGameGUI)
        .Operation("ShowGameGUI", &GameManager::ShowGameGUI)
        .Operation("ShowInfoBox", &GameManager::ShowInfoBox)
        .Operation("HideInfoBox", &GameManager::HideInfoBox)
        .Operation("InfoOK", &GameManager::InfoOK)
        .Operation("Pause", &GameManager::Pause)
        .Operation("Resume", &GameManager::Resume)
        .Operation("settings", &GameManager::settings)
        .Operation("off_setting", &GameManager::off_setting)
        .Operation("timescale", &GameManager::timescale)
        .Operation("DialogueCheck", &GameManager::DialogueCheck)
        .Operation("TutorialFun", &GameManager::TutorialFun)
        .Operation("sit", &GameManager::sit)
        .Operation("Stand", &GameManager::Stand)
        .Operation("Walk", &GameManager::Walk)
        .Operation("show_target", &GameManager::show_target)
        .Operation("Hide_target", &GameManager::Hide_target)
        .Operation("f_StartCutScene", &GameManager::f_StartCutScene)
        .Operation("ImageFade", &GameManager::ImageFade)
        .Operation("FadeImageFalse", &GameManager::FadeImageFalse);
}
BV_REGISTER_COMPONENT(GameManager);

// Both statics survive the world they were set in, so without this one test would see the manager
// or the hook of the test before.
void GameManager::ResetForTests() {
    Instance = nullptr;
    TasksDone = nullptr;
}

// ---- creation and first frame --------------------------------------------------------------------

void GameManager::Awake() {
    // The latest manager to wake takes the slot; OnDestroy has the matching check for the one that
    // leaves.
    Instance = this;
    // The walkable mesh is baked in Start, once the level's branch and props are in place.
    Navigation::Of(world()).DeferBake();
    RenderSettings::skybox = skyboxMaterial;
    // Overwrites whatever the scene gave this field. Start, the preset choice and the level's
    // props all read the mode from here.
    check_currunt_mode = Prefs::GetInt(keys::kSavedMode);
    SetMapShown(false);
    SetShown(Environment, true);
    // May end up unset, which is why Update tests targetdog before aiming the camera at it.
    targetdog = SlotAt(focusdogs, Prefs::GetInt(keys::kSelectedDog), "GameManager.focusdogs");
    // The reward score counts for one level, so it starts from zero each time the level scene
    // wakes.
    Prefs::SetInt(keys::kRewardScore, 0);
}

// Null both for a saved value that is no mode and for a mode without an entry in Total_Modes, so
// callers have to test the result. Start still settles the level number and the preset from the
// keys when only the record is absent.
const GameManager::Mode* GameManager::CurrentMode() const {
    if (!keys::IsMode(check_currunt_mode)) return nullptr;
    return EntryAt(Total_Modes, check_currunt_mode, "GameManager.Total_Modes");
}

// Any value other than Family or Training yields key_M3, even one that is no mode, so check with
// keys::IsMode first, as Start does.
const std::string& GameManager::NextLevelKey(int mode) const {
    return mode == keys::kFamily ? key_M1 : mode == keys::kTraining ? key_M2 : key_M3;
}

// The order matters. ID is settled first, because the preset, the start position, the car's place
// and the props are all chosen by it. ChoosePreset then saves the roster slot that the lines after
// it read, and the walkable mesh is baked last, from the finished level.
void GameManager::Start() {
    RenderSettings::fog = false;

    const int mode = check_currunt_mode;
    const Mode* record = CurrentMode();
    if (keys::IsMode(mode)) {
        if (mode == keys::kTraining) SetShown(Park, true);
        const std::string& nextKey = NextLevelKey(mode);
        const int saved = Prefs::GetInt(nextKey);
        // ID counts from 0. In a mode of 20 levels a saved 25 becomes 19 and a saved -3 becomes 0,
        // so the lookups below get an index inside the mode.
        ID = std::clamp(saved, 0, keys::LevelCount(mode) - 1);
        if (ID != saved)
            // A damaged or hand-edited save: play the nearest level, and never count on past the mode.
            LogWarning("GameManager: \"" + nextKey + "\" holds " + std::to_string(saved) +
                       ", which is no level; starting level " + std::to_string(ID));
        // Sent after the clamp, so the event names the level that is really played.
        AnalyticsSink::LogEvent(keys::LevelStartEvent(mode, ID));
        if (record) {
            SetShown(SlotAt(record->Levels, ID, "GameManager.Total_Modes.Levels"), true);
            if (InfoText)
                if (auto* text = EntryAt(record->Instruction, ID, "GameManager.Total_Modes.Instruction"))
                    InfoText->text = *text;
        }
        // A level below the unlocked one has already been passed, so there is nothing to skip:
        // with level 5 unlocked, level 3 shows the button but it cannot be pressed.
        if (ID < Prefs::GetInt(keys::UnlockedLevelKey(mode)) && skiplevelbtn) skiplevelbtn->interactable = false;
        // The last level of a mode has no next level to skip to, so here the button disappears
        // altogether.
        if (ID == keys::LevelCount(mode) - 1) SetShown(skiplevelbtn, false);
    }

    SetTimeScale(1);
    // Has to run before Player is looked up: it saves under kGotoPlayer the slot that the lookup
    // reads back. In the other order the character of the previous level would be fetched.
    ChoosePreset();

    if (auto roster = PlayerActive::Instance)
        Player = SlotAt(roster->Player, Prefs::GetInt(keys::kGotoPlayer), "PlayerActive.Player");
    // Without a record or a roster character the player simply stays where the scene put it.
    if (record && Player) {
        if (auto start = SlotAt(record->Start_position, ID, "GameManager.Total_Modes.Start_position")) {
            const Transform& pose = start->transform();
            Player->transform().SetPose(pose);
        }
    }
    if ((mode == keys::kTraining || mode == keys::kAdventure) && ID == 15 && Player)
        if (auto* cc = Player->GetComponent<CharacterController>()) cc->slopeLimit = 35;

    CarPosiTion();
    HideCanvas();
    ApplyLevelProps();
    BakeWalkableMesh();
}

void GameManager::BakeWalkableMesh() {
    // Now that the level's branch is on and the gate, the car and the level's props stand as this
    // level has them (Awake put off the bake of the scene as loaded); a level loaded again takes its
    // mesh from the cache, keyed by that content.
    NavMesh::Bake(world(), {}, true);
}

namespace level {

namespace {
// The preset of each level index, per mode; later indices take the mode's last fallback.
constexpr const char* kPresets[3] = {
    "AABADAAABAADBDAABBBB",  // Family
    "BDDDDDDDDDPPQPPPPDQP",  // Training
    "ADDADBDDBDDADDA",       // Adventure
};
// Used for an index outside its mode's table. Adventure lists 15 letters, so index 14 is the last
// one read from the table and index 15 gives HumanB.
constexpr Preset kBeyond[3] = {Preset::HumanB, Preset::PuppyA, Preset::HumanB};
}  // namespace

// The mode indexes both arrays without a check, so it must be 0, 1 or 2; ChoosePreset makes sure
// of that. The level index may be anything, since a negative or too large one takes the fallback.
// The letter itself is cast to Preset, so each letter in the tables must be the value of an
// enumerator: Family index 4 reads D.
Preset PresetOf(int mode, int index) {
    const std::string_view table = kPresets[mode];
    return index >= 0 && static_cast<size_t>(index) < table.size() ? static_cast<Preset>(table[static_cast<size_t>(index)])
                                                                    : kBeyond[mode];
}

const char* PresetName(Preset p) {
    switch (p) {
        case Preset::HumanA: return "HumanA";
        case Preset::HumanB: return "HumanB";
        case Preset::Dog: return "Dog";
        case Preset::PuppyA: return "PuppyA";
        case Preset::PuppyB: return "PuppyB";
    }
    // The switch has no default, which lets the compiler warn about a Preset added without a name;
    // this line serves values that match no enumerator.
    return "?";
}

// Gives the complete answer for one button in one level, not just the exceptions. Training index 1
// shows buttons 0, 2 and 3; Training index 6 shows only button 3. ShowCanvas compares the answer
// with the usual pair, 0 and 3, and touches only the buttons that differ.
bool ButtonShown(int mode, int index, int button) {
    if (mode == keys::kTraining) {
        if (button == 2) return index == 1 || index == 5 || index == 10 || index == 11;
        if (button == 1) return index == 3;
        if (button == 0) return index != 6;
    }
    if (mode == keys::kAdventure) {
        if (button == 1) return index == 2 || index == 12;
        if (button == 0) return index != 13;
    }
    // The usual pair. It decides for Family and also for the buttons the branches above do not
    // name, such as button 3 in Training and buttons 2 and 3 in Adventure.
    return button == 0 || button == 3;
}

}  // namespace level

// Turns the level's preset into three things: the roster slot that is played, the framing of the
// main camera and the picture on the sprint button. The slot is passed on through the saved
// settings, where Start and ApplyLevelProps pick it up, so this has to run before both use it.
void GameManager::ChoosePreset() {
    const int mode = check_currunt_mode;
    if (!keys::IsMode(mode)) return;
    using level::Preset;
    const Preset p = level::PresetOf(mode, ID);
    int slot = kHumanA;
    Player_Camera* cam = MainCamera ? MainCamera->GetComponent<Player_Camera>() : nullptr;
    // Both helpers do nothing when the main camera is unset or has no Player_Camera; the slot is
    // still chosen and saved.
    auto frame = [cam](float height, float dist) {
        if (cam) cam->targetHeight = height, cam->distance = dist;
    };
    auto limits = [cam](float yMax, float yMin) {
        if (cam) cam->yMaxLimit = yMax, cam->yMinLimit = yMin;
    };
    // HumanA leaves the camera as the scene set it, and the two puppy presets change height and
    // distance but not the limits. A value that matches no case keeps the starting slot, kHumanA.
    switch (p) {
        case Preset::HumanA: slot = kHumanA; break;
        case Preset::HumanB: slot = kHumanB, frame(0.9f, 2.1f), limits(20, 15); break;
        // Equal limits of 12 pin the camera's vertical angle; HumanB leaves it a range from 15 to
        // 20.
        case Preset::Dog: slot = kDogSlot, frame(0.7f, 2.2f), limits(12, 12); break;
        case Preset::PuppyA: slot = kPuppySlot, frame(0.4f, 1.4f); break;
        case Preset::PuppyB: slot = kPuppySlot, frame(0.5f, 1.6f); break;
    }
    Prefs::SetInt(keys::kGotoPlayer, slot);
    // Both human slots share one picture, and the dog and puppy slots share the other.
    const AssetRef<Sprite>& look = slot == kHumanA || slot == kHumanB ? humansprint : Animalsprint;
    if (CFSprint) {
        // A button with a TouchButtonSprite gets the picture through that component, as its
        // neutral sprite; the image is set directly only when there is no such component.
        if (auto* s = CFSprint->GetComponent<TouchButtonSprite>()) s->SetNeutralSprite(look);
        else if (auto* img = CFSprint->GetComponent<Image>()) img->sprite = look;
    }
}

void GameManager::SetCarCollider(bool on) {
    if (Car) level::SetBoxCollider(*Car, on);
}

// Null when no roster is alive or the slot holds nothing, so the result needs a test before use.
GameObject* GameManager::Roster(int index) const {
    auto roster = PlayerActive::Instance;
    return roster ? SlotAt(roster->Player, index, "PlayerActive.Player").get() : nullptr;
}

// Sets the props that differ by level. It relies on ID and on the slot ChoosePreset saved, and it
// runs before the bake so that the mesh sees the result. The first block is for Family only; the
// tests on ID after it apply in whatever mode is being played.
void GameManager::ApplyLevelProps() {
    if (check_currunt_mode == keys::kFamily) {
        if (ID == 1) SetCarCollider(false);
        if (ID == 17) SetCarCollider(false), SetShown(door_pet, false);
        // Index 18 is the one Family level where this method leaves the boxes of the car and of gg
        // as they are.
        if (ID != 18) {
            if (gg) level::SetBoxCollider(*gg, false);
            SetCarCollider(false);
        }
    }
    // Outside the Family block, so the first level of each mode hides door_pet and switches off
    // the car's box.
    if (ID == 0) SetCarCollider(false), SetShown(door_pet, false);
    if (ID == 6) {
        // The dog in someone's arms only fits a level played by a person; in a level played as the
        // dog it would be a second copy of the player (docs/behaviour-notes.md).
        const int slot = Prefs::GetInt(keys::kGotoPlayer);
        if (slot == kHumanA || slot == kHumanB) SetShown(doginhand, true);
        // EntryAt gives a pointer to the list entry, null when the list is too short, so a scene
        // with fewer spawn positions skips this step.
        if (auto* spawn = EntryAt(PlayerSpawnPosition, 6, "GameManager.PlayerSpawnPosition")) SetShown(*spawn, true);
    }
    if (ID == 15) {
        const int breed = Prefs::GetInt(keys::kSelectedDog);
        // Saved dogs 0 and 2 take the pug's controller, 1 and 3 the beagle's. Any other number
        // gives an empty reference, and the test below then leaves the dog with the controller it
        // already has.
        const AssetRef<AnimatorController> set = breed == 0 || breed == 2   ? PugAnimator
                                                 : breed == 1 || breed == 3 ? BeagleAnimator
                                                                            : AssetRef<AnimatorController>();
        if (set)
            if (Animator* a = CharacterAnimator(Roster(kDogSlot))) a->SetController(set);
    }
}

// Moves the car to the place this level wants. Apart from the last test, which is for Adventure
// alone, the level numbers count in every mode. Start calls it before the bake; it is also an
// operation that can be called by name, and a call after Start moves the car without baking the
// mesh again.
void GameManager::CarPosiTion() {
    if (!Car) return;
    auto park = [this](const Ref<GameObject>& place) {
        // An unset place leaves the car where it stands, but the collider call that follows park
        // on the same line still runs.
        if (!place) return;
        Car->transform().SetPose(place->transform());
    };
    if (ID == 4) park(Carpos), SetCarCollider(false);
    // Unlike the neighbouring levels, this one does not touch the car's collider here; in Family,
    // ApplyLevelProps switches it off afterwards.
    if (ID == 5) park(Carpos);
    if (ID == 6) park(Carposlevel7), SetCarCollider(false);
    if (ID == 7) park(Carposlevel7), SetCarCollider(false);
    if (check_currunt_mode == keys::kAdventure && ID == 10) park(CarPosMode3), SetCarCollider(false);
}

// ---- every frame ---------------------------------------------------------------------------------

void GameManager::Update() {
    if (Input::GetKey(Key::N)) world().RequestLoad("LevelSelection");
    // A level without an intro record was reported when its intro started.
    if (StartScene && CutSceneCam) {
        const StartCutScene* intro = Intro();
        if (intro && intro->TargetPoint) {
            Transform& cam = CutSceneCam->transform();
            // The camera covers 2 units per second of game time: a frame of 0.02 s moves it 0.04
            // units. MoveTowards stops at the target without passing it, and with the time scale
            // at 0 the camera stands still.
            cam.SetPosition(MoveTowards(cam.position(), intro->TargetPoint->transform().position(), 2 * time().deltaTime));
        }
    }
    // Repeated each frame while lookAt is set, so the still camera keeps turning after the chosen
    // dog as it moves.
    if (lookAt && level11camerastill && targetdog)
        level11camerastill->transform().LookAt(targetdog->transform().position());
}

void GameManager::OnDestroy() {
    // The ad controller lives on from scene to scene, so a banner left up here would still be
    // showing in the next one.
    if (auto ads = AdManager::instance) ads->HideSuccessBanner();
    // Cleared only while it still points here. If the next scene's manager has already woken,
    // Instance is its own, and clearing it would leave that level without a manager.
    if (Instance.get() == this) Instance = nullptr;
}

// ---- touch controls ------------------------------------------------------------------------------

void GameManager::HideCanvas() {
    if (ButonsCanvas) ButonsCanvas->SetEnabled(false);
    SetShown(Joystick, false);
    // Switches off all the control buttons, whichever the level uses; ShowCanvas therefore has to
    // put the right ones back one by one.
    SetActive(CfppButtons, false);
}

void GameManager::ShowControlButton(int index, bool shown) {
    level::SetShownAt(CfppButtons, index, shown, "GameManager.CfppButtons");
}

// Undoes HideCanvas in two steps: first the canvas and the usual buttons 0 and 3, then the
// joystick and this level's exceptions. In Training index 6, button 0 is switched on by the first
// step and off again by the second.
void GameManager::ShowCanvas() {
    if (ButonsCanvas) ButonsCanvas->SetEnabled(true);
    ShowControlButton(0, true);
    ShowControlButton(3, true);
    // Without an active player the joystick, the level's own buttons and the race start are all
    // left out, and only the usual pair shows.
    if (!Player || !Player->activeInHierarchy()) return;
    SetShown(Joystick, true);
    // The level's own buttons: 1 or 2 on in a few levels, 0 off in two.
    for (int button = 0; button < 4; ++button)
        if (const bool shown = level::ButtonShown(check_currunt_mode, ID, button); shown != (button == 0 || button == 3))
            ShowControlButton(button, shown);
    if (check_currunt_mode == keys::kTraining) {
        if (ID == 4) {
            // The race starts: the competitors run their routes.
            for (const Ref<GameObject>* dog : {&racedog, &racedog_2, &racedog_3}) {
                // A scene may leave out some of the competitors; an unset one is passed over and
                // the others still start.
                if (!*dog) continue;
                // The animator and the patrol are switched on together, so a competitor does not
                // slide along its route without moving its legs.
                if (auto* a = (*dog)->GetComponent<Animator>()) a->SetEnabled(true);
                SetPatrolEnabled(dog->get(), true);
            }
            for (const Ref<GameObject>* dog : {&racedog, &racedog_3})
                if (*dog)
                    if (auto* m = (*dog)->GetComponent<MinimapMarker>()) m->SetEnabled(true);
        }
    }
    // Takes back the joystick shown a few lines above. ButtonShown also drops button 0 in this
    // level, which leaves button 3 as the only control button.
    if (check_currunt_mode == keys::kAdventure && ID == 13) SetShown(Joystick, false);
}

void GameManager::SetTimeScale(float scale) { world().SetTimeScale(scale); }

void GameManager::SetMapShown(bool shown) {
    if (Map) Map->SetBool("mapshow", shown);
}

}  // namespace bv

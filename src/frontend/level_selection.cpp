/*
 * Draws the level list of the saved mode from the saved progress, and turns a press on a button
 * into either a level to load or a refusal. LevelSetup copies the progress from Prefs into the
 * levelID fields, and the marking and the lock test work from those copies, so it has to run again
 * whenever the saved mode or progress changes. A watched rewarded video raises the progress by one
 * and redraws the list. The scroll bar reads the same saved progress on its own, once, at its
 * start.
 */
#include "frontend/level_selection.h"

#include <algorithm>

#include "ads/watch_video.h"
#include "frontend/scene_names.h"
#include "frontend/screen_helpers.h"
#include "level/progress_keys.h"
#include "platform/media/animator.h"
#include "platform/prefs/prefs.h"

namespace bv {

using frontend::SetShown;

Ref<Control_Manager> Control_Manager::Instance;

void Control_Manager::Reflect(ClassInfo<Control_Manager>& c) {
    c.Field("levelCanvas_M1", &Control_Manager::levelCanvas_M1)
        .Field("levelCanvas_M2", &Control_Manager::levelCanvas_M2)
        .Field("levelCanvas_M3", &Control_Manager::levelCanvas_M3)
        .Field("Family_panel", &Control_Manager::Family_panel)
        .Field("Training_panel", &Control_Manager::Training_panel)
        .Field("Andventure_panel", &Control_Manager::Andventure_panel)
        .Field("levelIcons_M1", &Control_Manager::levelIcons_M1)
        .Field("levelIcons_M2", &Control_Manager::levelIcons_M2)
        .Field("levelIcons_M3", &Control_Manager::levelIcons_M3)
        .Field("lockImage", &Control_Manager::lockImage)
        .Field("Video_Not_availAble", &Control_Manager::Video_Not_availAble)
        .Field("MainCanvas", &Control_Manager::MainCanvas)
        .Field("Panel", &Control_Manager::Panel)
        .Field("Mode1Key", &Control_Manager::Mode1Key)
        .Field("Mode2Key", &Control_Manager::Mode2Key)
        .Field("Mode3Key", &Control_Manager::Mode3Key)
        .Field("levelID_M1", &Control_Manager::levelID_M1)
        .Field("levelID_M2", &Control_Manager::levelID_M2)
        .Field("levelID_M3", &Control_Manager::levelID_M3)
        .Field("check_currunt_mode", &Control_Manager::check_currunt_mode)
        .Operation("LevelSetup", &Control_Manager::LevelSetup)
        .Operation("LevelSelect", &Control_Manager::LevelSelect)
        .Operation("SkipLevel", &Control_Manager::SkipLevel)
        .Operation("back", &Control_Manager::back);
}
BV_REGISTER_COMPONENT(Control_Manager);

// Instance is how the mode selection screen reaches this list to refresh it after a mode has been
// picked; this first setup covers a mode that was saved earlier.
void Control_Manager::Awake() {
    Instance = this;
    LevelSetup();
}

namespace {
// The mode's highest unlocked level; 0 stands for the first level only, and so does a negative
// value a hand-edited save may hold (docs/behaviour-notes.md).
int UnlockedLevel(int mode) { return std::max(0, Prefs::GetInt(keys::UnlockedLevelKey(mode))); }
}  // namespace

// Refreshes all three progress copies but draws only the saved mode. It is called on waking, after
// a mode is picked and after a skip, so it must stay repeatable.
void Control_Manager::LevelSetup() {
    levelID_M1 = UnlockedLevel(keys::kFamily);
    levelID_M2 = UnlockedLevel(keys::kTraining);
    levelID_M3 = UnlockedLevel(keys::kAdventure);
    check_currunt_mode = Prefs::GetInt(keys::kSavedMode);
    const int mode = check_currunt_mode;
    // A saved value that is no mode leaves the screens and buttons untouched; the helpers below
    // would otherwise treat it as Adventure.
    if (!keys::IsMode(mode)) return;
    SetShown(mode == keys::kFamily ? levelCanvas_M1 : mode == keys::kTraining ? levelCanvas_M2 : levelCanvas_M3, true);
    // Training opens once the last Family level has been beaten, not when it is only unlocked
    // (docs/behaviour-notes.md).
    if (mode == keys::kFamily && levelID_M1 >= keys::LevelCount(keys::kFamily)) Prefs::SetInt(keys::kTrainingUnlocked, 1);
    MarkButtons(mode, SavedLevel(mode));
}

// Button k stands for level k, counted from 0. With saved at 3, buttons 0 to 3 keep their
// pictures, button 3 is animated, 4 and up get the lock, and button 4 shows its badge. This only
// adds locks and badges; taking them away is left to SkipWatched.
void Control_Manager::MarkButtons(int mode, int saved) {
    GameObject* panel = LevelPanel(mode);
    if (!panel) return;
    // A panel may hold fewer buttons than the mode has levels, or more; the smaller number keeps
    // GetChild in range, and surplus children are left alone.
    const int count = std::min(keys::LevelCount(mode), static_cast<int>(panel->childCount()));
    for (int k = 0; k < count; ++k) {
        GameObject* button = panel->GetChild(static_cast<size_t>(k));
        if (k > saved)
            if (auto* picture = button->GetComponent<Image>()) picture->sprite = lockImage;
        if (k == saved) {
            // The last button has no successor to carry the badge. When saved is at or past count,
            // no button matches, so nothing is locked or animated.
            if (k < count - 1)
                if (GameObject* badge = panel->GetChild(static_cast<size_t>(k + 1))->GetChild(0)) badge->SetActive(true);
            if (auto* animator = button->GetComponent<Animator>()) animator->SetEnabled(true);
        }
    }
}

void Control_Manager::LevelSelect(int level) {
    const int mode = check_currunt_mode;
    if (!keys::IsMode(mode)) return;
    // Compares with the copy from the last LevelSetup. With 3 saved, level 3 still opens and level
    // 4 is refused.
    if (SavedLevel(mode) < level) {
        LogInfo("Level is Locked");
        return;
    }
    // The three key names are reflected fields, so scene data can replace the defaults; whatever
    // reads the chosen level has to use the same names.
    Prefs::SetInt(mode == keys::kFamily ? Mode1Key : mode == keys::kTraining ? Mode2Key : Mode3Key, level);
    world().RequestLoad(scenes::kLoading);
}

void Control_Manager::SkipLevel() {
    // The video's outcome arrives through callbacks, by which time this component may be gone;
    // each callback tests the reference before using it.
    Ref<Control_Manager> self(this);
    WatchVideo::WatchRewardedVideo([self] { if (self) self->SkipWatched(); },
                                   [self] { if (self) SetShown(self->Video_Not_availAble, true); });
}

// Clears the old marks first, then raises the progress, then redraws. With 2 saved, buttons 1 to 3
// get their own pictures back and lose their badges, 3 is saved, and LevelSetup moves the badge to
// button 4.
void Control_Manager::SkipWatched() {
    const int mode = Prefs::GetInt(keys::kSavedMode);
    if (keys::IsMode(mode)) {
        const int saved = UnlockedLevel(mode);
        GameObject* panel = LevelPanel(mode);
        const auto& icons = *Icons(mode);
        // Starts at 1 because level 0 is open from the beginning and never gets a lock or badge.
        // The childCount test stops the loop when saved + 1 lies past the last button.
        for (int k = 1; panel && k <= saved + 1 && static_cast<size_t>(k) < panel->childCount(); ++k) {
            GameObject* button = panel->GetChild(static_cast<size_t>(k));
            // A button without an entry in the icon list keeps the picture it has.
            if (auto* picture = button->GetComponent<Image>(); picture && static_cast<size_t>(k) < icons.size())
                picture->sprite = icons[static_cast<size_t>(k)];
            if (GameObject* badge = button->GetChild(0)) badge->SetActive(false);
        }
        // Has to be stored before LevelSetup, which reads the progress back from Prefs.
        Prefs::SetInt(keys::UnlockedLevelKey(mode), saved + 1);
    }
    LevelSetup();
}

void Control_Manager::back() {
    frontend::Ad(&AdManager::ShowLargeBannerSmall);
    // The return to the main canvas happens inside the callback, together with hiding the banner
    // shown above.
    AfterPanel(*this, [](Control_Manager& self) {
        frontend::Ad(&AdManager::HideLargeBannerSmall);
        SetShown(self.MainCanvas, true);
        SetShown(self.Panel, false);
    });
}

GameObject* Control_Manager::LevelPanel(int mode) const {
    const Ref<GameObject>& panel = mode == keys::kFamily ? Family_panel : mode == keys::kTraining ? Training_panel : Andventure_panel;
    return panel.get();
}

// Points at one of this component's own lists, so the result is never null and lives as long as
// the component.
const std::vector<AssetRef<Sprite>>* Control_Manager::Icons(int mode) const {
    return mode == keys::kFamily ? &levelIcons_M1 : mode == keys::kTraining ? &levelIcons_M2 : &levelIcons_M3;
}

// Gives the copy taken by the last LevelSetup, whereas UnlockedLevel reads Prefs afresh.
int Control_Manager::SavedLevel(int mode) const {
    return mode == keys::kFamily ? levelID_M1 : mode == keys::kTraining ? levelID_M2 : levelID_M3;
}

// ---- the list's scroll position -----------------------------------------------------------------

void scroll_bar::Reflect(ClassInfo<scroll_bar>& c) {
    c.Field("level", &scroll_bar::level).Field("valuesMode1", &scroll_bar::valuesMode1).Field("valuesMode2", &scroll_bar::valuesMode2);
}
BV_REGISTER_COMPONENT(scroll_bar);

void scroll_bar::Start() {
    auto* bar = gameObject().GetComponentInChildren<Scrollbar>(true);
    if (!bar) {
        LogWarning("scroll_bar on '" + gameObject().name + "': no scrollbar among its children");
        return;
    }
    // This is the position that remains if no entry is found below.
    bar->SetValue(0);
    const int mode = Prefs::GetInt(keys::kSavedMode);
    float position = level;
    if (mode == keys::kFamily || mode == keys::kTraining) {
        const std::vector<float>& values = mode == keys::kFamily ? valuesMode1 : valuesMode2;
        // Progress of 19 or more shares entry 19, so a list of 20 positions covers every saved
        // value; a shorter one ends in the warning.
        const int saved = std::min(UnlockedLevel(mode), 19);
        if (saved < 0 || static_cast<size_t>(saved) >= values.size()) {
            LogWarning("scroll_bar on '" + gameObject().name + "': no position for level " + std::to_string(saved));
            return;
        }
        position = values[static_cast<size_t>(saved)];
    }
    bar->SetValue(position);
}

}  // namespace bv

// Mode selection and the level lists: locks, badges, the current level's animation, unlocks by video
// over visits, and what a pick saves and loads.
#include <limits>

#include "frontend/level_selection.h"
#include "frontend/mode_selection.h"
#include "front_fixture.h"
#include "platform/media/animator.h"

namespace bv::test {
namespace {

// Drives the level lists, their scroll bar and the mode screen over saved progress, and often
// compares the outcome as a short string with marks for each button. SelectionScreen and
// ModeScreen build their screens from bare objects with these three sprites, which are told apart
// by address. Progress keys are written first, since the lists are marked when their screen is
// activated and the modes when theirs gets its first frame. What happens behind the loading panel
// is checked only after AfterPanel.
const Sprite* kLock = Sprite::Make("fixture_lock", {0.2f, 0.2f, 0.2f, 1});
const Sprite* kOpen = Sprite::Make("fixture_open", {0.9f, 0.9f, 0.9f, 1});
// Differs from the sprite the level buttons start with, so a test can tell an icon put back by an
// unlock from one that was never touched.
const Sprite* kIcon = Sprite::Make("fixture_icon", {0.2f, 0.8f, 0.2f, 1});

// The scene "LevelSelection": mode buttons and three level lists of 20, 20 and 15 buttons.
struct SelectionScreen {
    explicit SelectionScreen(FrontWorld& w) : w(w) {}

    // Builds the screen inactive and activates it last, so the manager finds its canvases, lists
    // and icons complete when it marks the buttons. The caller sets Saved_Mode and the SavedLevel
    // keys beforehand.
    Control_Manager* Levels() {
        GameObject* root = w.Make("Levels", nullptr, false);
        levels = root->AddComponent<Control_Manager>();
        levels->lockImage = kLock;
        levels->MainCanvas = w.Make("ModeCanvas", root);
        levels->Panel = w.Make("LevelPanel", root);
        levels->Video_Not_availAble = w.Make("NoVideo", root, false)->AddComponent<Image>();
        // The three arrays line up by mode number: 0 is Family, 1 Training and 2 Adventure, whose
        // list is the short one of 15.
        Ref<GameObject>* canvases[3] = {&levels->levelCanvas_M1, &levels->levelCanvas_M2, &levels->levelCanvas_M3};
        Ref<GameObject>* panels[3] = {&levels->Family_panel, &levels->Training_panel, &levels->Andventure_panel};
        std::vector<AssetRef<Sprite>>* icons[3] = {&levels->levelIcons_M1, &levels->levelIcons_M2, &levels->levelIcons_M3};
        for (int m = 0; m < 3; ++m) {
            *canvases[m] = w.Make("Canvas" + std::to_string(m), root, false);
            *panels[m] = w.Make("List", canvases[m]->get());
            for (int k = 0; k < (m == 2 ? 15 : 20); ++k) {
                Button* b = w.MakeButton("Level" + std::to_string(k), panels[m]->get(), true);
                b->GetComponent<Image>()->sprite = kOpen;
                // Switched off here so that an A in Marks can only come from the manager.
                b->gameObject().AddComponent<Animator>()->SetEnabled(false);
                b->onClick.push_back(CallBinding{});  // stands for the scene's LevelSelect binding
                icons[m]->emplace_back(kIcon);
            }
        }
        root->SetActive(true);
        return levels;
    }

    // "OLLA..": per button, O open, L locked, then A when animated and B when badged.
    std::string Marks(int mode) const {
        GameObject* list = (mode == 0 ? levels->Family_panel : mode == 1 ? levels->Training_panel : levels->Andventure_panel).get();
        std::string s;
        for (GameObject* b : list->children()) {
            s += b->GetComponent<Image>()->sprite.get() == kLock ? 'L' : 'O';
            if (b->GetComponent<Animator>()->enabled()) s += 'A';
            // The badge is the hidden first child that MakeButton adds, so it has to stay at index
            // 0.
            if (b->GetChild(0)->activeSelf()) s += 'B';
        }
        return s;
    }

    FrontWorld& w;
    Control_Manager* levels = nullptr;
};

std::string Repeat(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(LevelSelection, Marking) {
    struct Row {
        const char* what;
        int mode, saved;
        std::string marks;
    };
    // With saved level n, buttons 0 to n are open, n is animated and n + 1 is locked with the
    // badge. For Training at 3 that gives four open buttons, the last one animated, then the badge
    // and 15 plain locks, 20 in all. At 19 no button is left for the badge, and at 20 none is left
    // to animate either. A negative value reads as 0.
    const Row rows[] = {
        {"fresh install", 0, 0, "OA" + std::string("LB") + Repeat("L", 18)},
        {"after the last Family level", 0, 20, Repeat("O", 20)},
        {"the last Family level unlocked, not beaten: Training stays shut", 0, 19, Repeat("O", 19) + "OA"},
        {"Training at level 3", 1, 3, "OOOOA" + std::string("LB") + Repeat("L", 15)},
        {"last unlocked Adventure level: no badge", 2, 14, Repeat("O", 14) + "OA"},
        {"a negative saved level stands for the first", 0, -4, "OA" + std::string("LB") + Repeat("L", 18)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        FrontWorld w;
        w.Set("Saved_Mode", r.mode);
        w.Set("SavedLevel_M" + std::to_string(r.mode + 1), r.saved);
        SelectionScreen s(w);
        s.Levels();
        EXPECT_EQ(Control_Manager::Instance.get(), s.levels);
        EXPECT_EQ(s.Marks(r.mode), r.marks);
        // The canvases are children 3 to 5 of the root because Levels() creates ModeCanvas,
        // LevelPanel and NoVideo before them; adding an object ahead of them shifts these indexes.
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(s.levels->gameObject().GetChild(static_cast<size_t>(3 + m))->activeSelf(), m == r.mode);
        // Newmode opens Training and is written once Family's saved level reaches 20; at 19 the
        // last level is open but not beaten.
        EXPECT_EQ(w.Get("Newmode"), r.mode == 0 && r.saved >= 20 ? 1 : 0);
    }
}

TEST(LevelSelection, LockedPressChangesNothingOpenPressLoads) {
    FrontWorld w;
    w.Set("Saved_Mode", 1);
    w.Set("SavedLevel_M2", 2);
    SelectionScreen s(w);
    s.Levels();
    const std::string before = s.Marks(1);
    s.levels->LevelSelect(3);
    w.Step();
    EXPECT_TRUE(w.log.Contains("Level is Locked"));
    // M2 holds the picked level, while SavedLevel_M2 holds the progress; a refused press may not
    // create it.
    EXPECT_FALSE(w.Has("M2"));
    EXPECT_EQ(s.Marks(1), before);
    EXPECT_TRUE(w.Loads().empty());
    s.levels->LevelSelect(2);
    w.Step();
    EXPECT_EQ(w.Get("M2"), 2);
    EXPECT_EQ(w.Loads(), std::vector<std::string>{"Loading"});
}

// A hand-edited negative unlock still opens the first level and its badge unlocks the second.
TEST(LevelSelection, NegativeSavedLevelPlaysTheFirstLevel) {
    FrontWorld w;
    w.Set("Saved_Mode", 0);
    w.Set("SavedLevel_M1", -7);
    SelectionScreen s(w);
    s.Levels();
    s.levels->SkipLevel();
    w.Watched();
    // The unlock counts from 0 instead of -7, so one video gives 1 and not -6.
    EXPECT_EQ(w.Get("SavedLevel_M1"), 1);
    // Button 0 keeps its animation from the first marking, button 1 gains one and the badge moves
    // to 2, leaving 17 plain locks.
    EXPECT_EQ(s.Marks(0), "OAOALB" + Repeat("L", 17));
    s.levels->LevelSelect(0);
    w.Step();
    EXPECT_EQ(w.Get("M1"), 0);
    EXPECT_EQ(w.Loads(), std::vector<std::string>{"Loading"});
}

TEST(LevelSelection, BadgeVideoUnlocksTheNextLevel) {
    FrontWorld w;
    w.Set("Saved_Mode", 0);
    w.Set("SavedLevel_M1", 3);
    SelectionScreen s(w);
    s.Levels();
    // Puts the lock sprite on buttons that are already open, so the icon check further down shows
    // that the unlock repaints all of them and not only the new one.
    for (int k = 1; k <= 3; ++k) s.levels->Family_panel->GetChild(static_cast<size_t>(k))->GetComponent<Image>()->sprite = kLock;
    s.levels->SkipLevel();
    w.Watched();
    EXPECT_EQ(w.Get("SavedLevel_M1"), 4);
    // Buttons 1 to 4 get their icons back; 4 is animated (3 still is) and the badge moves to 5.
    EXPECT_EQ(s.Marks(0), "OOOOAOALB" + Repeat("L", 14));
    const auto* list = s.levels->Family_panel.get();
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(list->GetChild(static_cast<size_t>(k))->GetComponent<Image>()->sprite.get(), kIcon);

    w.NoVideo();
    s.levels->SkipLevel();
    EXPECT_TRUE(s.levels->Video_Not_availAble->gameObject().activeSelf());
    EXPECT_EQ(w.Get("SavedLevel_M1"), 4);
}

TEST(LevelSelection, BackShowsTheModesBehindThePanel) {
    FrontWorld w;
    SelectionScreen s(w);
    s.Levels();
    s.levels->back();
    EXPECT_TRUE(s.levels->Panel->activeSelf());
    w.AfterPanel();
    EXPECT_FALSE(s.levels->Panel->activeSelf());
    EXPECT_TRUE(s.levels->MainCanvas->activeSelf());
    EXPECT_EQ(w.TakeAdCalls(), (std::vector<std::string>{"ShowLargeBannerSmall", "HideLargeBannerSmall"}));
}

TEST(LevelSelection, ScrollBarStandsAtTheCurrentLevel) {
    struct Row {
        int mode, saved;
        float position;
    };
    // Saved level 3 picks entry 3 of its table, 3 x 0.05 = 0.15. Level 20 is past the 20 entries
    // and takes the last, 19 x 0.05 = 0.95. Adventure has no table here and uses the fixed level
    // of 0.55, where a lookup by 9 would give 0.45.
    for (const Row r : {Row{0, 3, 0.15f}, Row{0, 20, 0.95f}, Row{1, 7, 0.35f}, Row{2, 9, 0.55f}}) {
        SCOPED_TRACE(std::to_string(r.mode) + " " + std::to_string(r.saved));
        FrontWorld w;
        w.Set("Saved_Mode", r.mode);
        w.Set("SavedLevel_M" + std::to_string(r.mode + 1), r.saved);
        GameObject* list = w.Make("List", nullptr, false);
        auto* scroll = list->AddComponent<scroll_bar>();
        scroll->level = 0.55f;
        for (int k = 0; k < 20; ++k) {
            scroll->valuesMode1.push_back(0.05f * k);
            scroll->valuesMode2.push_back(0.05f * k);
        }
        auto* bar = w.Make("Bar", list)->AddComponent<Scrollbar>();
        // Starts the bar at a value no row expects, so a row passes only if the script moves it.
        bar->SetValue(0.9f);
        list->SetActive(true);
        w.Step();
        EXPECT_FLOAT_EQ(bar->value(), r.position);
    }
}

// ---- modes ----------------------------------------------------------------------------------------

struct ModeScreen {
    explicit ModeScreen(FrontWorld& w) : w(w) {
        GameObject* root = w.Make("Modes");
        modes = root->AddComponent<modeselection>();
        for (int m = 0; m < 3; ++m) modes->ModeButton.emplace_back(&w.MakeButton("Mode" + std::to_string(m), root, true)->gameObject());
        for (auto& b : modes->ModeButton) b->SetActive(false);
        modes->DefualModeSprite_2 = kOpen;
        modes->DefualModeSprite_3 = kIcon;
        modes->Mode_1 = w.Make("List1", root, false);
        modes->Mode_2 = w.Make("List2", root, false);
        modes->Mode_3 = w.Make("List3", root, false);
        modes->Mainpanel = w.Make("Main", root, false);
        modes->Mode1Text = w.Make("Count1", root)->AddComponent<Text>();
        modes->Mode2Text = w.Make("Count2", root)->AddComponent<Text>();
        modes->videoNotAvailable = w.Make("NoVideo", root, false)->AddComponent<Image>();
        modes->UnlockPopup = w.Make("Unlocked", root, false)->AddComponent<Image>();
        modes->UnlockAllModes = w.MakeButton("AllModes", root);
        modes->Allobjects = root;
        modes->ButonClick = w.click;
        w.Step();
    }
    bool Locked(int mode) const {
        GameObject* b = modes->ModeButton[static_cast<size_t>(mode)].get();
        return b->GetChild(0)->activeSelf() && !b->GetComponent<Button>()->interactable;
    }

    FrontWorld& w;
    modeselection* modes = nullptr;
};

TEST(ModeSelection, FreshInstallAndTheRollIn) {
    FrontWorld w;
    ModeScreen s(w);
    EXPECT_TRUE(s.Locked(1));
    EXPECT_TRUE(s.Locked(2));
    EXPECT_FALSE(s.Locked(0));
    EXPECT_EQ(s.modes->Mode1Text->text, "0");
    EXPECT_EQ(s.modes->Mode2Text->text, "0");
    std::string shown;
    // The samples add up to 0.45, 0.55, 0.95, 1.05, 1.45 and 1.55 s, and each adds one group of
    // three digits, so the string shows one more button after every half second.
    for (float t : {0.45f, 0.1f, 0.4f, 0.1f, 0.4f, 0.1f}) {  // just before and after 0.5, 1.0 and 1.5 s
        w.Run(t);
        for (auto& b : s.modes->ModeButton) shown += b->activeSelf() ? '1' : '0';
        shown += ' ';
    }
    EXPECT_EQ(shown, "000 100 100 110 110 111 ");
}

TEST(ModeSelection, TrainingUnlocksOnTheThirdVideoOverTwoVisits) {
    FrontWorld w;
    {
        ModeScreen s(w);
        s.modes->WatchVideo_ToUnlockMode1();
        w.Watched();
        s.modes->WatchVideo_ToUnlockMode1();
        w.Watched();
        // Two videos are one short of the three that open Training, so the counter has moved and
        // the lock has not.
        EXPECT_EQ(s.modes->Mode1Text->text, "2");
        EXPECT_TRUE(s.Locked(1));
        w.world.Destroy(&s.modes->gameObject());
        w.Step();
    }
    w.PreloadAds();
    ModeScreen s(w);
    EXPECT_EQ(s.modes->Mode1Text->text, "2");
    EXPECT_TRUE(s.Locked(1));
    s.modes->WatchVideo_ToUnlockMode1();
    w.Watched();
    EXPECT_FALSE(s.Locked(1));
    EXPECT_EQ(s.modes->ModeButton[1]->GetComponent<Image>()->sprite.get(), kOpen);
    EXPECT_EQ(w.Get("Newmode"), 1);
    EXPECT_EQ(w.Get("VideoCount"), 3);
    EXPECT_TRUE(s.modes->UnlockPopup->gameObject().activeSelf());
    EXPECT_EQ(w.Get("UnlockAllModes"), 0);  // Adventure is still locked

    // One more for the open mode raises the counter and nothing else.
    s.modes->UnlockPopup->gameObject().SetActive(false);
    w.PreloadAds();
    s.modes->WatchVideo_ToUnlockMode1();
    w.Watched();
    EXPECT_EQ(s.modes->Mode1Text->text, "4");
    EXPECT_EQ(w.Get("VideoCount"), 4);
    EXPECT_FALSE(s.modes->UnlockPopup->gameObject().activeSelf());

    // No video: the popup, the counter stays.
    w.NoVideo();
    s.modes->WatchVideo_ToUnlockMode2();
    EXPECT_TRUE(s.modes->videoNotAvailable->gameObject().activeSelf());
    EXPECT_EQ(w.Get("VideoCount2"), 0);
}

TEST(ModeSelection, AVideoCountAtTheTopStaysThere) {
    FrontWorld w;
    w.Set("Newmode", 1);
    w.Set("VideoCount", std::numeric_limits<int>::max());
    w.PreloadAds();
    ModeScreen s(w);
    s.modes->WatchVideo_ToUnlockMode1();
    w.Watched();
    // One more than the highest int would overflow, so the count stays put and the text shows the
    // same number.
    EXPECT_EQ(w.Get("VideoCount"), std::numeric_limits<int>::max());
    EXPECT_EQ(s.modes->Mode1Text->text, "2147483647");
}

TEST(ModeSelection, TheSecondModeByVideoMakesTheAllModesOfferInert) {
    for (bool byVideo : {true, false}) {
        SCOPED_TRACE(byVideo ? "by video" : "by finishing Training");
        FrontWorld w;
        w.Set("Newmode", 1);
        w.Set("VideoCount2", 2);
        if (!byVideo) w.Set("AdventureMode", 1);
        ModeScreen s(w);
        if (byVideo) {
            s.modes->WatchVideo_ToUnlockMode2();
            w.Watched();
        }
        EXPECT_FALSE(s.Locked(2));
        // Both ways open Adventure, but only the video way records that all modes are open: it
        // sets UnlockAllModes and turns the offer off. Through AdventureMode the flag stays 0 and
        // the offer stays pressable.
        EXPECT_EQ(s.modes->UnlockAllModes->interactable, !byVideo);
        EXPECT_EQ(w.Get("UnlockAllModes"), byVideo ? 1 : 0);
    }
}

TEST(ModeSelection, PickSavesTheModeAndSetsUpItsList) {
    FrontWorld w;
    w.Set("SavedLevel_M3", 5);
    SelectionScreen levels(w);
    // The level lists have to exist before the pick, because Mode_click marks them again for the
    // chosen mode.
    levels.Levels();
    ModeScreen s(w);
    // Only modes 0 to 2 exist, so 7 is ignored before the click sound.
    s.modes->Mode_click(7);
    EXPECT_EQ(w.Clicks(), 0);
    s.modes->Mode_click(2);
    EXPECT_TRUE(s.modes->Mainpanel->activeSelf());
    EXPECT_EQ(w.Clicks(), 1);
    EXPECT_FALSE(w.Has("Saved_Mode"));  // behind the loading panel
    w.AfterPanel();
    EXPECT_EQ(w.Get("Saved_Mode"), 2);
    EXPECT_TRUE(s.modes->Mode_3->activeSelf());
    EXPECT_FALSE(s.modes->Mode_1->activeSelf());
    EXPECT_EQ(levels.Marks(2), Repeat("O", 5) + "OA" + "LB" + Repeat("L", 8));
    EXPECT_EQ(w.TakeAdCalls(), (std::vector<std::string>{"ShowLargeBannerSmall", "HideLargeBannerSmall"}));

    bool hidden = false;
    // Records the moment the screen is hidden, so the check does not depend on the state the
    // object ends up in.
    w.world.AddActiveListener([&](GameObject& go, bool active) { hidden |= go.name == "Modes" && !active; });
    s.modes->Back_to_Shop();
    w.AfterPanel();
    EXPECT_TRUE(hidden);
    EXPECT_EQ(w.Loads(), std::vector<std::string>{"Shop"});
}

}  // namespace
}  // namespace bv::test

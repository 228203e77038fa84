// The game's own scenes (content/scenes): each loads through the scene loader and runs a few hundred
// headless frames without a warning or an error; the gameplay scene starts a Family level with the
// right branch, character and intro, every screen keeps its layout on a smaller window, and every
// button a screen shows as pressable is one the pointer reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/kits/ui.h"
#include "platform/scene/scene_loader.h"
#include "pointer.h"
#include "content_world.h"

namespace bv {
namespace {

using test::ContentWorld;

TEST(GameScenes, EachLoadsAndRunsWithoutWarnings) {
    for (const char* name : {"splash", "Menu", "Shop", "LevelSelection", "ModeSelect", "Loading", "gameplay"}) {
        ContentWorld w;
        if (!w.LoadScene(name)) continue;
        w.Step(300);
        EXPECT_EQ(w.Troubles(), "") << name;
    }
}

TEST(GameScenes, GameplayStartsEachFamilyLevelWithItsCharacterAndIntro) {
    struct Row {
        int level;
        const char* character;  // the roster entry the level's preset picks
        const char* firstTask;
    };
    for (const Row& row : {Row{0, "Characters/Dad", "Levels/Family/00/Lead"}, Row{1, "Characters/Dad", "Levels/Family/01/Bag"},
                           Row{2, "Characters/Mum", "Levels/Family/02/Talk"}}) {
        ContentWorld w;
        w.Select(0, row.level);
        if (!w.LoadScene("gameplay")) continue;
        w.Step(2);
        const std::string branch = "Levels/Family/0" + std::to_string(row.level);
        EXPECT_TRUE(w.Shown(branch)) << row.level;
        EXPECT_TRUE(w.Shown(row.firstTask)) << row.level;
        EXPECT_TRUE(w.Shown(row.character)) << row.level;
        EXPECT_TRUE(w.Shown("Cameras/Intro")) << row.level;
        EXPECT_FALSE(w.Shown("Cameras/Follow")) << row.level;
        EXPECT_FALSE(w.world.Find("HUD/Buttons")->GetComponent<Canvas>()->enabled()) << "controls wait, level " << row.level;
        EXPECT_FALSE(w.Shown("HUD/Buttons/Joystick")) << row.level;
        for (int other = 0; other < 3; ++other)
            if (other != row.level) {
                EXPECT_FALSE(w.Shown("Levels/Family/0" + std::to_string(other))) << row.level;
            }
        w.Run(3.5f);  // the intro flight ends in the instruction box
        EXPECT_TRUE(w.Shown("HUD/Boxes/InfoBox")) << row.level;
        EXPECT_TRUE(w.Shown("Cameras/Follow")) << row.level;
        EXPECT_NE(w.world.Find("HUD/Boxes/InfoBox/Text")->GetComponent<Text>()->text, "") << row.level;
        w.world.Find("HUD/Boxes/InfoBox/Ok")->GetComponent<Button>()->Click();
        w.Step();
        EXPECT_TRUE(w.world.Find("HUD/Buttons")->GetComponent<Canvas>()->enabled()) << row.level;
        EXPECT_TRUE(w.Shown("HUD/Buttons/Joystick")) << row.level;
        EXPECT_EQ(w.Troubles(), "") << row.level;
    }
}

// Every element of every screen stays inside the window the scenes are laid out for (1280x720, the
// desktop player's reference) and inside a 4:3 window and a small 16:9 one.
TEST(GameScenes, ScreensFitSmallerWindows) {
    for (Vec2 screen : {Vec2(1280, 720), Vec2(800, 600), Vec2(854, 480)}) {
        for (const char* name : {"Menu", "Shop", "LevelSelection", "Loading", "gameplay"}) {
            ContentWorld w;
            w.world.GetService<UI>()->SetReferenceResolution({1280, 720});
            w.world.GetService<UI>()->SetScreenSize(screen);
            if (!w.LoadScene(name)) continue;
            // the layout at rest (titles that fly in have landed), the loading screen before its load ends
            if (std::string(name) == "Loading") w.Step(2);
            else w.Run(2);
            std::vector<DrawItem> items;
            w.world.GetService<UI>()->CollectDrawList(items);
            for (const DrawItem& it : items) {
                const GameObject& go = it.image ? it.image->gameObject() : it.text->gameObject();
                // backgrounds and dimmers overhang the screen on purpose
                if (it.rect.max.x - it.rect.min.x >= screen.x * 0.99f) continue;
                EXPECT_GE(it.rect.min.x, -0.5f) << name << " " << go.Path() << " at " << screen.x;
                EXPECT_LE(it.rect.max.x, screen.x + 0.5f) << name << " " << go.Path() << " at " << screen.x;
                EXPECT_GE(it.rect.min.y, -0.5f) << name << " " << go.Path() << " at " << screen.x;
                EXPECT_LE(it.rect.max.y, screen.y + 0.5f) << name << " " << go.Path() << " at " << screen.x;
            }
            // the level's pause button keeps to the top-left corner and the stick to the bottom-left one
            if (std::string(name) == "gameplay") {
                const ScreenRect pause = w.world.Find("HUD/Top/Pause")->GetComponent<RectTransform>()->screenRect();
                EXPECT_GT(pause.max.y, screen.y - 20) << screen.x;
                EXPECT_LT(pause.min.x, 20) << screen.x;
                const ScreenRect stick = w.world.Find("HUD/Buttons/Joystick")->GetComponent<RectTransform>()->screenRect();
                EXPECT_LT(stick.min.y, 0.1f * screen.y) << screen.x;
            }
            // and nothing shrinks twice: a full-width bar of the layout spans the window's width
            if (std::string(name) == "Loading") {
                const ScreenRect bar = w.world.Find("Loading/Screen/BarBack")->GetComponent<RectTransform>()->screenRect();
                EXPECT_NEAR(bar.max.x - bar.min.x, 608 * std::min(screen.x / 1280, screen.y / 720), 1) << screen.x;
            }
        }
    }
}

// Whether what covers `button` is an open box: the part of the screen that holds the covering
// graphic, below the nearest object that holds both, has a pressable button of its own (a popup
// over the screen it pauses). A bare image over a button is no box: it only swallows the click.
bool UnderAnOpenBox(World& world, const GameObject& button, const PointerReach& reach) {
    const Graphic* top = UI::Of(world).PickGraphic(reach.point);
    if (!top) return false;
    const GameObject* box = &top->gameObject();
    auto holds = [](const GameObject* root, const GameObject* go) {
        for (; go; go = go->parent())
            if (go == root) return true;
        return false;
    };
    while (box->parent() && !holds(box->parent(), &button)) box = box->parent();
    bool pressable = false;
    auto visit = [&](auto& self, const GameObject& go) -> void {
        if (!go.activeInHierarchy() || pressable) return;
        if (auto* b = go.GetComponent<Button>(); b && b->IsInteractable()) pressable = true;
        for (const GameObject* child : go.children()) self(self, *child);
    };
    visit(visit, *box);
    return pressable;
}

// Every shown, interactable button of every screen, at its first frames and after a few seconds
// (in a level: then again with the instruction box closed, the level's HUD up), can be pressed with
// the pointer at its centre, unless an open box lies over it on purpose.
TEST(GameScenes, EveryPressableButtonIsReachedByThePointer) {
    for (const char* name : {"splash", "Menu", "Shop", "LevelSelection", "ModeSelect", "Loading", "gameplay"}) {
        ContentWorld w;
        if (!w.LoadScene(name)) continue;
        int checked = 0;
        auto checkAll = [&](const std::string& when) {
            for (Button* b : w.world.FindObjectsOfType<Button>()) {
                if (!b->gameObject().activeInHierarchy() || !b->IsInteractable()) continue;
                const PointerReach reach = Reach(UI::Of(w.world), b->gameObject());
                ++checked;
                if (!reach.reached && !UnderAnOpenBox(w.world, b->gameObject(), reach))
                    ADD_FAILURE() << name << " " << when << ": " << b->gameObject().Path() << ": " << reach.why;
            }
        };
        w.Step(2);
        checkAll("after 2 frames");
        w.Step(300);
        checkAll("after 302 frames");
        if (std::string(name) == "gameplay") {
            std::string why;
            Button* ok = w.world.Find("HUD/Boxes/InfoBox/Ok")->GetComponent<Button>();
            ASSERT_TRUE(ClickAsPointer(UI::Of(w.world), *ok, why)) << why;
            w.Step(5);
            EXPECT_FALSE(w.Shown("HUD/Boxes/InfoBox"));
            checkAll("with the instruction box closed");
        }
        if (std::string(name) != "splash" && std::string(name) != "Loading") {
            EXPECT_GT(checked, 0) << name;
        }
    }
}

}  // namespace
}  // namespace bv

// A level-fixture world on the game's own content (content/scenes), loaded the way the game loads it,
// and a press on a button (or a held press on an on-screen control) made the way the mouse makes it.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kits/ui.h"
#include "platform/scene/scene_loader.h"
#include "pointer.h"
#include "support/level_fixture.h"

namespace bv::test {

// A level-fixture world that loads the shipped content instead of the code-built gameplay scene.
struct ContentWorld : LevelWorld {
    ContentWorld() {
        const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
        if (!std::getenv("BV_CONTENT")) Assets::SetContentDir((root / "content").string());
        SceneLoader::Of(world).UseAsSceneBuilder();
    }
    // Every scene after "splash" finds the objects that splash keeps for the whole run (the ad
    // controller, the loading panel, the music player), so they are made first and run their first
    // frame, as in the game.
    bool LoadScene(const std::string& name) {
        SceneLoader& loader = SceneLoader::Of(world);
        if (name != "splash") {
            if (!loader.LoadNow("splash")) return false;
            Step();
        }
        const bool loaded = loader.LoadNow(name);
        EXPECT_TRUE(loaded) << name << ": " << (loader.errors().empty() ? "" : loader.errors()[0].message);
        return loaded;
    }
    // Clicks the button at `path` with the pointer and steps the frame that delivers the click; a
    // button out of the pointer's reach fails the test with what is in the way.
    bool Press(const std::string& path) {
        GameObject* go = world.Find(path);
        Button* button = go ? go->GetComponent<Button>() : nullptr;
        std::string why = go ? "no Button" : "no such object";
        const bool pressed = button && ClickAsPointer(UI::Of(world), *button, why);
        EXPECT_TRUE(pressed) << path << ": " << why;
        Step();
        return pressed;
    }
    // Holds the pointer down on the element at `path` (an on-screen pedal or stick button) for
    // `seconds` of game time, then lets go; an element out of the pointer's reach fails the test.
    bool Hold(const std::string& path, float seconds) {
        GameObject* go = world.Find(path);
        const PointerReach reach = go ? Reach(UI::Of(world), *go) : PointerReach{false, {0, 0}, "no such object"};
        EXPECT_TRUE(reach.reached) << path << ": " << reach.why;
        if (!reach.reached) return false;
        UI::Of(world).PointerDown(reach.point);
        Run(seconds);
        UI::Of(world).PointerUp(reach.point);
        Step();
        return true;
    }
    std::string Troubles() const {
        std::string s;
        for (const auto& l : log.lines())
            if (l.level == LogLevel::Warning || l.level == LogLevel::Error) s += l.text + "\n";
        return s;
    }
};

}  // namespace bv::test

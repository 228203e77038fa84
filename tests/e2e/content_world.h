// A level-fixture world that loads the game's shipped content (content/) instead of the code-built
// gameplay scene, and presses on-screen buttons the way a pointer does.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kits/ui.h"
#include "platform/scene/scene_loader.h"
#include "support/level_fixture.h"

namespace bv::test {

struct ContentWorld : LevelWorld {
    ContentWorld() {
        const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
        if (!std::getenv("BV_CONTENT")) Assets::SetContentDir((root / "content").string());
        SceneLoader::Of(world).UseAsSceneBuilder();
    }
    // Every scene after "splash" finds the objects that splash keeps for the whole run (the ad
    // controller, the loading panel, the music player), so they are made first, as in the game.
    bool LoadScene(const std::string& name) {
        SceneLoader& loader = SceneLoader::Of(world);
        if (name != "splash" && !loader.LoadNow("splash")) return false;
        const bool loaded = loader.LoadNow(name);
        EXPECT_TRUE(loaded) << name << ": " << (loader.errors().empty() ? "" : loader.errors()[0].message);
        return loaded;
    }
    std::string Troubles() const {
        std::string s;
        for (const auto& l : log.lines())
            if (l.level == LogLevel::Warning || l.level == LogLevel::Error) s += l.text + "\n";
        return s;
    }
    // A press and release at the centre of the element at `path`, delivered as the desktop pointer's
    // are: whatever lies on top there gets it.
    void Press(const std::string& path) {
        const Vec2 at = Centre(path);
        UI::Of(world).PointerDown(at);
        Step();
        UI::Of(world).PointerUp(at);
        Step();
    }
    // Holds the pointer down on the element for `seconds` of game time, then lets go.
    void Hold(const std::string& path, float seconds) {
        const Vec2 at = Centre(path);
        UI::Of(world).PointerDown(at);
        Run(seconds);
        UI::Of(world).PointerUp(at);
        Step();
    }
    Vec2 Centre(const std::string& path) const {
        GameObject* go = Obj(path);
        auto* rect = go ? go->GetComponent<RectTransform>() : nullptr;
        EXPECT_NE(rect, nullptr) << path;
        return rect ? rect->screenRect().center() : Vec2(-1, -1);
    }
};

}  // namespace bv::test

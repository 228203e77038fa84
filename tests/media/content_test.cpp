// The shipped media content loads: every animator controller, every listed clip and every
// synthesised sound.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/engine.h"
#include "platform/media/animator_controller.h"
#include "platform/media/audio_clip.h"
#include "platform/media/media_content.h"

namespace bv {
namespace {

TEST(ShippedContent, EveryControllerClipAndSoundLoads) {
    namespace fs = std::filesystem;
    const fs::path dir = Assets::ContentDir();
    // A build without the content folder skips the test instead of failing it.
    if (!fs::is_directory(dir / "animators")) GTEST_SKIP() << "no content folder at " << dir << " (set BV_CONTENT)";
    // Counted because a folder without controllers would run no checks in the loop and pass
    // unnoticed.
    int controllers = 0;
    for (const auto& e : fs::directory_iterator(dir / "animators")) {
        const std::string name = e.path().stem().string();
        // clips.yaml lies in the same folder but is not a controller, so it must not be loaded as
        // one.
        if (e.path().extension() != ".yaml" || name == "clips") continue;
        std::string error;
        // EXPECT lets the loop go on, so one run reports every broken controller, each with its
        // own error text.
        EXPECT_TRUE(Assets::Get<AnimatorController>(name, &error)) << error;
        ++controllers;
    }
    EXPECT_GT(controllers, 0);
    std::string error;
    // These names are fixed here, so removing or renaming one of these clips fails the test even
    // if everything left in the folder loads.
    for (const char* clip : {"idle", "walk", "run", "jump", "die", "attack", "specialAttack"})
        EXPECT_TRUE(Assets::Get<AnimationClip>(clip, &error)) << clip << ": " << error;
    for (const char* sound : {"click", "dogbark", "picksound", "music"})
        EXPECT_TRUE(Assets::Get<AudioClip>(sound, &error)) << sound << ": " << error;
}

}  // namespace
}  // namespace bv

// The legacy clip player: clips by name, per-clip speed and layer, cross-fades, clips that play
// once, and the clip list in the content folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/media/animation.h"
#include "support/test_support.h"

namespace bv {
namespace {

// Moves ownership of the new clip into Assets and returns the pointer Assets gives back, cast to
// the clip type. Callers only borrow it.
const AnimationClip* Clip(const std::string& name, float length, bool loop) {
    auto c = std::make_unique<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    return static_cast<const AnimationClip*>(Assets::Add(AnimationClip::kAssetType, std::move(c)));
}

struct ClipPlayer : ::testing::Test {
    test::LogCapture log;
    World world;
    Animation* anim = nullptr;

    ClipPlayer() {
        GameObject* go = world.CreateObject("enemy");
        // The object stays inactive until its clips are in place, so the default clip is known by
        // the time the player starts.
        go->SetActive(false);
        anim = go->AddComponent<Animation>();
        anim->clip = Clip("t-idle", 1, true);
        anim->clips = {Clip("t-run", 0.5f, true), Clip("t-attack", 0.5f, false), Clip("t-die", 1, false)};
        go->SetActive(true);
    }
    void Frames(int n) {
        // 0.125 is exact in binary, so frame counts match clip times without rounding: 8 frames
        // are exactly 1 s.
        for (int i = 0; i < n; ++i) world.Step(0.125f);
    }
};

TEST_F(ClipPlayer, PlaysByNameWithPerClipSpeedAndLayer) {
    EXPECT_TRUE(anim->IsPlaying("t-idle"));  // the default clip starts on its own

    anim->Play("t-run");  // same layer: idle stops
    EXPECT_TRUE(anim->IsPlaying("t-run"));
    EXPECT_FALSE(anim->IsPlaying("t-idle"));

    // The layer must be raised before Play, because Play stops what runs on the same layer, as it
    // just did to idle.
    anim->state("t-attack")->layer = 1;  // over the run, which goes on
    anim->state("t-attack")->speed = 2;
    anim->Play("t-attack");
    EXPECT_TRUE(anim->IsPlaying("t-run"));
    Frames(1);
    EXPECT_TRUE(anim->IsPlaying("t-attack"));
    Frames(1);  // 0.25 s at double speed: the once-only clip has ended
    EXPECT_FALSE(anim->IsPlaying("t-attack"));
    EXPECT_TRUE(anim->IsPlaying("t-run"));

    anim->CrossFade("t-idle", 0.25f);  // run fades out over two frames
    EXPECT_TRUE(anim->IsPlaying("t-run"));
    EXPECT_FLOAT_EQ(anim->state("t-idle")->weight, 0);
    // Each frame moves the weight by 0.125 / 0.25 = 0.5, so idle is halfway now and full after the
    // next frame.
    Frames(1);
    EXPECT_FLOAT_EQ(anim->state("t-idle")->weight, 0.5f);
    Frames(1);
    EXPECT_FALSE(anim->IsPlaying("t-run"));
    EXPECT_FLOAT_EQ(anim->state("t-idle")->weight, 1);

    anim->Play("t-die");
    // 8 frames cover the clip's 1 s. It doesn't loop and it replaced idle, so nothing is left
    // playing on either layer.
    Frames(8);
    EXPECT_FALSE(anim->isPlaying());

    EXPECT_FALSE(anim->Play("t-fly"));
    anim->CrossFade("t-fly");
    // Play and CrossFade both met the unknown name, yet one warning is expected: it is given once
    // per name.
    EXPECT_EQ(log.Count(LogLevel::Warning, "has no clip \"t-fly\""), 1);
}

TEST(AnimationClips, ComeFromTheClipList) {
    test::TempDir dir;
    const std::string old = Assets::ContentDir();
    std::filesystem::create_directories(dir.File("animators"));
    // The stream is a temporary, so the file is flushed and closed before Get reads it. The two
    // entries cover both the inline and the indented YAML form.
    std::ofstream(dir.File("animators/clips.yaml"))
        << "list-run: {length: 0.8, loop: true}\nlist-die:\n  length: 1.5\n  events: [{time: 1.5, function: Dead}]\n";
    Assets::SetContentDir(dir.path());
    std::string error;
    const auto* run = Assets::Get<AnimationClip>("list-run", &error);
    ASSERT_TRUE(run) << error;
    EXPECT_TRUE(run->loop);
    EXPECT_FLOAT_EQ(run->length, 0.8f);
    const auto* die = Assets::Get<AnimationClip>("list-die", &error);
    ASSERT_TRUE(die) << error;
    // The event sits at 1.5 s, exactly the clip's length, which still counts as inside the clip.
    ASSERT_EQ(die->events.size(), 1u);
    EXPECT_EQ(die->events[0].function, "Dead");
    EXPECT_FALSE(Assets::Get<AnimationClip>("list-jump", &error));
    EXPECT_NE(error.find("\"list-jump\" is not listed in"), std::string::npos) << error;
    Assets::SetContentDir(old);
}

}  // namespace
}  // namespace bv

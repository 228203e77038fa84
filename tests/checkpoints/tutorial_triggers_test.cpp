// The tutorial scripts: the guide volume with and without a run button, for the player and others,
// and the stick hint that shows once per installation.
#include <string>

#include "checkpoints/tutorial_triggers.h"
#include "player/player_control.h"
#include "prop_world.h"

namespace bv::test {
namespace {

// Checks two tutorial helpers by their visible effects. The guide volume reacts to the tag of
// whoever walks in and to whether a run button was assigned, and undoes part of it on leaving; the
// stick hint depends on the stored "joy" value, which it sets to 1 so that a later start stays
// quiet.
TEST(TutorialTriggers, TheGuideVolumeShowsTheRunButtonOrTheAnimationForThePlayer) {
    // The last three fields are the states expected while the walker is inside.
    struct Row {
        std::string tag;
        bool runButton;
        bool guide, button, animation;  // inside
    };
    const Row rows[] = {
        {"Player", true, true, true, false},
        {"Player", false, true, false, true},
        {"dogs", false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tag + " " + std::to_string(r.runButton));
        PropWorld w;
        auto* guide = w.Checkpoint<TutorialEnable>("Guide", {6, 0, 0});
        GameObject* image = w.Prop("GuideImage", false);
        GameObject* run = w.Prop("RunButton", false);
        auto* hand = w.Prop("Hand", true)->AddComponent<Animator>();
        hand->SetEnabled(false);
        guide->GUideImage = image;
        guide->TutorialObject = hand;
        // Without this assignment RunBtn stays unset, and the volume enables the hand's animator
        // instead of showing a button.
        if (r.runButton) guide->RunBtn = run;
        w.WalkInAs(r.tag, &guide->gameObject());
        EXPECT_EQ(image->activeSelf(), r.guide);
        EXPECT_EQ(run->activeSelf(), r.button);
        EXPECT_EQ(hand->enabled(), r.animation);
        w.WalkAway();
        EXPECT_FALSE(image->activeSelf());
        EXPECT_FALSE(hand->enabled());
        EXPECT_EQ(run->activeSelf(), r.button) << "the run button stays once shown";
    }
}

TEST(TutorialTriggers, TheStickHintShowsWhileJoyIsZeroAndStoresOne) {
    for (const int joy : {0, 1}) {
        PropWorld w;
        w.Set("joy", joy);
        GameObject* handImage = w.Prop("HandImage", false);
        w.hero->GetComponent<PlayerInputControllerC>()->handImage = handImage;
        // Inactive until its player is set, since the hint acts when its object comes on.
        GameObject* go = w.Prop("Hint", false);
        go->AddComponent<joysticktut>()->player = w.hero;
        go->SetActive(true);
        w.Step();
        EXPECT_EQ(handImage->activeSelf(), joy == 0) << "joy " << joy;
        // Holds for both rows: 0 becomes 1, and 1 stays.
        EXPECT_EQ(w.Get("joy"), 1);
    }
}

}  // namespace
}  // namespace bv::test

// Volumes that go when the character walks in, and the marker that switches on with its first frame.
#include "checkpoints/one_shot_volumes.h"
#include "trigger_world.h"

namespace bv::test {
namespace {

TEST(OneShotVolumes, GoOnlyWhenThePlayerWalksIn) {
    for (bool tutorial : {true, false}) {
        for (const char* tag : {"Player", "dogs"}) {
            SCOPED_TRACE(std::string(tutorial ? "tutorialon " : "destroy ") + tag);
            TriggerWorld w;
            GameObject* volume = w.Volume("Once", {6, 0, 0}, true);
            if (tutorial) volume->AddComponent<tutorialon>();
            else volume->AddComponent<destroy>();
            // Taken before the walk, because the volume may be destroyed by it and its pointer
            // must not be used afterwards.
            const std::string path = volume->Path();
            // The std::string makes this a comparison of text; two const char pointers would be
            // compared by address.
            const bool player = tag == std::string("Player");
            w.Walk(player ? w.hero : w.Walker("Walker", tag), {6, 0, 0});
            w.Step();
            EXPECT_EQ(w.world.Find(path) == nullptr, player);
        }
    }
}

TEST(OnThis, SwitchesOnWithItsFirstFrameNotBefore) {
    TriggerWorld w;
    GameObject* target = w.Prop("Target", false);
    GameObject* go = w.Prop("OnThis", false);
    go->AddComponent<on_this>()->onthis = target;
    // Half a second with the object inactive shows that time alone does not switch the target; the
    // next frame after activation must.
    w.Run(0.5f);
    EXPECT_FALSE(target->activeSelf());
    go->SetActive(true);
    w.Step();
    EXPECT_TRUE(target->activeSelf());
}

}  // namespace
}  // namespace bv::test

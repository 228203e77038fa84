// A model posed by its animator's state: the state's pose turns and moves its parts, a swing goes
// back and forth over time, and a state without a pose (or a part it does not name) eases back to rest.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/media/animator.h"
#include "platform/media/animator_controller.h"
#include "platform/media/posed_model.h"
#include "support/test_support.h"

namespace bv {
namespace {

// The two bools drive idle to walk or sit and back. No transition leads to look, so only a direct
// Play reaches it. "!walk" is quoted because a bare ! starts a tag in YAML.
constexpr const char* kController = R"(
parameters:
  walk: bool
  sit: bool
default: idle
states:
  idle: {loop: true}
  walk: {loop: true}
  sit: {loop: true}
  look: {loop: true}
transitions:
  - {from: idle, to: walk, when: walk}
  - {from: walk, to: idle, when: "!walk"}
  - {from: idle, to: sit, when: sit}
  - {from: sit, to: idle, when: "!sit"}
)";

// The members are initialised in the order they are declared: world has to come before the objects
// made in it, and model before its children and components.
struct Rig {
    test::LogCapture log;
    World world;
    GameObject* model = world.CreateObject("model");
    GameObject* leg = world.CreateObject("leg", model);
    GameObject* tail = world.CreateObject("tail", model);
    Animator* animator = model->AddComponent<Animator>();
    PosedModel* posed = model->AddComponent<PosedModel>();

    Rig() {
        std::string error;
        // The static runs the lambda once per process, so all Rigs share one registered
        // controller. Assets owns it and the pointer only borrows it.
        static const AnimatorController* controller = [] {
            std::string e;
            auto c = ParseAnimatorController(kController, "posed.yaml", e);
            c->name = "test-posed";
            return static_cast<const AnimatorController*>(Assets::Add(AnimatorController::kAssetType, std::move(c)));
        }();
        animator->SetController(controller);
        // This height and the tail's -40 degrees are the rest values that poses add to and later
        // return to.
        leg->transform().localPosition = Vec3(0, 0.3f, 0);
        tail->transform().SetLocalEulerAngles(Vec3(-40, 0, 0));
        PosedModel::Pose walk{"walk", 1, {}};
        // The first vector is the steady turn and the second the swing: the leg has no fixed turn
        // and moves up to 30 degrees either way.
        walk.parts.push_back({Ref<GameObject>(leg), Vec3(0), Vec3(30, 0, 0)});
        PosedModel::Pose sit{"sit", 1, {}};
        // The last vector moves the part from its rest place: 0.3 - 0.2 puts the leg at 0.1 while
        // sitting.
        sit.parts.push_back({Ref<GameObject>(leg), Vec3(-80, 0, 0), Vec3(0), 0, Vec3(0, -0.2f, 0)});
        sit.parts.push_back({Ref<GameObject>(tail), Vec3(60, 0, 0)});
        PosedModel::Pose look{"look", 1, {}};
        look.parts.push_back({Ref<GameObject>(), Vec3(10, 0, 0)});  // a pose entry left without a part
        posed->poses = {walk, sit, look};
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.02f) world.Step(0.02f);
    }
    float LegPitch() const { return Pitch(*leg); }
    // Euler angles may come back as 0 to 360, so anything above 180 is brought below zero: 280
    // becomes -80. Without this, a backward swing would look like a large forward one.
    static float Pitch(const GameObject& go) {
        float x = go.transform().localEulerAngles().x;
        return x > 180 ? x - 360 : x;
    }
};

TEST(PosedModel, TheStatesPoseHoldsAndOtherPartsRest) {
    Rig r;
    r.animator->SetBool("sit", true);
    // About 75 steps of 0.02 s, enough for the easing to come within a degree of its target.
    r.Run(1.5f);
    EXPECT_NEAR(r.LegPitch(), -80, 1.0f);
    EXPECT_NEAR(r.leg->transform().localPosition.y, 0.1f, 0.01f);
    EXPECT_NEAR(Rig::Pitch(*r.tail), 20, 1.0f);  // rest -40, turned by 60

    r.animator->SetBool("sit", false);  // idle has no pose: everything eases back to rest
    r.Run(1.5f);
    EXPECT_NEAR(r.LegPitch(), 0, 1.0f);
    EXPECT_NEAR(r.leg->transform().localPosition.y, 0.3f, 0.01f);
    EXPECT_NEAR(Rig::Pitch(*r.tail), -40, 1.0f);
    // Posing and going back to rest must not log anything, warnings included.
    EXPECT_EQ(r.log.lines().size(), 0u);
}

TEST(PosedModel, ASwingGoesBothWaysWhileTheStatePlays) {
    Rig r;
    r.animator->SetBool("walk", true);
    float lowest = 0, highest = 0;
    // Three seconds, sampled after every step because the moment of the swing's peak is not known.
    // Both extremes start at 0, so the leg has to pass 15 degrees each way without going beyond
    // its 30.
    for (int i = 0; i < 150; ++i) {
        r.world.Step(0.02f);
        lowest = std::min(lowest, r.LegPitch());
        highest = std::max(highest, r.LegPitch());
    }
    EXPECT_GT(highest, 15);
    EXPECT_LT(lowest, -15);
    EXPECT_LE(highest, 30.5f);
    EXPECT_GE(lowest, -30.5f);
}

TEST(PosedModel, AnEntryWithoutAPartIsSkipped) {
    Rig r;
    r.animator->Play("look");
    r.Run(0.5f);
    // The entry's turn of 10 degrees has no part to act on, and it must not end up on the leg.
    EXPECT_NEAR(r.LegPitch(), 0, 0.01f);
}

}  // namespace
}  // namespace bv

// Scripted motion: the glide into a pose, the timed move onto another object, the turn toward a pose
// on entry, and the shock-and-collapse reaction.
#include "npc/motion.h"
#include "npc_fixture.h"
#include "platform/physics/rigidbody.h"

namespace bv::test {
namespace {

// At lerpSpeed 2 the box is still under way at 0.5 s and at rest by 1.1 s, close to the target but
// not exactly on it. At speed 0 it must not move at all.
TEST(Motion, SmoothLerpGlidesForHalfItsTimeAndEndsNearTheTarget) {
    for (float speed : {0.0f, 2.0f}) {
        SCOPED_TRACE(speed);
        NpcWorld w;
        w.Start();
        GameObject* target = w.Make("target", {10, 0, 0});
        target->transform().SetRotation(AngleAxis(90, kUp));
        GameObject* box = w.Make("box");
        // The box is off while the fields are set, so the glide starts with its target and speed
        // in place.
        box->SetActive(false);
        auto* glide = box->AddComponent<SmoothLerp>();
        glide->targetTransform = target;
        glide->lerpSpeed = speed;
        box->SetActive(true);
        w.Run(0.5f);
        const Vec3 half = box->transform().position();
        w.Run(0.6f);
        const Vec3 done = box->transform().position();
        w.Run(1);
        // An exact comparison is meant here: any leftover creep over the extra second would fail
        // it.
        EXPECT_EQ(box->transform().position(), done);  // it has stopped
        if (speed == 0) {
            // A NaN is unequal to everything, so this also shows that a zero speed spoils no
            // position.
            EXPECT_EQ(done, Vec3(0, 0, 0));
            continue;
        }
        EXPECT_GT(half.x, 1);
        EXPECT_LT(half.x, done.x);
        EXPECT_LT(10 - done.x, 0.1f);
        // The product is the rotation still missing between the two poses; 0.05 rad is just under
        // 3 degrees.
        EXPECT_LT(glm::angle(box->transform().rotation() * glm::inverse(target->transform().rotation())), 0.05f);
    }
}

// From (10, 0, 0) to (0, 0, 10) is a quarter circle. Half of the 2 s gives 45 degrees, and 10
// times its cosine is 7.07; a straight line would pass through 5 and 5. A TotalTime of 0 must land
// on the end without producing NaN.
TEST(Motion, LerpSwingsAlongTheArcAndHoldsOnTheEnd) {
    for (float total : {2.0f, 0.0f}) {
        SCOPED_TRACE(total);
        NpcWorld w;
        w.Start();
        GameObject* obj = w.Make("obj", {10, 0, 0});
        GameObject* end = w.Make("end", {0, 0, 10});
        auto* lerp = w.Make("lerper")->AddComponent<npc::Lerp>();
        lerp->Obj = obj;
        lerp->Endp = end;
        lerp->TotalTime = total;
        lerp->lerp = true;
        w.Run(1);
        const Vec3 p = obj->transform().position();
        EXPECT_FALSE(std::isnan(p.x));
        if (total > 0) {
            // Halfway by angle with the length kept: on the arc, not on the straight line.
            EXPECT_NEAR(p.x, 7.07f, 0.15f);
            EXPECT_NEAR(p.z, 7.07f, 0.15f);
        } else {
            EXPECT_NEAR(glm::length(p - Vec3(0, 0, 10)), 0, 1e-3f);
        }
        w.Run(1.1f);
        EXPECT_NEAR(glm::length(obj->transform().position() - Vec3(0, 0, 10)), 0, 1e-3f);
        // The end is moved after the swing is over, which shows that the object keeps following
        // Endp and not a position stored on arrival.
        end->transform().SetPosition({0, 0, 12});
        w.Step();
        EXPECT_NEAR(glm::length(obj->transform().position() - Vec3(0, 0, 12)), 0, 1e-3f);
    }
}

// Compares whole lines, so "lerp" does not count a longer message that merely contains the word.
int LinesSaying(const LogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.text == text;
    return n;
}

TEST(Motion, LerpMeRestartsTheCameraGlideOnEachEntryAndTurnsTheCharacter) {
    NpcWorld w;
    w.Start();
    w.Obj("MainCamera")->SetActive(true);
    auto* follow = w.Obj("MainCamera")->GetComponent<Player_Camera>();
    ASSERT_TRUE(follow->target);
    GameObject* pose = w.Make("pose");
    pose->transform().SetRotation(AngleAxis(90, kUp));
    w.Box("spot", {20, 1, 20}, {2, 2, 2}, true)->gameObject().AddComponent<LerpMe>()->LerpPos = pose;
    GameObject* walker = w.Make("walker", {30, 1, 20});
    walker->tag = "Player";
    walker->AddComponent<Rigidbody>()->isKinematic = true;
    walker->AddComponent<SphereCollider>();
    // One frame with the walker outside the trigger, so that the later move into it is seen as an
    // entry.
    w.Step();
    for (int entry = 1; entry <= 2; ++entry) {
        // Set by hand so that the false seen after the step can only come from this entry.
        follow->PositionSet = true;
        walker->transform().SetPosition({20, 1, 20});
        w.Step();
        EXPECT_FALSE(follow->PositionSet) << entry;
        EXPECT_EQ(LinesSaying(w.log, "Enter"), entry);
        w.Run(0.5f);
        EXPECT_TRUE(follow->PositionSet) << entry;  // the glide ran to its end
        // Walking out again is what makes the second pass a new entry; without it the walker would
        // just stay inside.
        walker->transform().SetPosition({30, 1, 20});
        w.Step();
    }
    // The walker started 90 degrees from the pose. The turn eases toward it, so after two visits
    // less than half is left, but not zero.
    const float left = glm::angle(walker->transform().rotation() * glm::inverse(pose->transform().rotation()));
    EXPECT_LT(left, glm::radians(45.0f));
    EXPECT_GT(left, 0);
    // Each visit lasts a little over 25 frames, so one line per frame inside gives just over 50
    // for the two; a line per entry would give 2.
    EXPECT_GT(LinesSaying(w.log, "lerp"), 50);
}

// Each due time is bracketed by a check 0.04 s before it and another 0.02 s after it, so changing
// the frame length means working out the waits again.
TEST(Motion, ThrowObjectZapsAtOnePointThreeAndFallsAtTwoPointThree) {
    NpcWorld w;
    w.Start();
    GameObject* dad = w.Make("dad");
    dad->SetActive(false);
    auto* a = dad->AddComponent<Animator>();
    a->runtimeAnimatorController = NpcController("npc");
    auto* shock = dad->AddComponent<ThrowObject>();
    shock->ElectricShock = w.fail;
    shock->Starparticles = w.Make("stars");
    shock->Girl = w.Make("girl");
    // Both start switched off so that their appearance at the fall can be seen.
    shock->Starparticles->SetActive(false);
    shock->Girl->SetActive(false);
    dad->SetActive(true);
    auto zaps = [] { return Audio::silent()->CountOf("fixture_fail"); };
    // Its first frame is the next one (0.02 s): the zap is due at 1.32 s, the fall at 2.32 s.
    w.Run(1.28f);
    EXPECT_EQ(zaps(), 0);
    w.Run(0.06f);
    EXPECT_EQ(zaps(), 1);
    w.Run(0.94f);
    EXPECT_FALSE(shock->Starparticles->activeSelf());
    EXPECT_EQ(a->currentState(), "idle");
    w.Run(0.06f);
    EXPECT_TRUE(shock->Starparticles->activeSelf());
    EXPECT_TRUE(shock->Girl->activeSelf());
    // The Death trigger reaches the animator's state in the next frame, hence the extra step.
    w.Step();
    EXPECT_EQ(a->currentState(), "dead");
}

}  // namespace
}  // namespace bv::test

// Scripts that turn the view and things: the pitch room for the player and other colliders, the
// look-at with its chosen dog, the per-frame spin at two frame rates and the orbit.
#include <string>

#include "checkpoints/camera_look_triggers.h"
#include "player/player_camera.h"
#include "prop_world.h"

namespace bv::test {
namespace {

TEST(CameraLookTriggers, ThePitchRoomHoldsThirtyForThePlayerAndAnyoneLeavingGivesBackFifteenToTwenty) {
    struct Row {
        std::string tag;
        float minInside, maxInside;
    };
    for (const Row& r : {Row{"Player", 30, 30}, Row{"dogs", -10, 70}}) {
        SCOPED_TRACE(r.tag);
        PropWorld w;
        GameObject* cam = w.world.Find("MainCamera");
        auto* follow = cam->GetComponent<Player_Camera>();
        follow->yMinLimit = -10;
        follow->yMaxLimit = 70;
        auto* room = w.Checkpoint<changercameraangle>("Room", {6, 0, 0});
        room->Camera = cam;
        w.WalkInAs(r.tag, &room->gameObject());
        EXPECT_EQ(follow->yMinLimit, r.minInside);
        EXPECT_EQ(follow->yMaxLimit, r.maxInside);
        w.WalkAway();
        EXPECT_EQ(follow->yMinLimit, 15);
        EXPECT_EQ(follow->yMaxLimit, 20);
    }
}

TEST(CameraLookTriggers, LookAtFacesItsObjectOrElseTheChosenDog) {
    struct Row {
        bool ifplayer, object;
        Vec3 facing;  // the direction looked in
    };
    const Row rows[] = {
        {true, true, kRight},    // the object comes first
        {true, false, kForward},  // the dog of "selecteddog" 1
        {false, false, kForward}, // nothing to look at: it keeps its turn
    };
    for (const Row& r : rows) {
        PropWorld w;
        w.Set("selecteddog", 1);
        GameObject* dogs[] = {w.Prop("Dog0", true), w.Prop("Dog1", true)};
        dogs[0]->transform().SetPosition({0, 0, -5});
        dogs[1]->transform().SetPosition({0, 0, 5});
        GameObject* ball = w.Prop("Ball", true);
        ball->transform().SetPosition({5, 0, 0});
        GameObject* go = w.Prop("Watcher", false);
        auto* look = go->AddComponent<lookat>();
        look->ifplayer = r.ifplayer;
        look->Players = {dogs[0], dogs[1]};
        if (r.object) look->Object = ball;
        go->SetActive(true);
        EXPECT_EQ(look->Player.get(), r.ifplayer ? dogs[1] : nullptr) << "chosen at creation";
        w.Step();
        EXPECT_NEAR(Distance(go->transform().forward(), r.facing), 0, 1e-3f);
    }
}

// Degrees per frame: the same second turns twice as far at twice the frame rate.
TEST(CameraLookTriggers, RotationTurnsPerFrameNotPerSecond) {
    for (const auto& [fps, degrees] : {std::pair{60, 120.0f}, std::pair{30, 60.0f}}) {
        PropWorld w;
        GameObject* go = w.Prop("Fan", false);
        go->AddComponent<rotation>();
        go->SetActive(true);
        w.world.StepFrames(fps / 2, 1.0f / fps);  // 90° is unambiguous
        EXPECT_NEAR(go->transform().eulerAngles().y, degrees / 2, 0.01f) << fps << " frames a second";
    }
    PropWorld w;
    GameObject* go = w.Prop("Fan", false);
    auto* spin = go->AddComponent<rotation>();
    spin->ofatertime = true;
    spin->time = 0.5f;
    go->SetActive(true);
    w.Run(2);
    EXPECT_NEAR(go->transform().eulerAngles().y, 2.0f * (0.5f / kFrame + 1), 2.01f) << "stops after its time";
}

TEST(CameraLookTriggers, RotateFailedCirclesItsTargetAtTwentyFiveDegreesASecond) {
    PropWorld w;
    GameObject* centre = w.Prop("Centre", true);
    centre->transform().SetPosition({10, 0, 10});
    GameObject* go = w.Prop("Moon", false);
    go->transform().SetPosition({10, 0, 14});
    go->AddComponent<rotatefailed>()->target = centre;
    go->SetActive(true);
    w.Run(2);
    const Vec3 arm = go->transform().position() - centre->transform().position();
    EXPECT_NEAR(glm::length(arm), 4, 1e-3f);
    const float turned = glm::degrees(std::acos(glm::dot(glm::normalize(arm), kForward)));
    EXPECT_NEAR(turned, 50, 25 * kFrame * 1.01f);
}

}  // namespace
}  // namespace bv::test

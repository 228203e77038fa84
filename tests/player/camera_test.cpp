// The follow camera on the fixture level: the orbit and its limits, camera-relative turning, the wall
// push, the glide back behind the character, and retargeting after a switch.
#include <string>

#include "support/level_fixture.h"

namespace bv::test {
namespace {

// Training level 1, played with the dog, with the follow camera switched on as the instruction box
// does and its orbit running.
struct Orbiting {
    explicit Orbiting(int mode = 1, int level = 1) {
        w.Select(mode, level);
        w.Start();
        w.gm->ShowInfoBox();
        w.world.SetTimeScale(1);
        cam = w.Obj("MainCamera")->GetComponent<Player_Camera>();
        body = w.gm->Player.get();
        w.Step(3);  // settled on the ground
    }
    // The character at the origin facing +Z, the camera level with it.
    void Square() {
        body->transform().SetPositionAndRotation({0, 0, 0}, kIdentity);
        cam->yMinLimit = cam->yMaxLimit = 0;
        cam->x = 0;
        cam->PositionSet = true;
        w.Step();
    }
    Vec3 OrbitPosition() const {
        const Transform& t = cam->target->transform();
        const Quat r = EulerToQuat({cam->y, cam->x, 0});
        return t.position() - r * Vec3(cam->targetSide, 0, 1) * cam->distance + Vec3(0, cam->targetHeight, 0);
    }
    LevelWorld w;
    Player_Camera* cam = nullptr;
    GameObject* body = nullptr;
};

TEST(FollowCamera, ClampAngle) {
    struct Case {
        float angle, min, max, expected;
    };
    const Case cases[] = {
        {-400, -10, 70, -10}, {370, 0, 20, 10}, {30, -10, 70, 30}, {-370, -20, 20, -10},
        {725, 0, 400, 365},  // wrapped once only
        {-10, -10, 70, -10}, {12, 12, 12, 12}, {-90, 12, 12, 12},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Player_Camera::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in [" << c.min << ", " << c.max << "]";
}

TEST(FollowCamera, OrbitsAtItsFramingAndDragKeepsPitchInTheLimits) {
    Orbiting o;
    o.cam->PositionSet = true;
    // The dog framing holds the pitch at 12 whichever way the player drags.
    for (float drag : {1.0f, -1.0f}) {
        Input::SetAxis("Mouse Y", drag);
        o.w.Step();
        EXPECT_FLOAT_EQ(o.cam->y, 12);
    }
    Input::SetAxis("Mouse Y", 0);
    const float yaw = o.cam->x;
    Input::SetAxis("Mouse X", 1);
    o.w.Step();
    EXPECT_FLOAT_EQ(o.cam->x, yaw + 250 * 0.02f);  // a fixed step per reading, not per second
    Input::SetAxis("Mouse X", 0);
    o.w.Step();
    const Vec3 expected = o.OrbitPosition();
    EXPECT_NEAR(glm::distance(o.cam->transform().position(), expected), 0, 1e-4f);
    const Vec3 angles = QuatToEuler(o.cam->transform().rotation());
    EXPECT_NEAR(angles.x, 12, 1e-3f);
    EXPECT_NEAR(angles.y, o.cam->x, 1e-3f);
}

TEST(FollowCamera, TurnsTheCharacterOnlyWhileTheStickIsOffCentre) {
    Orbiting o;
    o.cam->PositionSet = true;
    Input::SetAxis("Mouse X", 2);
    o.w.Step(5);
    Input::SetAxis("Mouse X", 0);
    o.w.Step();
    EXPECT_NEAR(o.body->transform().eulerAngles().y, 10, 1e-3f);  // still the start heading
    Input::SetAxis("Horizontal", 0.01f);
    o.w.Step();
    EXPECT_NEAR(o.body->transform().eulerAngles().y, WrapDegrees(o.cam->x), 1e-3f);
}

TEST(FollowCamera, WallPushOnlyForAFirstHitTaggedWall) {
    struct Case {
        const char* name;
        const char* nearTag;  // a wall 1 m behind the character, or none
        const char* farTag;   // a wall 1.5 m behind, or none
        bool pushed;
    };
    const Case cases[] = {
        {"a Wall", "Wall", nullptr, true},
        {"an untagged wall", "Untagged", nullptr, false},
        {"a Wall behind an untagged wall", "Untagged", "Wall", false},
        {"an untagged wall behind a Wall", "Wall", "Untagged", true},
        {"nothing", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Orbiting o;
        auto wall = [&](const char* tag, float z) {
            if (!tag) return;
            GameObject* go = o.w.world.CreateObject(tag);
            go->tag = tag;
            go->transform().SetPosition({0, 1, z});
            go->AddComponent<BoxCollider>()->size = {10, 4, 0.2f};
        };
        wall(c.nearTag, -1);
        wall(c.farTag, -1.5f);
        o.Square();
        const Vec3 orbit = o.OrbitPosition();
        const Vec3 at = o.cam->transform().position();
        if (c.pushed) {
            EXPECT_NEAR(at.z, -0.9f + 0.1f, 1e-3f);  // the wall's face, 0.1 m along its normal
            EXPECT_NEAR(at.y, orbit.y, 1e-3f);
        } else {
            EXPECT_NEAR(glm::distance(at, orbit), 0, 1e-4f);
        }
        EXPECT_NEAR(QuatToEuler(o.cam->transform().rotation()).y, 0, 1e-3f);  // still looking along the orbit
    }
}

TEST(FollowCamera, FollowsTheNewTargetAfterASwitchKeepingYawAndPitch) {
    Orbiting o;
    o.cam->PositionSet = true;
    Input::SetAxis("Mouse X", 3);
    o.w.Step(2);
    Input::SetAxis("Mouse X", 0);
    o.w.Step();
    const float yaw = o.cam->x, pitch = o.cam->y;
    GameObject* puppy = o.w.Obj("Characters/Puppy0");
    puppy->SetActive(true);
    puppy->transform().SetPosition({20, 0, 20});
    o.w.roster->SwitchCharacter(3);
    o.w.Step();
    EXPECT_EQ(o.cam->target.get(), puppy);
    EXPECT_EQ(o.cam->x, yaw);
    EXPECT_EQ(o.cam->y, pitch);
    EXPECT_NEAR(glm::distance(o.cam->transform().position(), o.OrbitPosition()), 0, 1e-3f);
    EXPECT_LT(glm::distance(o.cam->transform().position(), puppy->transform().position()), 3);
}

TEST(FollowCamera, GlideStartsAtTheAnimalsPoseOrWhereTheCameraIsAndTakesHalfItsDuration) {
    struct Case {
        const char* name;
        int mode, level;
        float lerpDuration;
        bool fromChild2;
    };
    const Case cases[] = {
        {"human", 0, 0, 0.5f, false},
        {"human, longer glide", 0, 0, 1.0f, false},
        {"dog", 1, 1, 0.5f, true},
        {"dog, longer glide", 1, 1, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Orbiting o(c.mode, c.level);
        GameObject* rest = o.body->GetChild(1);
        GameObject* start = o.body->GetChild(2);
        rest->transform().localPosition = {0, 2, -3};
        start->transform().localPosition = {0, 5, -8};
        start->transform().localRotation = EulerToQuat({30, 0, 0});
        Transform& cam = o.cam->transform();
        cam.SetPositionAndRotation({50, 50, 50}, EulerToQuat({0, 90, 0}));
        o.cam->lerpDuration = c.lerpDuration;
        o.cam->PositionSet = false;
        o.w.gm->HideCanvas();

        o.cam->MoveCamera();
        const Vec3 from = c.fromChild2 ? start->transform().position() : Vec3(50, 50, 50);
        EXPECT_NEAR(glm::distance(cam.position(), from), 0, 1e-4f);
        EXPECT_EQ(o.cam->Pos.get(), rest);
        EXPECT_FLOAT_EQ(o.cam->x, o.body->transform().eulerAngles().y);
        EXPECT_EQ(o.cam->y, 0);
        int frames = 0;
        while (!o.cam->PositionSet && frames < 200) o.w.Step(), ++frames;
        EXPECT_NEAR(frames * kFrame, c.lerpDuration / 2, 1.5f * kFrame);
        // The controls come back half a second after the orbit took over.
        o.w.Run(0.45f);
        EXPECT_FALSE(o.w.gm->ButonsCanvas->enabled());
        o.w.Run(0.1f);
        EXPECT_TRUE(o.w.gm->ButonsCanvas->enabled());
    }
}

TEST(ShowcaseCamera, CirclesItsTargetAndTakesItsHeightFromTheLevel) {
    struct Case {
        int mode, level, sounds;
        float height;
    };
    const Case cases[] = {{0, 4, 0, 1.2f}, {0, 3, 1, 2}, {0, 5, 0, 7}, {1, 4, 0, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        LevelWorld w;
        w.Set("sounds", c.sounds);
        w.Select(c.mode, c.level);
        w.Start();
        GameObject* cam = w.world.CreateObject("Showcase", w.Branch(c.mode, c.level));
        cam->SetActive(false);
        cam->transform().SetPosition({10, 7, 0});
        auto* music = cam->AddComponent<AudioSource>();
        music->SetEnabled(false);
        auto* showcase = cam->AddComponent<Rotation_Cam>();
        GameObject* pivot = w.world.CreateObject("Pivot");
        showcase->target = pivot;
        cam->SetActive(true);
        EXPECT_FLOAT_EQ(cam->transform().position().y, c.height);
        EXPECT_EQ(music->enabled(), c.sounds == 0);
        // 25 degrees a second about the target: a quarter turn in 3.6 s.
        w.Run(3.6f);
        const Vec3 p = cam->transform().position();
        EXPECT_NEAR(p.x, 0, 0.1f);  // from +X round to -Z, a positive turn about the vertical
        EXPECT_NEAR(p.z, -10, 1e-3f);
    }
}

}  // namespace
}  // namespace bv::test

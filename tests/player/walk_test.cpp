// The dog walked by the stick under the orbit camera in a small scene file: steering follows the
// camera, a ramp too steep stops it, a jump gets it onto a step too high to walk, and a wall tagged
// "Wall" behind it pulls the camera in.
#include "support/level_fixture.h"

namespace bv::test {
namespace {

TEST(Walk, StickWalksTheDogUnderTheOrbitCamera) {
    LevelWorld w;
    w.Set("goto_player", 2);
    ASSERT_TRUE(w.LoadFile("player", "walk"));
    GameObject* dog = w.Obj("Dog");
    auto* cam = w.Obj("MainCamera")->GetComponent<Player_Camera>();
    ASSERT_EQ(cam->target.get(), dog);
    Transform& camera = cam->transform();

    // Standing still: the orbit would put the camera 4 m behind, past the wall at z = -2.
    w.Run(0.5f);
    EXPECT_NEAR(dog->transform().position().y, 0, 0.05f);
    EXPECT_NEAR(camera.position().z, -2 + 0.1f + 0.1f, 0.01f);

    // Forward: up to the steep ramp, whose foot is at z = 5, and no further.
    Input::SetAxis("Vertical", 1);
    w.Run(3);
    const Vec3 atRamp = dog->transform().position();
    EXPECT_GT(atRamp.z, 4.2f);
    EXPECT_LT(atRamp.z, 5.0f);
    EXPECT_LT(atRamp.y, 0.3f);
    // The orbit has followed it past the wall: nothing between them now.
    EXPECT_NEAR(camera.position().z, atRamp.z - 4, 0.05f);

    // Drag the camera a quarter turn right; the stick now walks the dog towards +X, to the step.
    Input::SetAxis("Vertical", 0);
    w.Step();
    Input::SetAxis("Mouse X", 90 / (250 * 0.02f));
    w.Step();
    Input::SetAxis("Mouse X", 0);
    EXPECT_NEAR(cam->x, 90, 0.01f);
    Input::SetAxis("Vertical", 1);
    w.Run(2);
    EXPECT_NEAR(dog->transform().eulerAngles().y, 90, 0.5f);
    const Vec3 atStep = dog->transform().position();
    EXPECT_GT(atStep.x, 3.4f);
    EXPECT_LT(atStep.x, 3.8f);  // blocked: 0.6 m is above the step offset
    EXPECT_LT(atStep.y, 0.1f);

    // A jump, still pushing forward, lands it on top.
    Input::TapButton("Jump");
    w.Run(1.5f);
    EXPECT_GT(dog->transform().position().x, 4.5f);
    EXPECT_NEAR(dog->transform().position().y, 0.6f, 0.05f);
}

}  // namespace
}  // namespace bv::test

// The follow camera in the shipped garden: walked around the house, the kennel, the shed and the
// trees, the character stays in sight: at every frame the line from the camera to the character
// crosses no collider but the character's own.
#include <gtest/gtest.h>

#include <string>

#include "content_world.h"
#include "platform/physics/physics.h"
#include "player/player_camera.h"
#include "walker.h"

namespace bv {
namespace {

TEST(FollowCamera, KeepsTheCharacterInSightAroundTheGarden) {
    test::ContentWorld w;
    w.Select(0, 0);
    if (!w.LoadScene("gameplay")) return;
    w.Run(3.5f);  // the intro flight, then the task box
    ASSERT_TRUE(w.Press("HUD/Boxes/InfoBox/Ok"));
    GameObject* player = w.world.FindWithTag("Player");
    GameObject* camera = w.world.Find("Cameras/Follow");
    ASSERT_TRUE(player && camera);
    // Past the kennel, round the shed and the apple tree, along the house's side and to the oak.
    const Vec3 route[] = {{-7.5f, 0, 4.5f}, {-8.5f, 0, 9}, {-9.5f, 0, 14}, {-12, 0, 2}, {-6, 0, 0},
                          {7.5f, 0, 9}, {10, 0, 12.5f}, {3, 0, 2}};
    Walker walker;
    int frames = 0;
    for (const Vec3& point : route) {
        for (int f = 0; f < 600 && walker.TowardPoint(w.world, *player, point, 0.8f) == Walker::Step::Walking; ++f) {
            w.Step();
            ++frames;
            // The point the camera looks at, on the character's chest.
            const Vec3 target = player->transform().position() + Vec3(0.15f, 1.2f, 0);
            const auto hit = Physics::Linecast(camera->transform().position(), target);
            if (hit && !hit->gameObject->IsChildOf(player)) {
                ADD_FAILURE() << "walking to (" << point.x << ", " << point.z << "): " << hit->gameObject->Path()
                              << " hides the character";
                return;
            }
        }
    }
    EXPECT_GT(frames, 300);
}

}  // namespace
}  // namespace bv

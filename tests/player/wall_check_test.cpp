// `barkvale validate` on the follow camera's walls: a large solid box that is drawn and not tagged
// "Wall" is one the camera would go into; tagged, a trigger, ground, a moving body, an unseen blocker
// or a small box is not.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/scene/validate.h"
#include "support/test_support.h"

namespace bv::test {
namespace {

TEST(WallCheck, WarnsAboutALargeDrawnSolidBoxWithoutTheTag) {
    TempDir dir;
    const std::string file = dir.File("walls.yaml");
    std::ofstream(file) << R"(objects:
  - name: Shed
    scale: [4, 2.6, 3.5]
    components: {MeshRenderer: {primitive: Box}, BoxCollider: {}}
  - name: Fence
    tag: Wall
    components: {MeshRenderer: {primitive: Box}, BoxCollider: {size: [10, 1.2, 0.1]}}
  - name: Zone
    components: {MeshRenderer: {primitive: Box}, BoxCollider: {size: [10, 3, 10], isTrigger: true}}
  - name: Lawn
    components: {MeshRenderer: {primitive: Box}, BoxCollider: {size: [30, 1, 30], walkable: true}}
  - name: Crate
    components: {MeshRenderer: {primitive: Box}, BoxCollider: {size: [3, 3, 3]}, Rigidbody: {}}
  - name: Blocker
    components: {BoxCollider: {size: [3, 1.2, 0.2]}}
  - name: Bucket
    components: {MeshRenderer: {primitive: Box}, BoxCollider: {size: [0.5, 0.5, 0.5]}}
  - name: Car
    rotation: [0, 90, 0]
    components: {MeshRenderer: {primitive: Box}, BoxCollider: {size: [1.8, 1.4, 4.2]}}
)";
    std::vector<std::string> found;
    for (const SceneError& e : ValidateScene(file))
        found.push_back(e.path + " @" + std::to_string(e.line) + (e.warning ? " warning" : ""));
    const std::vector<std::string> expected = {
        "objects/Shed/BoxCollider @4 warning",
        "objects/Car/BoxCollider @20 warning",
    };
    EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace bv::test

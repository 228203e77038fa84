// `barkvale validate` on the football, pick-up and care components: lists read by a breed key need
// one entry per breed, and the medicine station feeds four dogs.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/scene/validate.h"
#include "support/test_support.h"

namespace bv::test {
namespace {

TEST(ActivityChecks, BreedListsAndTheFourEatingDogs) {
    TempDir dir;
    const std::string file = dir.File("activities.yaml");
    std::ofstream(file) << R"(objects:
  - name: A
  - name: Bone
    components: {bonethrower: {puppies: [A, A, A], bones_in_mouth: [A, A, A, A]}}
  - name: Ball
    components: {throw_ball: {puppies: [A, A, A, A, A]}}
  - name: Station
    components: {Drop_Medicine: {DogEat: [A, A]}}
  - name: Good
    components:
      bonethrower: {puppies: [A, A, A, A], bones_in_mouth: [A, A, A, A]}
      throw_ball: {puppies: [A, A, A, A]}
      Drop_Medicine: {DogEat: [A, A, A, A]}
)";
    std::vector<std::string> found;
    for (const SceneError& e : ValidateScene(file)) found.push_back(e.path + " @" + std::to_string(e.line));
    const std::vector<std::string> expected = {
        "objects/Bone/bonethrower.puppies @4",
        "objects/Ball/throw_ball.puppies @6",
        "objects/Station/Drop_Medicine.DogEat @8",
    };
    EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace bv::test

// What `barkvale validate` says about checkpoint fields that only work together.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/scene/validate.h"

namespace bv::test {
namespace {

TEST(CheckpointChecks, FieldsWithoutTheirPartnersAreReported) {
    const char* fixtures = std::getenv("BV_FIXTURES");
    ASSERT_NE(fixtures, nullptr);
    std::string all;
    for (const SceneError& e : ValidateScene(std::string(fixtures) + "/checkpoints/scenes/bad_pairings.yaml"))
        all += e.path + ": " + e.message + "\n";
    for (const char* want : {"Tutorial/Smart_Checkpoint.tutorial: needs an ActionButton",
                             "Carry/Smart_Checkpoint.NeedLerp: needs an Item",
                             "Carry/Smart_Checkpoint.EndPoints: holds 1 entries",
                             "Silent/Talking_Checkpoint.dialogue: has no line 0",
                             "Cut/Game_CutScene.dif_dogs: holds 0 entries",
                             "Cut/Game_CutScene.MergedScene: is needed by MergeScene"})
        EXPECT_NE(all.find(want), std::string::npos) << want << "\nin:\n" << all;
}

}  // namespace
}  // namespace bv::test

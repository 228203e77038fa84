// What the tools say about the checkpoint classes: `barkvale validate` on fields that only work
// together, and `barkvale components` on their records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/engine.h"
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
                             "Cut/Game_CutScene.MergedScene: is needed by MergeScene",
                             "Typo/Smart_Checkpoint.animation_name: no animator controller of the content has a state \"pikc\"",
                             "Ending/ending_chkpoint.animation_name: no animator controller of the content has a state \"dnace\""})
        EXPECT_NE(all.find(want), std::string::npos) << want << "\nin:\n" << all;
    EXPECT_EQ(all.find("Played/"), std::string::npos) << all;  // a state the content's controllers have
}

// `barkvale components` names the records of the per-level and per-line lists.
TEST(CheckpointChecks, ListingNamesTheRecords) {
    const std::string task = Registry::Describe(*Registry::Find("Task_Game"));
    EXPECT_NE(task.find("QID: list of QuestID {Enemies: list of GameObject"), std::string::npos) << task;
    const std::string talk = Registry::Describe(*Registry::Find("Talking_Checkpoint"));
    EXPECT_NE(talk.find("dialogue: list of DialogueControl {DialogueStatment: string"), std::string::npos) << talk;
}

}  // namespace
}  // namespace bv::test

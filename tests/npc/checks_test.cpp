// `barkvale validate` on NPC components: lists read by "selecteddog" need one entry per breed, and a
// path that plays by itself must be able to end.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/scene/validate.h"
#include "support/test_support.h"

namespace bv::test {
namespace {

TEST(NpcChecks, BreedListsAndPathsThatNeverEnd) {
    TempDir dir;
    const std::string file = dir.File("npc.yaml");
    std::ofstream(file) << R"(objects:
  - name: A
  - name: Cat
    components: {Run: {totalplayer: [A, A, A]}}
  - name: Thief
    components: {TheifRun: {totalplayer: [A, A, A, A]}}
  - name: Pet
    components: {follow: {total_Player: [A]}}
  - name: Mum
    components: {follow: {follow_human: A}}
  - name: Race
    components: {RaceStart: {Player: [A, A, A, A, A]}}
  - name: Intro
    components: {myPath: {playOnAwake: true, points: [{position: [0, 0, 0]}]}}
  - name: Loop
    components: {myPath: {playOnAwake: true, looped: true, points: [{position: [0, 0, 0]}]}}
  - name: Flight
    components: {myPath: {playOnAwake: true, points: [{position: [0, 0, 0]}, {position: [1, 0, 0]}]}}
)";
    std::vector<std::string> found;
    for (const SceneError& e : ValidateScene(file)) found.push_back(e.path + " @" + std::to_string(e.line) + (e.warning ? " warning" : ""));
    const std::vector<std::string> expected = {
        "objects/Cat/Run.totalplayer @4",
        "objects/Pet/follow.total_Player @8",
        "objects/Race/RaceStart.Player @12",
        "objects/Intro/myPath.points @14 warning",
    };
    EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace bv::test

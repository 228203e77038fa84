// `barkvale tree` on the gameplay fixture: paths, flags, components and field values as a script
// needs them.
#include <gtest/gtest.h>

#include "app/program_run.h"
#include "e2e/content_guard.h"

namespace bv {
namespace {

using Tree = test::KeepsContentDir;
using test::FixturesDir;
using test::RunProgram;

test::ProgramResult RunTree(std::vector<std::string> more) {
    std::vector<std::string> args = {"tree", "--content", FixturesDir() + "/e2e", "--scene", "Gameplay"};
    args.insert(args.end(), more.begin(), more.end());
    return RunProgram(args);
}

void ExpectHolds(const std::string& text, const std::vector<std::string>& parts) {
    for (const std::string& p : parts) EXPECT_NE(text.find(p), std::string::npos) << "missing: " << p;
}

TEST_F(Tree, ListsTheSceneAsLoadedWithReferencesAsPaths) {
    const auto json = RunTree({"--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    ExpectHolds(json.out, {
        // The level branch is off until the level controller's first frame; its step is on in it.
        R"({"path": "Levels/Family/00", "tag": "Untagged", "active": false, "activeInHierarchy": false)",
        R"({"path": "Levels/Family/00/Lead", "tag": "Untagged", "active": true, "activeInHierarchy": false)",
        R"({"path": "Wall", "tag": "Wall")",
        // Object, component and list references; a record list; a binding.
        R"("NextParticle": "Levels/Family/00/Talk")",
        R"("ActionButton": "HUD/Action")",
        R"("OffItems": ["Levels/Family/00/LeadOnFloor"])",
        R"("Total_Modes": [{"Levels": ["Levels/Family/00", "Levels/Family/01"], "Instruction": ["Fetch the lead behind the wall", "Find the ball"])",
        R"("onClick": [{"object": "GameManager", "component": "GameManager", "call": "InfoOK"}])",
        R"("runtimeAnimatorController": "hero")",
        R"("size": [8, 2, 0.5])",
    });

    const auto text = RunTree({});
    ASSERT_EQ(text.code, 0) << text.err;
    ExpectHolds(text.out, {"\nLevels/Family/00  inactive\n", "\nLevels/Family/00/Lead  inactive in hierarchy\n  BoxCollider\n",
                           "\nWall  tag Wall\n", "    NextParticle: \"Levels/Family/00/Talk\"\n"});

    // After the first frame the saved level's branch is on.
    const auto played = RunTree({"--frames", "1"});
    ExpectHolds(played.out, {"\nLevels/Family/00\n", "\nLevels/Family/01  inactive\n"});
}

TEST_F(Tree, RefusesWhatItCannotShow) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--script", "x.yaml"}, "--script belongs to barkvale run"},
        {{"--frames", "0"}, "--frames takes a positive whole number"},
        {{"--bogus"}, "--bogus"},
    };
    for (const auto& c : cases) {
        const auto r = RunTree(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    const auto missing = RunProgram({"tree", "--content", FixturesDir() + "/e2e", "--scene", "Nowhere"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("Nowhere"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace bv

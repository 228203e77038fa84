// `barkvale tree` on the gameplay fixture: paths, flags, components and field values as a script
// needs them.
#include <gtest/gtest.h>

#include "app/program_run.h"
#include "tree.h"
#include "platform/kits/ui.h"
#include "e2e/content_guard.h"

namespace bv {
namespace {

using Tree = test::KeepsContentDir;
using test::FixturesDir;
using test::RunProgram;

// Extra arguments go after the five fixed ones, so {"--json"} becomes tree --content
// <fixtures>/e2e --scene Gameplay --json.
test::ProgramResult RunTree(std::vector<std::string> more) {
    std::vector<std::string> args = {"tree", "--content", FixturesDir() + "/e2e", "--scene", "Gameplay"};
    args.insert(args.end(), more.begin(), more.end());
    return RunProgram(args);
}

// Plain substring search: the order of the parts and any other output are ignored, and each
// missing part is reported separately.
void ExpectHolds(const std::string& text, const std::vector<std::string>& parts) {
    for (const std::string& p : parts) EXPECT_NE(text.find(p), std::string::npos) << "missing: " << p;
}

TEST_F(Tree, ListsTheSceneAsLoadedWithReferencesAsPaths) {
    const auto json = RunTree({"--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    // The fragments are matched as text, not parsed, so key order and spacing are part of what
    // they pin. A change to the JSON layout breaks them even when the values stay the same.
    ExpectHolds(json.out, {
        // The level branch is off until the level controller's first frame; its step is on in it.
        R"({"path": "Levels/Family/00", "tag": "Untagged", "active": false, "activeInHierarchy": false)",
        R"({"path": "Levels/Family/00/Lead", "tag": "Untagged", "active": true, "activeInHierarchy": false)",
        R"({"path": "Wall", "tag": "Wall", "active": true, "activeInHierarchy": true, "position": [0, 1, 4], "heading": 0,)",
        // Object, component and list references; a record list; a binding.
        R"("NextParticle": "Levels/Family/00/Talk")",
        R"("ActionButton": "HUD/Action")",
        R"("OffItems": ["Levels/Family/00/LeadOnFloor"])",
        R"("Total_Modes": [{"Levels": ["Levels/Family/00", "Levels/Family/01"], "Instruction": ["Fetch the lead behind the wall", "Find the ball"])",
        R"("onClick": [{"object": "GameManager", "component": "GameManager", "call": "InfoOK"}])",
        R"("runtimeAnimatorController": "hero")",
        R"("size": [8, 2, 0.5])",
    });

    // Without flags the output is the text form. A leading newline ties a path to the start of its
    // line, and a trailing one proves that nothing follows. The branch itself is off and reads
    // inactive, while Lead is on inside it and reads inactive in hierarchy.
    const auto text = RunTree({});
    ASSERT_EQ(text.code, 0) << text.err;
    ExpectHolds(text.out, {"\nLevels/Family/00  at [0, 0, 0]  heading 0  inactive\n",
                           "\nLevels/Family/00/Lead  at [0, 1, 7]  heading 0  inactive in hierarchy\n  BoxCollider\n",
                           "\nWall  at [0, 1, 4]  heading 0  tag Wall\n", "    NextParticle: \"Levels/Family/00/Talk\"\n"});

    // After the first frame the saved level's branch is on.
    const auto played = RunTree({"--frames", "1"});
    // Branch 00 now ends right after its heading, with no inactive mark, while branch 01 still
    // carries one.
    ExpectHolds(played.out, {"\nLevels/Family/00  at [0, 0, 0]  heading 0\n", "\nLevels/Family/01  at [0, 0, 0]  heading 0  inactive\n"});
}

// Uses a world built in code, so the expected numbers follow from the transforms set here and not
// from the fixture scene.
TEST(TreeText, GivesWorldPositionsAndCompassHeadingsButNoneForUiElements) {
    World world;
    GameObject* parent = world.CreateObject("Gate");
    parent->transform().SetPosition({1, 0, 0});
    parent->transform().SetRotation(AngleAxis(90, kUp));
    GameObject* child = world.CreateObject("Post", parent);
    // Gate's 90 degree turn about the up axis carries the local offset (0, 0, 2) to (2, 0, 0), and
    // adding Gate's own (1, 0, 0) gives (3, 0, 0). The headings add up as well: 90 + 90 = 180.
    child->transform().localPosition = {0, 0, 2};
    child->transform().localRotation = AngleAxis(90, kUp);
    GameObject* back = world.CreateObject("Back", parent);
    // 90 - 135 = -45, which must be printed as 315 because headings are not shown as negative.
    back->transform().localRotation = AngleAxis(-135, kUp);
    // The RectTransform makes this a UI element, so its line must hold the name and nothing else.
    world.CreateObject("Label")->AddComponent<RectTransform>();
    ExpectHolds(TreeText(world), {"Gate  at [1, 0, 0]  heading 90\n", "Gate/Post  at [3, 0, 0]  heading 180\n",
                                  "Gate/Back  at [1, 0, 0]  heading 315\n", "\nLabel\n"});
}

// Each refusal must exit with code 2 and name the offending flag or scene in the error output;
// only a fragment of the message is compared.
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
    // Calls RunProgram directly because RunTree already names the Gameplay scene.
    const auto missing = RunProgram({"tree", "--content", FixturesDir() + "/e2e", "--scene", "Nowhere"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("Nowhere"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace bv

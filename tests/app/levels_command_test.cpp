// `barkvale levels` on a small content folder: one level per file, its character by the level flow,
// validate's findings on its own file, and the exit code that says whether every level is sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "levels_command.h"
#include "platform/core/assets.h"
#include "platform/scene/scene_loader.h"
#include "support/test_support.h"

namespace bv::test {
namespace {

// The parent folders are made first because std::ofstream opens files but creates no directories,
// and names such as "scenes/gameplay/family/00.yaml" lie several levels deep. The stream is a
// temporary, so the file is flushed and closed before the program reads it.
void Write(const TempDir& dir, const std::string& name, const std::string& text) {
    const std::filesystem::path p = dir.File(name);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// Ends inside the `objects` list, so a test can append another object at the same indentation, as
// Training 00 does with Step. The "|" in the instruction is there for the Markdown check.
constexpr const char* kLevel =
    "level:\n  instruction: \"Go | come back\"\n  start: {position: [0, 0, 0]}\n  intro: none\n"
    "objects:\n  - name: Opening\n    components:\n      Cutscene_Manager: {}\n";

TEST(LevelsCommand, ListsEachLevelWithItsCharacterAndItsOwnFindings) {
    LogCapture log;
    // The content folder is shared by the whole process; it is noted here and put back on the last
    // line for the tests that follow.
    const std::string before = Assets::ContentDir();
    TempDir content;
    Write(content, "scenes/gameplay.yaml",
          "objects:\n  - name: GameManager\n    components:\n      GameManager: {}\n  - name: Levels\n    children:\n"
          "      - name: Family\n        children: [{include_each: gameplay/family, active: false}]\n"
          "      - name: Training\n        children: [{include_each: gameplay/training, active: false}]\n");
    Write(content, "scenes/gameplay/family/00.yaml", kLevel);
    Write(content, "scenes/gameplay/training/00.yaml",
          std::string(kLevel) + "  - name: Step\n    components:\n      Talking_Checkpoint: {dialogue: [{DialogueStatment: Hi}]}\n");
    std::ostringstream out, err;
    const int rc = RunLevels({"--no-play", "--json", "--content", content.path()}, out, err);
    SceneFiles::SetScenesDir({});
    EXPECT_EQ(rc, 1) << err.str();  // Training 00's checkpoint has no trigger and no dialogue panel
    const std::string json = out.str();
    EXPECT_NE(json.find("\"mode\": \"Family\", \"index\": 0"), std::string::npos) << json;
    EXPECT_NE(json.find("\"character\": \"HumanA\""), std::string::npos) << json;  // Family 00
    EXPECT_NE(json.find("\"character\": \"HumanB\""), std::string::npos) << json;  // Training 00
    EXPECT_NE(json.find("\"classes\": [\"Cutscene_Manager\"]"), std::string::npos) << json;
    // Finding both a count of 0 and a count of 2 shows that the findings are kept per level: added
    // together, no level would report 0.
    EXPECT_NE(json.find("\"validate\": {\"errors\": 0"), std::string::npos) << json;
    EXPECT_NE(json.find("\"validate\": {\"errors\": 2"), std::string::npos) << json;
    EXPECT_NE(json.find("\"bot\": null"), std::string::npos) << json;

    std::ostringstream table, quiet;
    EXPECT_EQ(RunLevels({"--no-play", "--markdown", "--content", content.path()}, table, quiet), 1);
    // The instruction's "|" must come out as "\|", or Markdown would take it for a column border
    // and split the cell in two.
    EXPECT_NE(table.str().find("| Family 00 | HumanA | `gameplay/family/00.yaml` | Go \\| come back |"),
              std::string::npos)
        << table.str();
    Assets::SetContentDir(before);
}

}  // namespace
}  // namespace bv::test

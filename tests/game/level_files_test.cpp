// Level files: one file per level under gameplay/<mode>/, gathered into Levels/<Mode>/<NN> with paths
// relative to the level, filling the level controller's per-level tables; numbering mistakes and
// missing facts are errors naming the file.
#include <filesystem>
#include <fstream>

#include "level/level_file.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validate.h"
#include "support/level_fixture.h"
#include "support/test_support.h"

namespace bv::test {
namespace {

// A tiny gameplay scene: the controller, a root object levels may refer to, the three mode folders.
constexpr const char* kScene = R"(objects:
  - name: GameManager
    components:
      GameManager: {LevelScore: [10, 20, 30]}
  - name: HUD
    children: [{name: Action}]
  - name: Props
    children: [{name: Spawn}]
  - name: Levels
    children:
      - name: Family
        children: [{include_each: gameplay/family, active: false}]
      - name: Training
        children: [{include_each: gameplay/training, active: false}]
      - name: Adventure
        children: [{include_each: gameplay/adventure, active: false}]
)";

constexpr const char* kIntro = "  intro: {from: {position: [0, 5, -5]}, to: {position: [0, 2, 0]}, time: 2}\n";

std::string LevelText(const std::string& extra = {}, const std::string& objects = {}) {
    return std::string("level:\n  instruction: \"Do it\"\n  start: {position: [1, 0, 2], rotation: [0, 90, 0]}\n") +
           kIntro +
           extra + "objects:\n  - name: Spot\n" + objects;
}

// `text` with its first `from` replaced by `to`.
std::string Edit(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class LevelFiles : public ::testing::Test {
protected:
    void SetUp() override { Write("gameplay.yaml", kScene); }
    void TearDown() override { SceneFiles::SetScenesDir({}); }
    void Write(const std::string& name, const std::string& text) {
        const std::filesystem::path p = dir.File(name);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::vector<SceneError> Validate() {
        SceneFiles::SetScenesDir(dir.path());
        return ValidateScene("gameplay");
    }
    bool Load(LevelWorld& w) {
        SceneFiles::SetScenesDir(dir.path());
        SceneLoader& loader = SceneLoader::Of(w.world);
        loader.UseAsSceneBuilder();
        return loader.LoadNow("gameplay");
    }
    LogCapture log;
    TempDir dir;
};

TEST_F(LevelFiles, FillTheControllerTablesWithPathsFromTheLevelFirst) {
    Write("gameplay/family/00.yaml", LevelText("", "    components:\n      Probe: {}\n"));
    Write("gameplay/family/01.yaml",
          Edit(LevelText("", "  - name: Props\n    children: [{name: Lead}]\n"
                             "  - name: Counter\n    components:\n      Task_Game: {Player: Props/Lead, Maincam: HUD/Action}\n"),
               "  intro: {", "  counter: {Bones: [Props/Lead, Spot], scoretarget: 3}\n  intro: {"));
    Write("gameplay/training/00.yaml", Edit(LevelText("  reward: 99\n"), "time: 2}", "time: 4}"));
    Write("gameplay/adventure/00.yaml",
          Edit(LevelText(), kIntro, ""));
    Write("gameplay/adventure/01.yaml", Edit(LevelText(), kIntro, "  intro: none\n"));
    // Probe is no class here: the first file fails alone, with its place.
    auto errors = Validate();
    ASSERT_EQ(errors.size(), 1u) << JoinErrors(errors);
    EXPECT_NE(errors[0].file.find("family/00.yaml"), std::string::npos);
    EXPECT_EQ(errors[0].line, 8);
    Write("gameplay/family/00.yaml", LevelText());
    ASSERT_TRUE(Validate().empty()) << JoinErrors(Validate());

    LevelWorld w;
    ASSERT_TRUE(Load(w)) << JoinErrors(SceneLoader::Of(w.world).errors());
    auto* gm = GameManager::Instance.get();
    ASSERT_TRUE(gm);
    ASSERT_EQ(gm->Total_Modes.size(), 3u);
    const auto& family = gm->Total_Modes[0];
    ASSERT_EQ(family.Levels.size(), 2u);
    EXPECT_EQ(family.Levels[1].get(), w.Obj("Levels/Family/01"));
    EXPECT_FALSE(w.Obj("Levels/Family/01")->activeSelf());
    EXPECT_EQ(family.Instruction[0], "Do it");
    EXPECT_EQ(family.Start_position[1]->transform().position(), Vec3(1, 0, 2));
    EXPECT_NEAR(family.Start_position[1]->transform().eulerAngles().y, 90, 1e-3);
    // Family's intros are the shared entries; Training gives its own, Adventure 00 inherits.
    ASSERT_EQ(gm->CutSceneNo.size(), 2u);
    EXPECT_EQ(gm->CutSceneNo[0].StartPoint->transform().position(), Vec3(0, 5, -5));
    EXPECT_EQ(gm->CutSceneNo[0].TimeOfScene, 2);
    ASSERT_EQ(gm->Total_Modes[1].CutSceneNo.size(), 1u);
    EXPECT_EQ(gm->Total_Modes[1].CutSceneNo[0].TimeOfScene, 4);
    ASSERT_EQ(gm->Total_Modes[2].CutSceneNo.size(), 2u);
    EXPECT_FALSE(gm->Total_Modes[2].CutSceneNo[0].given());
    EXPECT_TRUE(gm->Total_Modes[2].CutSceneNo[1].OwnCutScene);
    EXPECT_EQ(gm->Total_Modes[1].LevelScore, std::vector<int>{99});
    // The counter record lands at the level's index; "Props/Lead" is the level's, "HUD/Action" the root's.
    auto* task = w.Obj("Levels/Family/01/Counter")->GetComponent<Task_Game>();
    ASSERT_EQ(task->QID.size(), 2u);
    EXPECT_EQ(task->QID[1].scoretarget, 3);
    ASSERT_EQ(task->QID[1].Bones.size(), 2u);
    EXPECT_EQ(task->QID[1].Bones[0].get(), w.Obj("Levels/Family/01/Props/Lead"));
    EXPECT_EQ(task->QID[1].Bones[1].get(), w.Obj("Levels/Family/01/Spot"));
    EXPECT_EQ(task->Player.get(), w.Obj("Levels/Family/01/Props/Lead"));
    EXPECT_EQ(task->Maincam.get(), w.Obj("HUD/Action"));
}

TEST_F(LevelFiles, NumberingMistakesAndMissingFactsNameTheFile) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string file, message;
        int line;
    } cases[] = {
        {"gap", {{"family/00", LevelText()}, {"family/02", LevelText()}}, "family/02.yaml", "level 01 of Family is missing", 1},
        {"not two digits", {{"family/00", LevelText()}, {"family/1", LevelText()}}, "family/1.yaml", "in two digits", 1},
        {"past the last", {{"adventure/15", LevelText()}}, "adventure/15.yaml", "there is no level 15", 1},
        {"no level map", {{"training/00", "objects: []\n"}}, "training/00.yaml", "needs a level: map", 1},
        {"no instruction", {{"family/00", Edit(LevelText(), "  instruction: \"Do it\"\n", "")}}, "family/00.yaml",
         "needs its instruction", 1},
        {"no start", {{"family/00", Edit(LevelText(), "  start: {position: [1, 0, 2], rotation: [0, 90, 0]}\n", "")}},
         "family/00.yaml", "needs its start pose", 1},
        {"family without intro", {{"family/00", Edit(LevelText(), kIntro, "")}}, "family/00.yaml", "needs its intro", 1},
        {"counter without Task_Game", {{"family/00", LevelText("  counter: {scoretarget: 2}\n")}}, "family/00.yaml",
         "no Task_Game", 5},
        {"unknown key", {{"family/00", LevelText("  rewards: 3\n")}}, "family/00.yaml", "no field \"rewards\"", 5},
        {"bad path", {{"family/00", LevelText("", "    components:\n      Task_Game: {Player: Nowhere/Lead}\n")}},
         "family/00.yaml", "no object at \"Nowhere/Lead\"", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir fresh;
        std::swap(dir, fresh);
        Write("gameplay.yaml", kScene);
        for (const auto& [name, text] : c.files) Write("gameplay/" + name + ".yaml", text);
        const auto errors = Validate();
        std::swap(dir, fresh);
        ASSERT_EQ(errors.size(), 1u) << JoinErrors(errors);
        EXPECT_NE(errors[0].file.find(c.file), std::string::npos) << errors[0].ToString();
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].ToString();
        EXPECT_EQ(errors[0].line, c.line) << errors[0].ToString();
    }
}

TEST_F(LevelFiles, ALevelGivenTwiceIsAnErrorAndAnAddedFileIsFound) {
    Write("gameplay/family/00.yaml", LevelText());
    LevelWorld w;
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(GameManager::Instance->Total_Modes[0].Levels.size(), 1u);
    // The kept scene notices a file added to a level folder.
    Write("gameplay/family/01.yaml", LevelText());
    std::filesystem::last_write_time(dir.File("gameplay/family"),
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(2));
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(GameManager::Instance->Total_Modes[0].Levels.size(), 2u);

    std::string twice = kScene;
    twice.replace(twice.find("[{include_each: gameplay/family"), 1, "[{include_each: gameplay/more}, ");
    Write("gameplay.yaml", twice);
    Write("gameplay/more/01.yaml", LevelText());
    const auto errors = Validate();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].message.find("level 01 of Family is given twice"), std::string::npos) << JoinErrors(errors);
}

}  // namespace
}  // namespace bv::test

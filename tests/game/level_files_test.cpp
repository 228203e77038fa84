// Level files: one file per level under gameplay/<mode>/, gathered into Levels/<Mode>/<NN> with paths
// relative to the level, filling the level controller's per-level tables; numbering mistakes and
// missing facts are errors naming the file.
#include <filesystem>
#include <fstream>

#include "level/level_file.h"
#include "platform/nav/navmesh.h"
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
      GameManager: {LevelScore: [10, 20, 30], CfppButtons: [HUD/B0, HUD/B1, HUD/B2, HUD/B3], BrokenCrate: {object: Props/Spawn}}
      PlayerActive: {Player: [Characters/Dad, Characters/Mum], Dogs: [Characters/Dog0]}
  - name: HUD
    children: [{name: Action}, {name: B0}, {name: B1}, {name: B2}, {name: B3}]
  - name: Characters
    children: [{name: Dad}, {name: Mum, children: [{name: Hand}]}, {name: Dog0}]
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

// Kept apart from LevelText so that tests can pass the exact line to Edit, to drop it or put
// another intro in its place. The two leading spaces make it a key of the level map.
constexpr const char* kIntro = "  intro: {from: {position: [0, 5, -5]}, to: {position: [0, 2, 0]}, time: 2}\n";

std::string LevelText(const std::string& extra = {}, const std::string& objects = {}) {
    return std::string("level:\n  instruction: \"Do it\"\n  start: {position: [1, 0, 2], rotation: [0, 90, 0]}\n") +
           kIntro +
           extra + "objects:\n  - name: Spot\n" + objects;
}

// `text` with its first `from` replaced by `to`.
std::string Edit(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    // A pattern that is not found fails the test but does not stop it; the text then comes back
    // unchanged. This catches edits that no longer match after LevelText or kScene is reworded.
    EXPECT_NE(at, std::string::npos) << from;
    // std::string::replace throws when its position is past the end, so npos must not reach it.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Gives each test its own scene folder holding gameplay.yaml. Tests add level files with Write,
// then call Validate to collect errors or Load to build the scene into a world. Both point the
// loader at `dir` first, so a test may swap `dir` between calls.
class LevelFiles : public ::testing::Test {
protected:
    void SetUp() override { Write("gameplay.yaml", kScene); }
    // The scenes folder is static state shared by the whole test program, so it is reset before
    // `dir` goes away with the fixture.
    void TearDown() override { SceneFiles::SetScenesDir({}); }
    void Write(const std::string& name, const std::string& text) {
        const std::filesystem::path p = dir.File(name);
        // An ofstream does not create folders, and level files sit two folders below the scene
        // file.
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before anything reads it.
        std::ofstream(p) << text;
    }
    // Validate's errors; its warnings too with `warnings`.
    std::vector<SceneError> Validate(bool warnings = false) {
        SceneFiles::SetScenesDir(dir.path());
        std::vector<SceneError> found = ValidateScene("gameplay");
        // Errors and warnings arrive in one list, and most tests count errors exactly, so a
        // warning left in would upset their size checks.
        if (!warnings) std::erase_if(found, [](const SceneError& e) { return e.warning; });
        return found;
    }
    bool Load(LevelWorld& w) {
        SceneFiles::SetScenesDir(dir.path());
        SceneLoader& loader = SceneLoader::Of(w.world);
        // Done before LoadNow, so that the scene is built from the files in `dir` by this world's
        // loader.
        loader.UseAsSceneBuilder();
        return loader.LoadNow("gameplay");
    }
    LogCapture log;
    TempDir dir;
};

TEST_F(LevelFiles, FillTheControllerTablesWithPathsFromTheLevelFirst) {
    Write("gameplay/family/00.yaml", LevelText("", "    components:\n      Probe: {}\n"));
    // Level 01 has its own Props beside the root's, so "Props/Lead" tests which one wins. The
    // counter is put in just before the intro, inside the level map.
    Write("gameplay/family/01.yaml",
          Edit(LevelText("", "  - name: Props\n    children: [{name: Lead}]\n"
                             "  - name: Counter\n    components:\n      Task_Game: {Player: Props/Lead, Maincam: HUD/Action}\n      Success_Trigger: {}\n"),
               "  intro: {", "  counter: {Bones: [Props/Lead, Spot], scoretarget: 3}\n  intro: {"));
    // The reward is passed as `extra`, so it lands in the level map. The first "time: 2}" in the
    // text is the intro's, which makes Training's flight 4 seconds long against the shared 2.
    Write("gameplay/training/00.yaml", Edit(LevelText("  reward: 99\n"), "time: 2}", "time: 4}"));
    // Adventure may leave its intro out, unlike Family, where the same omission is an error in the
    // numbering test.
    Write("gameplay/adventure/00.yaml",
          Edit(LevelText(), kIntro, ""));
    // "intro: none" says that the level opens with its own cutscene, so the file also carries a
    // Cutscene_Manager; without one, validation reports an error.
    Write("gameplay/adventure/01.yaml", Edit(LevelText("", "  - name: Opening\n    components:\n      Cutscene_Manager: {}\n"),
                                             kIntro, "  intro: none\n"));
    // Probe is no class here: the first file fails alone, with its place.
    auto errors = Validate();
    ASSERT_EQ(errors.size(), 1u) << JoinErrors(errors);
    EXPECT_NE(errors[0].file.find("family/00.yaml"), std::string::npos);
    EXPECT_EQ(errors[0].line, 8);
    // The same path is overwritten, so the next validation covers the corrected file along with
    // the four others.
    Write("gameplay/family/00.yaml", LevelText());
    ASSERT_TRUE(Validate().empty()) << JoinErrors(Validate());

    LevelWorld w;
    ASSERT_TRUE(Load(w)) << JoinErrors(SceneLoader::Of(w.world).errors());
    auto* gm = GameManager::Instance.get();
    ASSERT_TRUE(gm);
    // One entry per mode, in the order of the folders under Levels: 0 is Family, 1 Training, 2
    // Adventure.
    ASSERT_EQ(gm->Total_Modes.size(), 3u);
    const auto& family = gm->Total_Modes[0];
    ASSERT_EQ(family.Levels.size(), 2u);
    EXPECT_EQ(family.Levels[1].get(), w.Obj("Levels/Family/01"));
    // The scene includes level files with active: false, so a built level stays off until it is
    // selected.
    EXPECT_FALSE(w.Obj("Levels/Family/01")->activeSelf());
    EXPECT_EQ(family.Instruction[0], "Do it");
    EXPECT_EQ(family.Start_position[1]->transform().position(), Vec3(1, 0, 2));
    // The angle is read back from a rotation, so it is compared with a tolerance, not for
    // equality.
    EXPECT_NEAR(family.Start_position[1]->transform().eulerAngles().y, 90, 1e-3);
    // Family's intros are the shared entries; Training gives its own, Adventure 00 inherits.
    ASSERT_EQ(gm->CutSceneNo.size(), 2u);
    EXPECT_EQ(gm->CutSceneNo[0].StartPoint->transform().position(), Vec3(0, 5, -5));
    EXPECT_EQ(gm->CutSceneNo[0].TimeOfScene, 2);
    ASSERT_EQ(gm->Total_Modes[1].CutSceneNo.size(), 1u);
    EXPECT_EQ(gm->Total_Modes[1].CutSceneNo[0].TimeOfScene, 4);
    ASSERT_EQ(gm->Total_Modes[2].CutSceneNo.size(), 2u);
    // Adventure has two levels and so two slots. Slot 0 exists only to keep the index right and is
    // marked as not given, which lets the shared entry of the same index apply.
    EXPECT_FALSE(gm->Total_Modes[2].CutSceneNo[0].given());
    EXPECT_TRUE(gm->Total_Modes[2].CutSceneNo[1].OwnCutScene);
    EXPECT_EQ(gm->Total_Modes[1].LevelScore, std::vector<int>{99});
    // The counter record lands at the level's index; "Props/Lead" is the level's, "HUD/Action" the root's.
    auto* task = w.Obj("Levels/Family/01/Counter")->GetComponent<Task_Game>();
    // The record belongs to level 01, so it sits at index 1 and the list must hold two entries,
    // though only one counter was written.
    ASSERT_EQ(task->QID.size(), 2u);
    EXPECT_EQ(task->QID[1].scoretarget, 3);
    ASSERT_EQ(task->QID[1].Bones.size(), 2u);
    EXPECT_EQ(task->QID[1].Bones[0].get(), w.Obj("Levels/Family/01/Props/Lead"));
    EXPECT_EQ(task->QID[1].Bones[1].get(), w.Obj("Levels/Family/01/Spot"));
    EXPECT_EQ(task->Player.get(), w.Obj("Levels/Family/01/Props/Lead"));
    EXPECT_EQ(task->Maincam.get(), w.Obj("HUD/Action"));
}

TEST_F(LevelFiles, NumberingMistakesAndMissingFactsNameTheFile) {
    // Files are named below gameplay/ without their extension. `file` and `message` are parts to
    // look for, not whole texts. `line` is 1 when the file or its level map as a whole is at
    // fault, 5 for a key passed as `extra`, and 8 for a component hung on Spot.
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
        // Each case needs an empty folder: a level left by the case before would change the
        // numbering or add errors of its own. After the swap, Write and Validate work in the new
        // folder through `dir`.
        std::swap(dir, fresh);
        Write("gameplay.yaml", kScene);
        for (const auto& [name, text] : c.files) Write("gameplay/" + name + ".yaml", text);
        const auto errors = Validate();
        // Swapped back before the checks, because a failed ASSERT leaves the test at once. `fresh`
        // then holds the case's folder and goes away with this iteration.
        std::swap(dir, fresh);
        // Exactly one error: a single mistake must not set off further reports about the same
        // file.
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
    // Both writes may fall within one tick of the file system's clock, so the folder's time is
    // pushed two seconds ahead to make the change visible.
    std::filesystem::last_write_time(dir.File("gameplay/family"),
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(2));
    // The same world loads again, so a scene kept from the first load would still show one level
    // here.
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(GameManager::Instance->Total_Modes[0].Levels.size(), 2u);

    std::string twice = kScene;
    // Only the opening bracket is replaced, so Family's children become two includes:
    // gameplay/more first, then gameplay/family. Both folders now hold an 01.yaml, and the number
    // counts per mode, not per folder.
    twice.replace(twice.find("[{include_each: gameplay/family"), 1, "[{include_each: gameplay/more}, ");
    Write("gameplay.yaml", twice);
    Write("gameplay/more/01.yaml", LevelText());
    const auto errors = Validate();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].message.find("level 01 of Family is given twice"), std::string::npos) << JoinErrors(errors);
}

// The walkable mesh is baked once the level's branch is on: a wall in the level is walked around.
TEST_F(LevelFiles, TheWalkableMeshHoldsTheLevelsProps) {
    // The ground is 1 high and centred at y = -0.5, so its top is at y = 0, the height of both
    // path ends. It reaches 12 units from the origin along x and z.
    Write("gameplay.yaml", Edit(kScene, "  - name: HUD\n",
                                "  - name: Ground\n    position: [0, -0.5, 0]\n    components:\n"
                                "      BoxCollider: {walkable: true, size: [24, 1, 24]}\n  - name: HUD\n"));
    // The wall stands on the ground and spans x from -0.5 to 0.5 and z from -5 to 5, leaving 7
    // units of ground free beyond each end.
    Write("gameplay/family/00.yaml", LevelText("", "  - name: Wall\n    position: [0, 1, 0]\n    components:\n"
                                                   "      BoxCollider: {size: [1, 2, 10]}\n"));
    // Cleared before the count is read, so a mesh cached by an earlier test cannot stand in for
    // the first bake. The counter runs on through the program, so only its growth is compared.
    NavMesh::ClearCache();
    const int bakes = NavMesh::bakeCount();
    for (int load = 0; load < 2; ++load) {
        LevelWorld w;
        w.Select(0, 0);
        ASSERT_TRUE(Load(w)) << JoinErrors(SceneLoader::Of(w.world).errors());
        w.Step();
        ASSERT_TRUE(w.Shown("Levels/Family/00/Wall"));
        nav::Crowd* crowd = Navigation::Of(w.world).crowd();
        ASSERT_TRUE(crowd);
        std::vector<Vec3> corners;
        // The straight line is 10 units long and runs through the middle of the wall. Around an
        // end it takes at least 2 * sqrt(4.5 * 4.5 + 5 * 5) + 1, about 14.5. So more than two
        // corners and a length over 12 show that the wall is in the mesh.
        ASSERT_TRUE(crowd->FindPath({-5, 0, 0}, {5, 0, 0}, corners));
        float length = 0;
        for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
        EXPECT_GT(corners.size(), 2u);
        EXPECT_GT(length, 12.0f);
        // Baked once for the level, after its branch came on; the same level again comes from the cache.
        EXPECT_EQ(NavMesh::bakeCount(), bakes + 1) << "load " << load;
    }
}

// One fixture level per mistake in a chain of steps, each reported at its line and field.
TEST_F(LevelFiles, ChainMistakesAreReportedAtTheirField) {
    const std::string chain =
        "  - name: A\n    components:\n      BoxCollider: {isTrigger: true}\n"
        "      Smart_Checkpoint: {NextParticle: B}\n"
        "  - name: B\n    active: false\n    components:\n      BoxCollider: {isTrigger: true}\n"
        "      Camera_chkpoint: {}\n";
    struct Case {
        const char* name;
        std::string objects;
        std::string message;  // empty: nothing is reported
        int line;             // in 00.yaml
        bool warning;
        const char* sceneEdit = nullptr;  // an object of the scene, made inactive
        const char* intro = nullptr;      // the level's intro line instead of its flight
    } cases[] = {
        {"sound chain", chain, "", 0, false},
        {"next step armed from the start", Edit(chain, "    active: false\n", ""), "is active from the start", 10, false},
        {"next step is a prop",
         Edit(chain, "NextParticle: B", "NextParticle: Box") + "  - name: Box\n    components:\n      MeshRenderer: {primitive: Box}\n",
         "which is a prop", 10, false},
        {"no trigger volume", Edit(chain, "BoxCollider: {isTrigger: true}\n      Smart", "BoxCollider: {}\n      Smart"),
         "none of this checkpoint's colliders is a trigger", 10, false},
        {"no collider", Edit(chain, "      BoxCollider: {isTrigger: true}\n      Smart", "      Smart"),
         "give its object a collider", 9, false},
        {"talking without a panel", Edit(chain, "Camera_chkpoint: {}", "Talking_Checkpoint: {dialogue: [{DialogueStatment: Hi}]}"),
         "needs a dialogue panel", 15, false},
        {"still camera missing", Edit(chain, "Camera_chkpoint: {}", "Camera_chkpoint: {lookatcam: true}"),
         "needs its still camera", 15, false},
        {"ended by nothing", Edit(chain, "Camera_chkpoint: {}", "Camera_chkpoint: {lookatcam: true, Stillcam: Cam, endonbutton: true}") +
             "  - name: Cam\n    components:\n      Camera: {}\n",
         "nothing calls this checkpoint", 15, false},
        {"ended by a button", Edit(chain, "Camera_chkpoint: {}", "Camera_chkpoint: {lookatcam: true, Stillcam: Cam, endonbutton: true}") +
             "  - name: Cam\n    components:\n      Camera: {}\n      Button: {onClick: [{object: B, component: Camera_chkpoint, call: camerachange}]}\n",
         "", 0, false},
        {"bot checkpoint without a bot", chain + "  - name: C\n    components:\n      BoxCollider: {isTrigger: true}\n      AI_bot_checkpoint: {}\n",
         "this level has none", 19, false},
        {"link back to a done step", Edit(chain, "Camera_chkpoint: {}", "Camera_chkpoint: {NextParticle: A}"),
         "comes back to this step", 10, false},
        {"carried in no time", Edit(chain, "{NextParticle: B}", "{NextParticle: B, NeedLerp: true, Item: Spot, Endp: Spot}"),
         "never reaches the hand", 10, false},
        {"kitchen item on triggers only", chain + "  - name: Cup\n    components:\n      Rigidbody: {}\n      BoxCollider: {isTrigger: true}\n      kitchenitems: {}\n",
         "this item falls", 18, false},
        {"short breed list", chain + "  - name: S\n    components:\n      script_changer: {total_Player: [Spot]}\n",
         "needs one per breed", 18, false},
        {"short look-at list", chain + "  - name: S\n    components:\n      lookat: {ifplayer: true, Players: [Spot]}\n",
         "needs one per breed", 18, false},
        {"store over its limit", chain + "  - name: S\n    components:\n      onlinestore: {No_of_items: [{Quantity_of_item: 3, limit: 2}]}\n",
         "the store never closes", 18, false},
        {"empty route entry", chain + "  - name: S\n    components:\n      Patrol: {points: [Spot, ~]}\n",
         "entry 1 is empty", 18, false},
        {"empty path point", chain + "  - name: S\n    components:\n      myPath: {points: [{position: [1, 2, 3]}, ~]}\n",
         "point 1 is empty", 18, false},
        {"counter without its win", chain + "  - name: S\n    components:\n      Task_Game: {}\n",
         "has none", 18, false},
        {"a character out of play", Edit(chain, "{NextParticle: B}", "{NextParticle: B, lookAt: Characters/Mum/Hand}"),
         "who is not in play", 10, true},
        {"a button the level hides", Edit(chain, "{NextParticle: B}", "{NextParticle: B, obj: HUD/B1}"), "touch button 1", 10, true},
        {"named like a root object", chain + "  - name: HUD\n", "also a root object", 16, true},
        {"own opening without a cutscene", chain, "this level has none", 4, false, nullptr, "  intro: none\n"},
        {"inactive copy source", chain, "would be inactive like it", 4, false, "{name: Spawn}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("gameplay/family/00.yaml", (c.intro ? Edit(LevelText(), kIntro, c.intro) : LevelText()) + c.objects);
        // The inner Edit turns "{name: Spawn}" into "{name: Spawn, active: false}", and the outer
        // one puts that into the scene. Both files are rewritten for every case, so no edit
        // carries over into the next.
        Write("gameplay.yaml", c.sceneEdit ? Edit(kScene, c.sceneEdit, Edit(c.sceneEdit, "}", ", active: false}")) : kScene);
        const auto found = Validate(true);
        // A sound level must give neither errors nor warnings, as warnings are kept in this list.
        if (c.message.empty()) {
            EXPECT_TRUE(found.empty()) << JoinErrors(found);
            continue;
        }
        // A mistake may bring other findings with it, so the expected one is searched for by its
        // text and the rest are ignored.
        auto it = std::find_if(found.begin(), found.end(), [&](const SceneError& e) {
            return e.message.find(c.message) != std::string::npos;
        });
        ASSERT_NE(it, found.end()) << JoinErrors(found);
        EXPECT_NE(it->file.find(c.sceneEdit ? "gameplay.yaml" : "family/00.yaml"), std::string::npos) << it->ToString();
        EXPECT_EQ(it->line, c.line) << it->ToString();
        EXPECT_EQ(it->warning, c.warning) << it->ToString();
    }
}

}  // namespace
}  // namespace bv::test

// The designer's loop through the program's command line: a run that opens a level straight away, a
// session recorded as a script that replays it frame for frame, and the simulated ads and consent
// step chosen with --ads and played by scripts on the game's scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_run.h"
#include "e2e/content_guard.h"
#include "platform/core/world.h"
#include "platform/scene/scene_loader.h"
#include "scene_watch.h"
#include "support/test_support.h"

namespace bv {
namespace {

using DesignerLoop = test::KeepsContentDir;
using test::FixturesDir;
using test::RunProgram;

// Exercises the designer's commands by running the program in-process and searching its exit code,
// trace and error output for the expected result. The scene watch is the exception: it is tested
// directly on a World and a SceneLoader over a scene written to a temporary folder. Program runs
// and that test both redirect the global asset folder, which the fixture restores after each test.
// Recording and replaying form a chain, where the file written by the first run is the script of
// the second.
TEST_F(DesignerLoop, ModeAndLevelOpenThatLevelAtOnce) {
    const std::string content = FixturesDir() + "/e2e";
    struct Row {
        std::vector<std::string> args;
        int code;
        const char* says;  // in the trace when it ran, else in the error output
    };
    const Row rows[] = {
        {{"--mode", "0", "--level", "1"}, 0, R"("kind":"analytics","name":"Mode1LevelStart1")"},
        {{"--mode", "0"}, 2, "--level is required"},
        {{"--level", "1"}, 2, "--mode is required"},
        {{"--mode", "2", "--level", "15"}, 2, "--level takes a whole number from 0 to 14, not \"15\""},
    };
    for (const Row& r : rows) {
        // A trace file of "-" sends the trace to standard output, which is where the successful
        // row looks for its level-start event.
        std::vector<std::string> args = {"run",      "--headless", "--content", content,   "--scene",
                                         "Gameplay", "--frames",   "3",         "--trace", "-"};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const auto result = RunProgram(args);
        EXPECT_EQ(result.code, r.code) << result.err;
        // A refused command line explains itself in the error output, so the stream to search
        // depends on the expected code.
        EXPECT_NE((r.code == 0 ? result.out : result.err).find(r.says), std::string::npos)
            << result.out << result.err;
    }
}

std::string GameContent() {
    // Two folders up from the fixtures, then content: /repo/tests/fixtures gives /repo/content. A
    // trailing slash on the fixtures path would use up one of the two steps.
    return (std::filesystem::path(FixturesDir()).parent_path().parent_path() / "content").string();
}

TEST_F(DesignerLoop, TheWatchSeesAnEditToAnyFileOfTheRunningScene) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.File("scenes/parts"));
    std::filesystem::create_directories(dir.File("templates"));
    auto write = [&](const std::string& file, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads it.
        std::ofstream(dir.File(file)) << text;
    };
    // The scene pulls in one include and one template, giving the watch three files to follow, two
    // of them outside the scene's own.
    write("scenes/yard.yaml", "include: [parts/fence]\nobjects:\n  - template: Post\n");
    write("scenes/parts/fence.yaml", "objects:\n  - name: Fence\n");
    write("templates/Post.yaml", "objects:\n  - name: Post\n");
    Assets::SetContentDir(dir.path());
    // Read scenes are kept beyond one World, so they are dropped here to make the loader read this
    // folder afresh.
    SceneLoader::ForgetReadScenes();
    World world;
    ASSERT_TRUE(SceneLoader::Of(world).LoadNow("yard"));
    SceneWatch watch;
    // The first call only takes note of the files; there is nothing earlier to compare with, so it
    // reports no change.
    EXPECT_FALSE(watch.Changed("yard"));  // first sight
    EXPECT_FALSE(watch.Changed("yard"));
    for (const char* file : {"scenes/parts/fence.yaml", "templates/Post.yaml", "scenes/yard.yaml"}) {
        SCOPED_TRACE(file);
        // Appending a YAML comment changes the file but not what it describes, so the reload below
        // still succeeds.
        std::ofstream(dir.File(file), std::ios::app) << "# edited\n";
        EXPECT_TRUE(watch.Changed("yard"));
        EXPECT_FALSE(watch.Changed("yard"));  // once per edit
        SceneLoader::ForgetReadScenes();      // as the player does before loading it again
        ASSERT_TRUE(SceneLoader::Of(world).LoadNow("yard"));
        // Loading the scene again must not count as an edit, or a player that reloads on change
        // would never stop reloading.
        EXPECT_FALSE(watch.Changed("yard"));
    }
    // Leaves nothing read from the temporary folder for later tests.
    SceneLoader::ForgetReadScenes();
}

TEST_F(DesignerLoop, ARecordedWonLevelReplaysFrameForFrame) {
    test::TempDir dir;
    const std::string recording = dir.File("family_01.yaml");
    // Shared by both runs, so that they differ only in the script and in the options added below.
    const std::vector<std::string> level = {"run", "--headless", "--content", GameContent(), "--mode",
                                            "0",   "--level",    "1",         "--trace",     "-"};
    std::vector<std::string> record = level;
    record.insert(record.end(),
                  {"--script", FixturesDir() + "/e2e/family_01.script.yaml", "--record", recording});
    const auto played = RunProgram(record);
    ASSERT_EQ(played.code, 0) << played.err;
    // Level index 1 was played, and winning it moves M1 on to 2. Without this check two equal
    // traces of a lost level would pass.
    ASSERT_NE(played.out.find(R"("kind":"pref","key":"M1","value":2)"), std::string::npos)
        << "the level was won";

    std::ifstream in(recording);
    std::stringstream text;
    text << in.rdbuf();
    // It says how to replay it: the frame time and the seed it was played with.
    EXPECT_NE(text.str().find(
                  "#   barkvale run --headless --dt 0.0166666675 --seed 1 --mode 0 --level 1 --content "),
              std::string::npos)
        << text.str().substr(0, 300);
    // Both kinds of input have to be in the recording: pointer presses and held axes.
    EXPECT_NE(text.str().find("- pointer: down "), std::string::npos);
    EXPECT_NE(text.str().find("- hold: Vertical "), std::string::npos);

    std::vector<std::string> replay = level;
    // The frame time and seed are those the recording's header names; 0.0166666675 is 1/60 as a
    // float. The first run was given neither, so this also checks that the header states the
    // values it really used.
    replay.insert(replay.end(), {"--dt", "0.0166666675", "--seed", "1", "--script", recording});
    const auto replayed = RunProgram(replay);
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    // Compares the whole output, so one event more, less or a frame late fails the test.
    EXPECT_EQ(replayed.out, played.out);  // the same trace, frame for frame
}

TEST_F(DesignerLoop, AdsChooseTheSimulatorsAnswersAndScriptsPlayThem) {
    struct Row {
        const char* ads;
        const char* script;
        const char* traced;  // the service event that shows the path was taken
    };
    const Row rows[] = {
        {"consent=required,answer=refused", "ads_consent_refused",
         R"("service":"consent","action":"answered","subject":"required")"},
        {"fill=no", "ads_no_fill", R"("service":"ads","action":"load_failed","subject":"rewarded")"},
    };
    for (const Row& r : rows) {
        // The seed is fixed so that the simulated run goes the same way each time.
        const auto result =
            RunProgram({"run", "--headless", "--content", GameContent(), "--seed", "1", "--ads", r.ads,
                        "--script", FixturesDir() + "/e2e/" + r.script + ".script.yaml", "--trace", "-"});
        EXPECT_EQ(result.code, 0) << r.ads << ": " << result.err;
        // The exit code shows only that the script got through; this event shows that the
        // simulator gave the answer chosen with --ads.
        EXPECT_NE(result.out.find(r.traced), std::string::npos) << r.ads;
    }
}

TEST_F(DesignerLoop, BadAdsSettingsAreRefusedByName) {
    struct Row {
        const char* ads;
        const char* says;
    };
    // Settings are separated by commas: "fill=no,,close=early" has an empty one in the middle, and
    // "offline,offline" repeats one. The first row also checks that the message opens with the
    // option and quotes the setting.
    const Row rows[] = {
        {"fill=maybe", "--ads: \"fill=maybe\": fill takes yes, no or a share from 0 to 1"},
        {"fill=1.5", "fill takes yes, no or a share"},
        {"consent=yes", "consent takes unknown, required, not-required or obtained"},
        {"offline,offline", "\"offline\": given twice"},
        {"fill=no,,close=early", "an empty setting"},
        {"popups=on", "\"popups=on\": not a setting"},
    };
    for (const Row& r : rows) {
        const auto result = RunProgram({"run", "--headless", "--ads", r.ads});
        // Exit code 2 is the one the other refused command lines give as well.
        EXPECT_EQ(result.code, 2) << r.ads;
        EXPECT_NE(result.err.find(r.says), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace bv

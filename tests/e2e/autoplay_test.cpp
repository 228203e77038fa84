// The autoplay bot on fixture levels, through the program's command line, and the walk of a new
// player from the splash to level 1 with the bot playing level 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/program_run.h"
#include "e2e/content_guard.h"
#include "autoplay.h"
#include "platform/prefs/prefs.h"
#include "support/test_support.h"
#include "session.h"

namespace bv {
namespace {

using Autoplay = test::KeepsContentDir;
using EndToEnd = test::KeepsContentDir;
using test::FixturesDir;
using test::RunProgram;

struct AutoplayCase {
    const char* content;
    const char* scene;
    std::vector<std::string> args;
    int code;
    const char* says;  // in the standard output when won, else in the error output
};

TEST_F(Autoplay, PlaysFixtureLevelsAndSaysWhyItStopped) {
    const AutoplayCase cases[] = {
        // Round a wall on the mesh, the action button, a two-line dialogue.
        {"e2e", "Gameplay", {"--mode", "0", "--level", "0"}, 0, "won Family level 1 in 5."},
        {"e2e", "Gameplay", {"--mode", "0", "--level", "1"}, 0, "won Family level 2 in "},
        // The same wall as a prop of the level's branch: the mesh the bot walks holds it.
        {"e2e", "level_prop", {"--mode", "0", "--level", "0"}, 0, "won Family level 1 in 5."},
        // A level that hides the touch controls at its start and has no instruction box to bring
        // them back: no player could walk there.
        {"checkpoints", "chain", {"--mode", "0", "--level", "0"}, 1,
         "stuck for 60.0 s: waiting for the stick HUD/Buttons/Joystick to be shown"},
        {"e2e", "failed", {"--mode", "0", "--level", "0"}, 1, "Family level 1 not won: the level failed: its failure box is up"},
        // An opening cutscene and no checkpoint after it.
        {"checkpoints", "opening", {"--mode", "0", "--level", "0"}, 1,
         "Family level 1 not won: stuck for 60.0 s: waiting for a checkpoint of the level to be armed"},
        {"e2e", "Gameplay", {"--mode", "3", "--level", "0"}, 2, "--mode takes a whole number from 0 to 2, not \"3\""},
        {"e2e", "Gameplay", {"--mode", "2", "--level", "15"}, 2, "--level takes a whole number from 0 to 14, not \"15\""},
        {"e2e", "Gameplay", {"--mode", "0", "--level", "x"}, 2, "--level takes a whole number from 0 to 19, not \"x\""},
        {"e2e", "Gameplay", {"--mode", "0"}, 2, "--level is required"},
        {"e2e", "Gameplay", {"--mode", "0", "--level", "0", "--script", "a.yaml"}, 2,
         "the bot plays alone: --script belongs to barkvale run"},
        {"e2e", "Nowhere", {"--mode", "0", "--level", "0"}, 2, "Nowhere"},
    };
    for (const AutoplayCase& c : cases) {
        std::vector<std::string> args = {"autoplay", "--content", FixturesDir() + "/" + c.content, "--scene", c.scene};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::ProgramResult r = RunProgram(args);
        SCOPED_TRACE(std::string(c.content) + "/" + c.scene + ": " + r.out + r.err);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE((c.code == 0 ? r.out : r.err).find(c.says), std::string::npos);
    }
}

TEST_F(Autoplay, WritesTheLevelsProgressToTheSave) {
    test::TempDir dir;  // of its own: runs side by side must not share a save
    const std::string save = dir.File("autoplay_save.db");
    const auto r = RunProgram({"autoplay", "--content", FixturesDir() + "/e2e", "--scene", "Gameplay", "--mode", "0",
                               "--level", "1", "--save", save});
    ASSERT_EQ(r.code, 0) << r.err;
    auto store = PrefStore::Open(save);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("M1"), 2);
    EXPECT_EQ(store->GetInt("PlayerCoins"), 180);  // a won level pays the next index's LevelScore
    std::remove(save.c_str());
}

// A full disk (a file-size limit stands in for it) refuses the level's progress: the bot does not
// say won, the run exits 2 and names the keys the save lacks.
TEST_F(Autoplay, ARunWhoseSaveRefusedItsProgressExitsTwoNamingTheKeys) {
    test::TempDir dir;
    const std::string save = dir.File("full_disk.db");
    auto reader = PrefStore::Open(save);  // keeps the save's log of writes in place
    reader->SetInt("Seed", 1);
    EXPECT_TRUE(test::InChildWithDiskFull([&](const std::function<void(bool)>& full) {
        full(true);
        const auto r = RunProgram({"autoplay", "--content", FixturesDir() + "/e2e", "--scene", "Gameplay", "--mode",
                                   "0", "--level", "1", "--save", save});
        const bool good =
            r.code == 2 && r.out.find("won") == std::string::npos &&
            r.err.find(save + ": not every value could be saved (M1, PlayerCoins, SavedLevel_M1, Saved_Mode") != std::string::npos;
        if (!good) std::fprintf(stderr, "exit %d\n%s%s", r.code, r.out.c_str(), r.err.c_str());
        return good;
    }));
}

// The walk of a new player: clicks by the script, level 0 by the bot, then Next; in the fixture
// scenes and in the game's own.
struct Walk {
    std::string content, script;
    int coins;  // the first day's reward and level 0's
};

void WalkFromTheSplashToLevelOne(const Walk& walk) {
    RunOptions options;
    options.headless = true;
    options.content = walk.content;
    options.script = walk.script;
    options.hasDate = true, options.year = 2026, options.month = 6, options.day = 1;
    GameSession session(options);
    AutoPlayer* bot = nullptr;
    session.SetInputDriver([&](World& world, Trace&) { bot = &world.AddService<AutoPlayer>(); });
    std::ostringstream out;
    std::string error;
    ASSERT_TRUE(session.Start(out, error)) << error;
    std::string message;
    GameSession::Outcome outcome = GameSession::Outcome::Running;
    for (int frame = 0; outcome == GameSession::Outcome::Running && frame < 36000; ++frame) {
        session.Frame(options.dt);
        outcome = session.Check(message);
    }
    ASSERT_EQ(outcome, GameSession::Outcome::Finished) << message << "; the bot: " << bot->doing() << "; " << bot->failure();
    EXPECT_EQ(bot->state(), AutoPlayer::State::Won);

    const PrefStore& store = session.prefs();
    EXPECT_EQ(store.GetInt("M1"), 1);
    EXPECT_EQ(store.GetInt("SavedLevel_M1"), 1);
    EXPECT_EQ(store.GetInt("tutroilValue"), 1);
    EXPECT_EQ(store.GetInt("PlayerCoins"), walk.coins);
    EXPECT_EQ(store.GetInt("selecteddog"), 0);
    const Trace& trace = session.trace();
    EXPECT_EQ(trace.Count("analytics", "Mode1LevelStart0"), 1);
    EXPECT_EQ(trace.Count("analytics", "Mode1LevelEnd0"), 1);
    EXPECT_EQ(trace.Count("analytics", "Mode1LevelStart1"), 1);
}

TEST_F(EndToEnd, FromTheSplashThroughLevelZeroToLevelOne) {
    // A won level pays the LevelScore entry of the next index.
    WalkFromTheSplashToLevelOne({FixturesDir() + "/e2e", FixturesDir() + "/e2e/walk.script.yaml", 500 + 150});
}

TEST_F(EndToEnd, TheGamesOwnScenesFromTheSplashToLevelOne) {
    const std::string content = (std::filesystem::path(FixturesDir()).parent_path().parent_path() / "content").string();
    WalkFromTheSplashToLevelOne({content, FixturesDir() + "/e2e/game_walk.script.yaml", 500 + 100});
}

}  // namespace
}  // namespace bv

// The bot's strategies, each on a fixture level of its kind of task (tests/fixtures/bot): the bot
// wins every one through the stick, the buttons and the pointer alone.
#include <gtest/gtest.h>

#include <string>

#include "app/program_run.h"
#include "e2e/content_guard.h"

namespace bv {
namespace {

using BotStrategies = test::KeepsContentDir;

// Runs the autoplay command on the bot fixture scene, one program run per row, and expects each
// run to exit with 0 and report a win. The runs share no state through the test itself: each gets
// its own command line, and the fixture puts the asset folder back afterwards.
TEST_F(BotStrategies, WinsALevelOfEachKindOfTask) {
    struct Row {
        int level;
        // Serves only to label a failure; it plays no part in the run.
        const char* kind;
        const char* content = "bot";
        const char* scene = "Bot";
        int mode = 0;
    };
    const Row rows[] = {
        {0, "kitchen steps and the feeding station"},
        {1, "a trail of coins"},
        {2, "the store's food menu and the pay point"},
        {3, "the wound's cleaning and bandage, the basin and the dog's wash"},
        {4, "the bath's soap and water drags"},
        {5, "getting into the car and driving it to its checkpoint"},
        {6, "chasing the cat along its route"},
        {7, "kicking the ball into the goal"},
        {9, "kitchen items and a crate counting toward the level's score"},
        {10, "striking the guard down"},
        {11, "following the guide"},
        {12, "the stretch run and the food bowl"},
        {13, "a biting guard fought from outside its bite"},
        {14, "the store's shopping list, item by item until it closes"},
        {4, "the race against a slower opponent", "npc", "race_slow", 1},
    };
    for (const Row& row : rows) {
        const test::ProgramResult r =
            test::RunProgram({"autoplay", "--content", test::FixturesDir() + "/bot", "--scene", "Bot",
                              "--mode", "0", "--level", std::to_string(row.level)});
        // Set after the run so that the label can carry both output streams, which tell where the
        // bot got stuck.
        SCOPED_TRACE(std::string(row.kind) + ": " + r.out + r.err);
        EXPECT_EQ(r.code, 0);
        // Asked for besides the exit code, so a run that ends quietly without a win does not pass.
        EXPECT_NE(r.out.find("won "), std::string::npos);
    }
}

}  // namespace
}  // namespace bv

// The bot's strategies, each on a fixture level of its kind of task (tests/fixtures/bot): the bot
// wins every one through the stick, the buttons and the pointer alone.
#include <gtest/gtest.h>

#include <string>

#include "app/program_run.h"
#include "e2e/content_guard.h"

namespace bv {
namespace {

using BotStrategies = test::KeepsContentDir;

TEST_F(BotStrategies, WinsALevelOfEachKindOfTask) {
    struct Row {
        int level;
        const char* kind;
    };
    const Row rows[] = {
        {0, "kitchen steps and the feeding station"},   {1, "a trail of coins"},
        {2, "the store's food menu and the pay point"}, {3, "the basin and the dog's wash"},
        {4, "the bath's soap and water drags"},
    };
    for (const Row& row : rows) {
        const test::ProgramResult r =
            test::RunProgram({"autoplay", "--content", test::FixturesDir() + "/bot", "--scene", "Bot",
                              "--mode", "0", "--level", std::to_string(row.level)});
        SCOPED_TRACE(std::string(row.kind) + ": " + r.out + r.err);
        EXPECT_EQ(r.code, 0);
        EXPECT_NE(r.out.find("won Family level " + std::to_string(row.level)), std::string::npos);
    }
}

}  // namespace
}  // namespace bv

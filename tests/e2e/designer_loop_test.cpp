// The designer's loop through the program's command line: a run that opens a level straight away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_run.h"
#include "e2e/content_guard.h"

namespace bv {
namespace {

using DesignerLoop = test::KeepsContentDir;
using test::FixturesDir;
using test::RunProgram;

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
        std::vector<std::string> args = {"run", "--headless", "--content", content, "--scene", "Gameplay", "--frames", "3",
                                         "--trace", "-"};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const auto result = RunProgram(args);
        EXPECT_EQ(result.code, r.code) << result.err;
        EXPECT_NE((r.code == 0 ? result.out : result.err).find(r.says), std::string::npos) << result.out << result.err;
    }
}

}  // namespace
}  // namespace bv

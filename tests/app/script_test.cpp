// Reading scripts and conditions: every step form, and the message each mistake gets.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <thread>

#include "condition.h"
#include "script.h"
#include "support/test_support.h"

namespace bv {
namespace {

// EXPECT_TRUE does not stop the test, so a script that fails to parse still comes back here,
// perhaps with too few steps. A caller must check the number of steps before it indexes them.
// ASSERT_TRUE would not compile here, because it returns without a value.
Script Parse(const std::string& text) {
    Script s;
    std::string error;
    EXPECT_TRUE(ParseScript(text, "level.yaml", s, error)) << error;
    return s;
}

TEST(ScriptParse, EveryStepForm) {
    const Script s = Parse(
        "# a level test\n"
        "- wait: 1.5\n"
        "- wait: 2 s\n"
        "- wait: 30 frames\n"
        "- wait until: scene Menu\n"
        "  timeout: 20\n"
        "- hold: Vertical -1\n"
        "- hold: Mouse X 0.5\n"
        "- hold: Sprint\n"
        "- hold: key W\n"
        "- release: Sprint\n"
        "- release: key w\n"
        "- release: all\n"
        "- tap: Jump\n"
        "- press: Space\n"
        "- click: Canvas/Main Menu/Play\n"
        "- walk to: Level/Bowl\n"
        "  within: 2.5\n"
        "- expect: pref PlayerCoins >= 100\n"
        "- screenshot: shot.png\n");
    using K = ScriptStep::Kind;
    // This has to stop the test: the loop and the fixed subscripts below would read past the end
    // of a shorter list.
    ASSERT_EQ(s.steps.size(), 17u);
    struct Want {
        K kind;
        int line;
        // An empty name means the row does not check it, not that the step's name must be empty.
        std::string name;
    };
    // One row for each step, in script order. An axis name may hold a space, so "Mouse X 0.5"
    // splits before its last word into the name "Mouse X" and the value 0.5. Key names keep the
    // script's spelling: "W" and "w" stay different here, though both name a key.
    const std::vector<Want> want = {
        {K::WaitSeconds, 2, ""},     {K::WaitSeconds, 3, ""},       {K::WaitFrames, 4, ""},
        {K::WaitUntil, 5, ""},       {K::HoldAxis, 7, "Vertical"},  {K::HoldAxis, 8, "Mouse X"},
        {K::HoldButton, 9, "Sprint"}, {K::HoldKey, 10, "W"},         {K::Release, 11, "Sprint"},
        {K::ReleaseKey, 12, "w"},    {K::ReleaseAll, 13, ""},       {K::TapButton, 14, "Jump"},
        {K::PressKey, 15, "Space"},  {K::Click, 16, "Canvas/Main Menu/Play"}, {K::WalkTo, 17, "Level/Bowl"},
        {K::Expect, 19, ""},         {K::Screenshot, 20, "shot.png"},
    };
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        EXPECT_EQ(s.steps[i].kind, want[i].kind);
        EXPECT_EQ(s.steps[i].line, want[i].line);
        // The stored index counts from 1, as the messages do, while the vector counts from 0.
        EXPECT_EQ(s.steps[i].index, static_cast<int>(i + 1));
        if (!want[i].name.empty()) {
            EXPECT_EQ(s.steps[i].name, want[i].name);
        }
    }
    // `seconds` serves several kinds of step: the length of a wait, with or without the "s", and
    // the time limit of a `wait until` or `walk to`.
    EXPECT_DOUBLE_EQ(s.steps[0].seconds, 1.5);
    EXPECT_DOUBLE_EQ(s.steps[1].seconds, 2);
    EXPECT_EQ(s.steps[2].frames, 30);
    EXPECT_DOUBLE_EQ(s.steps[3].seconds, 20);
    EXPECT_EQ(s.steps[3].condition.kind, Condition::Kind::Scene);
    EXPECT_FLOAT_EQ(s.steps[4].value, -1);
    EXPECT_FLOAT_EQ(s.steps[5].value, 0.5f);
    // For keys the parser fills in the key code as well as the name, both for `hold: key W` and
    // for `press: Space`.
    EXPECT_EQ(s.steps[7].key, Key::W);
    EXPECT_EQ(s.steps[12].key, Key::Space);
    EXPECT_FLOAT_EQ(s.steps[14].within, 2.5f);
    // The script gives this walk a `within` but no `timeout`, so its limit is the default.
    EXPECT_DOUBLE_EQ(s.steps[14].seconds, kDefaultWalkTimeout);
    EXPECT_EQ(s.steps[15].condition.op, CompareOp::Ge);
    // Subscript 3 is step 4, and its line is the one where the step starts: 5, not the 6 of its
    // timeout.
    EXPECT_EQ(DescribeStep(s, s.steps[3]), "level.yaml:5: step 4 (wait until: scene Menu)");
}

// Each script must be refused, with a message that contains the fragment beside it. Fragments that
// begin with "level.yaml:" also pin the position; the others check only the wording, so the rest
// of the message may change freely.
TEST(ScriptParse, MistakesNameTheLineAndStep) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"- jump: 1\n", "level.yaml:1: step 1: unknown step \"jump\""},
        {"- wait: 1\n- wait: soon\n", "level.yaml:2: step 2: wait: \"soon\" is not a number of seconds"},
        {"- wait: 5000\n", "longer than the longest wait"},
        {"- wait: -1\n", "is negative"},
        {"- wait: 2.5 frames\n", "\"2.5\" is not a whole number of frames"},
        {"- wait until: scene\n", "incomplete condition \"scene\""},
        {"- wait until: scene Menu\n  timeout: 0\n", "level.yaml:1: step 1: timeout: must be more than 0"},
        {"- wait until: weather sunny\n", "unknown condition \"weather\""},
        {"- expect: pref Coins ~ 3\n", "\"~\" is not a comparison"},
        {"- expect: count click == many\n", "\"many\" is not a whole number"},
        {"- expect: text Hud/Coins > \"3\"\n", "not a text comparison"},
        {"- expect: active \"Hud/Coins\n", "a quote is not closed"},
        {"- hold: Vertical 2\n", "between -1 and 1"},
        {"- wait: 1\n- hold: Vertical nan\n", "level.yaml:2: step 2: hold: an axis value is between -1 and 1, not nan"},
        {"- hold: Vertical -inf\n", "between -1 and 1, not -inf"},
        {"- hold: Vertcal 1\n", "level.yaml:1: step 1: hold: \"Vertcal\" is not a control of the game (axes: Horizontal, "
                                "Vertical, Mouse X, Mouse Y)"},
        {"- hold: Horizontal\n", "hold: \"Horizontal\" is an axis: give a value, such as \"hold: Horizontal 1\""},
        {"- tap: Jmp\n", "tap: \"Jmp\" is not a control of the game (buttons: Jump, Fire1, Sprint)"},
        {"- tap: Space\n", "(buttons: Jump, Fire1, Sprint; a key is \"key Space\")"},
        {"- hold: Bark\n", "hold: \"Bark\" is not a control of the game (buttons: Jump, Fire1, Sprint)"},
        {"- release: Bark\n", "release: \"Bark\" is not a control of the game (axes: Horizontal, Vertical, Mouse X, "
                              "Mouse Y; buttons: Jump, Fire1, Sprint)"},
        {"- release: Sprnt\n", "release: \"Sprnt\" is not a control of the game"},
        {"- hold: key Hyper\n", "\"Hyper\" is not a key"},
        {"- screenshot: notes.txt\n", "screenshot: writes a PNG file: give a name ending in .png, not \"notes.txt\""},
        {"- hold: key\n", "expected \"key NAME\""},
        {"- press: Hyper\n", "\"Hyper\" is not a key"},
        {"- click: [a, b]\n", "click: expected a single value"},
        {"- click:\n", "level.yaml:1: step 1: click: needs a value"},
        {"- walk to: Bowl\n  within: near\n", "within: \"near\" is not a distance"},
        {"- drag: Sponge\n", "drag: expected \"FROM to TO\", each an object path or a screen point \"X Y\""},
        {"- drag: Sponge to Dog\n  over: soon\n", "over: \"soon\" is not a number of seconds"},
        {"- hold on: Gas\n  over: 2\n", "\"over\" belongs to \"drag\", not \"hold on\""},
        {"- click: Gas\n  for: 2\n", "\"for\" belongs to \"hold on\", not \"click\""},
        {"- app: sleep\n", "app: expected \"background\" or \"foreground\""},
        {"- pointer: down 10\n", "pointer: expected \"down X Y\", \"move X Y\" or \"up X Y\""},
        {"- pointer: tap 10 20\n", "pointer: expected"},
        {"- look: left\n", "look: expected \"DX DY\""},
        {"- wait: 1\n  click: X\n", "one action per step, this one has \"wait\" and \"click\""},
        {"- wait: 1\n  timeout: 3\n", "\"timeout\" belongs to \"wait until\" and \"walk to\""},
        {"- timeout: 3\n", "the step has no action"},
        {"- wait 1\n", "a step is a map"},
        {"wait: 1\n", "level.yaml:1: a script is a list of steps"},
        {"", "level.yaml: the script has no steps"},
        {"# nothing yet\n", "the script has no steps"},
        {"- wait: 1\n- wait: [1\n", "level.yaml:3:1: did not find expected ',' or ']'"},
        {"- wait: 1\n- tap: Pla\xffy\n", "level.yaml:2:11: invalid UTF-8 (byte 0xFF)"},
    };
    for (const auto& [text, fragment] : cases) {
        SCOPED_TRACE(text);
        Script s;
        std::string error;
        EXPECT_FALSE(ParseScript(text, "level.yaml", s, error));
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
    }
}

// Rows without a comparison expect Eq, 0 and an empty string, so the parser must leave those
// fields at these values. A single "=" reads as Eq, the same as "==".
TEST(ConditionParse, Forms) {
    struct Case {
        std::string text;
        Condition::Kind kind;
        // The target is the first word after the kind, and the subject an optional second one:
        // "count sound bark >= 1" gives "sound", "bark", Ge and 1.
        std::string target, subject;
        CompareOp op;
        int number;
        std::string str;
    };
    const std::vector<Case> cases = {
        {"active Canvas/Menu", Condition::Kind::Active, "Canvas/Menu", "", CompareOp::Eq, 0, ""},
        {"inactive \"Canvas/Success Box\"", Condition::Kind::Inactive, "Canvas/Success Box", "", CompareOp::Eq, 0, ""},
        {"scene LevelSelection", Condition::Kind::Scene, "LevelSelection", "", CompareOp::Eq, 0, ""},
        {"event analytics", Condition::Kind::Event, "analytics", "", CompareOp::Eq, 0, ""},
        {"event analytics Mode1LevelStart0", Condition::Kind::Event, "analytics", "Mode1LevelStart0", CompareOp::Eq, 0, ""},
        {"count click == 2", Condition::Kind::Count, "click", "", CompareOp::Eq, 2, ""},
        {"count sound bark >= 1", Condition::Kind::Count, "sound", "bark", CompareOp::Ge, 1, ""},
        {"pref PlayerCoins != -5", Condition::Kind::Pref, "PlayerCoins", "", CompareOp::Ne, -5, ""},
        {"pref sounds = 0", Condition::Kind::Pref, "sounds", "", CompareOp::Eq, 0, ""},
        {"unset Tutorial", Condition::Kind::Unset, "Tutorial", "", CompareOp::Eq, 0, ""},
        {"text Hud/Coins contains \"1 0\"", Condition::Kind::Text, "Hud/Coins", "", CompareOp::Contains, 0, "1 0"},
        {"text Hud/Say == \"a \\\"b\\\"\"", Condition::Kind::Text, "Hud/Say", "", CompareOp::Eq, 0, "a \"b\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Condition got;
        std::string error;
        ASSERT_TRUE(ParseCondition(c.text, got, error)) << error;
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.target, c.target);
        EXPECT_EQ(got.subject, c.subject);
        EXPECT_EQ(got.op, c.op);
        EXPECT_EQ(got.number, c.number);
        EXPECT_EQ(got.text, c.str);
        // The source keeps the condition as written, quotes and backslashes included, while target
        // and text hold the unquoted form.
        EXPECT_EQ(got.source, c.text);
    }
    // These have a word too few or too many, except 99999999999, which does not fit in a 32-bit
    // int and must be refused rather than wrapped or cut down.
    for (const char* bad : {"", "active", "active a b", "pref X ==", "pref X == 1 2", "count == 3", "text a b",
                            "pref X == 99999999999", "unset", "unset A B"}) {
        Condition got;
        std::string error;
        EXPECT_FALSE(ParseCondition(bad, got, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

// A script through a pipe (`--script <(generate)`) is read up to the limit and no further.
TEST(ScriptFile, PipesAreReadUpToTheLimit) {
    // By default SIGPIPE would end the whole test program when the writer meets the closed pipe.
    // Ignored, it lets write() return -1, and the writer's loop ends. The destructor puts the old
    // handler back even when an ASSERT leaves the test early.
    struct IgnorePipe {  // the long script's writer meets a closed pipe
        void (*old)(int) = signal(SIGPIPE, SIG_IGN);
        ~IgnorePipe() { signal(SIGPIPE, old); }
    } ignore;
    // 64 bytes is a script well under the limit; 5 << 20 is 5 MiB, one more than the 4 MiB
    // allowed.
    for (const size_t bytes : {size_t{64}, size_t{5} << 20}) {
        SCOPED_TRACE(bytes);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Writing needs its own thread. A pipe holds far less than 5 MiB, so a single thread would
        // block in write() before it ever got to reading.
        std::thread writer([&] {
            std::string chunk = "- wait: 1 frame\n";
            for (size_t sent = 0; sent < bytes; sent += chunk.size())
                if (write(fds[1], chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) break;
            // The reader sees the end of the script only when the write end is closed; without
            // this the short script would never finish loading.
            close(fds[1]);
        });
        Script s;
        std::string error;
        // Opening /dev/fd/N gives the loader the pipe under a path, as the shell's <(...) does. A
        // pipe has no size to ask for beforehand, so the limit must hold while reading.
        const std::string path = "/dev/fd/" + std::to_string(fds[0]);
        const bool ok = LoadScript(path, s, error);
        // This must come before join(): with the read end still open, the writer could stay
        // blocked on a full pipe and join() would never return.
        close(fds[0]);  // the writer of the long script stops at the closed pipe
        writer.join();
        if (bytes < 1024) {
            EXPECT_TRUE(ok) << error;
            // The line written is 16 bytes long, newline included, so 64 bytes make 4 steps.
            EXPECT_EQ(s.steps.size(), 4u);
        } else {
            EXPECT_FALSE(ok);
            // The whole message is compared, so it must begin with the path exactly as it was
            // given.
            EXPECT_EQ(error, path + ": the script is larger than 4 MiB");
        }
    }
}

}  // namespace
}  // namespace bv

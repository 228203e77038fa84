/*
 * Runs a preference-editing command-line tool in process, with string streams standing in for the
 * console, and checks its exit code, its output and the save it leaves. The fixture gives each
 * test its own temporary directory and save path, and Run turns one call into a Result. What was
 * written is then confirmed separately, by opening the save through PrefStore or by comparing raw
 * bytes and directory listings. Success is exit code 0 with nothing to report on the error stream,
 * failure is 2 with nothing printed on the output stream.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <sstream>

#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_tool.h"
#include "prefs/prefs_test_files.h"
#include "support/test_support.h"

namespace bv {
namespace {

using Args = std::vector<std::string>;

struct Result {
    int code;
    std::string out;
    std::string err;
};

class PrefsTool : public ::testing::Test {
protected:
    // Puts --save and the fixture's path ahead of the given words, so a test that passes its own
    // --save is giving it a second time. With withSave false the tool has to work out the path
    // itself.
    Result Run(Args args, bool withSave = true) {
        if (withSave) args.insert(args.begin(), {"--save", path_});
        std::ostringstream out, err;
        const int code = RunPrefsTool(args, out, err);
        return {code, out.str(), err.str()};
    }
    // Every file in the temporary directory, to see that nothing was created or moved.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
            names.push_back(e.path().filename().string());
        // directory_iterator promises no order, so the names are sorted to let two listings be
        // compared with ==.
        std::sort(names.begin(), names.end());
        return names;
    }
    test::LogCapture log_;
    test::TempDir dir_;
    // Built from dir_, which must stay declared above it because members are initialised in
    // declaration order.
    std::string path_ = dir_.File("prefs.db");
};

TEST_F(PrefsTool, WritesThenPrintsSorted) {
    // The key a is set twice and the later value wins; max and min are the two ends of a 32-bit
    // int and both must be accepted.
    Result r = Run({"--set", "b=-5", "--set", "a=1", "--set", "a=2", "--set", "max=2147483647", "--set",
                    "min=-2147483648"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "a=2\nb=-5\nmax=2147483647\nmin=-2147483648\n");
    EXPECT_EQ(r.err, "");

    r = Run({});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "a=2\nb=-5\nmax=2147483647\nmin=-2147483648\n");
    // Opening the save afresh shows that the value reached the file and was not merely echoed.
    EXPECT_EQ(PrefStore::Open(path_)->GetInt("min"), INT_MIN);

    r = Run({"--set", "c=3", "--reset"});  // the reset comes first, whatever the order given
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "c=3\n");
    r = Run({"--reset"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(PrefStore::Open(path_)->All().empty());
}

TEST_F(PrefsTool, UsesTheDefaultSavePath) {
    // Holds until the end of the test, when its destructor puts the old value back for the tests
    // that follow.
    test::EnvVar xdg("XDG_DATA_HOME", dir_.path().c_str());
    const Result r = Run({"--set", "coins=7"}, false);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(PrefStore::Open(dir_.File("barkvale/prefs.db"))->GetInt("coins"), 7);
}

TEST_F(PrefsTool, BadArgumentsWriteNothing) {
    struct Case {
        Args args;
        const char* message;
    };
    // Run has already passed --save, so other.db is a repeat; in the last case the absent FILE is
    // reported rather than the repetition. 2147483648 and -2147483649 each lie one past an end of
    // the int range.
    const Case cases[] = {
        {{"--frob"}, "unknown argument '--frob'"},
        {{"coins=1"}, "unknown argument 'coins=1'"},
        {{"--set"}, "--set needs KEY=VALUE"},
        {{"--set", "coins"}, "--set coins: expected KEY=VALUE"},
        {{"--set", "=5"}, "--set =5: expected KEY=VALUE"},
        {{"--set", "coins="}, "value '' is not a 32-bit integer"},
        {{"--set", "coins=abc"}, "value 'abc' is not a 32-bit integer"},
        {{"--set", "coins=12x"}, "value '12x' is not a 32-bit integer"},
        {{"--set", "coins= 1"}, "value ' 1' is not a 32-bit integer"},
        {{"--set", "coins=1.5"}, "value '1.5' is not a 32-bit integer"},
        {{"--set", "coins=2147483648"}, "value '2147483648' is not a 32-bit integer"},
        {{"--set", "coins=-2147483649"}, "value '-2147483649' is not a 32-bit integer"},
        {{"--save", "other.db"}, "--save given more than once"},
        {{"--reset", "--save"}, "--save needs a FILE"},
    };
    // With a=1 already saved, a --reset applied too early would lose a, and a --set applied too
    // early would add b.
    PrefStore::Open(path_)->SetInt("a", 1);
    const auto before = Files();
    for (const Case& c : cases) {
        Args args = {"--set", "b=2", "--reset"};  // good words before the bad one are not applied
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Exactly one newline means exactly one line of complaint, with no usage text after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(PrefStore::Open(path_)->All(), (std::vector<std::pair<std::string, int>>{{"a", 1}}));
}

TEST_F(PrefsTool, UnreadableFilesAreReportedAndLeftAlone) {
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file at all
        Args args;
        const char* message;
    };
    const Case cases[] = {
        {"missing, printing", "", {}, "no such file"},
        {"garbage, printing", "not a save file at all, just some text", {}, "not a readable save file"},
        {"garbage, writing",
         "not a save file at all, just some text",
         {"--set", "a=1"},
         "not a readable save file"},
    };
    for (const Case& c : cases) {
        // Removing a path that does not exist just returns false, so the first round needs no
        // check.
        std::filesystem::remove(path_);
        if (!c.bytes.empty()) test::WriteBytes(path_, c.bytes);
        // Listed after the bad file is in place. In the missing-file case the same comparison
        // shows that printing does not create a save.
        const auto before = Files();
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_NE(r.err.find(path_ + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(Files(), before) << c.name;
        if (!c.bytes.empty()) {
            EXPECT_EQ(test::ReadBytes(path_), c.bytes) << c.name;
        }
    }
}

}  // namespace
}  // namespace bv

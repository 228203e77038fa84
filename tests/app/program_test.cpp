// The barkvale program as a user meets it: exit codes, help texts, the version, where content, the
// save and the log are found, and `barkvale components`.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/program_run.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"
#include "prefs/prefs_test_files.h"
#include "support/test_support.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

using Result = test::ProgramResult;

}  // namespace

// A jar of coins, for the listing of `barkvale components`.
class CoinJar : public Behaviour {
public:
    // The default is part of what is tested: the listing prints it as "field coins: int = 5".
    int coins = 5;
    void Add(int n) { coins += n; }
    void Empty() { coins = 0; }
    void Show(std::string) {}
    // The listing is expected in the order of these calls. Add names its parameter and Show does
    // not, so the two forms "Add(int coins)" and "Show(string)" can both be checked.
    static void Reflect(ClassInfo<CoinJar>& c) {
        c.Field("coins", &CoinJar::coins)
            .Operation("Add", &CoinJar::Add, "coins")
            .Operation("Empty", &CoinJar::Empty)
            .Operation("Show", &CoinJar::Show);
    }
};
BV_REGISTER_COMPONENT(CoinJar);

namespace {

std::string Fixtures() { return test::FixturesDir(); }

// Each test gets its own temporary folder, with the data and state homes pointed into it, so the
// default save and log of a run can be examined there by path.
class Program : public ::testing::Test {
protected:
    Result Run(const std::vector<std::string>& args) { return test::RunProgram(args); }
    // The counter gives each script a file of its own, so a second script in one test does not
    // overwrite the first. Returns the path, ready to follow --script.
    std::string Script(const std::string& text) {
        const std::string file = dir_.File("s" + std::to_string(++scripts_) + ".yaml");
        std::ofstream(file) << text;
        return file;
    }
    // The common start of a headless run of the yard scene, with `more` added at the end. It names
    // no save file, so these runs keep their save in memory unless the caller passes --save.
    std::vector<std::string> Yard(std::vector<std::string> more) {
        std::vector<std::string> args = {"run", "--headless", "--content", content_, "--scene", "yard"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    static std::string Joined(const std::vector<std::string>& args) {
        std::string s;
        for (const auto& a : args) s += a + " ";
        return s;
    }

    test::LogCapture log_;
    // Must stay above data_, state_ and any other member whose initialiser reads its path: members
    // are built in the order they are declared.
    test::TempDir dir_;
    // The player's own folders for this test: nothing of the machine's is touched.
    test::EnvVar data_{"XDG_DATA_HOME", (dir_.path() + "/data").c_str()};
    test::EnvVar state_{"XDG_STATE_HOME", (dir_.path() + "/state").c_str()};
    std::string content_ = Fixtures() + "/app";
    int scripts_ = 0;
};

TEST_F(Program, EveryCommandKeepsToTheExitCodeTable) {
    // Makes "folder" a directory that is not empty, for the cases that name a directory where the
    // save file should be.
    fs::create_directories(dir_.File("folder/keep"));
    // Well-formed YAML that names an unregistered class: the file can be read, so validate has to
    // answer 1 (a check failed) and not 2 (an unreadable file).
    std::ofstream(dir_.File("bad.yaml")) << "objects:\n  - name: Dog\n    components:\n      NoSuchComponent: {}\n";
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // Some cases rest on their special values. /dev/zero never ends, so a script reader that went
    // on to its end would hang. /dev/full can be opened but refuses each write, so it tests a
    // trace that fails while being written. A frame time of 1e-46 is above zero as text, yet below
    // the smallest positive float (about 1.4e-45), so it would round to 0 in a float.
    const std::vector<Case> cases = {
        // 0: done as asked.
        {{"--version"}, 0},
        {{"--help"}, 0},
        {{"help", "prefs"}, 0},
        {Yard({"--frames", "2"}), 0},
        {{"components", "Canvas"}, 0},
        {{"validate", "--content", content_, "yard"}, 0},
        {{"prefs", "--save", dir_.File("p.db"), "--set", "A=1"}, 0},
        // 1: a check failed.
        {Yard({"--until", "scene elsewhere", "--frames", "3"}), 1},
        {Yard({"--script", Script("- expect: pref Nothing == 1\n")}), 1},
        {{"validate", "--content", content_, dir_.File("bad.yaml")}, 1},
        // 2: bad arguments, or a file that cannot be read or written.
        {{"frobnicate"}, 2},
        {{"help", "frobnicate"}, 2},
        {Yard({"--bogus"}), 2},
        {{"components", "NoSuchClass"}, 2},
        {{"components", "--yaml"}, 2},
        {{"validate", "--content", content_, "nosuch"}, 2},
        {{"validate", "--content", dir_.File("nowhere")}, 2},
        {{"prefs", "--save", dir_.File("missing/dir")}, 2},
        {{"prefs", "--save", ""}, 2},
        {{"prefs", "--save", dir_.File("folder")}, 2},
        {Yard({"--save", dir_.File("folder")}), 2},
        {Yard({"--script", "/dev/zero"}), 2},
        {Yard({"--trace", "/dev/full", "--frames", "2"}), 2},
        {Yard({"--dt", "1e-46"}), 2},
        {{"run", "--headless", "--content", dir_.File("nowhere")}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code == 2) {
            // Exactly one line break means that there is a message and that it comes without a
            // usage text or a second complaint after it.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
        }
    }
}

TEST_F(Program, HelpOfEveryCommandNamesItsOptionsTheExitCodesAndTheFiles) {
    struct Case {
        std::string command;
        std::vector<std::string> options;
    };
    // The options that play and run have in common; the two lists below start as copies of it and
    // add their own.
    const std::vector<std::string> runs = {"--scene", "--save", "--script", "--trace", "--frames", "--until",
                                           "--dt",    "--seed", "--date",   "--time",  "--content"};
    std::vector<std::string> play = runs, headless = runs;
    play.insert(play.end(), {"--screenshot", "--size", "--fullscreen", "--show-triggers", "--stay"});
    headless.push_back("--headless");
    const std::vector<Case> cases = {
        {"play", play}, {"run", headless}, {"components", {"--json"}},
        {"validate", {"--content"}}, {"prefs", {"--save", "--reset", "--set"}}, {"help", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The three ways to ask for help, each of which must show the same parts.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{c.command, "--help"}, {c.command, "-h"}, {"help", c.command}}) {
            const Result r = Run(args);
            EXPECT_EQ(r.code, 0) << Joined(args);
            EXPECT_TRUE(r.out.starts_with("usage: barkvale")) << r.out;
            // The two spaces in front look for the option at the start of an indented entry, not
            // for a mention of it inside a sentence.
            for (const std::string& o : c.options) EXPECT_NE(r.out.find("  " + o), std::string::npos) << o;
            for (const char* part : {"exit codes:", "  2  bad arguments", "BV_CONTENT", "XDG_DATA_HOME",
                                     "XDG_STATE_HOME", "prefs.db", "barkvale.log"})
                EXPECT_NE(r.out.find(part), std::string::npos) << part;
        }
    }
    // Every command is in the program's own help, and every command listed there (those added later
    // too) has a help of its own with the exit codes and the files.
    const Result r = Run({"--help"});
    for (const Case& c : cases) EXPECT_NE(r.out.find("  " + c.command + " "), std::string::npos) << c.command;
    // The 10 is the length of "commands:\n", so reading starts at the first command. The loop ends
    // at the first line that is not indented by two spaces.
    std::istringstream listing(r.out.substr(r.out.find("commands:\n") + 10));
    int listed = 0;
    for (std::string line; std::getline(listing, line) && line.starts_with("  ");) {
        // Takes the word between the indentation and the next space: in "  play  ..." that space
        // is at 6, so 6 - 2 = 4 characters are read from position 2.
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        const Result help = Run({name, "--help"});
        EXPECT_EQ(help.code, 0) << name;
        EXPECT_TRUE(help.out.starts_with("usage: barkvale")) << name;
        EXPECT_NE(help.out.find("exit codes:"), std::string::npos) << name;
        EXPECT_NE(help.out.find("XDG_STATE_HOME"), std::string::npos) << name;
        ++listed;
    }
    // Without this the loop would pass on an empty listing, having checked nothing. The table
    // above holds six commands, so at least six must be listed.
    EXPECT_GE(listed, static_cast<int>(cases.size()));
    // An unknown option points at the help.
    EXPECT_TRUE(Run(Yard({"--bogus"})).err.ends_with("; see barkvale run --help\n"));
    EXPECT_TRUE(Run({"prefs", "--bogus"}).err.ends_with("; see barkvale prefs --help\n"));
}

TEST_F(Program, VersionComesFromTheBuild) {
    const Result r = Run({"--version"});
    // regex_match has to cover the whole output, so nothing may stand before or after the one
    // line. The commit is optional: a version without one passes too.
    EXPECT_TRUE(std::regex_match(r.out, std::regex("barkvale [0-9]+\\.[0-9]+\\.[0-9]+( \\(commit [0-9a-f]+\\))?\n")))
        << r.out;
}

TEST_F(Program, HeadlessRunsLeaveThePlayersSaveUntouched) {
    // The default place of the player's save under the fixture's XDG_DATA_HOME. It holds 5 coins,
    // so a run that wrongly started from it would reach 15 after the reward of 10, and the
    // script's check for 10 would fail.
    const std::string players = dir_.path() + "/data/barkvale/prefs.db";
    PrefStore::Open(players)->SetInt("PlayerCoins", 5);
    const std::string before = test::ReadBytes(players);
    const Result r = Run(Yard({"--script", Script("- click: Canvas/Reward\n- expect: pref PlayerCoins == 10\n")}));
    ASSERT_EQ(r.code, 0) << r.err;  // the run started from an empty store and earned 10
    EXPECT_EQ(test::ReadBytes(players), before);
    EXPECT_EQ(PrefStore::Open(players)->GetInt("PlayerCoins"), 5);
    // SQLite can keep recent changes in a "-wal" file beside the database, so equal bytes in the
    // main file alone would not prove that nothing was written.
    EXPECT_FALSE(fs::exists(players + "-wal") && fs::file_size(players + "-wal") > 0);
    ASSERT_FALSE(log_.lines().empty());
    EXPECT_NE(log_.lines().front().text.find("save: in memory"), std::string::npos) << log_.lines().front().text;
}

TEST_F(Program, ContentIsLookedForInOrderAndTheErrorListsTheFoldersTried) {
    test::EnvVar env("BV_CONTENT", dir_.path().c_str());  // holds no scenes
    const fs::path cwd = fs::current_path();
    // One of the folders tried is the relative "content", so the result depends on the working
    // directory. It is changed just for the run and put back before the checks.
    fs::current_path(dir_.path());
    Result r = Run({"run", "--headless", "--scene", "yard", "--frames", "1"});
    fs::current_path(cwd);
    EXPECT_EQ(r.code, 2);
    // The folder from BV_CONTENT has to come first in the list; the next check covers its end, the
    // installed share folder and then "content".
    const std::string message = "scene \"yard\" is in none of the content folders tried (" + dir_.path() + ", ";
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("/share/barkvale/content, content); name the folder with --content DIR"), std::string::npos)
        << r.err;

    {  // A scene file given by its path still needs a content folder for its assets.
        test::EnvVar none("BV_CONTENT", nullptr);
        fs::create_directories(dir_.File("empty"));
        std::ofstream(dir_.File("bad.yaml")) << "objects: []\n";
        // An empty working directory makes sure that the relative "content" is not found either.
        fs::current_path(dir_.File("empty"));
        r = Run({"validate", dir_.File("bad.yaml")});
        fs::current_path(cwd);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("no content folder for the assets of " + dir_.File("bad.yaml") + " (tried "),
                  std::string::npos)
            << r.err;
    }

    test::EnvVar found("BV_CONTENT", content_.c_str());
    // The same command that failed above now succeeds, with BV_CONTENT as the difference. The run
    // after it names a folder without scenes by --content and must fail, which also shows that
    // there is no falling back to BV_CONTENT.
    r = Run({"run", "--headless", "--scene", "yard", "--frames", "1"});
    EXPECT_EQ(r.code, 0) << r.err;
    r = Run({"run", "--headless", "--scene", "yard", "--frames", "1", "--content", dir_.path()});
    EXPECT_EQ(r.code, 2) << "--content comes before BV_CONTENT";
}

TEST_F(Program, TheLogIsPrivateStampedAndHeadedPerRun) {
    ASSERT_EQ(Run(Yard({"--frames", "2"})).code, 0);
    const std::string log = dir_.path() + "/state/barkvale/barkvale.log";
    // The file can be read and written by its owner alone, and the folder entered by its owner
    // alone.
    EXPECT_EQ(test::Mode(log), 0600u);
    EXPECT_EQ(test::Mode(dir_.path() + "/state/barkvale"), 0700u);
    std::ifstream in(log);
    std::string first;
    ASSERT_TRUE(std::getline(in, first));
    // The first line identifies the run: a UTC time to the millisecond, the version, the full
    // command line and where the save goes. The ".*" after the version leaves room for a commit.
    EXPECT_TRUE(std::regex_search(first, std::regex("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z \\[info\\] "
                                                    "barkvale \\d+\\.\\d+\\.\\d+.*; command line: barkvale run "
                                                    "--headless --content .* --frames 2; save: in memory")))
        << first;
    // Later lines are held only to the time stamp and the opening bracket of the level, since
    // their texts vary.
    for (std::string line; std::getline(in, line);)
        EXPECT_TRUE(std::regex_search(line, std::regex("^\\d{4}-\\d\\d-\\d\\dT[0-9:.]+Z \\["))) << line;
}

TEST_F(Program, TheLogFollowsNoLinkAndKeepsOnePreviousFile) {
    const std::string folder = dir_.path() + "/state/barkvale";
    fs::create_directories(folder);
    const std::string log = folder + "/barkvale.log";
    // A link where the log goes: its target is left alone and the run goes on without a log.
    std::ofstream(dir_.File("target")) << "keep";
    fs::create_symlink(dir_.File("target"), log);
    // A log that cannot be written is no reason to fail: the run still ends with 0 and the
    // captured log tells of it.
    EXPECT_EQ(Run(Yard({"--frames", "1"})).code, 0);
    EXPECT_EQ(test::ReadBytes(dir_.File("target")), "keep");
    EXPECT_TRUE(log_.Contains("cannot write the log file " + log));

    // A full log becomes barkvale.log.1, replacing the one before it.
    fs::remove(log);
    std::ofstream(log + ".1") << "older\n";
    // The limit in "x" characters plus a line break makes the file kLogFileLimit + 1 bytes. The
    // same size is expected of barkvale.log.1 afterwards, which shows that the full log was moved
    // there whole, in place of "older".
    std::ofstream(log) << std::string(static_cast<size_t>(kLogFileLimit), 'x') << "\n";
    EXPECT_EQ(Run(Yard({"--frames", "1"})).code, 0);
    EXPECT_EQ(fs::file_size(log + ".1"), static_cast<uintmax_t>(kLogFileLimit) + 1);
    // The new log holds just the few lines of this run, far below 4096 bytes.
    EXPECT_LT(fs::file_size(log), 4096u);
}

TEST_F(Program, ComponentsNameOperationParameters) {
    Result r = Run({"components", "CoinJar"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "CoinJar\n  field coins: int = 5\n  op Add(int coins)\n  op Empty()\n  op Show(string)\n");
    r = Run({"components", "CoinJar", "--json"});
    // Show was registered without a parameter name, so its JSON entry has a type and no "name"
    // key, while Empty still has an empty list.
    EXPECT_NE(r.out.find(R"("operations":[{"name":"Add","parameters":[{"name":"coins","type":"int"}]},)"
                         R"({"name":"Empty","parameters":[]},{"name":"Show","parameters":[{"type":"string"}]}])"),
              std::string::npos)
        << r.out;
}

TEST_F(Program, ComponentsListDefaultsParametersAndEachEnumValueOnce) {
    Result r = Run({"components", "MeshRenderer", "Canvas"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Canvas\n  field sortOrder: int = 0\n  field scaleFactor: float = 1\n"), std::string::npos)
        << r.out;
    // "MeshRenderer" is also the end of "SkinnedMeshRenderer", so this catches a lookup that
    // matches parts of names.
    EXPECT_EQ(r.out.find("SkinnedMeshRenderer"), std::string::npos) << "only the classes named";

    r = Run({"components", "MeshRenderer", "SkinnedMeshRenderer", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("[{\"class\":\"MeshRenderer\"")) << r.out;
    // Both renderers share the primitive enum: each lists every value exactly once.
    const std::regex values("\"values\":\\[([^\\]]*)\\]");
    int lists = 0;
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), values); it != std::sregex_iterator(); ++it) {
        const std::string list = (*it)[1];
        // Six values have five commas between them. Values entered a second time by the second
        // class that uses the enum would raise the count.
        EXPECT_EQ(std::count(list.begin(), list.end(), ','), 5) << list;  // None, Box, Sphere, Capsule, Cylinder, Plane
        ++lists;
    }
    // One list for each renderer at least; with no match the loop would have checked nothing.
    EXPECT_GE(lists, 2);

    // A list of records names the record.
    r = Run({"components", "Task_Game"});
    EXPECT_NE(r.out.find("field QID: list of QuestID {Enemies: list of GameObject,"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace bv

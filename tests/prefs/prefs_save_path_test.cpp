// The save as the game opens it: only a regular file, never changed through a link, one game at a
// time (a second game or a writing tool is refused, a reader is not), and a new save that two
// processes create at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_tool.h"
#include "prefs/prefs_test_files.h"
#include "support/test_support.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

// Every name under the folder, with what each holds, to see that nothing moved or changed.
std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string n = e.path().lexically_relative(dir).string();
        if (e.symlink_status().type() == fs::file_type::regular) n += "=" + test::ReadBytes(e.path().string());
        names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct Tool {
    int code;
    std::string out, err;
};

Tool Prefs(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = RunPrefsTool(args, out, err);
    return {code, out.str(), err.str()};
}

class SavePath : public ::testing::Test {
protected:
    test::LogCapture log_;
    test::TempDir dir_;
    std::string save_ = dir_.File("prefs.db");
};

TEST_F(SavePath, AnythingButARegularFileIsRefusedAndLeftAlone) {
    fs::create_directories(dir_.File("folder/keep"));
    test::WriteBytes(dir_.File("folder/keep/note"), "mine");
    fs::create_symlink(dir_.File("nowhere"), dir_.File("dangling"));
    fs::create_symlink(dir_.File("loop"), dir_.File("loop"));
    ASSERT_EQ(mkfifo(dir_.File("fifo").c_str(), 0600), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = dir_.File("sock");
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {dir_.File("folder"), " is a directory, not a save file"},
        {dir_.File("dangling"), " is a symbolic link to nothing, not a save file"},
        {dir_.File("loop"), " is a loop of symbolic links, not a save file"},
        {dir_.File("fifo"), " is a named pipe, not a save file"},
        {sockPath, " is a socket, not a save file"},
        {"/dev/null", " is a device, not a save file"},
    };
    const auto before = Listing(dir_.path());
    const bool hadJournal = fs::exists("/dev/null-journal");  // left by an older build, perhaps
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(PrefStore::OpenForGame(c.path, error), nullptr);
        EXPECT_EQ(error, c.path + c.reason);
        // The store for tests falls back to memory, and moves nothing aside either.
        EXPECT_FALSE(PrefStore::Open(c.path)->persistent());
        const Tool t = Prefs({"--save", c.path, "--set", "a=1"});
        EXPECT_EQ(t.code, 2);
        EXPECT_EQ(t.err, "barkvale prefs: " + c.path + c.reason + "\n");
    }
    EXPECT_EQ(Listing(dir_.path()), before);
    EXPECT_EQ(fs::exists("/dev/null-journal"), hadJournal);
    close(sock);
}

// Runs `body` in a child process as the unprivileged user "nobody" (root reads and writes anything);
// its exit status is the test's verdict.
template <class Body>
void AsNobody(Body body) {
    const pid_t kid = fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
        SetLogToStderr(false);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Another user's save (or one this user may not read or write) is reported; it is never moved aside
// for an empty one, and the game does not start with zero coins.
TEST_F(SavePath, ASaveThisUserCannotReadOrWriteIsReportedAndLeftAlone) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to test as another user";
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    PrefStore::Open(save_)->SetInt("PlayerCoins", 300);
    ASSERT_EQ(chmod(save_.c_str(), 0600), 0);
    const auto before = Listing(dir_.path());
    AsNobody([&] {
        std::string error;
        const bool refused = !PrefStore::OpenForGame(save_, error) && error == save_ + " cannot be read: Permission denied";
        if (!refused) fprintf(stderr, "game: %s\n", error.c_str());
        const Tool t = Prefs({"--save", save_});
        const bool reported = t.code == 2 && t.err == "barkvale prefs: " + save_ + " cannot be read: Permission denied\n";
        if (!reported) fprintf(stderr, "prefs: %s", t.err.c_str());
        return refused && reported;
    });
    EXPECT_EQ(Listing(dir_.path()), before);

    // In a folder of the user's own, a save the user may read but not write.
    ASSERT_EQ(chmod(save_.c_str(), 0644), 0);
    ASSERT_EQ(chown(dir_.path().c_str(), 65534, 65534), 0);
    AsNobody([&] {
        const Tool read = Prefs({"--save", save_});
        const Tool write = Prefs({"--save", save_, "--set", "PlayerCoins=1"});
        const bool ok = read.code == 0 && read.out == "PlayerCoins=300\n" && write.code == 2 && write.out.empty() &&
                        write.err == "barkvale prefs: " + save_ + " is read-only, so nothing was changed\n";
        if (!ok) fprintf(stderr, "read %d %s%s, write %d %s", read.code, read.out.c_str(), read.err.c_str(), write.code,
                         write.err.c_str());
        return ok;
    });
    EXPECT_EQ(PrefStore::Open(save_)->GetInt("PlayerCoins"), 300);
}

TEST_F(SavePath, ALinkedSaveIsUsedButItsTargetKeepsItsMode) {
    const std::string target = dir_.File("shared.db");
    PrefStore::Open(target)->SetInt("PlayerCoins", 7);
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    fs::create_symlink(target, save_);
    std::string error;
    auto store = PrefStore::OpenForGame(save_, error);
    ASSERT_NE(store, nullptr) << error;
    EXPECT_EQ(store->GetInt("PlayerCoins"), 7);
    EXPECT_EQ(test::Mode(target), 0644u);
    store.reset();
    // A save of its own is narrowed to 0600 as before.
    PrefStore::Open(dir_.File("own.db"))->SetInt("a", 1);
    ASSERT_EQ(chmod(dir_.File("own.db").c_str(), 0644), 0);
    PrefStore::Open(dir_.File("own.db"));
    EXPECT_EQ(test::Mode(dir_.File("own.db")), 0600u);
}

TEST_F(SavePath, OneGameAtATimeWhileReadersStillRead) {
    std::string error;
    auto game = PrefStore::OpenForGame(save_, error);
    ASSERT_NE(game, nullptr) << error;
    game->SetInt("PlayerCoins", 12);
    const std::string inUse = save_ + " is in use by another barkvale (pid " + std::to_string(getpid()) + ")";

    EXPECT_EQ(PrefStore::OpenForGame(save_, error), nullptr);
    EXPECT_EQ(error, inUse);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--set", "PlayerCoins=1"}, {"--reset"}}) {
        std::vector<std::string> words = {"--save", save_};
        words.insert(words.end(), args.begin(), args.end());
        const Tool t = Prefs(words);
        EXPECT_EQ(t.code, 2);
        EXPECT_EQ(t.err, "barkvale prefs: " + inUse + "\n");
    }
    const Tool read = Prefs({"--save", save_});
    EXPECT_EQ(read.code, 0) << read.err;
    EXPECT_EQ(read.out, "PlayerCoins=12\n");

    game.reset();
    EXPECT_FALSE(fs::exists(save_ + ".lock")) << "the lock goes with the game";
    EXPECT_EQ(Prefs({"--save", save_, "--set", "PlayerCoins=13"}).code, 0);
    EXPECT_NE(PrefStore::OpenForGame(save_, error), nullptr) << error;
}

// The first game clicks +1 coin until it is killed; a second game started meanwhile is refused, so
// every coin the first reported is on disk and none is lost to a second writer.
TEST_F(SavePath, ASecondGameIsRefusedAndAKilledGameLosesNoCoins) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        SetLogToStderr(false);
        std::string error;
        auto store = PrefStore::OpenForGame(save_, error);
        if (!store) _exit(3);
        for (int coins = 1; coins < 100000; ++coins) {
            store->SetInt("PlayerCoins", coins);
            if (write(report[1], &coins, sizeof coins) != sizeof coins) break;
        }
        _exit(0);
    }
    close(report[1]);
    int reported = 0, coins = 0;
    while (reported < 50 && read(report[0], &coins, sizeof coins) == sizeof coins) reported = coins;
    ASSERT_EQ(reported, 50) << "the first game did not start";

    const pid_t second = fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        SetLogToStderr(false);
        std::string error;
        auto store = PrefStore::OpenForGame(save_, error);
        const bool refused = !store && error.find(" is in use by another barkvale (pid " + std::to_string(first) + ")") !=
                                           std::string::npos;
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second game was not refused";

    kill(first, SIGKILL);
    ASSERT_EQ(waitpid(first, &status, 0), first);
    while (read(report[0], &coins, sizeof coins) == sizeof coins) reported = coins;
    close(report[0]);
    std::string error;
    auto after = PrefStore::OpenForGame(save_, error);  // the killed game's lock went with it
    ASSERT_NE(after, nullptr) << error;
    EXPECT_GE(after->GetInt("PlayerCoins"), reported);
    EXPECT_LE(after->GetInt("PlayerCoins"), reported + 1);  // one write may land unreported
}

TEST_F(SavePath, TwoFirstStartsOnANewSaveBothGetTheTable) {
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        const std::string path = dir_.File("new" + std::to_string(round) + ".db");
        pid_t kids[2];
        for (pid_t& kid : kids) {
            kid = fork();
            ASSERT_GE(kid, 0);
            if (kid == 0) {
                SetLogToStderr(false);
                auto store = PrefStore::Open(path);
                _exit(store->persistent() && store->SetInt("a", 1) ? 0 : 1);
            }
        }
        for (pid_t kid : kids) {
            int status = 0;
            ASSERT_EQ(waitpid(kid, &status, 0), kid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
    }
}

// A disk that takes no more bytes: `prefs --set` says so and does not print the value as if saved.
TEST_F(SavePath, ASetOnAFullDiskFailsWithoutListingTheUnsavedValue) {
    // A reader keeps the log of writes open, so the tool's write has to make it grow.
    auto reader = PrefStore::Open(save_);
    reader->SetInt("PlayerCoins", 1);
    uintmax_t largest = 0;
    for (const char* suffix : {"", "-wal", "-shm"}) largest = std::max(largest, fs::file_size(save_ + suffix));
    const pid_t kid = fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
        SetLogToStderr(false);
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
        const rlimit limit{largest, largest};
        setrlimit(RLIMIT_FSIZE, &limit);
        // A key longer than any file may grow: the log of writes cannot take it.
        const Tool t = Prefs({"--save", save_, "--set", std::string(100000, 'k') + "=999"});
        const bool good = t.code == 2 && t.out.empty() &&
                          t.err.find(save_ + ": not every change could be saved") != std::string::npos;
        _exit(good ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(PrefStore::Open(save_)->All(), (std::vector<std::pair<std::string, int>>{{"PlayerCoins", 1}}));
}

// A disk that is full for a while (a file-size limit stands in for it): the values it refused are
// written with the next write it takes, or when the store closes; one it still refuses then is
// named in the log. Nothing the game wrote in between is lost.
TEST_F(SavePath, ValuesAFullDiskRefusedAreWrittenOnceItTakesWritesAgain) {
    auto reader = PrefStore::Open(save_);  // keeps the log of writes in place
    reader->SetInt("Seed", 1);
    EXPECT_TRUE(test::InChildWithDiskFull([&](const std::function<void(bool)>& full) {
        auto store = PrefStore::Open(save_);
        full(true);
        bool good = !store->SetInt("M1", 1) && !store->SetInt("PlayerCoins", 105);
        good = good && store->Unsaved() == std::vector<std::string>{"M1", "PlayerCoins"};
        full(false);
        good = good && store->SetInt("Saved_Mode", 0) && store->Unsaved().empty();
        full(true);
        good = good && !store->SetInt("M2", 4) && !store->Flush();
        full(false);
        store.reset();  // the disk has room again when the game closes
        store = PrefStore::Open(save_);
        full(true);
        good = good && !store->SetInt("M3", 7);
        store.reset();  // still full
        full(false);
        return good && log_.Count(LogLevel::Error, "M3=7 could not be kept in " + save_) == 1;
    }));
    EXPECT_EQ(PrefStore::Open(save_)->All(), (std::vector<std::pair<std::string, int>>{
                                                 {"M1", 1}, {"M2", 4}, {"PlayerCoins", 105}, {"Saved_Mode", 0}, {"Seed", 1}}));
}

}  // namespace
}  // namespace bv

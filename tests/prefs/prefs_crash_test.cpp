// Kills a writing process at random moments: every write that returned must be on disk afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "platform/prefs/prefs.h"
#include "prefs/prefs_test_files.h"
#include "support/test_support.h"

namespace bv {
namespace {

// The child: writes round keys and a running counter, reporting each returned write on `fd`.
[[noreturn]] void WriteUntilKilled(const std::string& path, int round, int fd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    SetLogToStderr(false);
    auto store = PrefStore::Open(path);
    for (int i = 0; i < 100000; ++i) {
        store->SetInt("r" + std::to_string(round) + "." + std::to_string(i), i);
        store->SetInt("counter", round * 100000 + i);
        if (write(fd, &i, sizeof i) != sizeof i) break;
    }
    _exit(0);
}

TEST(PrefStoreCrash, EveryReturnedWriteSurvivesSigkill) {
    test::TempDir dir;
    const std::string path = dir.File("prefs.db");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    std::map<int, int> reported;  // round -> writes that returned

    for (int round = 0; round < 20; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(path, round, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        int last = -1, i = 0;
        while (read(fds[0], &i, sizeof i) == sizeof i) last = i;
        close(fds[0]);
        reported[round] = last + 1;

        test::LogCapture log;
        auto store = PrefStore::Open(path);
        EXPECT_TRUE(store->movedAside().empty());
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
        for (const auto& [r, count] : reported)
            for (int k = 0; k < count; ++k)
                ASSERT_EQ(store->GetInt("r" + std::to_string(r) + "." + std::to_string(k), -1), k)
                    << "round " << r << " write " << k << " of " << count;
        // The counter may be one write ahead of the report, never behind it.
        if (last >= 0) {
            EXPECT_GE(store->GetInt("counter"), round * 100000 + last);
        }
        store.reset();
        EXPECT_EQ(test::IntegrityCheck(path), "ok");
    }
    int rounds = 0;
    for (const auto& [r, count] : reported) rounds += count > 0;
    RecordProperty("rounds_with_writes", rounds);
}

}  // namespace
}  // namespace bv

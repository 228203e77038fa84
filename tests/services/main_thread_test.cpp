// The main-thread executor: order, delays, posts from other threads, errors, and the frame's drain.
#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/core/engine.h"
#include "services/services_fixture.h"

namespace bv::test {
namespace {

using MainThreadTest = ServicesTest;

TEST_F(MainThreadTest, RunsInPostingOrderAtTheNextDrainNeverInsideTheCall) {
    std::vector<std::string> ran;
    MainThread::Post([&] {
        ran.push_back("a");
        MainThread::Post([&] { ran.push_back("posted-while-draining"); });
    });
    MainThread::PostAfter(2, 0, [&] { ran.push_back("two-frames"); });
    MainThread::Post([&] { ran.push_back("b"); });
    EXPECT_TRUE(ran.empty());
    Drain();
    EXPECT_EQ(Join(ran), "a b");
    Drain();
    // The delayed task was posted before the one posted while draining: posting order decides.
    EXPECT_EQ(Join(ran), "a b two-frames posted-while-draining");
    EXPECT_EQ(MainThread::pending(), 0u);
}

TEST_F(MainThreadTest, DelayInSecondsWaitsForRealTimeAsWellAsFrames) {
    int ran = 0;
    MainThread::PostAfter(1, 0.5, [&] { ++ran; });
    MainThread::Drain(0.2);
    MainThread::Drain(0.49);
    EXPECT_EQ(ran, 0);
    MainThread::Drain(0.5);
    EXPECT_EQ(ran, 1);
}

TEST_F(MainThreadTest, PostsFromOtherThreadsAllArriveInEachThreadsOrder) {
    constexpr int kThreads = 4, kPosts = 200;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &seen, &finished] {
            for (int i = 0; i < kPosts; ++i) MainThread::Post([t, i, &seen] { seen[t].push_back(i); });
            ++finished;
        });
    // Drain while they post: nothing is lost or run twice.
    while (finished < kThreads) Drain();
    for (auto& th : threads) th.join();
    Drain();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(kPosts)) << t;
        EXPECT_TRUE(std::is_sorted(seen[t].begin(), seen[t].end())) << t;
    }
}

TEST_F(MainThreadTest, AThrowingTaskIsLoggedAndTheRestStillRun) {
    bool after = false;
    MainThread::Post([] { throw std::runtime_error("boom"); });
    MainThread::Post([&] { after = true; });
    Drain();
    EXPECT_TRUE(after);
    EXPECT_EQ(log_.Count(LogLevel::Error, "boom"), 1);
}

// Posts from its every-frame hook, as game code answering an SDK would.
struct Poster : Behaviour {
    std::vector<uint64_t> ranAtFrame;
    void Update() override {
        MainThread::Post([this, frame = world().clock().frameCount] { ranAtFrame.push_back(frame); });
    }
};
BV_REGISTER_COMPONENT(Poster);

TEST_F(MainThreadTest, TheWorldDrainsOncePerFrameOnRealTimeEvenWhenPaused) {
    World world;
    world.AddService<MainThreadService>();
    auto* poster = world.CreateObject("poster")->AddComponent<Poster>();
    int delayed = 0;
    world.SetTimeScale(0);  // the SDK still answers during a pause
    MainThread::PostAfter(1, 0.1, [&] { ++delayed; });
    world.StepFrames(3, 1.0f / 60.0f);
    EXPECT_EQ(delayed, 0);
    world.StepFrames(4, 1.0f / 60.0f);
    EXPECT_EQ(delayed, 1);
    // Posted in each frame's Update, run by that frame's drain after the hooks: one per frame.
    ASSERT_EQ(poster->ranAtFrame.size(), 7u);
    for (size_t i = 1; i < poster->ranAtFrame.size(); ++i)
        EXPECT_EQ(poster->ranAtFrame[i], poster->ranAtFrame[i - 1] + 1);
}

}  // namespace
}  // namespace bv::test

// Analytics, links, the share sheet, helper launching, app-state notifications, the device clock and
// the small flags.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/engine.h"
#include "platform/services/launch.h"
#include "services/services_fixture.h"

namespace bv::test {
namespace {

using PlatformServicesTest = ServicesTest;

// A path that can't be opened gives an empty string, not an error, so the polling loops below can
// call this before a helper has created its output.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// ---- analytics

TEST_F(PlatformServicesTest, DependencyCheckCompletesOnABackgroundThread) {
    struct Case {
        DependencyStatus result;
        bool ready;
    } cases[] = {{DependencyStatus::Available, true}, {DependencyStatus::UnavailableMissing, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(DependencyStatusName(c.result));
        // Each case starts from reset services; otherwise the app set up by the Available case
        // would still be there when the second case expects appInitialized() to be false.
        ResetServices();
        AnalyticsSink::SetDependencyResult(c.result);
        // What the game's completion does: set its flag (and fetch the app), nothing else.
        std::atomic<bool> ready{false};
        std::atomic<bool> offMainThread{false};
        // Starts at a status neither case uses, so a completion that never ran can't pass the
        // comparison below.
        std::atomic<DependencyStatus> got{DependencyStatus::UnavailableOther};
        const auto mainId = std::this_thread::get_id();
        AnalyticsSink::CheckAndFixDependenciesAsync([&](DependencyStatus status) {
            offMainThread = std::this_thread::get_id() != mainId;
            got = status;
            // The && stops before DefaultApp() unless the status is Available, so the failing case
            // never asks for the app.
            ready = status == DependencyStatus::Available && AnalyticsSink::DefaultApp();
        });
        // The completion writes to this iteration's locals through references, so it has to be
        // finished before they are read and before they go out of scope.
        AnalyticsSink::WaitForDependencyCheck();
        EXPECT_TRUE(offMainThread);
        EXPECT_EQ(got.load(), c.result);
        EXPECT_EQ(ready.load(), c.ready);
        EXPECT_EQ(AnalyticsSink::appInitialized(), c.ready);
    }
}

TEST_F(PlatformServicesTest, EventsAreKeptWrittenAsJsonLinesAndFedToTheTrace) {
    TempDir dir;
    // A set clock makes the timestamps exact: the first event is at 1700000000, and the 1.5 s
    // advance puts the second at 1700000001.5. The third follows with no advance and shares that
    // time.
    DeviceClock::Set(std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
    std::vector<std::string> feed;
    const int id = AddServiceListener([&](const ServiceEvent& e) {
        if (e.service == "analytics") feed.emplace_back(e.subject);
    });
    // Set before the first event, since the file is expected to hold every accepted one.
    ASSERT_TRUE(AnalyticsSink::SetEventFile(dir.File("events.jsonl")));
    AnalyticsSink::LogEvent("Mode1LevelStart0");
    DeviceClock::Advance(std::chrono::milliseconds(1500));
    AnalyticsSink::LogEvent("Mode1LevelEnd0");
    // The quote and the newline must be escaped in the JSON line, yet reach the listener
    // unchanged.
    AnalyticsSink::LogEvent("odd \"name\"\n");
    AnalyticsSink::LogEvent("");  // refused
    // The listener holds a reference to the local feed, so it must not outlive this test.
    RemoveServiceListener(id);

    // Four calls leave three records: the empty name reaches neither memory, feed nor file, and
    // shows up only as the warning counted at the end.
    ASSERT_EQ(AnalyticsSink::events().size(), 3u);
    EXPECT_EQ(AnalyticsSink::events()[1].name, "Mode1LevelEnd0");
    EXPECT_DOUBLE_EQ(AnalyticsSink::events()[1].time, 1700000001.5);
    EXPECT_EQ(Join(feed), "Mode1LevelStart0 Mode1LevelEnd0 odd \"name\"\n");
    // Nothing closes the event file before this read, so each line must already have been written
    // out.
    EXPECT_EQ(ReadFile(dir.File("events.jsonl")),
              "{\"name\":\"Mode1LevelStart0\",\"time\":1700000000.000}\n"
              "{\"name\":\"Mode1LevelEnd0\",\"time\":1700000001.500}\n"
              "{\"name\":\"odd \\\"name\\\"\\n\",\"time\":1700000001.500}\n");
    EXPECT_EQ(log_.Count(LogLevel::Warning, "without a name"), 1);
}

// A long run keeps its most recent events only.
TEST_F(PlatformServicesTest, ALongRunKeepsItsMostRecentEventsOnly) {
    // The <= logs one event more than the limit, Event0 up to Event<kKeptRecords>, which is just
    // enough to force old ones out.
    for (size_t i = 0; i <= kKeptRecords; ++i) AnalyticsSink::LogEvent("Event" + std::to_string(i));
    // An upper bound, not an exact size, leaves the sink free to drop more than one old record at
    // a time.
    EXPECT_LE(AnalyticsSink::events().size(), kKeptRecords);
    EXPECT_EQ(AnalyticsSink::events().back().name, "Event" + std::to_string(kKeptRecords));
}

TEST_F(PlatformServicesTest, AnEventFileThatCannotBeOpenedIsNamedAndEventsStayInMemory) {
    EXPECT_FALSE(AnalyticsSink::SetEventFile("/nonexistent-dir/events.jsonl"));
    EXPECT_EQ(log_.Count(LogLevel::Error, "/nonexistent-dir/events.jsonl"), 1);
    AnalyticsSink::LogEvent("Mode2LevelStart3");
    EXPECT_EQ(AnalyticsSink::events().size(), 1u);
}

// ---- links

TEST_F(PlatformServicesTest, OnlyWebAndStoreLinksAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://store.example/apps/details?id=com.example.barkvale", true},
        {"http://example.com", true},
        {"market://details?id=com.example.barkvale&referrer=utm_source=pawtrek", true},
        {"market://search?q=pub:Example Games", false},  // a space: the caller must encode it
        {"market://search?q=pub:Example%20Games", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"https://", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com", false},
        {"-h", false},
        {"", false},
        {"https://example.com/\n--help", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
    };
    std::vector<std::string> refusedFeed;
    const int id = AddServiceListener([&](const ServiceEvent& e) {
        if (e.action == "refused") refusedFeed.emplace_back(e.subject);
    });
    std::vector<std::string> expectOpened;
    int refused = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(Application::OpenURL(c.url), c.opened) << c.url;
        if (c.opened) expectOpened.push_back(c.url);
        else ++refused;
    }
    RemoveServiceListener(id);
    // Compares whole lists, so the five accepted links must be recorded in call order and with
    // their text untouched, upper-case scheme included.
    EXPECT_EQ(Application::openedUrls(), expectOpened);
    // Each of the nine refusals must produce exactly one event and one warning.
    EXPECT_EQ(static_cast<int>(refusedFeed.size()), refused);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "refused to open"), refused);
}

// The helper launcher passes each argument as it is: no shell ever sees it.
TEST_F(PlatformServicesTest, HelpersGetAFixedArgumentVectorAndTheirInput) {
    ASSERT_TRUE(launch::OnPath("tee"));
    EXPECT_FALSE(launch::OnPath("no-such-program-here"));
    TempDir dir;
    // A shell would split this name at the space and the semicolon and run the touch. Passed as a
    // plain argument, it is just an odd file name.
    const std::string target = dir.File("a b;$(touch pwned)`x`.txt");
    std::string error;
    // tee copies its standard input to the file it is given, so one file proves both the argument
    // and the input arrived.
    ASSERT_TRUE(launch::Detached({"tee", target}, "shared text\n", error)) << error;
    // The helper runs detached: wait (bounded) for it to finish writing.
    for (int i = 0; i < 500 && ReadFile(target) != "shared text\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop gives up after about 5 s (500 waits of 10 ms); a helper that never wrote fails here
    // instead of hanging the test.
    EXPECT_EQ(ReadFile(target), "shared text\n");
    // A relative touch would land in the helper's working directory, so both the temporary
    // directory and the test's own are checked.
    EXPECT_FALSE(std::ifstream(dir.File("pwned")).good());
    EXPECT_FALSE(std::ifstream("pwned").good());
}

// A helper inherits none of the game's open files, not even one opened without close-on-exec.
TEST_F(PlatformServicesTest, HelpersInheritNoOpenFiles) {
    TempDir dir;
    const int plain = open("/dev/null", O_RDONLY);
    // F_DUPFD picks the lowest free descriptor from 100 up, well clear of the few low ones the
    // helper opens itself.
    const int leaky = fcntl(plain, F_DUPFD, 100);  // no FD_CLOEXEC on a duplicate
    close(plain);
    ASSERT_GE(leaky, 100);
    const std::string out = dir.File("fds.txt");
    std::string error;
    // The list is written under another name and then renamed, so the loop below sees either no
    // file or a complete one, never half a list.
    ASSERT_TRUE(launch::Detached({"sh", "-c", "ls /proc/self/fd > " + out + ".part && mv " + out + ".part " + out},
                                 "", error))
        << error;
    for (int i = 0; i < 500 && ReadFile(out).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Stays open until the helper has reported; closed earlier, there might be nothing left to
    // inherit.
    close(leaky);
    const std::string fds = ReadFile(out);
    ASSERT_FALSE(fds.empty());
    std::istringstream in(fds);
    // Standard streams and the descriptor ls opens to read the directory stay below 10, while an
    // inherited duplicate would appear as 100 or more.
    for (int fd = 0; in >> fd;) EXPECT_LT(fd, 10) << "inherited: " << fd << " of\n" << fds;
}

TEST_F(PlatformServicesTest, SharesAreRecordedAndLogged) {
    ShareRequest r;
    r.subject = "Barkvale";
    r.title = "Check out our new game Barkvale on the store";
    r.text = "https://store.example/apps/details?id=com.example.barkvale";
    r.chooserTitle = "Share Via";
    ShareSheet::Share(r);
    ASSERT_EQ(ShareSheet::shared().size(), 1u);
    EXPECT_EQ(ShareSheet::shared()[0].text, r.text);
    // The request never sets a type, so this is the default.
    EXPECT_EQ(ShareSheet::shared()[0].mimeType, "text/plain");
    EXPECT_TRUE(log_.Contains(r.text));
}

// ---- application state

struct Owner : Behaviour {};
BV_REGISTER_COMPONENT(Owner);

TEST_F(PlatformServicesTest, AppStateNotificationsArriveNextUpdateAndSkipDeadOwners) {
    World world;
    GameObject* go = world.CreateObject("ads");
    auto* owner = go->AddComponent<Owner>();
    std::vector<std::string> heard;
    auto name = [](AppState s) { return s == AppState::Foreground ? "fg" : "bg"; };
    Application::SubscribeAppState(owner, [&](AppState s) { heard.push_back(std::string("owned:") + name(s)); });
    // A null owner ties the subscription to no component; it lasts until it is unsubscribed by id.
    const int free = Application::SubscribeAppState(nullptr, [&](AppState s) { heard.push_back(std::string("free:") + name(s)); });

    Application::SimulatePause(true);
    Application::SimulatePause(true);  // no change, no news
    EXPECT_TRUE(heard.empty());
    // SimulatePause only queues the news; the callbacks run in this drain, in subscription order.
    Drain();
    EXPECT_EQ(Join(heard), "owned:bg free:bg");

    world.Destroy(go);
    // A frame passes after Destroy, so the owner is gone before the next change. From then on only
    // the free subscription may be heard.
    world.Step(1.0f / 60);
    Application::SimulatePause(false);
    Drain();
    EXPECT_EQ(Join(heard), "owned:bg free:bg free:fg");

    Application::UnsubscribeAppState(free);
    Application::SimulatePause(true);
    Drain();
    EXPECT_EQ(Join(heard), "owned:bg free:bg free:fg");
    // The state itself still changes when nobody is subscribed.
    EXPECT_TRUE(Application::paused());
}

TEST_F(PlatformServicesTest, ClockDayOfYearAndDateTime) {
    struct Case {
        int y, m, d, dayOfYear;
    } cases[] = {{2024, 1, 1, 1}, {2024, 3, 1, 61}, {2023, 3, 1, 60}, {2023, 12, 31, 365}, {2024, 12, 31, 366}};
    // March 1 shows the leap day: 31 + 29 + 1 = 61 in 2024, but 31 + 28 + 1 = 60 in 2023.
    for (const Case& c : cases) {
        DeviceClock::Set(DeviceClock::FromLocal(c.y, c.m, c.d));
        EXPECT_EQ(DeviceClock::DayOfYear(), c.dayOfYear) << c.y << "-" << c.m << "-" << c.d;
    }
    DeviceClock::Set(DeviceClock::FromLocal(2023, 12, 31, 23, 0, 0));
    // 23:00 on December 31 plus two hours is 01:00 on January 1, so year, day of year and hour
    // must all roll over together.
    DeviceClock::Advance(std::chrono::hours(2));
    const LocalDateTime t = DeviceClock::LocalNow();
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.dayOfYear, 1);
    EXPECT_EQ(t.hour, 1);
    // Four hours after a moment, as the app-open expiry compares.
    const auto loaded = DeviceClock::Now();
    DeviceClock::Advance(std::chrono::hours(4));
    // The bound is inclusive: the set clock moves only by Advance, so exactly four hours have
    // passed here.
    EXPECT_GE(DeviceClock::Now(), loaded + std::chrono::hours(4));
    DeviceClock::UseSystemTime();
    EXPECT_FALSE(DeviceClock::frozen());
}

TEST_F(PlatformServicesTest, ReachabilityQuitAndKeepAwakeAreFlags) {
    EXPECT_NE(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_FALSE(Application::quitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    Application::SetKeepScreenOn(true);
    EXPECT_TRUE(Application::keepScreenOn());
    // Called within the test, ahead of the fixture's own reset, to show that it clears both flags.
    ResetServices();
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_FALSE(Application::keepScreenOn());
}

}  // namespace
}  // namespace bv::test

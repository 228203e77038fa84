// The second ad SDK simulator: what its listeners hear, in order, and weak listeners.
#include "platform/core/engine.h"
#include "services/services_fixture.h"

namespace bv::test {
namespace {

using SecondAdsTest = ServicesTest;

// Gives the short words used in the expected strings. A value without its own case becomes
// "other", which matches no row of the table.
const char* Name(SecondAdsShowError e) {
    switch (e) {
        case SecondAdsShowError::NotInitialized: return "not_initialized";
        case SecondAdsShowError::NotReady: return "not_ready";
        case SecondAdsShowError::VideoPlayerError: return "video_player";
        case SecondAdsShowError::AlreadyShowing: return "already_showing";
        default: return "other";
    }
}

// One object serves all three listener interfaces, so initialise, load and show answers land in a
// single list and their relative order can be compared.
struct Recorder : SecondAdsInitListener, SecondAdsLoadListener, SecondAdsShowListener {
    std::vector<std::string> heard;
    void OnInitializationComplete() override { heard.push_back("init_complete"); }
    void OnInitializationFailed(SecondAdsInitError, std::string_view) override { heard.push_back("init_failed"); }
    void OnAdLoaded(std::string_view p) override { heard.push_back("loaded:" + std::string(p)); }
    void OnAdFailedToLoad(std::string_view, SecondAdsLoadError e, std::string_view) override {
        // Every load error except NoFill is written as "load_failed:init", so the table tells
        // apart just these two outcomes.
        heard.push_back(e == SecondAdsLoadError::NoFill ? "load_failed:no_fill" : "load_failed:init");
    }
    void OnShowStart(std::string_view) override { heard.push_back("start"); }
    void OnShowClick(std::string_view) override { heard.push_back("click"); }
    void OnShowComplete(std::string_view, SecondAdsCompletion c) override {
        heard.push_back(c == SecondAdsCompletion::Completed ? "complete" : "skipped");
    }
    void OnShowFailure(std::string_view, SecondAdsShowError e, std::string_view) override {
        heard.push_back(std::string("show_failed:") + Name(e));
    }
};

// Each letter of steps is one SDK call followed by a few frames; "ilss" initialises, loads once
// and shows twice, and the second show finds no ad.
struct ListenerCase {
    const char* name;
    std::function<void(AdSimSettings&)> settings;
    const char* steps;  // i = initialise, l = load, s = show
    const char* heard;
};

TEST_F(SecondAdsTest, ListenerOrder) {
    const char* P = "Interstitial_Main";
    const ListenerCase cases[] = {
        {"watched", [](AdSimSettings&) {}, "ils", "init_complete loaded:Interstitial_Main start complete"},
        {"clicked", [](AdSimSettings& s) { s.secondUserClicks = true; }, "ils",
         "init_complete loaded:Interstitial_Main start click complete"},
        {"skipped", [](AdSimSettings& s) { s.userWatchesToEnd = false; }, "ils",
         "init_complete loaded:Interstitial_Main start skipped"},
        {"init fails once", [](AdSimSettings& s) { s.secondInitFailures = 1; }, "ii", "init_failed init_complete"},
        {"load before init", [](AdSimSettings&) {}, "ls", "load_failed:init show_failed:not_initialized"},
        {"no fill", [](AdSimSettings& s) { s.secondFill = false; }, "ils", "init_complete load_failed:no_fill show_failed:not_ready"},
        {"a show uses the ad up", [](AdSimSettings&) {}, "ilss",
         "init_complete loaded:Interstitial_Main start complete show_failed:not_ready"},
        {"video fails", [](AdSimSettings& s) { s.secondShowFails = true; }, "ils",
         "init_complete loaded:Interstitial_Main show_failed:video_player"},
    };
    for (const ListenerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Initialisation and loaded ads would carry over from the previous case; "load before
        // init" only works on a fresh SDK. The case's settings go in after the reset and before
        // the first call.
        ResetServices();
        c.settings(AdsSdk::settings());
        Recorder r;
        for (const char* step = c.steps; *step; ++step) {
            // The size is taken before the call and compared right after it, since an answer may
            // only arrive in a later drain.
            const size_t before = r.heard.size();
            if (*step == 'i') SecondAdsSdk::Initialize("game-1", true, &r);
            if (*step == 'l') SecondAdsSdk::Load(P, &r);
            if (*step == 's') SecondAdsSdk::Show(P, &r);
            EXPECT_EQ(r.heard.size(), before) << "answered inside the call";
            // Three frames are enough for a show to start and finish, so the next step begins with
            // nothing left on screen.
            Drain(3);
        }
        EXPECT_EQ(Join(r.heard), c.heard);
    }
    // No reset follows the loop, so these values come from the last case's Initialize.
    EXPECT_EQ(SecondAdsSdk::gameId(), "game-1");
    EXPECT_TRUE(SecondAdsSdk::testMode());
}

TEST_F(SecondAdsTest, PlacementIsOnScreenBetweenStartAndComplete) {
    // With two show frames the placement is on screen after the first drain following Show and
    // gone after two more.
    AdsSdk::settings().showFrames = 2;
    Recorder r;
    SecondAdsSdk::Initialize("g", false, &r);
    // One drain delivers one answer, and each call depends on the previous one having been
    // answered: load needs the initialised SDK, show needs the loaded ad.
    Drain();
    SecondAdsSdk::Load("p", &r);
    Drain();
    SecondAdsSdk::Show("p", &r);
    Drain();
    // This must be an ASSERT, because the next line dereferences fullScreen.
    ASSERT_TRUE(AdsSdk::screen().fullScreen);
    EXPECT_EQ(AdsSdk::screen().fullScreen->format, AdFormat::Placement);
    Drain(2);
    EXPECT_FALSE(AdsSdk::screen().fullScreen);
    EXPECT_EQ(AdsSdk::records().back(), (AdRecord{AdAction::Hidden, AdFormat::Placement, "p"}));
}

// A component listening to the SDK, as the game's ad controller does.
struct ListeningComponent : Behaviour, SecondAdsInitListener {
    // The count is static so that it can still be read after the component is destroyed.
    static inline int heard = 0;
    void OnInitializationComplete() override { ++heard; }
};
BV_REGISTER_COMPONENT(ListeningComponent);

TEST_F(SecondAdsTest, ADestroyedComponentListenerHearsNothing) {
    World world;
    GameObject* go = world.CreateObject("ads");
    auto* listener = go->AddComponent<ListeningComponent>();
    // A static keeps its value between runs in the same process, so it is cleared by hand.
    ListeningComponent::heard = 0;
    SecondAdsSdk::Initialize("g", false, listener);
    // Each Initialize call is answered separately, even for the same listener, which gives the
    // count of two.
    SecondAdsSdk::Initialize("g", false, listener);
    Drain();
    EXPECT_EQ(ListeningComponent::heard, 2);
    // This answer is still waiting when its listener is destroyed, so the drain must drop it and
    // the count stays at two.
    SecondAdsSdk::Initialize("g", false, listener);
    world.Destroy(go);
    world.Step(1.0f / 60);
    Drain();
    EXPECT_EQ(ListeningComponent::heard, 2);
}

}  // namespace
}  // namespace bv::test

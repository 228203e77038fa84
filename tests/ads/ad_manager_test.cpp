/*
 * Drives the ad controller and its consent component against simulated ad SDKs and checks what
 * gets loaded, shown or refused. A test builds an AdsWorld, which starts from reset state, then
 * adjusts the network, stored values or controller and calls Launch, which gathers consent, starts
 * the SDKs and preloads the slots. It then calls operations, steps frames so that answers arrive,
 * and reads the SDK's class-wide records and screen. Whatever launch depends on must be in place
 * before Launch, and records are cleared afterwards where only later loads should count.
 */
#include <algorithm>

#include "ads/watch_video.h"
#include "platform/media/build_settings.h"
#include "ads_world.h"

namespace bv::test {
namespace {

TEST(AdManager, ConsentFlowBranches) {
    // The fields up to formFails set up the simulation; the last three are the state expected once
    // Launch has run its frames.
    struct Row {
        const char* name;
        bool online;
        ConsentStatus status;
        bool updateFails, formFails;
        bool asked, check, initialised;
    };
    const Row rows[] = {
        {"offline", false, ConsentStatus::Required, false, false, false, false, false},
        {"not required", true, ConsentStatus::NotRequired, false, false, true, false, true},
        {"required, form answered", true, ConsentStatus::Required, false, false, true, true, true},
        {"required, form failed", true, ConsentStatus::Required, false, true, true, false, false},
        {"update failed", true, ConsentStatus::NotRequired, true, false, true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AdSimSettings s;
        s.consentStatus = r.status;
        s.consentUpdateFails = r.updateFails;
        s.consentFormFails = r.formFails;
        AdsWorld w(s);
        // Set after the world is built, because building it resets the services, and before
        // Launch, which decides from it whether to ask for consent.
        if (!r.online) Application::SetInternetReachability(NetworkReachability::NotReachable);
        w.Launch();
        EXPECT_EQ(ConsentInformation::lastRequest().has_value(), r.asked);
        // Offline no request is made, so the optional is empty and must not be dereferenced.
        if (r.asked) {
            EXPECT_FALSE(ConsentInformation::lastRequest()->tagForUnderAgeOfConsent);
            EXPECT_EQ(ConsentInformation::lastRequest()->debugSettings.geography, DebugGeography::Disabled);
        }
        // Check is not a sign that ads have started: in the "not required" row it stays false
        // while both initialised flags become true.
        EXPECT_EQ(w.consent->Check, r.check);
        EXPECT_EQ(w.ads->isAdInitialized, r.initialised);
        EXPECT_EQ(AdsSdk::initialized(), r.initialised);
        // Complete means the consent request was answered, not that ads may run. In "required,
        // form failed" the request succeeds, so this expects true && !false = true, although
        // nothing is initialised.
        EXPECT_EQ(w.consent->UserConsent_Complete, r.asked && !r.updateFails);
    }
}

TEST(ConsentController, PrivacyOptionsFormAndALaterConsent) {
    for (bool formFails : {false, true}) {
        SCOPED_TRACE(formFails);
        AdSimSettings s;
        s.consentStatus = ConsentStatus::NotRequired;
        s.privacyFormFails = formFails;
        AdsWorld w(s);
        w.Launch();
        EXPECT_TRUE(w.consent->UserConsent_Complete);
        // With consent not required, launch leaves Check false, so a true value further down can
        // only come from the privacy form.
        EXPECT_FALSE(w.consent->Check);
        w.consent->OpenPrivacyOptions();
        w.Step(8);
        // A failing form logs exactly one error and a working one logs none; the count would also
        // catch a doubled report.
        EXPECT_EQ(w.level.log.Count(LogLevel::Error, "Error: "), formFails ? 1 : 0);
        // A consent given through the form still moves things on, once.
        EXPECT_EQ(w.consent->Check, !formFails);
    }
}

TEST(AdManager, OfflineAtLaunchStartsOnTheFirstShowRequestOnline) {
    AdsWorld w;
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    w.Launch();
    w.ads->ShowSmallBanner();
    EXPECT_FALSE(w.ads->isAdInitialized);
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    w.ads->ShowSmallBanner();  // starts initialisation, shows nothing
    // The flag is already set when the call returns, before any frame has run, while the banners
    // still need the frames stepped below to load.
    EXPECT_TRUE(w.ads->isAdInitialized);
    w.Step(10);
    // The request that started initialisation is not remembered: even with loading done, a banner
    // needs a new call.
    EXPECT_TRUE(AdsSdk::screen().banners.empty());
    w.ads->ShowSmallBanner();
    ASSERT_EQ(AdsSdk::screen().banners.size(), 1u);
    EXPECT_EQ(AdsSdk::screen().banners[0].size, AdSize::Standard());
    EXPECT_EQ(AdsSdk::screen().banners[0].position, AdPosition::TopRight);
}

TEST(AdManager, PreloadsEverySlotInOrderWithProductionIdsOutsideTestMode) {
    AdsWorld w;
    // Must precede Launch, which swaps the unit ids for test ids when test mode is on.
    w.ads->enableTestMode = false;
    w.Launch();
    std::vector<std::string> loaded;
    // Placement records belong to the second SDK and are counted separately below, so its load
    // cannot disturb the order compared here.
    for (const AdRecord& r : AdsSdk::records())
        if (r.action == AdAction::Loaded && r.format != AdFormat::Placement) loaded.push_back(r.unitId);
    const std::vector<std::string> order = {
        AdManager::_appOpenId,           AdManager::_smallBannerId,         AdManager::_largeBannerId,
        AdManager::_loadingBannerId,     AdManager::_interstitialAdLowId,   AdManager::_interstitialAdHighId,
        AdManager::_interstitialAdHighIdLoading, AdManager::_rewardedId, AdManager::_rewardedInterstitialId};
    // Comparing whole vectors checks the order and also that no slot is loaded twice or left out.
    EXPECT_EQ(loaded, order);
    EXPECT_EQ(AdManager::_smallBannerId, "barkvale/banner/small");
    EXPECT_TRUE(AdsSdk::screen().banners.empty());  // loaded banners start hidden
    EXPECT_EQ(SecondAdsSdk::gameId(), AdManager::_secondAdsGameId);
    EXPECT_FALSE(SecondAdsSdk::testMode());
    EXPECT_EQ(w.Count(AdAction::Loaded, AdFormat::Placement), 1);  // the second SDK's placement
    EXPECT_TRUE(Application::keepScreenOn());
    EXPECT_TRUE(AdsSdk::raiseAdEventsOnMainThread());
}

TEST(AdManager, TestModeUsesTheTestIdsAndTheSecondSdkInTestMode) {
    AdsWorld w;
    w.ads->enableTestMode = true;
    // Copied before Launch to show that test mode replaces the unit ids but leaves the second
    // SDK's game id alone.
    const std::string gameId = AdManager::_secondAdsGameId;
    w.Launch();
    // Slots of one format share a single test id, so they cannot be told apart by id in test mode.
    // Tests that compare ids by slot therefore turn it off.
    for (const std::string* id : {&AdManager::_smallBannerId, &AdManager::_largeBannerId, &AdManager::_loadingBannerId})
        EXPECT_EQ(*id, AdsSdk::TestUnitId(AdFormat::Banner));
    for (const std::string* id : {&AdManager::_interstitialAdLowId, &AdManager::_interstitialAdHighId,
                                  &AdManager::_interstitialAdHighIdLoading})
        EXPECT_EQ(*id, AdsSdk::TestUnitId(AdFormat::Interstitial));
    EXPECT_EQ(AdManager::_rewardedId, AdsSdk::TestUnitId(AdFormat::Rewarded));
    EXPECT_EQ(AdManager::_appOpenId, AdsSdk::TestUnitId(AdFormat::AppOpen));
    EXPECT_EQ(AdManager::_secondAdsGameId, gameId);
    EXPECT_TRUE(SecondAdsSdk::testMode());
}

// Which slot each interstitial request uses, and that the used slot alone reloads after it closes.
TEST(AdManager, InterstitialChoiceAndReloadAfterClose) {
    using M = AdManager;
    // The rows keep addresses rather than copies, so each id is read inside the loop, after that
    // row's world has been set up.
    const std::string* high = &M::_interstitialAdHighId;
    const std::string* low = &M::_interstitialAdLowId;
    const std::string* loading = &M::_interstitialAdHighIdLoading;
    const std::string* second = &M::_secondAdsPlacement;
    struct Row {
        const char* op;
        void (AdManager::*show)();
        std::vector<const std::string*> unfilled;  // slots whose loads find no ad
        const std::string* shown;                  // null: nothing
    };
    // The rows trace the fallbacks: ShowInterstitial goes from high to low and then gives up, Add1
    // goes on to the second SDK's placement, and ShowInterstitialLoading tries its own slot before
    // high.
    const Row rows[] = {
        {"ShowInterstitial", &M::ShowInterstitial, {}, high},
        {"ShowInterstitial, High empty", &M::ShowInterstitial, {high}, low},
        {"ShowInterstitial, both empty", &M::ShowInterstitial, {high, low}, nullptr},
        {"ShowInterstitialLoading", &M::ShowInterstitialLoading, {}, loading},
        {"ShowInterstitialLoading, HighLoading empty", &M::ShowInterstitialLoading, {loading}, high},
        {"ShowInterstitialLoading, all empty", &M::ShowInterstitialLoading, {loading, high, low}, nullptr},
        {"Add1", &M::Add1, {}, high},
        {"Add1, High empty", &M::Add1, {high}, low},
        {"Add1, both empty", &M::Add1, {high, low}, second},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.op);
        AdsWorld w;
        w.ads->enableTestMode = false;
        // Has to happen before Launch, since the preloads made there are the ones that must come
        // back empty.
        for (const std::string* id : r.unfilled) AdsSdk::settings().unfilledUnits.push_back(*id);
        w.Launch();
        // Drops the preloads recorded during launch, so a Loaded record found below is a reload.
        AdsSdk::ClearRecords();
        (w.ads->*r.show)();
        w.Step(6);
        std::vector<std::string> shown, loaded;
        for (const AdRecord& rec : AdsSdk::records()) {
            if (rec.action == AdAction::Shown) shown.push_back(rec.unitId);
            if (rec.action == AdAction::Loaded) loaded.push_back(rec.unitId);
        }
        // For "ShowInterstitialLoading, HighLoading empty" both lists must be exactly {high}: high
        // is shown in place of the empty slot, then reloads once closed.
        EXPECT_EQ(shown, r.shown ? std::vector<std::string>{*r.shown} : std::vector<std::string>{});
        // The closed ad's slot loads again; a failed slot never retries.
        EXPECT_EQ(loaded, r.shown ? std::vector<std::string>{*r.shown} : std::vector<std::string>{});
    }
}

TEST(AdManager, BannerOperations) {
    AdsWorld w;
    w.ads->enableTestMode = false;
    w.Launch();
    // Sorted because the order of banners on screen does not matter here. Expected lists with two
    // ids must therefore be in sorted order too, as {large, small} is.
    auto up = [] {
        std::vector<std::string> ids;
        for (const VisibleAd& b : AdsSdk::screen().banners) ids.push_back(b.unitId);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const std::string small = AdManager::_smallBannerId, large = AdManager::_largeBannerId,
                      loading = AdManager::_loadingBannerId;
    struct Step {
        void (AdManager::*op)();
        std::vector<std::string> up;
    };
    // The steps run in one world, so each starts from what the previous one left. Hiding the large
    // or loading banner brings the small one back, while ShowSuccessBanner adds the large one
    // beside whatever is up: {large, small} at step 3, but {large} at step 8, after the small one
    // was hidden.
    const Step steps[] = {
        {&AdManager::ShowSmallBanner, {small}},
        {&AdManager::ShowLargeBannerSmall, {large}},
        {&AdManager::HideLargeBannerSmall, {small}},
        {&AdManager::ShowSuccessBanner, {large, small}},
        {&AdManager::HideSuccessBanner, {small}},
        {&AdManager::ShowLoadingBanner, {loading}},
        {&AdManager::HideLoadingBanner, {small}},
        {&AdManager::HideSmallBanner, {}},
        {&AdManager::ShowSuccessBanner, {large}},
        {&AdManager::HideAds, {}},  // destroys the small and large views for good
        {&AdManager::ShowLargeBannerSmall, {}},
        {&AdManager::ShowLoadingBanner, {loading}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        (w.ads->*steps[i].op)();
        // The steps have no names, so a failure reports the index, counted from 0.
        EXPECT_EQ(up(), steps[i].up) << "step " << i;
    }
    EXPECT_FALSE(w.ads->_bannerViewSmall);
    EXPECT_FALSE(w.ads->_bannerViewLarge);
}

TEST(AdManager, OnlyTheOperationsThatCheckTheNetworkStopOffline) {
    AdsWorld w;
    w.Launch();
    w.ads->ShowLargeBannerSmall();
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    w.ads->HideLargeBannerSmall();  // checks the network: the large banner stays up
    ASSERT_EQ(AdsSdk::screen().banners.size(), 1u);
    EXPECT_EQ(AdsSdk::screen().banners[0].size, AdSize::MediumRectangle());
    w.ads->HideSuccessBanner();  // does not check it
    EXPECT_TRUE(AdsSdk::screen().banners.empty());
}

TEST(AdManager, RemoveAdsAtLaunchStopsEveryAd) {
    AdsWorld w;
    // Written after the world is built, which starts with an empty store, and before Launch, which
    // reads the value; the next test shows that a later write has no effect until then.
    Prefs::SetInt("RemoveAds", 1);
    w.Launch();
    EXPECT_TRUE(AdManager::RemoveAdsComplete);
    EXPECT_FALSE(AdsSdk::initialized());
    EXPECT_EQ(SecondAdsSdk::initializeCalls(), 0);
    w.ads->ShowSmallBanner();
    w.ads->ShowInterstitial();
    w.ads->Add1();
    w.Step(10);
    EXPECT_FALSE(AdsSdk::initialized());
    EXPECT_TRUE(AdsSdk::records().empty());
    int notWatched = 0;
    WatchVideo::WatchRewardedVideo([] { FAIL() << "no video was at hand"; }, [&] { ++notWatched; });
    // No frame is stepped in between, so the callback for an unavailable video must run before
    // WatchRewardedVideo returns.
    EXPECT_EQ(notWatched, 1);
}

TEST(AdManager, RemoveAdsWrittenWhileRunningWaitsForTheNextLaunch) {
    AdsWorld w;
    w.Launch();
    Prefs::SetInt("RemoveAds", 1);
    w.ads->ShowSmallBanner();
    EXPECT_EQ(AdsSdk::screen().banners.size(), 1u);
}

TEST(AdManager, AppOpenAdOnReturningToTheForegroundUntilItExpires) {
    AdsWorld w;
    // Fixes the time before the first ad loads, so that ad ages are governed by the advances
    // below.
    DeviceClock::Set(DeviceClock::FromLocal(2026, 5, 1, 9));
    w.Launch();
    // Records are cleared on every return, so the counts cover that return alone. The six frames
    // after resuming leave time for the ad to show, close and reload.
    auto returnToForeground = [&] {
        AdsSdk::ClearRecords();
        Application::SimulatePause(true);
        w.Step(2);
        Application::SimulatePause(false);
        w.Step(6);
        return w.Count(AdAction::Shown, AdFormat::AppOpen);
    };
    EXPECT_EQ(returnToForeground(), 1);
    EXPECT_EQ(w.Count(AdAction::Loaded, AdFormat::AppOpen), 1);  // reloaded after it closed
    DeviceClock::Advance(std::chrono::hours(4) - std::chrono::seconds(1));
    EXPECT_EQ(returnToForeground(), 1);  // the fresh one, just in time
    // Age counts from the reload after the previous show, not from launch. That ad was shown at
    // about 3 h 59 min 59 s; this one has reached four hours and is refused.
    DeviceClock::Advance(std::chrono::hours(4));
    EXPECT_EQ(returnToForeground(), 0);
    EXPECT_EQ(w.Count(AdAction::Loaded, AdFormat::AppOpen), 0);  // never shown, never reloaded
}

// An app-open ad that fails to show is loaded again, ready for the next return.
TEST(AdManager, AnAppOpenAdThatFailsToShowIsLoadedAgain) {
    AdSimSettings s;
    s.showFails = true;
    AdsWorld w(s);
    w.Launch();
    // Without this the launch's own preload would be counted along with the retry, giving 2
    // instead of 1.
    AdsSdk::ClearRecords();
    w.ads->ShowAppOpenAd();
    w.Step(30);
    EXPECT_EQ(w.Count(AdAction::Shown, AdFormat::AppOpen), 0);
    EXPECT_EQ(w.Count(AdAction::Loaded, AdFormat::AppOpen), 1);
}

TEST(AdManager, ASecondControllerRemovesItselfAndTheFirstKeepsItsSlots) {
    AdsWorld w;
    w.Launch();
    auto rewarded = w.ads->_rewardedAd;
    ASSERT_TRUE(rewarded);
    GameObject* copy = w.world.CreateObject("AdManager");
    copy->AddComponent<AdManager>();
    copy->AddComponent<ConsentController>();
    // Gives the copy frames in which to start, find the existing instance and be removed.
    w.Step(2);
    EXPECT_EQ(AdManager::instance.get(), w.ads);
    EXPECT_EQ(w.ads->_rewardedAd, rewarded);
    EXPECT_EQ(w.world.FindObjectsOfType<AdManager>(true).size(), 1u);
}

TEST(AdManager, SecondSdkRetriesAFailedStartAndReloadsAfterEachShow) {
    AdSimSettings s;
    // Two failed starts and then a success make the three initialize calls expected below.
    s.secondInitFailures = 2;
    AdsWorld w(s);
    // More frames than the default 12, to leave room for the retries.
    w.Launch(20);
    EXPECT_EQ(SecondAdsSdk::initializeCalls(), 3);
    EXPECT_TRUE(SecondAdsSdk::isInitialized());
    AdsSdk::ClearRecords();
    w.ads->ShowNonRewardedAd();
    w.Step(6);
    EXPECT_EQ(w.Count(AdAction::Shown, AdFormat::Placement), 1);
    // The launch's load was cleared above, so this single load is the one that follows the show.
    EXPECT_EQ(w.Count(AdAction::Loaded, AdFormat::Placement), 1);
}

TEST(AdManager, StoreLinksComeFromTheBuildSettings) {
    AdsWorld w;
    // Set after the controller exists and without a Launch: the links are built from the settings
    // when the operation is called.
    BuildSettings::Set("package_id", "org.example.dogs");
    BuildSettings::Set("publisher_name", "Good Dogs");
    w.ads->RateUs();
    w.ads->MoreGames();
    // The space in the publisher name must be percent-encoded, so "Good Dogs" becomes
    // "Good%20Dogs" in the query.
    EXPECT_EQ(Application::openedUrls(),
              (std::vector<std::string>{"market://details?id=org.example.dogs", "market://search?q=pub:Good%20Dogs"}));
    // The settings are class-wide and would outlast this world. The check above is an EXPECT, so
    // this line is reached even when it fails.
    BuildSettings::Reset();
}

}  // namespace
}  // namespace bv::test

/*
 * Follows a rewarded video from the request to what it pays. The WatchVideo tests steer the
 * simulated SDK through its settings (which units fill, whether the user watches to the end,
 * whether showing fails) and count which callback ran and which format was shown. The AdsWatch
 * tests press the shop's offers and read the stored counts, the granted keys, the texts and the
 * popups. In both, Launch has to come before the first request, because it gets the ads loaded,
 * and frames must be stepped afterwards for a video to play out.
 */
#include "ads/ads_watch.h"
#include "ads/watch_video.h"
#include "frontend/dog_shop.h"
#include "ads_world.h"
#include "level/score_manager.h"

namespace bv::test {
namespace {

struct Outcome {
    int watched = 0, notWatched = 0;
};

// Launches the ads, asks for a video, and lets it play out.
Outcome Watch(AdsWorld& w) {
    Outcome o;
    // Both callbacks refer to the local o, so the video has to be over within the eight frames
    // below; a later call would write to an object that no longer exists.
    WatchVideo::WatchRewardedVideo([&] { ++o.watched; }, [&] { ++o.notWatched; });
    w.Step(8);
    return o;
}

TEST(WatchVideo, WhichVideoPlaysAndWhichCallbackRuns) {
    struct Row {
        const char* name;
        bool rewardedFills, rewardedInterstitialFills, watchesToEnd, showFails;
        int watched, notWatched;
        AdFormat shown;
    };
    // A video that was closed early or failed to show runs neither callback. notWatched is kept
    // for the case where no video could be offered at all. In that row Banner merely stands for
    // "no video", and the expected count is 0.
    const Row rows[] = {
        {"rewarded, watched", true, true, true, false, 1, 0, AdFormat::Rewarded},
        {"rewarded, closed early", true, true, false, false, 0, 0, AdFormat::Rewarded},
        {"rewarded fails to show", true, true, true, true, 0, 0, AdFormat::Rewarded},
        {"rewarded interstitial in its place", false, true, true, false, 1, 0, AdFormat::RewardedInterstitial},
        {"nothing at hand", false, false, true, false, 0, 1, AdFormat::Banner},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AdsWorld w;
        w.ads->enableTestMode = false;
        // Fill settings must be in place before Launch, which requests the ads. How a video ends
        // matters only when it is shown, so those settings follow later, and clearing the records
        // leaves just this video to count.
        if (!r.rewardedFills) AdsSdk::settings().unfilledUnits.push_back(AdManager::_rewardedId);
        if (!r.rewardedInterstitialFills) AdsSdk::settings().unfilledUnits.push_back(AdManager::_rewardedInterstitialId);
        w.Launch();
        AdsSdk::settings().userWatchesToEnd = r.watchesToEnd;
        AdsSdk::settings().showFails = r.showFails;
        AdsSdk::ClearRecords();
        const Outcome o = Watch(w);
        EXPECT_EQ(o.watched, r.watched);
        EXPECT_EQ(o.notWatched, r.notWatched);
        EXPECT_EQ(w.Count(AdAction::Shown, r.shown), r.shown == AdFormat::Banner || r.showFails ? 0 : 1);
    }
}

TEST(WatchVideo, WhileTheSlotReloadsTheRewardedInterstitialStandsIn) {
    AdsWorld w;
    w.Launch();
    AdsSdk::settings().latencyFrames = 5;  // the new rewarded ad takes a while
    WatchVideo::WatchRewardedVideo(nullptr, nullptr);
    // Stops at the first frame with an empty slot. The limit of 30 makes a slot that stays full
    // fail the assertion below instead of looping forever. The latency of 5 frames keeps the slot
    // empty long enough for the second request.
    for (int i = 0; i < 30 && w.ads->_rewardedAd; ++i) w.Step();
    ASSERT_FALSE(w.ads->_rewardedAd);  // closed, reloading
    AdsSdk::ClearRecords();
    int watched = 0;
    WatchVideo::WatchRewardedVideo([&] { ++watched; }, nullptr);
    w.Step(20);
    EXPECT_EQ(w.Count(AdAction::Shown, AdFormat::RewardedInterstitial), 1);
    EXPECT_EQ(watched, 1);
}

TEST(WatchVideo, ALaterRequestTakesTheReward) {
    AdsWorld w;
    w.Launch();
    std::string paid;
    WatchVideo::WatchRewardedVideo([&] { paid += "first"; }, nullptr);
    WatchVideo::WatchRewardedVideo([&] { paid += "second"; }, nullptr);  // the screen is taken: fails to show
    w.Step(8);
    // The second request replaces the pending callback even though its own show fails, so the
    // video already playing pays "second" and "first" is dropped.
    EXPECT_EQ(paid, "second");
}

// The shop's video offers on a panel with every text set.
struct Shop {
    AdsWorld w;
    AdsWatch* panel;
    Text* reward;
    GameObject *notAvailable, *rewardPopup, *unlockPopup;

    explicit Shop(bool withUnlockTexts = true) {
        GameObject* go = w.world.CreateObject("Offers");
        panel = go->AddComponent<AdsWatch>();
        // Popups start inactive, so an active one later proves that an offer opened it.
        auto image = [&](const char* name) {
            GameObject* o = w.world.CreateObject(name, go);
            o->SetActive(false);
            return o->AddComponent<Image>();
        };
        auto text = [&](const char* name) { return w.world.CreateObject(name, go)->AddComponent<Text>(); };
        panel->VideoNotAvailable = image("VideoNotAvailable");
        panel->RewardPopup = image("RewardPopup");
        panel->UnlockPopup = image("UnlockPopup");
        panel->For1000Coins = text("For1000");
        panel->For2000Coins = text("For2000");
        // Without these five texts the panel must still start and handle its offers.
        if (withUnlockTexts) {
            panel->UnlcokModes = text("Modes");
            panel->UnlcokPlayers = text("Players");
            panel->UnlcokLevels = text("Levels");
            panel->UnlcokEveryThings = text("Everything");
            panel->RemoveAdText = text("RemoveAds");
        }
        panel->UnlockText = text("UnlockText");
        reward = text("Reward");
        notAvailable = &panel->VideoNotAvailable->gameObject();
        rewardPopup = &panel->RewardPopup->gameObject();
        unlockPopup = &panel->UnlockPopup->gameObject();
    }
    void Launch() { w.Launch(); }
    // Unlock offers take no argument, while coin offers receive the text to write into; the type
    // of the member pointer selects the overload. The eight frames let the video finish and pay
    // before the next press.
    void Press(void (AdsWatch::*offer)()) {
        (panel->*offer)();
        w.Step(8);
    }
    void Press(void (AdsWatch::*offer)(Ref<Text>)) {
        (panel->*offer)(reward);
        w.Step(8);
    }
};

TEST(AdsWatch, CoinOffersPayOnEveryNthVideo) {
    struct Row {
        const char* name;
        void (AdsWatch::*offer)(Ref<Text>);
        std::vector<int> coinsAfterEach;
        std::vector<std::string> countAfterEach;  // the offer's count text ("" when it has none)
    };
    // The 1000 offer pays on every second video, so its count reads 1, 0, 1, 0 while the coins go
    // 0, 1000, 1000, 2000. The 2000 offer needs three: 1, 2, then 0 with the payment. The other
    // two pay each time.
    const Row rows[] = {
        {"50", &AdsWatch::Get50COins, {50, 100}, {"", ""}},
        {"400", &AdsWatch::Get400Coins, {400, 800}, {"", ""}},
        {"1000", &AdsWatch::Get1000Coins, {0, 1000, 1000, 2000}, {"1", "0", "1", "0"}},
        {"2000", &AdsWatch::Get2000Coins, {0, 0, 2000}, {"1", "2", "0"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Shop s;
        s.Launch();
        for (size_t i = 0; i < r.coinsAfterEach.size(); ++i) {
            s.Press(r.offer);
            EXPECT_EQ(Prefs::GetInt("PlayerCoins"), r.coinsAfterEach[i]) << "video " << i + 1;
            // The 50 and 400 offers also end up with For1000Coins here, but their rows have no
            // count to compare, so it isn't read.
            const Text* count = r.offer == &AdsWatch::Get2000Coins ? s.panel->For2000Coins.get() : s.panel->For1000Coins.get();
            if (!r.countAfterEach[i].empty()) {
                EXPECT_EQ(count->text, r.countAfterEach[i]) << "video " << i + 1;
            }
        }
        EXPECT_TRUE(s.rewardPopup->activeSelf());
        EXPECT_EQ(s.reward->text, std::string("Congratulation You have got ") + r.name + " coins");
    }
}

TEST(AdsWatch, UnlocksAfterTheirVideoCounts) {
    struct Row {
        const char* name;
        void (AdsWatch::*offer)();
        int videos;
        const char* counterKey;
        std::vector<std::pair<const char*, int>> granted;  // a sample of the keys set
        const char* popup;                                   // null: none
        int storedAfter;                                     // the saved count after the grant
    };
    // The stored count after a grant differs by offer. Modes, remove ads and everything fall back
    // to one below their target (4 of 5, 14 of 15), while players and levels keep the full 5 and
    // 7.
    const Row rows[] = {
        {"modes", &AdsWatch::UnlockALlModes, 5, "ModesVideoConter", {{"Newmode", 1}, {"UnlockAllModes", 1}},
         "You have Unlocked All modes.", 4},
        {"players", &AdsWatch::UnlockAllPlayers, 5, "PlayerVideoConter", {{"Dog4", 1}, {"storedogs", 1}},
         "You have Unlocked All Players.", 5},
        {"levels", &AdsWatch::UnlockAllLevels, 7, "TotalLevelsVideo",
         {{"SavedLevel_M1", 19}, {"SavedLevel_M2", 19}, {"SavedLevel_M3", 14}, {"UnlockAllLevels", 1}},
         "You have Unlocked All Levels.", 7},
        {"remove ads", &AdsWatch::RemoveAds, 5, "TotalRemoveAdsVideo", {{"RemoveAds", 1}}, nullptr, 4},
        {"everything", &AdsWatch::UnlockEveryThings, 15, "EveryThingsVideo",
         {{"UnlockEveryThing", 1}, {"SavedLevel_M3", 14}, {"RemoveAds", 1}, {"Dog2", 1}},
         "You have Unlocked EveryThings", 14},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Shop s;
        s.Launch();
        // Stops one video short of the target, where the count must be saved but none of the
        // sampled keys may exist yet. The next press has to set them all.
        for (int i = 1; i < r.videos; ++i) s.Press(r.offer);
        EXPECT_EQ(Prefs::GetInt(r.counterKey), r.videos - 1);
        for (const auto& [key, value] : r.granted) EXPECT_FALSE(Prefs::HasKey(key)) << key;
        s.Press(r.offer);
        for (const auto& [key, value] : r.granted) EXPECT_EQ(Prefs::GetInt(key), value) << key;
        EXPECT_EQ(Prefs::GetInt(r.counterKey), r.storedAfter);
        EXPECT_EQ(s.unlockPopup->activeSelf(), r.popup != nullptr);
        if (r.popup) {
            EXPECT_EQ(s.panel->UnlockText->text, r.popup);
        }
    }
}

TEST(AdsWatch, AnUnsavedUnlockGrantsAgainAndItsCountStaysBelowTheTarget) {
    Shop s;
    auto* offers = s.w.world.CreateObject("Offers")->AddComponent<UnlockOffers>();
    Button* modesOffer = s.w.world.CreateObject("ModesOffer")->AddComponent<Button>();
    offers->B_UnlockAllModeVideo_Store = modesOffer;
    s.Launch();
    EXPECT_TRUE(modesOffer->IsInteractable());
    for (int i = 0; i < 5; ++i) s.Press(&AdsWatch::UnlockALlModes);
    EXPECT_EQ(s.panel->UnlcokModes->text, "4");
    // Either way of withdrawing the offer is accepted: a disabled button or a hidden one.
    EXPECT_FALSE(modesOffer->IsInteractable() && modesOffer->gameObject().activeInHierarchy());  // refreshed
    // Clearing the key makes the unlock look unsaved. The count was left at 4, so a single video
    // reaches 5 again, grants, and returns it to 4.
    Prefs::SetInt("Newmode", 0);
    s.Press(&AdsWatch::UnlockALlModes);  // the sixth grants again
    EXPECT_EQ(Prefs::GetInt("Newmode"), 1);
    EXPECT_EQ(s.panel->UnlcokModes->text, "4");
}

TEST(AdsWatch, CountsSurviveARestartOfTheStore) {
    TempDir dir;
    {
        Shop s;
        auto file = PrefStore::Open(dir.File("save.db"));
        Prefs::Use(file.get());
        s.Launch();
        s.Press(&AdsWatch::UnlockAllLevels);
        s.Press(&AdsWatch::UnlockAllLevels);
        s.Press(&AdsWatch::Get2000Coins);
        // Prefs works on the store it was pointed at, and file is destroyed before s because it
        // was declared later. Switching back first keeps the teardown of s off a closed store.
        Prefs::Use(s.w.level.store.get());
    }
    Shop s;
    auto file = PrefStore::Open(dir.File("save.db"));
    Prefs::Use(file.get());
    // The file store is in use before this first frame, so the panel fills its count texts from
    // it. The new world's own store is empty, so 2 and 1 can only come from the file.
    s.w.Step();
    EXPECT_EQ(s.panel->UnlcokLevels->text, "2");
    EXPECT_EQ(s.panel->For2000Coins->text, "1");
    s.Launch();
    // Two videos from the earlier session plus these five make the seven that unlock the levels.
    for (int i = 0; i < 5; ++i) s.Press(&AdsWatch::UnlockAllLevels);
    EXPECT_EQ(Prefs::GetInt("SavedLevel_M1"), 19);
    Prefs::Use(s.w.level.store.get());
}

TEST(AdsWatch, WithoutAVideoEveryOfferOpensNotAvailable) {
    Shop s(false);
    // Set before Launch, so the run starts with ads removed and the offers find no video to play.
    Prefs::SetInt("RemoveAds", 1);
    // One video is already counted, so a wrongly counted press would pay 1000 coins. The checks at
    // the end show that the count stays at 1 and that no coins are stored.
    Prefs::SetInt("Get1000Coin", 1);
    s.Launch();
    EXPECT_EQ(s.panel->For1000Coins->text, "1");  // the coin counts show without the unlock texts
    s.Press(&AdsWatch::Get1000Coins);
    EXPECT_TRUE(s.notAvailable->activeSelf());
    // Closed by hand, so the next check can pass only if the second offer opens it again.
    s.notAvailable->SetActive(false);
    s.Press(&AdsWatch::UnlockEveryThings);
    EXPECT_TRUE(s.notAvailable->activeSelf());
    EXPECT_EQ(Prefs::GetInt("Get1000Coin"), 1);
    EXPECT_FALSE(Prefs::HasKey("EveryThingsVideo"));
    EXPECT_FALSE(Prefs::HasKey("PlayerCoins"));
}

}  // namespace
}  // namespace bv::test

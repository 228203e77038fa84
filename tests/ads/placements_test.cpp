/*
 * Covers the smaller pieces around the ads: the timed loading panel, the rotating promo banner,
 * the rewards a finished video grants, and the background dependency check of analytics. The tests
 * build the objects by hand in a fresh level world, step frames, and then read the visible state,
 * the stored prefs and the list of loaded scenes. Much of what they observe is class-wide
 * (AdLoad::Instance, the timers, the banner rotation, the analytics flag), so each test makes its
 * own world instead of sharing one.
 */
#include "ads/ad_load.h"
#include "ads/analytics.h"
#include "ads/banner_addition.h"
#include "ads/video_ad_setup.h"
#include "frontend/level_selection.h"
#include "ads_world.h"
#include "platform/services/analytics.h"
#include "uifx/timer.h"

namespace bv::test {
namespace {

struct Panel {
    LevelWorld level;
    World& world = level.world;
    AdLoad* panel;
    GameObject* canvas;
    Image* bar;

    Panel() {
        std::string error;
        EXPECT_TRUE(world.LoadNow("Menu", &error)) << error;
        GameObject* go = world.CreateObject("AdLoad");
        // The object stays inactive while the canvas and bar are created and assigned, so the
        // panel's start-up code runs with its fields in place when SetActive(true) follows.
        go->SetActive(false);
        canvas = world.CreateObject("LoadingCanvas", go);
        bar = world.CreateObject("Bar", canvas)->AddComponent<Image>();
        panel = go->AddComponent<AdLoad>();
        panel->loadingCanvas = canvas->AddComponent<Canvas>();
        panel->loadingFiller = bar;
        go->SetActive(true);
    }
    void Run(float seconds) { world.StepSeconds(seconds, kFrame); }
};

TEST(AdLoad, RunsOnRealTimeWhileTheGameIsPaused) {
    Panel p;
    p.world.SetTimeScale(0);
    EXPECT_FALSE(p.canvas->activeSelf());
    int done = 0;
    p.panel->ShowPanel([&] {
        ++done;
        EXPECT_TRUE(p.canvas->activeSelf());  // it hides right after the step returns
    });
    EXPECT_TRUE(p.canvas->activeSelf());
    // Times are counted from ShowPanel, and the loop runs only the difference to the previous
    // entry: 0.5, 1, 1 and 0.4 seconds. The fills fit a ramp from 0.5 s to 2.5 s followed by a
    // pause at full, with the step still not run at 2.9 s. The tolerance absorbs whole-frame
    // stepping.
    const struct {
        float at, fill;
    } timeline[] = {{0.5f, 0}, {1.5f, 0.5f}, {2.5f, 1}, {2.9f, 1}};
    float now = 0;
    for (const auto& t : timeline) {
        p.Run(t.at - now);
        now = t.at;
        EXPECT_NEAR(p.bar->fillAmount(), t.fill, 0.03f) << t.at << " s";
        EXPECT_EQ(done, 0);
    }
    // Reaches 3.05 s, just past the three seconds after which the step runs and the panel hides.
    p.Run(0.15f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(p.canvas->activeSelf());
    EXPECT_EQ(p.bar->fillAmount(), 0);
    // Two more seconds prove that the step runs once and that no timer is left behind.
    p.Run(2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(TimersManager::TimersCount(), 0);
}

TEST(AdLoad, ADestroyedPanelNeverCompletes) {
    Panel p;
    int done = 0;
    p.panel->ShowPanel([&] { ++done; });
    p.Run(1);
    // One second in, the timer is still pending. The step captures a local of this test, so it
    // must not run after the panel is gone.
    p.world.Destroy(&p.panel->gameObject());
    p.Run(4);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(TimersManager::TimersCount(), 0);
}

TEST(AdLoad, TheNewestPanelWinsAndSurvivesLoads) {
    Panel p;
    // A Ref turns false once its object is destroyed, so it can be tested later, when the plain
    // pointer p.panel may no longer be used.
    Ref<GameObject> old(&p.panel->gameObject());
    ASSERT_TRUE(p.world.LoadNow("Menu"));
    EXPECT_EQ(AdLoad::Instance.get(), p.panel);
    GameObject* next = p.world.CreateObject("AdLoad2");
    next->AddComponent<AdLoad>();
    // The short run gives the replaced panel time to be destroyed. From here on the panel is
    // reached through Instance.
    p.Run(0.1f);
    EXPECT_EQ(AdLoad::Instance.get(), next->GetComponent<AdLoad>());
    EXPECT_FALSE(old);
    AdLoad::Instance->ShowPanel(nullptr);  // no step to run: it still shows and hides
    p.Run(3.1f);
    EXPECT_EQ(TimersManager::TimersCount(), 0);
}

TEST(Banner_Addition, RotatesThroughThePicturesAndLinksTheOneShown) {
    LevelWorld w;
    const Sprite* pics[] = {Sprite::Make("promo0", {}), Sprite::Make("promo1", {}), Sprite::Make("promo2", {})};
    std::vector<const Sprite*> shown;
    // Four components share three pictures. The position carries over from one to the next, so the
    // fourth wraps round to pics[0], and its link must be the entry at the same index, com.a.
    for (int i = 0; i < 4; ++i) {
        GameObject* go = w.world.CreateObject("Promo");
        auto* b = go->AddComponent<Banner_Addition>();
        b->BannerImage = go;
        auto* image = go->AddComponent<Image>();
        b->BannerSprites = {pics[0], pics[1], pics[2]};
        b->Bannerurl = {"com.a", "com.b", "com.c"};
        w.Step();
        shown.push_back(image->sprite.get());
        if (i == 3) b->BannerLink();
    }
    EXPECT_EQ(shown, (std::vector<const Sprite*>{pics[0], pics[1], pics[2], pics[0]}));
    EXPECT_EQ(Application::openedUrls(),
              std::vector<std::string>{"market://details?id=com.a&referrer=utm_source=pawtrek"});
}

TEST(Video_Ad_setup, RewardsGrantedAtOnce) {
    struct Row {
        int value;
        int coins;
        // Null means the popup must stay closed.
        const char* message;
        std::vector<std::string> loads;
    };
    const Row rows[] = {
        {0, 2 * FixtureReward(3), nullptr, {}},
        {1, 0, nullptr, {"Loading"}},
        {3, 1000, "You Got 1000 Coins", {}},
        {4, 2000, "You Got 2000 Coins", {}},
        {7, 0, nullptr, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        LevelWorld w;
        w.Select(0, 3);
        w.Start();
        GameObject* go = w.world.CreateObject("Rewards");
        auto* setup = go->AddComponent<Video_Ad_setup>();
        GameObject* popup = w.world.CreateObject("Popup", go);
        popup->SetActive(false);
        Text* message = w.world.CreateObject("Message", popup)->AddComponent<Text>();
        setup->Coin_collected_popup = popup;
        setup->watchvideo(r.value);
        // Taken before the step because value 1 loads the "Loading" scene, which destroys the
        // popup.
        const bool shown = popup->activeSelf();
        w.Step();  // the skip leaves the scene: nothing of it is read after this
        EXPECT_EQ(Video_Ad_setup::rewardedVideoCheck, r.value);
        EXPECT_EQ(w.Get("PlayerCoins"), r.coins);
        EXPECT_EQ(shown, r.message != nullptr);
        // Only values 3 and 4 have a message, and neither loads a scene, so the text object still
        // exists here. The same holds for the level objects read for value 0.
        if (r.message) {
            EXPECT_EQ(message->text, r.message);
        }
        if (r.value == 0) {
            EXPECT_EQ(w.gm->PlayerReward->text, std::to_string(r.coins));
            EXPECT_FALSE(w.gm->Watch_video->interactable);
        }
        // The skip moves on from the selected level 3, so 4 is stored.
        if (r.value == 1) {
            EXPECT_EQ(w.Get("M1"), 4);
        }
        EXPECT_EQ(w.Loads(), r.loads);
    }
}

TEST(Video_Ad_setup, SkipFromTheLevelListUnlocksTheNextLevelOfFamilyOrTraining) {
    struct Row {
        int mode, saved;
        int locksLeft;  // of four buttons
        const char* key;
    };
    const Row rows[] = {{0, 2, 1, "SavedLevel_M1"}, {1, 0, 3, "SavedLevel_M2"}, {2, 5, 4, "SavedLevel_M3"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        LevelWorld w;
        w.Set("Saved_Mode", r.mode);
        w.Set(r.key, r.saved);
        GameObject* list = w.world.CreateObject("Levels");
        // Kept inactive until the panel field is set, so the control doesn't start without its
        // buttons.
        list->SetActive(false);
        auto* control = list->AddComponent<Control_Manager>();
        GameObject* panel = w.world.CreateObject("Panel", list);
        std::vector<GameObject*> locks;
        for (int i = 0; i < 4; ++i)
            locks.push_back(w.world.CreateObject("Lock", w.world.CreateObject("Level", panel)));
        (r.mode == 0 ? control->Family_panel : control->Training_panel) = panel;
        list->SetActive(true);
        auto* setup = w.world.CreateObject("Rewards")->AddComponent<Video_Ad_setup>();
        setup->ifvideowatched(2);
        // Locks go from the front. Mode 0 goes from 2 saved levels to 3, so locks 0 to 2 are off
        // and one is left; mode 1 goes from 0 to 1 and leaves three. Mode 2 has no such unlock:
        // its four locks, its saved 5 and the scene all stay as they were.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(locks[i]->activeSelf(), i >= 4 - r.locksLeft) << "level " << i;
        EXPECT_EQ(w.Get(r.key), r.mode == 2 ? r.saved : r.saved + 1);
        w.Step();
        EXPECT_EQ(w.Loads(), r.mode == 2 ? std::vector<std::string>{} : std::vector<std::string>{"LevelSelection"});
    }
}

TEST(Analytics, TheBackgroundCheckOnlySetsTheFlag) {
    for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::UnavailableMissing}) {
        SCOPED_TRACE(DependencyStatusName(status));
        LevelWorld w;
        AnalyticsSink::SetDependencyResult(status);
        w.world.CreateObject("Analytics")->AddComponent<Analytics>();
        w.Step();
        // The result is set on another thread, so the flag may be read only after this wait.
        AnalyticsSink::WaitForDependencyCheck();
        const bool ok = status == DependencyStatus::Available;
        EXPECT_EQ(Analytics::isAnalyticsReady, ok);
        EXPECT_EQ(AnalyticsSink::appInitialized(), ok);
        EXPECT_EQ(w.log.Count(LogLevel::Error, "analytics dependencies"), 0);  // not from the background
        // The failure is logged from the frame loop, so the error appears one step after the check
        // has finished, and only for the unavailable status.
        w.Step();
        EXPECT_EQ(w.log.Count(LogLevel::Error, "Could not resolve all analytics dependencies: "), ok ? 0 : 1);
    }
}

}  // namespace
}  // namespace bv::test

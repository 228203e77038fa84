// The splash and its bar, the loading scene's background load, the menu's buttons and the first-time
// hints.
#include <filesystem>

#include "ads/consent_controller.h"
#include "frontend/menu.h"
#include "frontend/splash.h"
#include "front_fixture.h"

namespace bv::test {
namespace {

// Steps the splash, the loading scene and the menu frame by frame and checks what each leaves
// behind: loads, ad calls, bar fill and keys. Count works on the list from TakeAdCalls, which
// hands over the requests since the last call, so every take also starts a new period and the
// order of takes matters. The splash and loading tests watch the bar until its scene gives way.
// Menu builds the screen for the button tests, and its constructor already steps the first frame.
int Count(const std::vector<std::string>& calls, const std::string& op) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), op));
}

TEST(Splash, BarFillsInWaitTimeThenMenuAndTheAppOpenRequestIsDropped) {
    struct Row {
        float waitTime;
        bool appOpenAsked;  // before "Menu" loads
    };
    // The app-open request comes at 10 s: a 7 s splash is gone before it.
    for (const Row r : {Row{3, false}, Row{7, false}, Row{12, true}}) {
        SCOPED_TRACE(r.waitTime);
        FrontWorld w;
        GameObject* screen = w.Make("SplashLoading", nullptr, false);
        auto* bar = w.Make("Bar", screen)->AddComponent<Image>();
        bar->SetFillAmount(0);
        auto* loader = screen->AddComponent<Load_B_Menu>();
        loader->fillbar = bar;
        loader->waitTime = r.waitTime;
        screen->SetActive(true);
        int frames = 0;
        while (w.Loads().empty() && frames < 2000) {
            w.Step();
            ++frames;
            if (w.Loads().empty()) {
                EXPECT_LT(bar->fillAmount(), 1.0f);
            }
        }
        EXPECT_EQ(w.Loads(), std::vector<std::string>{"Menu"});
        // Frames times the frame length is the game time that passed, here allowed to be two
        // frames off the wait time.
        EXPECT_NEAR(frames * kFrame, r.waitTime, 2 * kFrame);
        EXPECT_EQ(Count(w.TakeAdCalls(), "ShowAppOpenAd"), r.appOpenAsked ? 1 : 0);
        // The take above emptied the list, and 11 more seconds carry even the 3 s splash past the
        // 10 s mark, to 14, so a request that had outlived its scene would show up here.
        w.Run(11);
        EXPECT_EQ(Count(w.TakeAdCalls(), "ShowAppOpenAd"), 0);  // dropped with the splash scene
    }
}

TEST(Splash, ConsentStepShowsTheSplashLoadingScreen) {
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "offline");
        FrontWorld w;
        auto* consent = AdManager::instance->gameObject().AddComponent<ConsentController>();
        AdManager::instance->_consentController = consent;
        Application::SetInternetReachability(online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                    : NetworkReachability::NotReachable);
        // Time is stopped beforehand, so the scale of 1 found below must have been set by the
        // splash.
        w.world.SetTimeScale(0);
        GameObject* root = w.Make("Splash", nullptr, false);
        auto* splash = root->AddComponent<GameLoad>();
        splash->ConsentLoadingScreen = w.Make("ConsentWait", root, false);
        splash->SplashLoadingScreen = w.Make("SplashLoading", root, false);
        root->SetActive(true);
        EXPECT_EQ(GameLoad::Instance.get(), splash);
        w.Step(5);
        EXPECT_EQ(w.world.clock().timeScale, 1);
        EXPECT_TRUE(splash->SplashLoadingScreen->activeSelf());
        EXPECT_FALSE(splash->ConsentLoadingScreen->activeSelf());
    }
}

TEST(Loading, BarFollowsTheLoadAndJumpsFrom09To1) {
    FrontWorld w;
    const char* env = std::getenv("BV_FIXTURES");
    // Without BV_FIXTURES the folder is found from this source file: two levels up from
    // tests/frontend/splash_menu_test.cpp is tests, and fixtures lies in it.
    const std::filesystem::path fixtures = env && *env ? std::filesystem::path(env)
                                                       : std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures";
    SceneFiles::SetScenesDir((fixtures / "frontend" / "scenes").string());
    SceneLoader& loader = SceneLoader::Of(w.world);
    // One object per frame spreads the load over many frames; otherwise the bar might go from
    // empty to full with nothing to see in between.
    loader.SetObjectsPerFrame(1);
    GameObject* root = w.Make("Loading");
    GameObject* content = w.Make("Content", root);
    auto* bar = w.Make("Filler", content)->AddComponent<Image>();
    bar->SetFillAmount(0);
    auto* script = root->AddComponent<LoadingScript>();
    script->loadingObj = content;
    script->loadingFiller = &bar->gameObject();
    script->sceneToLoad = "Gameplay";
    w.Step();
    EXPECT_EQ(w.TakeAdCalls(), std::vector<std::string>{"ShowLoadingBanner"});
    w.Run(0.95f);
    EXPECT_TRUE(w.TakeAdCalls().empty());
    std::vector<float> fills;
    // The Ref goes empty when the loading screen's content is destroyed, which ends the loop. The
    // bar is a child of that content, so its plain pointer may be read only while the Ref still
    // holds.
    Ref<GameObject> contentRef(content);
    for (int i = 0; i < 200 && contentRef; ++i) {
        w.Step();
        if (contentRef) fills.push_back(bar->fillAmount());
    }
    // The folder is a static setting that outlives the test and has to be put back before
    // ASSERT_GT, which leaves the function on failure.
    SceneFiles::SetScenesDir({});
    ASSERT_GT(fills.size(), 5u);
    // The bar may show values below 0.9 and then exactly 1; a fill such as 0.95 would fail.
    for (float f : fills) EXPECT_TRUE(f < 0.9f || f == 1.0f) << f;
    EXPECT_TRUE(std::any_of(fills.begin(), fills.end(), [](float f) { return f > 0 && f < 0.9f; }));
    EXPECT_TRUE(w.log.Contains("loading is complete"));
    EXPECT_EQ(w.world.activeScene().name(), "Gameplay");
    const auto calls = w.TakeAdCalls();
    EXPECT_EQ(Count(calls, "ShowInterstitialLoading"), 1);
    EXPECT_EQ(Count(calls, "HideLoadingBanner"), 1);  // the loading screen went with its scene
}

// ---- the menu -------------------------------------------------------------------------------------

struct Menu {
    explicit Menu(FrontWorld& w) : w(w) {
        // Starts hidden, so finding it active in FirstFrame proves that the first frame turned it
        // on.
        GameObject* canvas = w.Make("MenuCanvas", nullptr, false);
        GameObject* root = w.Make("Menu");
        menu = root->AddComponent<MenuManager>();
        menu->MainCanvas = canvas->AddComponent<Canvas>();
        group = canvas->AddComponent<CanvasGroup>();
        menu->MainPanel = w.Make("Main", canvas)->AddComponent<Image>();
        menu->SettingPanel = w.Make("Settings", canvas, false)->AddComponent<Image>();
        menu->ExitPanel = w.Make("Exit", canvas, false)->AddComponent<Image>();
        menu->ManageConsent_btn = w.MakeButton("Privacy", canvas);
        menu->ButonClick = w.click;
        root->AddComponent<Menu_setup>()->MainCanvas = canvas;
        w.Step();
    }
    FrontWorld& w;
    MenuManager* menu = nullptr;
    CanvasGroup* group = nullptr;
};

TEST(Menu, FirstFrame) {
    for (bool privacy : {false, true}) {
        SCOPED_TRACE(privacy ? "privacy options required" : "no privacy options");
        FrontWorld w;
        auto* consent = AdManager::instance->gameObject().AddComponent<ConsentController>();
        consent->UserConsent_Complete = privacy;
        w.world.SetTimeScale(0);
        Menu m(w);
        EXPECT_EQ(MenuManager::Instance.get(), m.menu);
        EXPECT_EQ(w.world.clock().timeScale, 1);
        EXPECT_TRUE(m.menu->MainCanvas->gameObject().activeSelf());
        EXPECT_EQ(w.Get("loading"), 1);
        EXPECT_EQ(Count(w.TakeAdCalls(), "ShowSmallBanner"), 1);
        EXPECT_EQ(m.menu->ManageConsent_btn->interactable, privacy);
        if (privacy) {
            ConsentInformation::Update(ConsentRequestParameters{}, [](const std::optional<FormError>&) {});
            w.Step(3);
            // Drops the records made so far, so a privacy form found below was shown by this
            // press.
            AdsSdk::ClearRecords();
            EXPECT_TRUE(m.menu->ManageConsent_btn->Click());
            w.Step(3);
            const auto& shown = AdsSdk::records();
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const AdRecord& r) {
                return r.action == AdAction::Shown && r.format == AdFormat::PrivacyOptionsForm;
            }));
        }
    }
}

TEST(Menu, Buttons) {
    FrontWorld w;
    Menu m(w);
    // Throws away the requests of the first frame, among them the small banner, so that the later
    // list holds only those of the buttons.
    w.TakeAdCalls();
    m.menu->Setting();
    // Main stays on while the loading panel runs and is swapped for Settings when the panel ends;
    // setting_ok further down swaps back at once.
    EXPECT_TRUE(m.menu->MainPanel->gameObject().activeSelf());
    w.AfterPanel();
    EXPECT_FALSE(m.menu->MainPanel->gameObject().activeSelf());
    EXPECT_TRUE(m.menu->SettingPanel->gameObject().activeSelf());
    m.menu->setting_ok();
    EXPECT_TRUE(m.menu->MainPanel->gameObject().activeSelf());
    EXPECT_FALSE(m.menu->SettingPanel->gameObject().activeSelf());

    m.menu->exit();
    EXPECT_TRUE(w.log.Contains("exit"));
    EXPECT_TRUE(m.menu->ExitPanel->gameObject().activeSelf());
    // NOExit has to make the group interactable again, so it is switched off by hand to make that
    // visible.
    m.group->interactable = false;
    m.menu->NOExit();
    EXPECT_FALSE(m.menu->ExitPanel->gameObject().activeSelf());
    EXPECT_TRUE(m.group->interactable);
    // Of the four menu calls so far only Setting goes behind the loading panel, hence a single
    // show and hide.
    EXPECT_EQ(w.TakeAdCalls(), (std::vector<std::string>{"ShowLargeBannerSmall", "HideLargeBannerSmall"}));

    m.menu->RateUS();
    m.menu->MoreGames();
    EXPECT_EQ(Application::openedUrls(),
              (std::vector<std::string>{"market://details?id=com.barkvale.game", "market://search?q=pub:Barkvale%20Games"}));
    GameObject* box = w.Make("Box", nullptr, false);
    m.menu->show_target(box);
    EXPECT_TRUE(box->activeSelf());
    m.menu->Hide_target(box);
    EXPECT_FALSE(box->activeSelf());
    EXPECT_EQ(w.Clicks(), 6);
    m.menu->YesExit();
    EXPECT_TRUE(Application::quitRequested());
}

TEST(Menu, ResetWipesEverything) {
    FrontWorld w;
    for (const char* key : {"PlayerCoins", "SavedLevel_M1", "M1", "Newmode", "Dog2", "CollectedDay", "NextDay", "sounds"})
        w.Set(key, 3);
    Menu m(w);
    m.menu->Reset();
    EXPECT_EQ(w.Clicks(), 0);  // the click came first, while sounds were still off
    // The first frame had written loading = 1, so the store is empty only if Reset removes every
    // key and not just the ones set above.
    EXPECT_TRUE(Prefs::Current()->All().empty());
}

TEST(Menu, PlayGoesToTheShopBehindThePanel) {
    FrontWorld w;
    Menu m(w);
    w.TakeAdCalls();
    m.menu->PlayLevel();
    EXPECT_EQ(w.Clicks(), 1);
    w.AfterPanel();
    EXPECT_EQ(w.Loads(), std::vector<std::string>{"Shop"});
    EXPECT_EQ(w.TakeAdCalls(), (std::vector<std::string>{"ShowLargeBannerSmall", "HideLargeBannerSmall"}));
}

TEST(Menu, HintArrowsUntilTheFirstCompletedLevel) {
    for (int done : {0, 1, 2}) {  // only 1 marks a completed level; a hand-edited 2 does not
        FrontWorld w;
        w.Set("tutroilValue", done);
        auto* hints = w.Make("Hints")->AddComponent<OnBording>();
        // The arrows are created visible, so with 1 the script must hide them and with 0 or 2 it
        // must leave them on.
        hints->ArrowUI = {w.Make("Arrow0"), w.Make("Arrow1")};
        w.Step();
        EXPECT_EQ(hints->ArrowUI[0]->activeSelf(), done != 1);
        EXPECT_EQ(hints->ArrowUI[1]->activeSelf(), done != 1);
    }
}

}  // namespace
}  // namespace bv::test

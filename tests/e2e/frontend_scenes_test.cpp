// The game's own front-end screens and the level's pause box as a player meets them: every press is
// made with the pointer. The share button shares the store link, the settings' reset asks first and
// then wipes the save, the shop opens on the free dog without a buy button, the pause box stops the
// level's clock until Resume (a restart from it still loads the level), and no screen puts a text or
// a button under the banners' corner.
#include <gtest/gtest.h>

#include <functional>

#include "ads/ad_manager.h"
#include "content_world.h"
#include "level/game_manager.h"
#include "platform/services/ad_sim.h"
#include "platform/services/application.h"

namespace bv::test {
namespace {

// The menu after the first visit's daily reward has been collected and put away.
void OpenMenu(ContentWorld& w) {
    ASSERT_TRUE(w.LoadScene("Menu"));
    w.Run(0.7f);
    ASSERT_TRUE(w.Shown("Rewards/Panel"));
    w.Press("Rewards/Panel/Day0");
    w.Press("Rewards/Collected/Ok");
}

TEST(FrontEndScenes, ShareSendsTheStoreLink) {
    ContentWorld w;
    OpenMenu(w);
    const size_t before = ShareSheet::shared().size();
    w.Press("MenuCanvas/Main/Share");
    w.Step(3);
    ASSERT_EQ(ShareSheet::shared().size(), before + 1);
    EXPECT_EQ(ShareSheet::shared().back().text, AdManager::StorePageUrl());
    EXPECT_EQ(ShareSheet::shared().back().subject, "Barkvale");
}

TEST(FrontEndScenes, ResetAsksFirstThenWipesTheSave) {
    ContentWorld w;
    w.Set("SavedLevel_M1", 6);
    w.Set("Dog2", 1);
    w.Set("music", 1);
    OpenMenu(w);
    const int coins = w.Get("PlayerCoins");
    w.Press("MenuCanvas/Main/Settings");
    w.Run(2);
    ASSERT_TRUE(w.Shown("MenuCanvas/Settings"));
    w.Press("MenuCanvas/Settings/Reset");
    EXPECT_TRUE(w.Shown("MenuCanvas/Settings/Confirm"));
    w.Press("MenuCanvas/Settings/Confirm/No");
    EXPECT_FALSE(w.Shown("MenuCanvas/Settings/Confirm"));
    EXPECT_EQ(w.Get("PlayerCoins"), coins);
    EXPECT_EQ(w.Get("SavedLevel_M1"), 6);

    w.Press("MenuCanvas/Settings/Reset");
    w.Press("MenuCanvas/Settings/Confirm/Yes");
    EXPECT_FALSE(w.Shown("MenuCanvas/Settings/Confirm"));
    for (const char* key : {"PlayerCoins", "SavedLevel_M1", "Dog2", "CollectedDay", "NextDay"}) EXPECT_FALSE(w.Has(key)) << key;
    // the settings panel shows what the wiped save means: music and sounds on, arrow steering
    EXPECT_EQ(w.Get("music"), 0);
    EXPECT_EQ(w.Get("Controls"), 0);
    EXPECT_TRUE(w.Shown("MenuCanvas/Settings/Music/On"));
}

TEST(FrontEndScenes, ShopOpensOnTheFreeDogWithPlayAndNoBuy) {
    ContentWorld w;
    w.Set("PlayerCoins", 5000);
    ASSERT_TRUE(w.LoadScene("Shop"));
    w.Step(2);
    EXPECT_FALSE(w.Shown("ShopCanvas/Buy"));
    EXPECT_TRUE(w.Shown("ShopCanvas/Play"));
    w.Press("ShopCanvas/Pick1");
    EXPECT_TRUE(w.Shown("ShopCanvas/Buy"));
    EXPECT_FALSE(w.Shown("ShopCanvas/Play"));
    w.Press("ShopCanvas/Pick0");
    EXPECT_FALSE(w.Shown("ShopCanvas/Buy"));
    EXPECT_TRUE(w.Shown("ShopCanvas/Play"));
    EXPECT_EQ(w.Get("PlayerCoins"), 5000);
}

// The shop's puppy corner: the chooser takes over the screen, keeps the puppy on show when Choose is
// pressed and hands the screen back to the dog shop; it opens again as often as the player likes.
TEST(FrontEndScenes, ThePuppyChooserKeepsThePuppyOnShow) {
    ContentWorld w;
    ASSERT_TRUE(w.LoadScene("Shop"));
    w.Step(2);
    for (int puppy : {2, 1}) {
        SCOPED_TRACE(puppy);
        w.Press("ShopCanvas/Puppy");
        w.Step();
        EXPECT_FALSE(w.Shown("ShopCanvas"));
        EXPECT_FALSE(w.Shown("ShopCamera"));
        EXPECT_TRUE(w.Shown("PuppyChooser/Camera"));
        w.Press("PuppyChooser/Canvas/Pick" + std::to_string(puppy));
        w.Run(1.2f);  // the camera glides to the puppy
        const Vec3 at = w.Obj("PuppyChooser/Camera")->transform().position();
        EXPECT_LT(glm::distance(at, w.Obj("PuppyChooser/Puppy" + std::to_string(puppy) + "/View")->transform().position()), 0.05f);
        w.Press("PuppyChooser/Canvas/Choose");
        EXPECT_EQ(w.Get("selectedpuppy"), puppy);
        EXPECT_TRUE(w.Shown("ShopCanvas"));
        EXPECT_TRUE(w.Shown("ShopCamera"));
        EXPECT_FALSE(w.Shown("PuppyChooser/Canvas"));
        EXPECT_FALSE(w.Shown("PuppyChooser/Camera"));
    }
    EXPECT_EQ(w.Troubles(), "");
}

// The free-rewards panel's two pages, and a coin video's thanks said in the reward pop-up, which hides
// the tiles under it, not over the tile that was pressed.
TEST(FrontEndScenes, FreeCoinsAreAnnouncedInAnOpaquePopup) {
    ContentWorld w;
    ASSERT_TRUE(w.LoadScene("Shop"));
    w.Step(2);
    w.PreloadAds();
    w.Press("ShopCanvas/Rewards");
    // two pages, coins first
    EXPECT_TRUE(w.Shown("ShopCanvas/Store/Coins"));
    EXPECT_FALSE(w.Shown("ShopCanvas/Store/Unlocks"));
    w.Press("ShopCanvas/Store/UnlocksTab");
    EXPECT_FALSE(w.Shown("ShopCanvas/Store/Coins"));
    EXPECT_TRUE(w.Shown("ShopCanvas/Store/Unlocks/AllDogs"));
    w.Press("ShopCanvas/Store/CoinsTab");
    w.Press("ShopCanvas/Store/Coins/Coins50");
    w.FinishAd();
    ASSERT_TRUE(w.Shown("ShopCanvas/Store/Reward"));
    EXPECT_EQ(w.Obj("ShopCanvas/Store/Reward/Message")->GetComponent<Text>()->text, "Congratulation You have got 50 coins");
    EXPECT_EQ(w.Obj("ShopCanvas/Store/Coins/Coins50/Label")->GetComponent<Text>()->text, "+50 coins");
    EXPECT_EQ(w.Obj("ShopCanvas/Store/Reward")->GetComponent<Image>()->sprite->color.a, 1);
    EXPECT_EQ(w.Get("PlayerCoins"), 50);
}

TEST(FrontEndScenes, PauseStopsTheClockUntilResume) {
    ContentWorld w;
    w.Select(0, 0);
    ASSERT_TRUE(w.LoadScene("gameplay"));
    w.Run(3.5f);
    w.Press("HUD/Boxes/InfoBox/Ok");
    w.Press("HUD/Top/Pause");
    w.Run(2);  // the loading panel runs in real time
    ASSERT_TRUE(w.Shown("HUD/Boxes/PauseBox"));
    EXPECT_EQ(w.world.clock().timeScale, 0);
    const double paused = w.world.clock().time;
    w.Run(1);
    EXPECT_EQ(w.world.clock().time, paused);
    w.Press("HUD/Boxes/PauseBox/Resume");
    EXPECT_EQ(w.world.clock().timeScale, 1);

    // a restart from the pause box goes through the loading screen back to the level
    w.Press("HUD/Top/Pause");
    w.Run(2);
    w.Press("HUD/Boxes/PauseBox/Restart");
    w.Run(4);
    EXPECT_EQ(w.world.activeScene().name(), "gameplay");
    EXPECT_EQ(w.world.clock().timeScale, 1);
}

// The banners stand in the top-right corner and scale with the UI: no text and no pressable button
// lies under the small one on the screens it stays up over, nor under the large one beside the boxes
// it comes with (exit, pause, success), in a 16:9 window or a 4:3 one.
TEST(FrontEndScenes, TheBannerCornerStaysFree) {
    auto won = [](ContentWorld& w, bool secondStage) {
        w.Run(3.5f);
        w.Press("HUD/Boxes/InfoBox/Ok");
        GameManager* gm = w.world.Find("GameManager")->GetComponent<GameManager>();
        gm->LevelComplete();
        gm->ShowSuccessBox();
        w.Run(1.5f);
        if (secondStage) w.Press("HUD/Boxes/SuccessBox/DoneJob/NoThanks");
    };
    struct Screen {
        const char* what;
        const char* scene;
        AdSize banner;
        std::function<void(ContentWorld&)> open;
    };
    const AdSize small = AdSize::Standard(), large = AdSize::MediumRectangle();
    const Screen screens[] = {
        {"menu with the daily reward", "Menu", small, [](ContentWorld& w) { w.Run(1); }},
        {"menu", "Menu", small, [](ContentWorld& w) { OpenMenu(w); }},
        {"exit box", "Menu", large, [](ContentWorld& w) { OpenMenu(w); w.Press("MenuCanvas/Main/Exit"); }},
        {"settings", "Menu", small, [](ContentWorld& w) { OpenMenu(w); w.Press("MenuCanvas/Main/Settings"); w.Run(2); }},
        {"shop", "Shop", small, [](ContentWorld& w) { w.Run(1); }},
        {"free rewards", "Shop", small, [](ContentWorld& w) { w.Run(1); w.Press("ShopCanvas/Rewards"); }},
        {"modes", "LevelSelection", small, [](ContentWorld& w) { w.Run(2); }},
        {"family levels", "LevelSelection", small, [](ContentWorld& w) { w.Run(2); w.Press("Modes/Family"); w.Run(2); }},
        {"job done", "gameplay", large, [&won](ContentWorld& w) { won(w, false); }},
        {"level complete", "gameplay", large, [&won](ContentWorld& w) { won(w, true); }},
        {"pause box", "gameplay", large, [](ContentWorld& w) { w.Run(3.5f); w.Press("HUD/Boxes/InfoBox/Ok"); w.Press("HUD/Top/Pause"); w.Run(2); }},
    };
    for (Vec2 size : {Vec2(1280, 720), Vec2(800, 600)}) {
        for (const Screen& screen : screens) {
            SCOPED_TRACE(std::string(screen.what) + " at " + std::to_string(static_cast<int>(size.x)));
            ContentWorld w;
            UI& ui = UI::Of(w.world);
            ui.SetReferenceResolution({1280, 720});
            ui.SetScreenSize(size);
            w.Select(0, 0);
            ASSERT_TRUE(w.LoadScene(screen.scene));
            screen.open(w);
            VisibleAd banner;
            banner.size = screen.banner;
            banner.position = AdPosition::TopRight;
            const AdRect r = BannerRect(banner, size.x, size.y, ui.screenScale());
            const ScreenRect corner{{r.x, size.y - r.y - r.h}, {r.x + r.w, size.y - r.y}};
            std::vector<DrawItem> items;
            ui.CollectDrawList(items);
            for (const DrawItem& it : items) {
                // texts, pictures with a word on them, and buttons (a muted one may open later)
                const bool read = it.text ? !it.text->text.empty()
                                          : (it.image->sprite && !it.image->sprite->label.empty()) || it.image->GetComponent<Button>();
                if (read && it.rect.Overlaps(corner))
                    ADD_FAILURE() << (it.image ? it.image->gameObject() : it.text->gameObject()).Path() << " lies under the banner";
            }
        }
    }
}

}  // namespace
}  // namespace bv::test

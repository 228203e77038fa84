// The game's own front-end screens and the level's pause box as a player meets them: every press is
// made with the pointer. The share button shares the store link, the settings' reset asks first and
// then wipes the save, the shop opens on the free dog without a buy button, and the pause box stops
// the level's clock until Resume (a restart from it still loads the level).
#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "content_world.h"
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

}  // namespace
}  // namespace bv::test

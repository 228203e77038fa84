// The coin keeper with other writers of the stored balance, the wipe, and the first-run guide.
#include <string>
#include <vector>

#include "level/game_progression.h"
#include "support/level_fixture.h"

namespace bv::test {
namespace {

// Every writer's change to "PlayerCoins" in one scene survives the coin keeper's next change.
TEST(ScoreManager, EveryWriterKeepsItsCoins) {
    // Each row seeds the store, lets another component change it without going through the keeper,
    // then adds through the keeper. The final balance has to contain both changes.
    struct Row {
        const char* what;
        int start;
        int (*other)(LevelWorld&);  // another component's change; returns the expected balance after it
        int add;                    // then ScoreManager.AddPoints
    };
    // In the second row 300 + 1000 gives 1300, and AddPoints(50) must end at 1350. A keeper that
    // built on the 300 it read at the start would write 350 and lose the reward. The third row
    // goes 300, 180, 230.
    const Row rows[] = {
        {"success reward, then double coins", 300,
         [](LevelWorld& w) {
             w.gm->LevelComplete();
             w.gm->ShowSuccessBox();  // pays R straight into the store
             return 300 + FixtureReward(1);
         },
         FixtureReward(1)},
        {"a direct +1000, then AddPoints", 300,
         [](LevelWorld& w) {
             w.Set("PlayerCoins", w.Get("PlayerCoins") + 1000);  // an in-level video reward
             return 1300;
         },
         50},
        {"a store purchase, then AddPoints", 300,
         [](LevelWorld& w) {
             w.Set("PlayerCoins", w.Get("PlayerCoins") - 120);  // the online store's price
             return 180;
         },
         50},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LevelWorld w;
        // The balance is stored before Start because TotalCoins is compared with it as soon as
        // Start returns.
        w.Set("PlayerCoins", r.start);
        w.Start();
        EXPECT_EQ(ScoreManager::TotalCoins, r.start);
        // Just the store is compared after the other writer; TotalCoins is compared again after
        // AddPoints, when both must agree.
        const int afterOther = r.other(w);
        EXPECT_EQ(w.Get("PlayerCoins"), afterOther);
        w.score->AddPoints(r.add);
        EXPECT_EQ(w.Get("PlayerCoins"), afterOther + r.add);
        EXPECT_EQ(ScoreManager::TotalCoins, afterOther + r.add);
        // Coins is expected to hold the keeper's own add alone, 50 in the second row while
        // TotalCoins is 1350. It is static, so nothing may carry over from the row before.
        EXPECT_EQ(ScoreManager::Coins, r.add);
        EXPECT_EQ(w.score->Totalcoins->text, std::to_string(afterOther + r.add));
        EXPECT_EQ(w.score->CoinText->text, std::to_string(r.add));
    }
}

TEST(ScoreManager, FreshInstallFirstFiftyCoins) {
    LevelWorld w;
    w.Start();
    // Starting a scene must not create the key. A missing balance then counts as zero for the
    // first add.
    EXPECT_FALSE(w.Has("PlayerCoins"));
    w.score->AddPoints(50);
    EXPECT_EQ(w.Get("PlayerCoins"), 50);
}

TEST(ScoreManager, SubpointMayGoBelowZeroForCallersThatDidNotCheck) {
    LevelWorld w;
    w.Set("PlayerCoins", 30);
    w.Start();
    // Subpoint does not stop at zero: 30 - 100 is stored as -70. The coin label shows the amount
    // passed in, not the balance.
    w.score->Subpoint(100);
    EXPECT_EQ(w.Get("PlayerCoins"), -70);
    EXPECT_EQ(w.score->CoinText->text, "100");
}

TEST(ScoreManager, HugeChangesStayInRange) {
    LevelWorld w;
    w.Set("PlayerCoins", 2'000'000'000);
    w.Start();
    // The true sum, 4,000,000,000, does not fit an int, so the balance must stop at the largest
    // int instead of wrapping to a negative number.
    w.score->AddPoints(2'000'000'000);
    EXPECT_EQ(w.Get("PlayerCoins"), 2'147'483'647);
    // This is the smallest int, written as a difference because 2147483648 is not an int literal.
    // Subtracting it means adding, and negating it in int would overflow, so the result must stay
    // at the upper limit.
    w.score->Subpoint(-2'147'483'647 - 1);
    EXPECT_EQ(w.Get("PlayerCoins"), 2'147'483'647);
}

TEST(ScoreManager, AfterAWipeTheRunsBalanceIsWrittenBack) {
    LevelWorld w;
    w.Set("PlayerCoins", 700);
    w.Start();
    // The wipe removes the stored key, but the static TotalCoins outlives both the wipe and the
    // scene change below.
    w.score->reset();
    EXPECT_FALSE(w.Has("PlayerCoins"));
    // The next scene's keeper finds no balance and keeps the one this run knows.
    ASSERT_TRUE(w.world.LoadNow("Gameplay"));
    w.Step();
    EXPECT_EQ(ScoreManager::TotalCoins, 700);
    // The missing key is rebuilt from the balance in memory: 700 + 10, not 0 + 10.
    w.score->AddPoints(10);
    EXPECT_EQ(w.Get("PlayerCoins"), 710);
}

// The success box pays R, the video doubles it: the balance ends at the scene's start plus 2R, and
// the box's total, the HUD and the store agree on it at each step.
TEST(ScoreManager, DoubledRewardShowsOneTotalEverywhere) {
    LevelWorld w;
    w.Set("PlayerCoins", 550);
    w.Start();
    // The box's total label has to be in place before ShowSuccessBox, since its text is compared
    // right after that call.
    w.score->TotalcoinsLevelcomple = w.world.CreateObject("BoxTotal")->AddComponent<Text>();
    w.PreloadAds();
    w.gm->LevelComplete();
    w.gm->ShowSuccessBox();
    const int r = FixtureReward(1);
    // Both labels are read anew on each call and compared with two copies of one number, so a
    // single outdated label fails the check.
    auto shown = [&] { return std::vector<std::string>{w.score->Totalcoins->text, w.score->TotalcoinsLevelcomple->text}; };
    EXPECT_EQ(w.Get("PlayerCoins"), 550 + r);
    EXPECT_EQ(shown(), std::vector<std::string>(2, std::to_string(550 + r)));
    w.gm->DoubleCoins();
    w.FinishAd();
    EXPECT_EQ(w.Get("PlayerCoins"), 550 + 2 * r);
    EXPECT_EQ(ScoreManager::TotalCoins, 550 + 2 * r);
    EXPECT_EQ(shown(), std::vector<std::string>(2, std::to_string(550 + 2 * r)));
    EXPECT_EQ(w.score->CoinText->text, std::to_string(2 * r));
}

TEST(ScoreManager, DoubleCoinsWithoutACoinKeeperStillPaysOnce) {
    LevelWorld w;
    w.Load();
    // The step after Destroy lets the removal take effect before the static instance is checked.
    w.world.Destroy(&w.score->gameObject());
    w.Step();
    EXPECT_FALSE(ScoreManager::instance);
    w.PreloadAds();
    w.gm->LevelComplete();
    w.gm->ShowSuccessBox();
    w.gm->DoubleCoins();
    w.FinishAd();
    // The store starts without a balance, so the result is the two payments alone; paying the
    // video reward twice would give 3R.
    EXPECT_EQ(w.Get("PlayerCoins"), 2 * FixtureReward(1));
}

// Builds a small menu with one guide and everything the guide may change, then runs it. A negative
// `stored` leaves the key unwritten, which stands for a first visit.
struct Guide {
    LevelWorld w;
    GameObject* root;
    GameProgression* g;
    Button *main, *extra;
    GameObject *parent, *fade, *on, *off;
    Guide(const std::string& key, int stored) {
        if (stored >= 0) w.Set(key, stored);
        w.Start();
        root = w.world.CreateObject("Menu");
        // The menu stays inactive while it is built, so the guide cannot run before its key and
        // references are filled in.
        root->SetActive(false);
        parent = w.world.CreateObject("Top", root);
        main = w.world.CreateObject("Play", root)->AddComponent<Button>();
        extra = w.world.CreateObject("Shop", root)->AddComponent<Button>();
        fade = w.world.CreateObject("Dim", root);
        // The dim image and the hand start hidden and the banner starts shown, so a guide that
        // runs has to flip each of them, and one that does not leaves a visible difference.
        fade->SetActive(false);
        on = w.world.CreateObject("Hand", root);
        on->SetActive(false);
        off = w.world.CreateObject("Banner", root);
        g = w.world.CreateObject("Guide", root)->AddComponent<GameProgression>();
        g->key = key;
        g->SetPatent = true;
        g->Main_btns = main;
        g->parent = parent;
        g->fade = fade->AddComponent<Image>();
        g->OnItems = {on};
        g->OffItems = {off};
        g->Extra_btns = {extra};
        root->SetActive(true);
        w.Step();
    }
};

TEST(GameProgression, FirstVisitShowsTheGuideOnce) {
    Guide s("guide_menu", -1);
    // The button was created under the menu root, so finding it under "Top" shows that the guide
    // moved it.
    EXPECT_EQ(s.main->gameObject().parent(), s.parent);
    EXPECT_TRUE(s.fade->activeSelf());
    EXPECT_TRUE(s.on->activeSelf());
    EXPECT_FALSE(s.off->activeSelf());
    EXPECT_FALSE(s.extra->interactable);
    EXPECT_EQ(s.w.Get("guide_menu"), 1);
}

TEST(GameProgression, AlreadyShownChangesNothing) {
    Guide s("guide_menu", 1);
    EXPECT_EQ(s.main->gameObject().parent(), s.root);
    EXPECT_FALSE(s.fade->activeSelf());
    EXPECT_FALSE(s.on->activeSelf());
    EXPECT_TRUE(s.off->activeSelf());
    EXPECT_TRUE(s.extra->interactable);
}

TEST(GameProgression, AnEmptyKeyIsAKeyLikeAnyOther) {
    Guide s("", -1);
    EXPECT_TRUE(s.fade->activeSelf());
    EXPECT_TRUE(s.on->activeSelf());
    EXPECT_TRUE(s.w.Has(""));
    EXPECT_EQ(s.w.Get(""), 1);
    // A second visit: the empty key remembers.
    GameObject* hand = s.w.world.CreateObject("SecondHand");
    // The second hand starts hidden, so a guide that ran again would show itself by switching it
    // on.
    hand->SetActive(false);
    auto* again = s.w.world.CreateObject("SecondGuide")->AddComponent<GameProgression>();
    again->OnItems = {hand};
    s.w.Step();
    EXPECT_FALSE(hand->activeSelf());
}

}  // namespace
}  // namespace bv::test

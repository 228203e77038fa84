// The dog shop: what is free, buying with coins, unlocking by video, the once-per-run offer, and Play
// with the dog on show.
#include "frontend/dog_shop.h"
#include "front_fixture.h"

namespace bv::test {
namespace {

// Builds a shop of four dogs out of bare objects, drives it through its public methods and judges
// it by saved keys, visible objects, scene loads and ad calls. Saved keys have to be in place
// before Shop is constructed, because the constructor steps the frame in which locks, glow and
// offer are settled. Leave ends a visit while the world keeps its keys, so one test can go through
// several visits. The last test sets up UnlockOffers on its own, without a Shop.
struct Shop {
    explicit Shop(FrontWorld& w) : w(w) {
        GameObject* root = w.Make("Shop");
        shop = root->AddComponent<DogShop>();
        shop->selectdogcam = w.Make("ShopCamera", root);
        for (int d = 0; d < 4; ++d) {
            shop->dogs.emplace_back(w.Make("Dog" + std::to_string(d), root));
            shop->positions.emplace_back(w.Make("View" + std::to_string(d), root));
            // The views stand 4 units apart along x, so dog 2 is seen from (8, 1, -3); the camera
            // test expects those numbers.
            shop->positions.back()->transform().SetPosition({4.0f * d, 1, -3});
            shop->LockIcons.emplace_back(w.Make("Lock" + std::to_string(d), root)->AddComponent<Image>());
            shop->SelectedDogGlow.emplace_back(w.Make("Glow" + std::to_string(d), root, false)->AddComponent<Image>());
        }
        shop->purchase_prices = {0, 1000, 2000, 3000};
        // Keys count from one while dogs count from zero: index 2 is saved under "Dog3".
        shop->KeyDog = {"Dog1", "Dog2", "Dog3", "Dog4"};
        shop->pricetext = w.Make("Price", root)->AddComponent<Text>();
        shop->buy = w.MakeButton("Buy", root);
        shop->play_ = w.MakeButton("Play", root);
        shop->UnlockOnVideo = w.MakeButton("Video", root);
        shop->WatchVideoPopup = w.Make("NotEnough", root, false);
        shop->Unlcokpop = w.Make("Unlocked", root, false)->AddComponent<Image>();
        shop->Video_Not_Available = w.Make("NoVideo", root, false)->AddComponent<Image>();
        shop->UnlockAllPlayers_popup = w.Make("AllDogsOffer", root, false);
        shop->Mode_panel = w.Make("Modes", root, false);
        shop->Shop_panel = w.Make("Dogs", root);
        shop->Allobjects = root;
        shop->ButonClick = w.click;
        w.Step();
    }
    // What the player sees for the dog on show: price text, then P (play) / B (buy) / V (video) / L
    // (lock icon) for each one shown.
    std::string OnShow() const {
        std::string s = shop->pricetext->text + " ";
        // The letters are appended in a fixed order, so a locked dog at 2000 coins reads exactly
        // "2000 BVL" and an open one "Free P".
        if (shop->play_->gameObject().activeSelf()) s += 'P';
        if (shop->buy->gameObject().activeSelf()) s += 'B';
        if (shop->UnlockOnVideo->gameObject().activeSelf()) s += 'V';
        if (shop->LockIcons[static_cast<size_t>(shop->temp)]->gameObject().activeSelf()) s += 'L';
        return s;
    }
    void Leave() {
        w.world.Destroy(&shop->gameObject());
        w.Step();
    }

    FrontWorld& w;
    DogShop* shop = nullptr;
};

// Only a dog's key at 1 unlocks it: any other value (a hand-edited 2) keeps its lock on show.
TEST(DogShop, OnlyAKeyOfOneTakesTheLockAway) {
    FrontWorld w;
    w.Set("Dog3", 2);
    w.Set("Dog4", 1);
    Shop s(w);
    EXPECT_TRUE(s.shop->LockIcons[2]->gameObject().activeSelf());
    EXPECT_FALSE(s.shop->LockIcons[3]->gameObject().activeSelf());
}

TEST(DogShop, FreshInstallThenTheOfferOncePerRunFromTheSecondVisit) {
    FrontWorld w;
    {
        Shop s(w);
        // The first visit leaves nopop at 1 and makes no offer, the second makes it and the third
        // does not, though all three share one world and one run.
        EXPECT_EQ(w.Get("nopop"), 1);
        EXPECT_FALSE(s.shop->UnlockAllPlayers_popup->activeSelf());
        EXPECT_FALSE(s.shop->LockIcons[0]->gameObject().activeSelf());
        EXPECT_TRUE(s.shop->SelectedDogGlow[0]->gameObject().activeSelf());
        for (int d = 1; d < 4; ++d) EXPECT_TRUE(s.shop->LockIcons[static_cast<size_t>(d)]->gameObject().activeSelf());
        s.shop->showdog(0);
        EXPECT_EQ(s.OnShow(), "Free P");
        s.shop->showdog(2);
        EXPECT_EQ(s.OnShow(), "2000 BVL");  // Play is hidden for a locked dog
        EXPECT_FALSE(s.shop->SelectedDogGlow[0]->gameObject().activeSelf());
        s.Leave();
    }
    {
        Shop s(w);
        EXPECT_TRUE(s.shop->UnlockAllPlayers_popup->activeSelf());
        s.Leave();
    }
    Shop third(w);
    EXPECT_FALSE(third.shop->UnlockAllPlayers_popup->activeSelf());
}

TEST(DogShop, NoOfferOnceAllDogsAreUnlocked) {
    FrontWorld w;
    // With nopop at 1 the shop no longer takes this for a first visit, so the missing offer is
    // owed to storedogs.
    w.Set("nopop", 1);
    w.Set("storedogs", 1);
    Shop s(w);
    EXPECT_FALSE(s.shop->UnlockAllPlayers_popup->activeSelf());
}

TEST(DogShop, BuyingWithCoins) {
    struct Row {
        const char* what;
        int coins;
        std::vector<int> dogs;     // bought in this order, in one visit
        std::string unlocked;      // "Dog2".."Dog4" after the visit
        int coinsLeft;
        bool notEnough;
    };
    // In the second row dog 2 costs 2000 of the 2500 coins, and the 500 left do not cover dog 1 at
    // 1000: the purchase is refused, the coins stay and the popup opens. The third row spends 1000
    // and then 2000 and ends at exactly 0, so a price equal to the purse is accepted.
    const Row rows[] = {
        {"exactly the price", 1000, {1}, "100", 0, false},
        {"two dogs, coins for one", 2500, {2, 1}, "010", 500, true},
        {"two dogs, coins for both", 3000, {1, 2}, "110", 0, false},
        {"too few coins", 999, {1}, "000", 999, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        FrontWorld w;
        w.Set("PlayerCoins", r.coins);
        Shop s(w);
        for (int dog : r.dogs) {
            s.shop->showdog(dog);
            s.shop->Buy();
        }
        std::string unlocked;
        // Adds one digit per key in the order Dog2, Dog3, Dog4, so "010" means that only the dog
        // at index 2 was bought.
        for (const char* k : {"Dog2", "Dog3", "Dog4"}) unlocked += w.Get(k) == 1 ? '1' : '0';
        EXPECT_EQ(unlocked, r.unlocked);
        EXPECT_EQ(w.Get("PlayerCoins"), r.coinsLeft);
        EXPECT_EQ(s.shop->WatchVideoPopup->activeSelf(), r.notEnough);
        // After a refusal the last dog is still locked, so the open look and the unlock popup are
        // expected only when every purchase went through.
        if (!r.notEnough) {
            EXPECT_EQ(s.OnShow(), "Free P");
            EXPECT_TRUE(s.shop->Unlcokpop->gameObject().activeSelf());
        }
    }
}

TEST(DogShop, VideoUnlockStaysForLaterVisits) {
    FrontWorld w;
    {
        Shop s(w);
        s.shop->showdog(3);
        s.shop->UnlockPlayerOnVideo();
        // Asking for the video changes nothing yet; the dog opens only once the reward arrives.
        EXPECT_EQ(s.OnShow(), "3000 BVL");
        w.Watched();
        EXPECT_EQ(s.OnShow(), "Free P");
        EXPECT_EQ(w.Get("Dog4"), 1);
        // The video route costs no coins: the purse was empty all along, and dog 3 would have cost
        // 3000.
        EXPECT_EQ(w.Get("PlayerCoins"), 0);
        s.Leave();
    }
    DogShop::ResetForTests();  // a new run of the app: only the keys remember
    Shop s(w);
    EXPECT_FALSE(s.shop->LockIcons[3]->gameObject().activeSelf());
    s.shop->showdog(3);
    EXPECT_EQ(s.OnShow(), "Free P");

    w.NoVideo();
    s.shop->showdog(1);
    s.shop->UnlockPlayerOnVideo();
    EXPECT_TRUE(s.shop->Video_Not_Available->gameObject().activeSelf());
    EXPECT_EQ(w.Get("Dog2"), 0);
}

TEST(DogShop, PlayLeavesWithTheDogOnShowAndTheCameraGlides) {
    FrontWorld w;
    w.Set("Dog3", 1);
    Shop s(w);
    s.shop->showdog(2);
    w.Step();
    EXPECT_LT(s.shop->selectdogcam->transform().position().x, 1.0f) << "one frame covers a frame's share of the way";
    w.Run(3);
    const Vec3 cam = s.shop->selectdogcam->transform().position();
    EXPECT_NEAR(cam.x, 8, 0.5f);
    EXPECT_NEAR(cam.z, -3, 0.2f);
    s.shop->Play();
    // The choice is saved behind the loading panel, not at the press, so the key may not exist
    // until the panel has run out.
    EXPECT_FALSE(w.Has("selecteddog"));
    w.AfterPanel();
    EXPECT_EQ(w.Get("selecteddog"), 2);
    EXPECT_EQ(w.Loads(), std::vector<std::string>{"LevelSelection"});
    EXPECT_EQ(w.TakeAdCalls(), (std::vector<std::string>{"ShowLargeBannerSmall", "ShowInterstitial", "HideLargeBannerSmall"}));
}

TEST(DogShop, BackButtons) {
    FrontWorld w;
    Shop s(w);
    s.shop->Mode_panel->SetActive(true);
    s.shop->Shop_panel->SetActive(false);
    s.shop->back_shop();
    w.AfterPanel();
    EXPECT_FALSE(s.shop->Mode_panel->activeSelf());
    EXPECT_TRUE(s.shop->Shop_panel->activeSelf());
    s.shop->back_MainMenu();
    w.AfterPanel();
    EXPECT_EQ(w.Loads(), std::vector<std::string>{"Menu"});
}

TEST(UnlockOffers, EachOfferFollowsItsFlag) {
    FrontWorld w;
    // Stays inactive while the buttons are attached, so that the flags are first read with all
    // fields filled in.
    GameObject* root = w.Make("Offers", nullptr, false);
    auto* offers = root->AddComponent<UnlockOffers>();
    offers->I_UnlockEveryThing = w.Make("Everything", root)->AddComponent<Image>();
    offers->B_UnlcokGameVideo_Store = w.MakeButton("Game", root);
    offers->B_RemoveAdsVideo_Store = w.MakeButton("Ads", root);
    offers->B_UnlockAllPLayerVideo_Store = w.MakeButton("Dogs", root);
    offers->B_UnlockAllLevelsVideo_Store = w.MakeButton("Levels", root);
    offers->B_UnlockAllModeVideo_Store = w.MakeButton("Modes", root);
    auto pressable = [&] {
        std::string s = offers->I_UnlockEveryThing->gameObject().activeSelf() ? "I" : "-";
        for (auto* b : {&offers->B_UnlcokGameVideo_Store, &offers->B_RemoveAdsVideo_Store, &offers->B_UnlockAllPLayerVideo_Store,
                        &offers->B_UnlockAllLevelsVideo_Store, &offers->B_UnlockAllModeVideo_Store})
            s += (*b)->interactable ? '1' : '0';
        return s;
    };
    w.Set("RemoveAds", 1);
    root->SetActive(true);  // at creation
    EXPECT_EQ(pressable(), "I10111");
    // Flags pile up, since no step clears an earlier one. Each of the first three turns off its
    // own button, and UnlockEveryThing hides the image and turns off the Game button that had
    // stayed pressable.
    const std::pair<const char*, const char*> steps[] = {
        {"storedogs", "I10011"}, {"UnlockAllLevels", "I10001"}, {"UnlockAllModes", "I10000"}, {"UnlockEveryThing", "-00000"}};
    for (auto [key, expected] : steps) {
        w.Set(key, 1);
        offers->UnlockEverythingPopup();
        EXPECT_EQ(pressable(), expected) << key;
    }
    // UnlockEveryThing is set and has hidden the image, yet ShowTarget brings it back: the two
    // helpers act on the object they are given without regard to the flag.
    offers->ShowTarget(&offers->I_UnlockEveryThing->gameObject());
    EXPECT_TRUE(offers->I_UnlockEveryThing->gameObject().activeSelf());
    offers->HideTarget(&offers->I_UnlockEveryThing->gameObject());
    EXPECT_FALSE(offers->I_UnlockEveryThing->gameObject().activeSelf());
}

}  // namespace
}  // namespace bv::test

// The online store's shopping list and the pay point.
#include <gtest/gtest.h>

#include "activities/store.h"
#include "activity_world.h"
#include "checkpoints/smart_checkpoint.h"

namespace bv::test {
namespace {

// Plays through the store and the payment by calling the same methods their buttons would, then
// compares the saved coins, the HUD texts and the objects shown. StoreWorld builds a list store
// from pairs of price and limit, and PayWorld builds a pay point with its button, deduction box
// and following checkpoint. The coin balance lives in the saved value "PlayerCoins", which the
// tests set before acting. Delayed results are timed with Moments, set up before the call that
// starts the delay.
struct StoreWorld : ActivityWorld {
    // A list store on the HUD with items of the given prices and limits.
    onlinestore* Store(std::initializer_list<std::pair<int, int>> priceAndLimit) {
        GameObject* screen = Animated("Store", {"CLOSE"});
        screen->SetParent(world.Find("HUD"), false);
        store = screen->AddComponent<onlinestore>();
        int i = 0;
        for (auto [price, limit] : priceAndLimit) {
            onlinestore::Items item;
            item.price_of_Item = price;
            item.limit = limit;
            item.button = HudButton("Item" + std::to_string(i));
            item.Quantity = HudText("Bought" + std::to_string(i));
            item.decrement_count = HudText("Left" + std::to_string(i));
            item.tick = world.CreateObject("Tick" + std::to_string(i), world.Find("HUD"))->AddComponent<Image>();
            // Hidden at first, so a visible tick can only come from the item reaching its limit.
            item.tick->gameObject().SetActive(false);
            store->No_of_items.push_back(item);
            ++i;
        }
        // The store's own screen is in the list to switch off, so closing hides the store itself,
        // while the pay point in the other list appears.
        store->Off_things = {screen};
        payPoint = Prop("PayPoint", false);
        store->On_things = {payPoint};
        // The item list and both object lists must be complete before this step, as the tests read
        // the counts worked out from them straight afterwards.
        Step();
        return store;
    }
    onlinestore* store = nullptr;
    GameObject* payPoint = nullptr;
};

TEST(OnlineStore, LimitsTwoAndOneCloseOnTheThirdBuyAndHandControlToTheDog) {
    StoreWorld w;
    w.Set("PlayerCoins", 100);
    onlinestore* s = w.Store({{10, 2}, {20, 1}});
    // The total is the sum of the limits, 2 + 1 = 3 units, not the number of list entries.
    EXPECT_EQ(s->No_of_Items_need_to_purchased, 3);
    EXPECT_EQ(s->No_of_items[1].decrement_count->text, "1");
    // Three calls but a limit of two: 100 - 2 * 10 = 80 coins, and the third call neither charges
    // nor counts.
    s->purchase_Item(0);
    s->purchase_Item(0);
    s->purchase_Item(0);  // past its limit: nothing
    EXPECT_EQ(w.Coins(), 80);
    EXPECT_EQ(s->No_of_items[0].Quantity->text, "2");
    EXPECT_EQ(s->No_of_items[0].decrement_count->text, "0");
    EXPECT_FALSE(s->No_of_items[0].button->interactable);
    EXPECT_TRUE(s->No_of_items[0].tick->gameObject().activeSelf());
    EXPECT_NE(w.State(&s->gameObject()), "CLOSE");

    Moments m(w, {{"fade", [&] { return w.Shown("HUD/Fade"); }},
                  {"dog", [&] { return w.Get("goto_player") == 2; }}});
    // The third and last unit: 80 - 20 = 60 coins, nothing left to buy, and the store begins to
    // close in the same call.
    s->purchase_Item(1);
    EXPECT_EQ(w.Coins(), 60);
    EXPECT_EQ(w.State(&s->gameObject()), "CLOSE");
    m.Run(1.5f);
    ExpectAt(m["fade"], 0.5, "the fade");
    ExpectAt(m["dog"], 1.0, "control to the dog");
    // The roster, the game manager and the camera each hold their own reference to the character
    // in play, and all three have to change together.
    EXPECT_EQ(w.roster->activeplayer.get(), w.Character(2));
    EXPECT_EQ(w.gm->Player.get(), w.Character(2));
    auto* cam = w.world.Find("MainCamera")->GetComponent<Player_Camera>();
    EXPECT_EQ(cam->target.get(), w.Character(2));
    // With both limits at 12 the camera's vertical range shrinks to a single value.
    EXPECT_FLOAT_EQ(cam->yMaxLimit, 12);
    EXPECT_FLOAT_EQ(cam->yMinLimit, 12);
    EXPECT_FLOAT_EQ(cam->targetHeight, 0.7f);
    EXPECT_FLOAT_EQ(cam->distance, 2.2f);
    EXPECT_EQ(w.gm->InfoText->text, "Go and get food");
    EXPECT_TRUE(w.Shown("HUD/InfoBox"));
    EXPECT_TRUE(w.payPoint->activeSelf());
    EXPECT_FALSE(s->gameObject().activeSelf());
}

TEST(OnlineStore, EveryItemCountsDownFromItsLimit) {
    StoreWorld w;
    w.Set("PlayerCoins", 100);
    onlinestore* s = w.Store({{5, 1}, {5, 2}, {5, 3}});
    // Different limits of 1, 2 and 3 show that each item starts from its own limit rather than
    // from a neighbour's or a shared one.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s->No_of_items[i].decrement_value, i + 1) << "item " << i;
    s->purchase_Item(2);
    EXPECT_EQ(s->No_of_items[2].decrement_count->text, "2");
    // Index 3 is one past the end. The coins stay at 100 - 5 = 95, and the units still wanted stay
    // at 6 - 1 = 5.
    s->purchase_Item(3);  // no such item
    EXPECT_EQ(w.Coins(), 95);
    EXPECT_EQ(s->No_of_Items_need_to_purchased, 5);
}

TEST(OnlineStore, TwoBuysInOneFramePayForEach) {
    StoreWorld w;
    w.Set("PlayerCoins", 15);
    onlinestore* s = w.Store({{10, 2}});
    // The first buy leaves 15 - 10 = 5 coins, so the second must be checked against 5.
    s->purchase_Item(0);
    s->purchase_Item(0);  // the same frame: 5 coins left, not the 15 the frame began with
    EXPECT_EQ(w.Coins(), 5);
    EXPECT_EQ(s->No_of_items[0].Quantity_of_item, 1);
    // The balance is changed from outside the store, and one coin short of the price, to show that
    // total_coins follows the saved value.
    w.Set("PlayerCoins", 9);
    w.Step();
    s->purchase_Item(0);
    EXPECT_EQ(s->total_coins, 9);
    EXPECT_EQ(s->No_of_items[0].Quantity_of_item, 1) << "short of the price: no buy";
}

// Short of coins for the rest of the list: the refused buy takes nothing, the store closes as after
// the last unit, and the instruction box says why; the level goes on with the dog.
TEST(OnlineStore, ABuyTheCoinsCannotPayForSaysSoAndClosesTheStore) {
    StoreWorld w;
    w.Set("PlayerCoins", 15);
    onlinestore* s = w.Store({{10, 2}, {20, 1}});
    s->purchase_Item(0);
    s->purchase_Item(1);  // 5 coins left, 20 asked
    EXPECT_EQ(w.Coins(), 5);
    EXPECT_EQ(s->No_of_items[1].Quantity_of_item, 0);
    EXPECT_EQ(w.State(&s->gameObject()), "CLOSE");
    // The item has a unit left and 50 coins would pay for it, so only the closing state can be
    // what refuses this buy.
    w.Set("PlayerCoins", 50);
    s->purchase_Item(0);  // while it closes: nothing more is bought
    EXPECT_EQ(w.Coins(), 50);
    w.Run(1.5f);
    // The reason is put in front of the usual instruction, so the player still learns what to do
    // next.
    EXPECT_EQ(w.gm->InfoText->text, "Not enough coins for the whole list. Go and get food");
    EXPECT_TRUE(w.Shown("HUD/InfoBox"));
    EXPECT_EQ(w.Get("goto_player"), 2);
    EXPECT_TRUE(w.payPoint->activeSelf());
    EXPECT_FALSE(s->gameObject().activeSelf());
}

TEST(OnlineStore, FoodMenuPicksFruitsThenBuys) {
    StoreWorld w;
    GameObject* screen = w.Prop("Menu", false);
    auto* menu = screen->AddComponent<onlinestore>();
    // The same component serves as the fruit menu with this flag set. The screen stays inactive
    // until the menu's own fields are filled.
    menu->foodmenu = true;
    menu->fruitsbtns = {w.HudButton("Apple"), w.HudButton("Pear")};
    menu->buy = w.HudButton("Buy");
    menu->buy->interactable = false;
    menu->next = w.Prop("Next", false);
    menu->clock_Panle = w.Prop("Clock", false);
    menu->Tutorial = {w.Prop("Hint", true)};
    // Switched on beforehand, so that the menu can be seen to hide it.
    w.gm->MapCanvas->SetActive(true);
    screen->SetActive(true);
    w.Step();
    EXPECT_FALSE(w.gm->ButonsCanvas->enabled());
    EXPECT_FALSE(w.gm->MapCanvas->activeSelf());
    menu->selectfruit(1);
    EXPECT_FALSE(menu->Tutorial[0]->activeSelf());
    EXPECT_FALSE(menu->fruitsbtns[1]->interactable);
    EXPECT_TRUE(menu->fruitsbtns[0]->interactable);
    EXPECT_TRUE(menu->buy->interactable);
    // Only indexes 0 and 1 exist. The counter still goes from 1 to 2, but no button is touched.
    menu->selectfruit(5);  // no such fruit: counted, nothing else
    EXPECT_EQ(menu->counter, 2);
    menu->buyfruits();
    EXPECT_TRUE(menu->next->activeSelf());
    EXPECT_TRUE(menu->clock_Panle->activeSelf());
    EXPECT_FALSE(menu->buy->gameObject().activeSelf());
    EXPECT_FALSE(screen->activeSelf());
}

struct PayWorld : ActivityWorld {
    PayWorld() {
        next = Checkpoint<Smart_Checkpoint>("Next", {0, 0, 20}, false);
        // A distinct heading, which the character is expected to take over when the payment
        // finishes.
        next->gameObject().transform().SetEulerAngles({0, 90, 0});
        payButton = HudButton("Pay", false);
        point = Checkpoint<payment>("PayPoint", {0, 0, 6});
        point->cost = 50;
        point->Pay_button = payButton;
        point->NextCheckpint = &next->gameObject();
        // The button is wired here by hand, so a click in the tests runs the same pay() that they
        // also call directly.
        payButton->AddListener([this] { point->pay(); });
        box = world.CreateObject("Deduction", world.Find("HUD"));
        box->SetActive(false);
        gm->coindeduction_box = box;
        gm->coindeduction = HudText("DeductionText", box);
    }
    Smart_Checkpoint* next = nullptr;
    Button* payButton = nullptr;
    payment* point = nullptr;
    GameObject* box = nullptr;
};

TEST(Payment, TakesTheCostOnceAndNeverMoreThanTheBalance) {
    struct Case {
        int coins, left;
        const char* shown;
    };
    // A cost of 50 against three balances: 100 leaves 50, 30 is taken whole, and 0 takes nothing.
    // The text names the amount really taken, not the cost.
    for (Case c : {Case{100, 50, "You have done your payment of $50"}, Case{30, 0, "You have done your payment of $30"},
                   Case{0, 0, "You have done your payment of $0"}}) {
        SCOPED_TRACE(c.coins);
        // A fresh world for each balance, because a pay point accepts only one payment.
        PayWorld w;
        w.Set("PlayerCoins", c.coins);
        w.WalkInto(&w.point->gameObject());
        EXPECT_TRUE(w.payButton->gameObject().activeSelf());
        EXPECT_FALSE(w.Shown("HUD/Buttons/Joystick")) << "hidden while inside";
        w.payButton->Click();
        EXPECT_EQ(w.Coins(), c.left);
        EXPECT_EQ(w.gm->coindeduction->text, c.shown);
        EXPECT_TRUE(w.box->activeSelf());
        EXPECT_FALSE(w.payButton->gameObject().activeSelf());
        // Leaving and coming back in the 3 s before the pay point goes: no button, no second payment.
        w.WalkAway();
        w.WalkInto(&w.point->gameObject());
        EXPECT_FALSE(w.payButton->gameObject().activeSelf());
        // Called directly, since the hidden button cannot be used: the payment itself has to
        // refuse a second time as well.
        w.point->pay();
        EXPECT_EQ(w.Coins(), c.left);
    }
}

// A ball thrown through the pay point neither shows nor hides the pay button: only the character's
// comings and goings count.
TEST(Payment, OnlyTheCharacterShowsAndHidesThePayButton) {
    PayWorld w;
    GameObject* ball = w.Visitor("Ball", "Untagged");
    w.Step();
    w.Into(ball, w.point);
    EXPECT_FALSE(w.payButton->gameObject().activeSelf());
    w.WalkInto(&w.point->gameObject());
    // The ball leaves while the character is still inside, so the button must remain.
    w.Away(ball);
    EXPECT_TRUE(w.payButton->gameObject().activeSelf());
    w.Into(ball, w.point);
    w.Away(ball);
    EXPECT_TRUE(w.payButton->gameObject().activeSelf());
}

TEST(Payment, FinishesThreeSecondsLaterAtTheNextCheckpoint) {
    PayWorld w;
    w.Set("PlayerCoins", 100);
    w.WalkInto(&w.point->gameObject());
    w.WalkAway();
    EXPECT_FALSE(w.payButton->gameObject().activeSelf()) << "leaving hides the button";
    EXPECT_FALSE(w.Shown("HUD/Buttons/Joystick")) << "the joystick stays hidden until the payment finishes";
    w.WalkInto(&w.point->gameObject());
    // Taken before paying, because the pay point's object is gone by the time it is checked.
    Ref<GameObject> point(&w.point->gameObject());
    Moments m(w, {{"next", [&] { return w.next->gameObject().activeSelf(); }}});
    w.point->pay();
    // Walking off at once must not cancel the finish, which still comes 3 s after the payment.
    w.WalkAway();
    m.Run(3.5f);
    ExpectAt(m["next"], 3.0, "the next checkpoint");
    EXPECT_FALSE(point) << "the pay point is destroyed";
    EXPECT_FALSE(w.box->activeSelf());
    EXPECT_TRUE(w.Shown("HUD/Buttons/Joystick"));
    EXPECT_NEAR(w.hero->transform().eulerAngles().y, 90, 0.5);
}

}  // namespace
}  // namespace bv::test

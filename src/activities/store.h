// Two level activities that spend the player's coins. `onlinestore` is the shopping screen: in its
// list variant each item must be bought a set number of times, and the last unit closes the store and
// hands control to the dog ("Go and get food"); in its food-menu variant the player picks fruits and
// presses buy. `payment` is a pay point in the world: walking in shows the pay button, paying takes
// the cost, confirms it, and 3 s later moves the level on to the next checkpoint.
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"

namespace bv {

class onlinestore : public Behaviour {
public:
    // One line of the shopping list.
    struct Items {
        int price_of_Item = 0;
        int Quantity_of_item = 0;  // bought so far
        int limit = 0;             // to buy
        Ref<Button> button;
        Ref<Text> Quantity;
        int decrement_value = 0;  // still to buy
        Ref<Text> decrement_count;
        Ref<Image> tick;
        static void Reflect(RecordInfo<Items>& r);
    };

    int total_coins = 0;  // "PlayerCoins", re-read every frame
    int No_of_Items_need_to_purchased = 0;
    std::vector<Items> No_of_items;
    std::vector<Ref<GameObject>> Off_things;
    std::vector<Ref<GameObject>> On_things;
    std::vector<Ref<Button>> fruitsbtns;
    int counter = 0;
    Ref<Button> buy;
    Ref<GameObject> next;
    bool foodmenu = false;
    Ref<GameObject> clock_Panle;
    std::vector<Ref<GameObject>> Tutorial;

    void Start() override;
    void Update() override;

    void purchase_Item(int value);
    void selectfruit(int value);
    void buyfruits();
    void StartFade();
    void CloseStore();

    static void Reflect(ClassInfo<onlinestore>& c);

private:
    void RefuseBuy();
    void CloseCheck();
    bool closing_ = false;  // the store is closing: buys change nothing more
    bool short_ = false;    // it closes because a buy was refused for want of coins
};

class payment : public Behaviour {
public:
    int cost = 0;
    Ref<Button> Pay_button;
    Ref<GameObject> NextCheckpint;  // may be empty

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void pay();
    void FinishPayment();

    static void Reflect(ClassInfo<payment>& c);

private:
    bool paid_ = false;  // the pay point takes its cost once
};

}  // namespace bv

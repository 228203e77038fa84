/*
 * Spends the player's saved coins at a shopping screen and at a pay point. In the list variant,
 * purchase_Item pays for one unit at a time and CloseCheck counts down the units still owed; when
 * the count runs out, the screen fades and CloseStore hands control to the dog. In the food-menu
 * variant, selectfruit unlocks the buy button and buyfruits moves on without touching the coins.
 * The pay point shows its button to a player who walks in, takes the cost once and, 3 s later,
 * destroys itself and arms the next checkpoint.
 */
#include "activities/store.h"

#include <algorithm>
#include <string>

#include "activities/level_links.h"
#include "level/game_manager.h"
#include "level/list_entry.h"
#include "level/progress_keys.h"
#include "platform/media/animator.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "player/player_active.h"
#include "player/player_camera.h"
#include "player/roster_slots.h"

namespace bv {

void onlinestore::Items::Reflect(RecordInfo<Items>& r) {
    r.Name("Items")
        .Field("price_of_Item", &Items::price_of_Item)
        .Field("Quantity_of_item", &Items::Quantity_of_item)
        .Field("limit", &Items::limit)
        .Field("button", &Items::button)
        .Field("Quantity", &Items::Quantity)
        .Field("decrement_value", &Items::decrement_value)
        .Field("decrement_count", &Items::decrement_count)
        .Field("tick", &Items::tick);
}

void onlinestore::Reflect(ClassInfo<onlinestore>& c) {
    c.Field("total_coins", &onlinestore::total_coins)
        .Field("No_of_Items_need_to_purchased", &onlinestore::No_of_Items_need_to_purchased)
        .Field("No_of_items", &onlinestore::No_of_items)
        .Field("Off_things", &onlinestore::Off_things)
        .Field("On_things", &onlinestore::On_things)
        .Field("fruitsbtns", &onlinestore::fruitsbtns)
        .Field("counter", &onlinestore::counter)
        .Field("buy", &onlinestore::buy)
        .Field("next", &onlinestore::next)
        .Field("foodmenu", &onlinestore::foodmenu)
        .Field("clock_Panle", &onlinestore::clock_Panle)
        .Field("Tutorial", &onlinestore::Tutorial)
        .Operation("purchase_Item", &onlinestore::purchase_Item)
        .Operation("selectfruit", &onlinestore::selectfruit)
        .Operation("buyfruits", &onlinestore::buyfruits)
        .Operation("StartFade", &onlinestore::StartFade)
        .Operation("CloseStore", &onlinestore::CloseStore);
}
BV_REGISTER_COMPONENT(onlinestore);

namespace {
// An unset label is skipped, so an item can do without its Quantity or decrement_count text.
void Show(const Ref<Text>& text, int value) {
    if (text) text->text = std::to_string(value);
}
}  // namespace

void onlinestore::Start() {
    act::SetMapShown(false);
    if (!foodmenu)
        for (Items& item : No_of_items) {
            // What is left to buy starts at the limit and goes down as Quantity_of_item goes up;
            // for a limit of 3, the first buy gives 1 bought and 2 left.
            item.decrement_value = item.limit;
            Show(item.decrement_count, item.decrement_value);
        }
    // Counts units, not lines: limits of 2, 3 and 1 add 6, so the sixth paid unit closes the
    // store. This expects both the total and each Quantity_of_item to start at 0.
    for (const Items& item : No_of_items) No_of_Items_need_to_purchased += item.limit;
    if (foodmenu)
        if (auto gm = GameManager::Instance) {
            gm->HideCanvas();
            level::SetShown(gm->MapCanvas, false);
        }
}

void onlinestore::Update() { total_coins = Prefs::GetInt(keys::kCoins); }

void onlinestore::purchase_Item(int value) {
    // The index comes from outside, so one that has no item is logged and dropped before it can
    // reach the vector.
    if (value < 0 || value >= static_cast<int>(No_of_items.size())) {
        LogWarning("onlinestore on '" + gameObject().name + "': purchase_Item(" + std::to_string(value) +
                   "): No_of_items holds " + std::to_string(No_of_items.size()) + " items");
        return;
    }
    // The screen stays up for a second after closing begins, and a press in that time must not
    // take more coins.
    if (closing_) return;
    Items& item = No_of_items[value];
    // The balance now, not the frame's: two buys in one frame must each be paid for.
    total_coins = Prefs::GetInt(keys::kCoins);
    // Tested before the coins, so pressing a finished line with an empty purse does nothing
    // instead of counting as a refused buy.
    if (item.Quantity_of_item == item.limit) return;
    // A balance equal to the price is enough; 10 coins buy an item at 10 and are refused one at
    // 12.
    if (total_coins < item.price_of_Item) {
        RefuseBuy();
        return;
    }
    Show(item.Quantity, ++item.Quantity_of_item);
    Prefs::SetInt(keys::kCoins, total_coins - item.price_of_Item);
    // On the last unit this starts the closing, but CloseStore comes a second later, so the labels
    // and the tick below are still updated.
    CloseCheck();
    act::ClickSound();
    Show(item.decrement_count, --item.decrement_value);
    if (item.Quantity_of_item == item.limit) {
        if (item.button) item.button->interactable = false;
        level::SetShown(item.tick, true);
    }
}

// A list the coins cannot pay for would keep the store up for good: the refused buy says so and the
// store closes as after the last unit, so the level goes on (docs/behaviour-notes.md).
void onlinestore::RefuseBuy() {
    if (closing_) return;
    short_ = true;
    // CloseCheck closes when it finds 1, so the units still owed are dropped here; with 4 owed,
    // the count jumps to 1 and the call below closes the store.
    No_of_Items_need_to_purchased = 1;
    CloseCheck();
}

void onlinestore::CloseCheck() {
    // The comparison sees the count before it is lowered: 3 becomes 2 and the store stays open, 1
    // becomes 0 and it closes. Testing for exactly 1 keeps further calls from starting the closing
    // again.
    if (No_of_Items_need_to_purchased-- != 1) return;
    closing_ = true;
    if (auto* animator = GetComponent<Animator>()) animator->Play("CLOSE");
    // The fade starts half a second before CloseStore swaps the objects and the character, so the
    // change falls within it.
    Invoke(&onlinestore::StartFade, 0.5f);
    Invoke(&onlinestore::CloseStore, 1);
}

void onlinestore::StartFade() {
    if (auto gm = GameManager::Instance) gm->ImageFade();
}

void onlinestore::CloseStore() {
    act::SetMapShown(true);
    SetActive(On_things, true);
    SetActive(Off_things, false);
    Prefs::SetInt(keys::kGotoPlayer, kDogSlot);
    if (Player_Camera* cam = act::FollowCamera()) {
        // Both limits get the same value, which leaves no range between them.
        cam->yMaxLimit = cam->yMinLimit = 12;
        cam->targetHeight = 0.7f;
        cam->distance = 2.2f;
    }
    auto gm = GameManager::Instance;
    if (gm && gm->CFSprint)
        if (auto* sprint = gm->CFSprint->GetComponent<Image>()) sprint->sprite = gm->Animalsprint;
    // The roster's switch shows the dog, makes it active, refreshes the camera's dog slot from the
    // chosen breed, points the camera at it and tells the level controller.
    if (auto roster = PlayerActive::Instance) roster->SwitchCharacter(kDogSlot);
    if (gm) {
        // short_ changes just this message; the hand-over to the dog is the same whether the list
        // was finished or not.
        if (gm->InfoText) gm->InfoText->text = short_ ? "Not enough coins for the whole list. Go and get food" : "Go and get food";
        gm->ShowInfoBox();
    }
}

void onlinestore::selectfruit(int value) {
    if (!Tutorial.empty()) level::SetShown(Tutorial[0], false);
    act::ClickSound();
    if (const Ref<Button>* fruit = EntryAt(fruitsbtns, value, "onlinestore.fruitsbtns"); fruit && *fruit)
        (*fruit)->interactable = false;
    // From the default counter of 0 the first pick makes it 1, so one fruit is enough to unlock
    // buy.
    if (++counter > 0 && buy) buy->interactable = true;
}

void onlinestore::buyfruits() {
    level::SetShown(next, true);
    level::SetShown(buy, false);
    level::SetShown(clock_Panle, true);
    // Hides the screen this component sits on, after the next step and the clock panel have been
    // shown.
    gameObject().SetActive(false);
}

// ---- pay point --------------------------------------------------------------------------------------

void payment::Reflect(ClassInfo<payment>& c) {
    c.Field("cost", &payment::cost)
        .Field("Pay_button", &payment::Pay_button)
        .Field("NextCheckpint", &payment::NextCheckpint)
        .Operation("pay", &payment::pay)
        .Operation("FinishPayment", &payment::FinishPayment);
}
BV_REGISTER_COMPONENT(payment);

// Only the character's comings and goings count: a ball rolling through must not hide the button
// (docs/behaviour-notes.md).
void payment::OnTriggerEnter(Collider& other) {
    // After paying, the object lives on for 3 s; paid_ keeps the button from coming back if the
    // player walks in again meanwhile.
    if (!paid_ && other.gameObject().CompareTag("Player")) level::SetShown(Pay_button, true);
}

void payment::OnTriggerStay(Collider& other) {
    // Repeated while the player stands here, so the joystick stays hidden even if something else
    // shows it. FinishPayment shows it and removes this trigger in the same call.
    if (other.gameObject().CompareTag("Player")) act::SetJoystickShown(false);
}

void payment::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag("Player")) level::SetShown(Pay_button, false);
}

void payment::pay() {
    if (paid_) return;  // a second press in the last 3 s must not take the cost again
    paid_ = true;
    act::ClickSound();
    level::SetShown(Pay_button, false);
    // The balance never goes below 0: short of the cost, what there is is taken and the level goes on.
    const int balance = Prefs::GetInt(keys::kCoins);
    // With a cost of 50 and a balance of 30 this takes 30 and leaves 0. A negative balance gives
    // an upper bound of 0, so nothing is taken and the bounds of the clamp stay in order; a
    // negative cost also takes nothing.
    const int taken = std::clamp(cost, 0, std::max(balance, 0));
    if (auto gm = GameManager::Instance) {
        level::SetShown(gm->coindeduction_box, true);
        // Shows what was really taken, which is less than the cost when the coins ran short.
        if (gm->coindeduction) gm->coindeduction->text = "You have done your payment of $" + std::to_string(taken);
    }
    Prefs::SetInt(keys::kCoins, balance - taken);
    Invoke(&payment::FinishPayment, 3);
}

void payment::FinishPayment() {
    act::SetJoystickShown(true);
    auto gm = GameManager::Instance;
    if (gm) level::SetShown(gm->coindeduction_box, false);
    level::SetShown(Pay_button, false);
    // The lines below still read NextCheckpint, so they count on this object staying valid until
    // the call returns.
    world().Destroy(&gameObject());
    if (!NextCheckpint) return;
    NextCheckpint->SetActive(true);
    if (gm && gm->Player) {
        // Takes just the heading of the checkpoint; the other two angles are set to 0 so the
        // player stands upright. The camera is moved after this, with the new heading in place.
        gm->Player->transform().SetEulerAngles({0, NextCheckpint->transform().eulerAngles().y, 0});
    }
    if (Player_Camera* cam = act::FollowCamera()) {
        cam->PositionSet = false;
        cam->MoveCamera();
    }
}

}  // namespace bv

// The in-level store and the pay point. On a shopping list the bot presses, item by item, the buy
// button of each item not yet ticked off, until the store closes; on a food menu it picks a fruit and
// then presses buy. A pay point is walked into and its pay button pressed.
#include "activities/store.h"
#include "walk_in.h"

namespace bv {
namespace {

bool Pressable(const Ref<Button>& b) { return b && b->IsInteractable(); }
bool Shown(const Ref<Image>& i) { return i && i->gameObject().activeInHierarchy() && i->enabled(); }

class Store : public Strategy {
public:
    bool Play(Bot& bot) override {
        Button* press = nullptr;
        bot.Each<onlinestore>([&](GameObject&, onlinestore& store) {
            if (press) return;
            if (store.foodmenu) {
                if (Pressable(store.buy)) return void(press = store.buy.get());
                for (const Ref<Button>& fruit : store.fruitsbtns)
                    if (Pressable(fruit)) return void(press = fruit.get());
                return;
            }
            for (const onlinestore::Items& item : store.No_of_items)
                if (Pressable(item.button) && !Shown(item.tick)) return void(press = item.button.get());
        });
        if (!press) return false;
        bot.Press(*press, "pressing the store's button %s");
        return true;
    }
};

class PayPoint : public WalkInStrategy {
public:
    PayPoint()
        : WalkInStrategy({"walking to the pay point %s", "pressing the pay button %s",
                          "waiting at the pay point %s for its pay button"}) {}

protected:
    void Find(Bot& bot, std::vector<Task>& out) override {
        bot.Each<payment>([&](GameObject& go, payment& p) {
            out.push_back({&go, {ObjectOf(p.Pay_button)}});
        });
    }
};

}  // namespace

std::unique_ptr<Strategy> MakeStore() { return std::make_unique<Store>(); }
std::unique_ptr<Strategy> MakePayPoint() { return std::make_unique<PayPoint>(); }

}  // namespace bv

// Kitchen steps and the feeding and medicine stations: the cook walks into the step or station that
// is switched on, and presses the action, medicine and food buttons as they are offered, while the
// step's little scene plays.
#include "activities/breakfast.h"
#include "activities/care.h"
#include "walk_in.h"

namespace bv {
namespace {

class Kitchen : public WalkInStrategy {
public:
    Kitchen()
        : WalkInStrategy({"walking to the kitchen step or station %s", "pressing the kitchen button %s",
                          "waiting at the kitchen step or station %s for its scene"}) {}

protected:
    void Find(Bot& bot, std::vector<Task>& out) override {
        bot.Each<Breakfast>([&](GameObject& go, Breakfast& step) {
            out.push_back({&go, {ObjectOf(step.ActionButton)}});
        });
        bot.Each<fooddrop>([&](GameObject& go, fooddrop& station) {
            out.push_back({&go, {ObjectOf(station.meddrop_btn), ObjectOf(station.fooddrop_btn)}});
        });
        bot.Each<Drop_Medicine>([&](GameObject& go, Drop_Medicine& station) {
            out.push_back({&go, {ObjectOf(station.meddrop_btn)}});
        });
    }
};

}  // namespace

std::unique_ptr<Strategy> MakeKitchen() { return std::make_unique<Kitchen>(); }

}  // namespace bv

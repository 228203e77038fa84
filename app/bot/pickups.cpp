// Pick-ups: the bones and coins of a trail, each switched on by the one before, are walked into one
// after another (the nearest first); the bone thrower's throw button is pressed when it is offered.
// A footprint trail needs nothing of its own: it leads to a checkpoint the walk goes to anyway.
#include "activities/pickups.h"
#include "walk_in.h"

namespace bv {
namespace {

class Pickups : public WalkInStrategy {
public:
    Pickups()
        : WalkInStrategy({"walking to the pick-up %s", "pressing the throw button %s", "waiting at %s"}) {}

protected:
    void Find(Bot& bot, std::vector<Task>& out) override {
        bot.Each<collect_bones>([&](GameObject& go, collect_bones&) { out.push_back({&go, {}}); });
        bot.Each<collect_coins>([&](GameObject& go, collect_coins&) { out.push_back({&go, {}}); });
        bot.Each<bonethrower>([&](GameObject&, bonethrower& b) {
            out.push_back({nullptr, {ObjectOf(b.btn)}});
        });
    }
};

}  // namespace

std::unique_ptr<Strategy> MakePickups() { return std::make_unique<Pickups>(); }

}  // namespace bv

// Family routines: the wake-up bark, the dog's stretch run, the shower and the food and milk bowls.
// The character walks into the routine's marker and presses its button (bark, run, food drop) once
// it is offered.
#include "activities/family_routines.h"
#include "walk_in.h"

namespace bv {
namespace {

class Routines : public WalkInStrategy {
public:
    Routines()
        : WalkInStrategy({"walking to the routine %s", "pressing the routine's button %s",
                          "waiting at the routine %s for its scene"}) {}

protected:
    void Find(Bot& bot, std::vector<Task>& out) override {
        bot.Each<WakeUp>([&](GameObject& go, WakeUp& r) { out.push_back({&go, {ObjectOf(r.Barking)}}); });
        bot.Each<DogStretch>([&](GameObject& go, DogStretch& r) {
            out.push_back({&go, {ObjectOf(r.RunBtn)}});
        });
        bot.Each<TakShower>([&](GameObject& go, TakShower&) { out.push_back({&go, {}}); });
        bot.Each<TakeBreakFast>([&](GameObject& go, TakeBreakFast& r) {
            out.push_back({&go, {ObjectOf(r.fooddrop_btn)}});
        });
        bot.Each<TakeMilk>([&](GameObject& go, TakeMilk& r) {
            out.push_back({&go, {ObjectOf(r.fooddrop_btn)}});
        });
    }
};

}  // namespace

std::unique_ptr<Strategy> MakeRoutines() { return std::make_unique<Routines>(); }

}  // namespace bv

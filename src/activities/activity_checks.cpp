// `barkvale validate` checks for the football, pick-up and care components: lists read by a saved
// breed index need one entry per breed, and the medicine station feeds four dogs.
#include <string>

#include "activities/breakfast.h"
#include "activities/care.h"
#include "activities/football.h"
#include "activities/pickups.h"
#include "platform/scene/validate.h"

namespace bv {

namespace {
[[maybe_unused]] const int kKitchenCheck = RegisterComponentCheck<Breakfast>([](const Breakfast& step, CheckReport& report) {
    report.AnimatorState("ActionAnimation", step.ActionAnimation.name());
});

[[maybe_unused]] const int kBoneCheck = RegisterComponentCheck<bonethrower>([](const bonethrower& b, CheckReport& report) {
    report.BreedList("puppies", b.puppies.size());
    report.BreedList("bones_in_mouth", b.bones_in_mouth.size());
});

[[maybe_unused]] const int kThrowCheck = RegisterComponentCheck<throw_ball>([](const throw_ball& b, CheckReport& report) {
    report.BreedList("puppies", b.puppies.size(), "selectedpuppy");
});

[[maybe_unused]] const int kDogEatCheck =
    RegisterComponentCheck<Drop_Medicine>([](const Drop_Medicine& station, CheckReport& report) {
        if (station.DogEat.size() != 4)
            report.Error("DogEat", "holds " + std::to_string(station.DogEat.size()) +
                                       " entries; the medicine station feeds four dogs (4)");
    });
}  // namespace

}  // namespace bv

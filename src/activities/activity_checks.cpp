// `barkvale validate` checks for the football, pick-up and care components: lists read by a saved
// breed index need one entry per breed, and the medicine station feeds four dogs.
#include <string>
#include <vector>

#include "activities/care.h"
#include "activities/football.h"
#include "activities/pickups.h"
#include "platform/scene/validate.h"

namespace bv {

namespace {
constexpr size_t kBreeds = 4;

void CheckCount(const std::vector<Ref<GameObject>>& list, size_t wanted, const char* field, const char* why,
                CheckReport& report) {
    if (list.size() == wanted) return;
    report.Error(field, "holds " + std::to_string(list.size()) + " entries; " + why + " (" + std::to_string(wanted) + ")");
}
constexpr const char* kPerBreed = "it is read by \"selecteddog\" and needs one per breed";

[[maybe_unused]] const int kBoneCheck = RegisterComponentCheck("bonethrower", [](const Component& c, CheckReport& report) {
    const auto& b = static_cast<const bonethrower&>(c);
    CheckCount(b.puppies, kBreeds, "puppies", kPerBreed, report);
    CheckCount(b.bones_in_mouth, kBreeds, "bones_in_mouth", kPerBreed, report);
});

[[maybe_unused]] const int kThrowCheck = RegisterComponentCheck("throw_ball", [](const Component& c, CheckReport& report) {
    CheckCount(static_cast<const throw_ball&>(c).puppies, kBreeds, "puppies",
               "it is read by \"selectedpuppy\" and needs one per breed", report);
});

[[maybe_unused]] const int kDogEatCheck = RegisterComponentCheck("Drop_Medicine", [](const Component& c, CheckReport& report) {
    CheckCount(static_cast<const Drop_Medicine&>(c).DogEat, 4, "DogEat", "the medicine station feeds four dogs", report);
});
}  // namespace

}  // namespace bv

#include "player/roster_slots.h"

#include <string>

#include "level/progress_keys.h"
#include "platform/media/animator.h"
#include "platform/prefs/prefs.h"
#include "player/player_control.h"

namespace bv {

Ref<GameObject> SlotAt(const std::vector<Ref<GameObject>>& list, int index, std::string_view what) {
    if (index >= 0 && static_cast<size_t>(index) < list.size()) return list[static_cast<size_t>(index)];
    LogWarning(std::string(what) + " has no entry " + std::to_string(index) + " (it holds " +
               std::to_string(list.size()) + ")");
    return {};
}

void FillAnimalSlots(std::vector<Ref<GameObject>>& roster, const std::vector<Ref<GameObject>>& dogs,
                     std::string_view dogsName, const std::vector<Ref<GameObject>>& puppies,
                     std::string_view puppiesName) {
    if (roster.size() < kRosterSize) roster.resize(kRosterSize);
    const int breed = Prefs::GetInt(keys::kSelectedDog);
    roster[kDogSlot] = SlotAt(dogs, breed, dogsName);
    roster[kPuppySlot] = SlotAt(puppies, breed, puppiesName);
}

Animator* CharacterAnimator(GameObject* character) {
    if (!character) return nullptr;
    if (auto* input = character->GetComponent<PlayerInputControllerC>(); input && input->mainModel)
        if (auto* a = input->mainModel->GetComponent<Animator>()) return a;
    return character->GetComponentInChildren<Animator>(true);
}

}  // namespace bv

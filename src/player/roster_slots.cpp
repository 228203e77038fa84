/*
 * Turns list positions into game objects, with an unset reference standing for a bad index, so
 * callers test the result and not the index. Filling the animal slots reads one saved number and
 * applies it to both lists, so dogs and puppies must be listed in the same breed order.
 */
#include "player/roster_slots.h"

#include "level/list_entry.h"
#include "level/progress_keys.h"
#include "platform/media/animator.h"
#include "platform/prefs/prefs.h"
#include "player/player_control.h"

namespace bv {

Ref<GameObject> SlotAt(const std::vector<Ref<GameObject>>& list, int index, std::string_view what) {
    const Ref<GameObject>* entry = EntryAt(list, index, what);
    return entry ? *entry : Ref<GameObject>();
}

void FillAnimalSlots(std::vector<Ref<GameObject>>& roster, const std::vector<Ref<GameObject>>& dogs,
                     std::string_view dogsName, const std::vector<Ref<GameObject>>& puppies,
                     std::string_view puppiesName) {
    // Only ever grows: a longer roster keeps its extra entries, and the human slots are left
    // untouched.
    if (roster.size() < kRosterSize) roster.resize(kRosterSize);
    const int breed = Prefs::GetInt(keys::kSelectedDog);
    roster[kDogSlot] = SlotAt(dogs, breed, dogsName);
    roster[kPuppySlot] = SlotAt(puppies, breed, puppiesName);
}

Animator* CharacterAnimator(GameObject* character) {
    if (!character) return nullptr;
    // A `mainModel` without an animator on itself falls through to the wider search.
    if (auto* input = character->GetComponent<PlayerInputControllerC>(); input && input->mainModel)
        if (auto* a = input->mainModel->GetComponent<Animator>()) return a;
    return character->GetComponentInChildren<Animator>(true);
}

}  // namespace bv

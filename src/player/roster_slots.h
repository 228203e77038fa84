// Small helpers shared by the roster, the follow camera and the level flow: reading an entry of a
// per-character or per-breed list without trusting the saved index, filling the two animal slots of a
// roster, and finding a character's animator.
#pragma once
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace bv {

class Animator;

// Roster indices ("goto_player").
inline constexpr int kHumanA = 0;
inline constexpr int kHumanB = 1;
inline constexpr int kDogSlot = 2;
inline constexpr int kPuppySlot = 3;
inline constexpr int kRosterSize = 4;

// The entry, or an unset reference with a warning naming the list when the index is outside it.
Ref<GameObject> SlotAt(const std::vector<Ref<GameObject>>& list, int index, std::string_view what);

// Grows `roster` to four slots and puts the chosen breed's dog and puppy ("selecteddog") in slots 2
// and 3. The names are those of the two lists, for warnings.
void FillAnimalSlots(std::vector<Ref<GameObject>>& roster, const std::vector<Ref<GameObject>>& dogs,
                     std::string_view dogsName, const std::vector<Ref<GameObject>>& puppies,
                     std::string_view puppiesName);

// The animator of a character's model: the input controller's `mainModel` when it has one, else the
// first animator on the character or under it. Null when there is none.
Animator* CharacterAnimator(GameObject* character);

}  // namespace bv

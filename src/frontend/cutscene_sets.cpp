/*
 * Turns the saved dog and puppy choices into visible models and a skin. Each script reads its
 * index from Prefs and uses it to pick from a list set on the component. The dog and the skin are
 * applied once, at Start, while the puppy is checked again every frame. The dog and puppy scripts
 * also publish themselves through Instance.
 */
#include "frontend/cutscene_sets.h"

#include "level/progress_keys.h"
#include "platform/prefs/prefs.h"
#include "player/roster_slots.h"

namespace bv {

Ref<selecteddogforcutscenes> selecteddogforcutscenes::Instance;
Ref<selectedpupyforcytscene> selectedpupyforcytscene::Instance;

void selecteddogforcutscenes::Reflect(ClassInfo<selecteddogforcutscenes>& c) {
    c.Field("dogs", &selecteddogforcutscenes::dogs);
}
BV_REGISTER_COMPONENT(selecteddogforcutscenes);

void selecteddogforcutscenes::Awake() { Instance = this; }

void selecteddogforcutscenes::Start() {
    if (GameObject* dog = ChosenDog()) dog->SetActive(true);
}

// Reads the saved choice on each call, so the result follows a later change, whereas the model
// shown by Start does not.
GameObject* selecteddogforcutscenes::ChosenDog() const {
    return SlotAt(dogs, Prefs::GetInt(keys::kSelectedDog), "selecteddogforcutscenes.dogs").get();
}

void selectedpupyforcytscene::Reflect(ClassInfo<selectedpupyforcytscene>& c) {
    c.Field("pupies", &selectedpupyforcytscene::pupies);
}
BV_REGISTER_COMPONENT(selectedpupyforcytscene);

void selectedpupyforcytscene::Start() { Instance = this; }

void selectedpupyforcytscene::Update() {
    // The activeSelf test limits SetActive to frames in which something else has hidden the puppy.
    if (GameObject* puppy = ChosenPuppy(); puppy && !puppy->activeSelf()) puppy->SetActive(true);
}

GameObject* selectedpupyforcytscene::ChosenPuppy() const {
    const int index = Prefs::GetInt(keys::kSelectedPuppy);
    // Read every frame: an index without a puppy is quietly nothing.
    if (index < 0 || static_cast<size_t>(index) >= pupies.size()) return nullptr;
    return pupies[static_cast<size_t>(index)].get();
}

void puppytexturechange::Reflect(ClassInfo<puppytexturechange>& c) {
    c.Field("Textures", &puppytexturechange::Textures);
}
BV_REGISTER_COMPONENT(puppytexturechange);

void puppytexturechange::Start() {
    const int index = Prefs::GetInt(keys::kSelectedPuppy);
    // With three textures, indices 0 to 2 pass; index 3 logs a warning and the model keeps the
    // texture it has.
    if (index < 0 || static_cast<size_t>(index) >= Textures.size()) {
        LogWarning("puppytexturechange on '" + gameObject().name + "': no skin for puppy " + std::to_string(index));
        return;
    }
    auto* skin = gameObject().GetComponentInChildren<SkinnedMeshRenderer>(true);
    if (!skin) {
        LogWarning("puppytexturechange on '" + gameObject().name + "': no skinned mesh");
        return;
    }
    skin->SetMainTexture(Textures[static_cast<size_t>(index)]);
}

}  // namespace bv

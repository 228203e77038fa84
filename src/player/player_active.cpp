/*
 * Puts the character chosen by the stored kGotoPlayer index into play and keeps that index,
 * activeplayer, the follow camera and the GameManager in step on a full switch. Awake must fill
 * the animal slots before Start looks up the chosen one.
 */
#include "player/player_active.h"

#include "level/game_manager.h"
#include "level/progress_keys.h"
#include "platform/media/render.h"
#include "platform/prefs/prefs.h"
#include "player/player_camera.h"
#include "player/roster_slots.h"

namespace bv {

Ref<PlayerActive> PlayerActive::Instance;

void PlayerActive::Reflect(ClassInfo<PlayerActive>& c) {
    c.Field("Player", &PlayerActive::Player)
        .Field("activeplayer", &PlayerActive::activeplayer)
        .Field("Dogs", &PlayerActive::Dogs)
        .Field("Puppies", &PlayerActive::Puppies)
        .Operation("SwitchCharacter", &PlayerActive::SwitchCharacter)
        .Operation("SwitchCharacterShort", &PlayerActive::SwitchCharacterShort);
}
BV_REGISTER_COMPONENT(PlayerActive);

void PlayerActive::Awake() {
    Instance = this;
    FillAnimalSlots(Player, Dogs, "PlayerActive.Dogs", Puppies, "PlayerActive.Puppies");
}

void PlayerActive::Start() {
    // Turns the whole roster off first, so a character left active in the scene does not stay
    // beside the chosen one.
    SetActive(Player, false);
    activeplayer = SlotAt(Player, Prefs::GetInt(keys::kGotoPlayer), "PlayerActive.Player");
    if (activeplayer) activeplayer->SetActive(true);
}

void PlayerActive::SwitchCharacter(int n) {
    Prefs::SetInt(keys::kGotoPlayer, n);
    Ref<GameObject> next = SlotAt(Player, n, "PlayerActive.Player");
    if (next) next->SetActive(true);
    activeplayer = next;
    // The follow camera: its dog slot is refreshed from the chosen breed, then it follows the new one.
    Player_Camera* cam = nullptr;
    if (auto gm = GameManager::Instance; gm && gm->MainCamera)
        cam = gm->MainCamera->GetComponent<Player_Camera>();
    if (!cam && Player_Camera::Instance) cam = Player_Camera::Instance.get();
    if (cam) {
        // Only ever grows the list, so the dog slot exists before it is written.
        if (cam->Players.size() < kRosterSize) cam->Players.resize(kRosterSize);
        cam->Players[kDogSlot] = SlotAt(cam->dogs, Prefs::GetInt(keys::kSelectedDog), "Player_Camera.dogs");
        // Looked up after the dog slot is refreshed, since `n` may be that slot.
        cam->target = SlotAt(cam->Players, n, "Player_Camera.Players");
    }
    if (auto gm = GameManager::Instance) gm->Player = activeplayer;
}

// Changes only the stored index and activeplayer; no object is activated, and the camera and
// GameManager keep their current character.
void PlayerActive::SwitchCharacterShort(int n) {
    Prefs::SetInt(keys::kGotoPlayer, n);
    activeplayer = SlotAt(Player, n, "PlayerActive.Player");
}

}  // namespace bv

#include "player/twoplayer.h"

#include "level/progress_keys.h"
#include "platform/prefs/prefs.h"
#include "player/player_control.h"
#include "player/roster_slots.h"

namespace bv {

Ref<twoplayer> twoplayer::Instance;

void twoplayer::Reflect(ClassInfo<twoplayer>& c) {
    // After the roster's first frame, which hides every roster entry but the active one: the second
    // animal may be one of the roster's own objects.
    c.ExecutionOrder(10)
        .Field("totalplayer", &twoplayer::totalplayer)
        .Field("secndplayer", &twoplayer::secndplayer)
        .Field("sec_position", &twoplayer::sec_position)
        .Field("map1", &twoplayer::map1);
}
BV_REGISTER_COMPONENT(twoplayer);

void twoplayer::Awake() { Instance = this; }

void twoplayer::Start() {
    secndplayer = SlotAt(totalplayer, Prefs::GetInt(keys::kSelectedDog), "twoplayer.totalplayer");
    if (!secndplayer) return;
    GameObject& animal = *secndplayer;
    animal.SetActive(true);
    if (auto* c = animal.GetComponent<PlayerInputControllerC>()) c->SetEnabled(false);
    if (auto* c = animal.GetComponent<PlayerAnimationC>()) c->SetEnabled(false);
    if (auto* c = animal.GetComponent<Player_Gravity_Move>()) c->SetEnabled(false);
    if (sec_position) {
        const Transform& pose = sec_position->transform();
        animal.transform().SetPose(pose);
    }
}

void twoplayer::LateUpdate() {
    if (map1 && map1->activeSelf()) map1->SetActive(false);
}

}  // namespace bv

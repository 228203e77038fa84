#include "player/player_camera.h"

#include "platform/prefs/prefs.h"
#include "player/roster_slots.h"

namespace bv {

Ref<Player_Camera> Player_Camera::Instance;

void Player_Camera::Reflect(ClassInfo<Player_Camera>& c) {
    c.Field("target", &Player_Camera::target)
        .Field("Players", &Player_Camera::Players)
        .Field("dogs", &Player_Camera::dogs)
        .Field("Puppies", &Player_Camera::Puppies)
        .Field("targetHeight", &Player_Camera::targetHeight)
        .Field("distance", &Player_Camera::distance)
        .Field("yMinLimit", &Player_Camera::yMinLimit)
        .Field("yMaxLimit", &Player_Camera::yMaxLimit)
        .Field("PositionSet", &Player_Camera::PositionSet);
}
BV_REGISTER_COMPONENT(Player_Camera);

void Player_Camera::Awake() {
    Instance = this;
    FillAnimalSlots(Players, dogs, "Player_Camera.dogs", Puppies, "Player_Camera.Puppies");
    target = SlotAt(Players, Prefs::GetInt("goto_player"), "Player_Camera.Players");
}

}  // namespace bv

#include "player/player_control.h"

namespace bv {

void PlayerInputControllerC::Reflect(ClassInfo<PlayerInputControllerC>& c) {
    c.Field("mainModel", &PlayerInputControllerC::mainModel);
}
BV_REGISTER_COMPONENT(PlayerInputControllerC);
BV_REGISTER_COMPONENT(PlayerAnimationC);
BV_REGISTER_COMPONENT(Player_Gravity_Move);

}  // namespace bv

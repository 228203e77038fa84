// Placeholder for the character control components: only the parts the roster and the level flow
// touch (the class names, so they can be switched off and on, and the model that carries the
// character's animator). The character control work replaces these with the real input controller,
// animation driver and mover.
#pragma once
#include "platform/core/engine.h"

namespace bv {

// Placeholder: the character's input controller.
class PlayerInputControllerC : public Behaviour {
public:
    Ref<GameObject> mainModel;  // the visible model, which carries the animator

    static void Reflect(ClassInfo<PlayerInputControllerC>& c);
};

// Placeholder: the character's animation driver.
class PlayerAnimationC : public Behaviour {};

// Placeholder: the character's mover.
class Player_Gravity_Move : public Behaviour {};

}  // namespace bv

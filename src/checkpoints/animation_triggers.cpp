#include "checkpoints/animation_triggers.h"

#include "platform/media/animator.h"

namespace bv {

void playanimation::Reflect(ClassInfo<playanimation>&) {}
BV_REGISTER_COMPONENT(playanimation);

void playanimation::Start() {
    if (auto* a = GetComponent<Animator>()) a->Play("justwalk");
}

}  // namespace bv

/*
 * Two of these scripts destroy their own object when the player-tagged object enters, which takes
 * the trigger with it so that no fired flag is needed, and the third shows another object at
 * start.
 */
#include "checkpoints/one_shot_volumes.h"

#include "level/game_manager.h"
#include "platform/physics/collider.h"

namespace bv {

void tutorialon::Reflect(ClassInfo<tutorialon>& c) { c.Field("number", &tutorialon::number); }
BV_REGISTER_COMPONENT(tutorialon);

void tutorialon::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player")) world().Destroy(&gameObject());
}

void destroy::Reflect(ClassInfo<destroy>&) {}
BV_REGISTER_COMPONENT(destroy);

void destroy::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player")) world().Destroy(&gameObject());
}

void on_this::Reflect(ClassInfo<on_this>& c) { c.Field("onthis", &on_this::onthis); }
BV_REGISTER_COMPONENT(on_this);

void on_this::Start() { level::SetShown(onthis, true); }

}  // namespace bv

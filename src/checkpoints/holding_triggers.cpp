/*
 * Volumes here write an animator bool on the entering character's model and can switch off their
 * own box collider on exit. The exit handlers leave the bool as it is, so the pose lasts beyond
 * the volume until something else writes it. A third script settles at start, by the level's ID,
 * whether its own object's collider is shut or the carry script beside it is enabled.
 */
#include "checkpoints/holding_triggers.h"

#include "checkpoints/checkpoint_common.h"
#include "checkpoints/script_steps.h"
#include "level/game_manager.h"
#include "platform/physics/collider.h"

namespace bv {

using namespace checkpoints;

namespace {
constexpr int kLevelWithoutCarry = 6;
}

// ---- holdwak -------------------------------------------------------------------------------------

void holdwak::Reflect(ClassInfo<holdwak>& c) {
    c.Field("holdwalk", &holdwak::holdwalk).Field("collider_off", &holdwak::collider_off);
}
BV_REGISTER_COMPONENT(holdwak);

void holdwak::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player"))
        SetAnimatorBool(AnimationModel(other.gameObject()), "holdwalk", holdwalk);
}

void holdwak::OnTriggerExit(Collider&) {
    if (collider_off) level::SetBoxCollider(gameObject(), false);
}

// ---- holdsinglearm -------------------------------------------------------------------------------

void holdsinglearm::Reflect(ClassInfo<holdsinglearm>& c) {
    c.Field("holdsiglewalk", &holdsinglearm::holdsiglewalk).Field("collider_off", &holdsinglearm::collider_off);
}
BV_REGISTER_COMPONENT(holdsinglearm);

// The field is written as it stands, so a volume with holdsiglewalk false ends the one-armed pose
// instead of starting it.
void holdsinglearm::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player"))
        SetAnimatorBool(AnimationModel(other.gameObject()), "holdsinglwarm", holdsiglewalk);
}

void holdsinglearm::OnTriggerExit(Collider&) {
    if (collider_off) level::SetBoxCollider(gameObject(), false);
}

// ---- offboxcollider ------------------------------------------------------------------------------

void offboxcollider::Reflect(ClassInfo<offboxcollider>&) {}
BV_REGISTER_COMPONENT(offboxcollider);

// A missing manager counts as any other level: the first test fails and the holdwak, if there is
// one, is enabled. That changes something only for a holdwak saved disabled.
void offboxcollider::Start() {
    GameManager* gm = Manager();
    if (gm && gm->ID == kLevelWithoutCarry) level::SetBoxCollider(gameObject(), false);
    else if (auto* carry = GetComponent<holdwak>()) carry->SetEnabled(true);
}

}  // namespace bv

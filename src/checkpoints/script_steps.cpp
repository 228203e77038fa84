/*
 * Switches an object's BoxCollider on or off, doing nothing when it has none.
 */
#include "checkpoints/script_steps.h"

#include "platform/physics/collider.h"

namespace bv::checkpoints {

void SetBoxCollider(GameObject& object, bool on) {
    if (auto* box = object.GetComponent<BoxCollider>()) box->SetEnabled(on);
}

}  // namespace bv::checkpoints

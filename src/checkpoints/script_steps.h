// Small steps the level trigger scripts share.
#pragma once
#include "platform/core/engine.h"

namespace bv::checkpoints {

// Switches the component of that class on the object, when the object is set and has one.
template <class T>
void SetComponentEnabled(const Ref<GameObject>& object, bool on) {
    if (!object) return;
    if (auto* c = object->GetComponent<T>()) c->SetEnabled(on);
}

}  // namespace bv::checkpoints

// Reaching components of other game areas by their registered class name, so the level flow can
// drive them (a patrol, a talking checkpoint, the car's enter-exit script) without depending on their
// headers. A class that is not registered, or an object without it, is skipped quietly: the levels that
// use these steps carry those components.
#pragma once
#include <string_view>

#include "platform/core/engine.h"

namespace bv {

// The first live component of the named class on the object, or null.
Component* ComponentByName(const GameObject* object, std::string_view className);
// Enables or disables it; false when there is none.
bool SetEnabledByName(const GameObject* object, std::string_view className, bool enabled);
// Calls the operation on the first component of the object that offers it; false when none does.
bool CallOnObject(GameObject* object, std::string_view op);
// The first live component of the named class anywhere in the world (inactive objects included).
Component* FindComponentByName(const World& world, std::string_view className);
// A field of a component, when it exists with exactly this type; null otherwise.
template <class T>
T* FieldByName(Component* component, std::string_view field) {
    if (!component) return nullptr;
    const FieldDesc* f = component->classInfo().FindField(field);
    if (!f || f->type != &TypeOf<T>()) return nullptr;
    return static_cast<T*>(f->Address(component));
}

}  // namespace bv

/*
 * Finds components through the class registry and calls or switches them by name. A null object,
 * an unregistered class or a missing component gives null or false.
 */
#include "level/by_name.h"

namespace bv {

Component* ComponentByName(const GameObject* object, std::string_view className) {
    if (!object) return nullptr;
    const ClassInfoBase* cls = Registry::Find(className);
    return cls ? object->GetComponent(*cls) : nullptr;
}

bool SetEnabledByName(const GameObject* object, std::string_view className, bool enabled) {
    Component* c = ComponentByName(object, className);
    if (c) c->SetEnabled(enabled);
    return c != nullptr;
}

bool CallOnObject(GameObject* object, std::string_view op) {
    if (!object) return false;
    // The first component that offers the operation settles the result; if its Call returns false,
    // later components are not tried.
    for (const auto& c : object->components())
        if (c->classInfo().FindOperation(op)) return c->Call(op);
    return false;
}

Component* FindComponentByName(const World& world, std::string_view className) {
    const ClassInfoBase* cls = Registry::Find(className);
    if (!cls) return nullptr;
    Component* found = nullptr;
    // The lambda receives itself as `self` so that it can recurse. Parents are tested before their
    // children, and `found` ends the remaining branches.
    auto walk = [&](auto& self, const GameObject* go) -> void {
        if (found) return;
        if ((found = go->GetComponent(*cls))) return;
        for (const GameObject* child : go->children()) self(self, child);
    };
    for (const GameObject* root : world.RootObjects()) walk(walk, root);
    return found;
}

}  // namespace bv

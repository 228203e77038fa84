/*
 * Clones a live object tree in two passes. CopyTree builds the objects and bare components in a
 * staging scene and records each original with its counterpart; Copy then fills the reflected
 * fields, and Remap turns references into the tree toward the new objects. Both Instantiate forms
 * end in Copy and differ only in whether a root pose is given. The root is handed to the world
 * last, once its fields are set.
 */
#include "platform/core/copy.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/world.h"

namespace bv {
namespace {

// Each original object and component of the hierarchy, and its copy.
class CopyMap {
public:
    void Add(const Object* from, Object* to) { to_.emplace(from, to); }
    template <class T>
    T* Find(const T* from) const {
        if (!from) return nullptr;
        auto it = to_.find(from);
        // The downcast holds because Add pairs a GameObject only with a GameObject and a component
        // only with a component.
        return it == to_.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    std::unordered_map<const Object*, Object*> to_;
};

// Works in place on a field just copied, so `at` still holds the original's references. A
// reference with no entry in the map is null or leads outside the tree, and stays as it is. Arrays
// and records recurse, so a reference inside an array of records is reached too.
void Remap(const TypeDesc& t, void* at, const CopyMap& map) {
    switch (t.kind) {
        case TypeKind::ObjectRef: {
            auto& r = *static_cast<Ref<GameObject>*>(at);
            if (GameObject* copy = map.Find(r.get())) r = copy;
            break;
        }
        case TypeKind::ComponentRef:
            if (Component* copy = map.Find(t.getComponent(at))) t.assignComponent(at, copy);
            break;
        case TypeKind::Original: {
            auto& o = *static_cast<Original*>(at);
            if (GameObject* copy = map.Find(o.object.get())) o.object = copy;
            break;
        }
        case TypeKind::Array:
            for (size_t i = 0, n = t.arraySize(at); i < n; ++i) Remap(*t.element, t.arrayAt(at, i), map);
            break;
        case TypeKind::Record:
            for (const FieldDesc& f : t.record->fields) Remap(*f.type, f.Address(at), map);
            break;
        case TypeKind::Binding: {
            auto& b = *static_cast<CallBinding*>(at);
            if (Component* copy = map.Find(b.target.get())) b.target = copy;
            if (auto* o = std::get_if<Ref<GameObject>>(&b.arg))
                if (GameObject* copy = map.Find(o->get())) *o = copy;
            if (auto* c = std::get_if<Ref<Component>>(&b.arg))
                if (Component* copy = map.Find(c->get())) *c = copy;
            break;
        }
        default:
            break;
    }
}

using ComponentPairs = std::vector<std::pair<const Component*, Component*>>;

// Makes the objects and components (in the staging scene: no hooks run) before any field is copied,
// so every reference inside the hierarchy has its counterpart.
GameObject* CopyTree(World& world, Scene& staging, const GameObject& from, GameObject* parent, CopyMap& map,
                     ComponentPairs& components) {
    GameObject* to = world.CreateObjectIn(staging, from.name, parent);
    map.Add(&from, to);
    to->tag = from.tag;
    to->transform().localPosition = from.transform().localPosition;
    to->transform().localRotation = from.transform().localRotation;
    to->transform().localScale = from.transform().localScale;
    if (!from.activeSelf()) to->SetActive(false);
    for (const auto& c : from.components()) {
        Component* copy = to->AddComponent(c->classInfo());
        // A class with no create function yields null. It gets no pair, so references to that
        // component keep pointing at the original.
        if (!copy) continue;
        if (!c->enabled()) copy->SetEnabled(false);
        map.Add(c.get(), copy);
        components.emplace_back(c.get(), copy);
    }
    for (const GameObject* child : from.children()) CopyTree(world, staging, *child, to, map, components);
    return to;
}

GameObject* Copy(const GameObject& original, const Vec3* position, const Quat* rotation, GameObject* parent) {
    World& world = original.world();
    Scene* staging = world.CreateStagingScene(original.name);
    CopyMap map;
    ComponentPairs components;
    GameObject* root = CopyTree(world, *staging, original, nullptr, map, components);
    // Every pair exists by now, so a field may refer to a component anywhere in the tree, even one
    // copied later than its owner.
    for (const auto& [from, to] : components)
        for (const FieldDesc& f : from->classInfo().fields) {
            void* field = f.Address(to);
            f.type->copy(field, f.Address(const_cast<Component*>(from)));
            Remap(*f.type, field, map);
        }
    // Position and rotation come together or not at all, so one test covers both. The root has no
    // parent yet, which makes its local pose its world pose.
    if (position) {
        root->transform().localPosition = *position;
        root->transform().localRotation = glm::normalize(*rotation);
    }
    // Has to come before the staging scene is discarded, because the root was created in that
    // scene.
    world.Adopt(root, parent, position != nullptr);
    world.DiscardStagingScene(staging);
    return root;
}

}  // namespace

GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, GameObject* parent) {
    return Copy(original, &position, &rotation, parent);
}

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
    return Copy(original, nullptr, nullptr, parent);
}

}  // namespace bv

// Building: makes the objects and components of a linked tree in a staging scene, then writes every
// field through the reflection tables. Nothing runs until the scene is switched to or the root
// adopted, so every component sees all its fields (and every reference target) already in place.
#include "platform/scene/scene_data.h"
#include "platform/scene/template.h"

namespace bv::scene {

// Both tables start at full size with null slots, so the indices stored in the linked tree can be
// used directly as objects and components are made.
Builder::Builder(const Linked& linked, World& world, Scene& scene)
    : linked_(linked),
      world_(world),
      scene_(scene),
      objects_(linked.objects.size(), nullptr),
      components_(linked.componentCount, nullptr) {}

// An object counts twice, once when created and once when filled: with 3 objects, all created and
// one filled, this is 4/6. An empty tree reads as finished.
float Builder::progress() const {
    const size_t n = linked_.objects.size();
    return n == 0 ? 1.0f : static_cast<float>(created_ + filled_) / static_cast<float>(2 * n);
}

// Does at most `budget` steps and returns whether the build is done, so it can be called
// repeatedly. Creation must finish before filling starts, because a field may point at an object
// later in the list. With 3 objects, a budget of 4 creates three and fills one.
bool Builder::Run(size_t budget) {
    const size_t n = linked_.objects.size();
    for (; budget > 0 && created_ < n; --budget, ++created_) {
        const FlatObj& f = linked_.objects[created_];
        const ObjDef& o = *f.def;
        // The parent's slot is read here, so the linked list must place a parent before its
        // children.
        GameObject* go =
            world_.CreateObjectIn(scene_, o.name, f.parent == kNone ? nullptr : objects_[f.parent]);
        objects_[created_] = go;
        go->tag = o.tag;
        Transform& t = go->transform();
        t.localPosition = o.position;
        t.localRotation = o.rotation;
        t.localScale = o.scale;
        if (!o.active) go->SetActive(false);
        for (size_t k = 0; k < o.components.size(); ++k) {
            Component* c = go->AddComponent(*o.components[k].cls);
            // Components occupy consecutive slots from firstComp, in the order of the definition.
            // The slot is stored even when null, which the fill loop below checks for.
            components_[f.firstComp + k] = c;
            if (c && !o.components[k].enabled) c->SetEnabled(false);
        }
    }
    for (; budget > 0 && created_ == n && filled_ < n; --budget, ++filled_) {
        const FlatObj& f = linked_.objects[filled_];
        for (size_t k = 0; k < f.def->components.size(); ++k)
            if (Component* c = components_[f.firstComp + k])
                for (const Val& v : f.def->components[k].fields) Fill(v, *v.field->type, v.field->Address(c));
    }
    return done();
}

// Writes one checked value into the storage at `addr`, which must have the type `t` describes.
// Arrays and records recurse with the address of the element or member.
void Builder::Fill(const Val& v, const TypeDesc& t, void* addr) const {
    switch (t.kind) {
        case TypeKind::Bool:
            *static_cast<bool*>(addr) = v.b;
            break;
        case TypeKind::Int:
            *static_cast<int*>(addr) = v.i;
            break;
        case TypeKind::Float:
            *static_cast<float*>(addr) = v.f[0];
            break;
        case TypeKind::String:
            *static_cast<std::string*>(addr) = v.str;
            break;
        case TypeKind::Vec2:
            *static_cast<Vec2*>(addr) = Vec2(v.f[0], v.f[1]);
            break;
        case TypeKind::Vec3:
            *static_cast<Vec3*>(addr) = Vec3(v.f[0], v.f[1], v.f[2]);
            break;
        case TypeKind::Vec4:
            *static_cast<Vec4*>(addr) = Vec4(v.f[0], v.f[1], v.f[2], v.f[3]);
            break;
        // The value holds x, y, z, w, while the Quat constructor takes w first.
        case TypeKind::Quat:
            *static_cast<Quat*>(addr) = Quat(v.f[3], v.f[0], v.f[1], v.f[2]);
            break;
        case TypeKind::Color:
            *static_cast<Color*>(addr) = Color{v.f[0], v.f[1], v.f[2], v.f[3]};
            break;
        case TypeKind::ObjectRef:
            *static_cast<Ref<GameObject>*>(addr) =
                v.target == kNone ? Ref<GameObject>() : Ref<GameObject>(objects_[v.target]);
            break;
        case TypeKind::ComponentRef:
            t.assignComponent(addr, v.comp == kNone ? nullptr : components_[v.comp]);
            break;
        case TypeKind::AssetRef:
            t.assignAsset(addr, v.null ? nullptr : v.asset);
            break;
        case TypeKind::Enum:
            t.setEnum(addr, v.i);
            break;
        // Resized before any element is written, so the addresses from arrayAt stay valid during
        // the loop.
        case TypeKind::Array:
            t.arrayResize(addr, v.items.size());
            for (size_t i = 0; i < v.items.size(); ++i) Fill(v.items[i], *t.element, t.arrayAt(addr, i));
            break;
        // Members that the file left out are not touched and keep what the component's constructor
        // gave them.
        case TypeKind::Record:
            for (const Val& m : v.items) Fill(m, *m.field->type, m.field->Address(addr));
            break;
        // One of two forms: a `ref` means an object path, so the template pointer stays null;
        // otherwise `asset` holds the template.
        case TypeKind::Original: {
            auto& o = *static_cast<Original*>(addr);
            o.object = v.target == kNone ? nullptr : objects_[v.target];
            o.tmpl = v.ref || v.null ? nullptr : static_cast<const Template*>(v.asset);
            break;
        }
        case TypeKind::Binding: {
            auto& b = *static_cast<CallBinding*>(addr);
            b.target = Ref<Component>(v.comp == kNone ? nullptr : components_[v.comp]);
            b.op = v.op;
            b.arg = Value{};
            // A call written without arg: keeps the empty Value set above.
            if (v.items.empty()) break;
            const Val& a = v.items.front();
            switch (v.op->arg) {
                case ArgKind::None:
                    break;
                case ArgKind::Int:
                    b.arg = a.i;
                    break;
                case ArgKind::Float:
                    b.arg = a.f[0];
                    break;
                case ArgKind::String:
                    b.arg = a.str;
                    break;
                case ArgKind::Object:
                    b.arg = a.target == kNone ? Ref<GameObject>() : Ref<GameObject>(objects_[a.target]);
                    break;
                case ArgKind::Component:
                    b.arg = Ref<Component>(a.comp == kNone ? nullptr : components_[a.comp]);
                    break;
            }
            break;
        }
    }
}

}  // namespace bv::scene

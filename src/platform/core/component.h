// Components: the behaviour attached to game objects. A class overrides only the hooks it needs;
// the engine records at registration which ones it defines and never calls the others.
//
// Hooks, in the order an object meets them:
//   Awake        creation: once, at the object's first activation
//   OnEnable     each time the component becomes enabled and active (before Start the first time)
//   Start        first frame: once, at the next first-frame pass after it is first enabled and active
//   FixedUpdate  every physics step;   OnTrigger{Enter,Stay,Exit}  during physics steps
//   Update       every frame (also at time scale 0, with a delta of 0)
//   LateUpdate   every frame, after the delayed calls and sequences
//   OnDisable    when disabled or deactivated
//   OnDestroy    when its destruction takes effect (end of frame, or the scene's teardown)
#pragma once
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/sequence.h"

namespace bv {

class Collider;
struct Clock;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    World& world() const { return owner_->world(); }
    const Clock& time() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }
    // Start has run.
    bool started() const { return started_; }
    const ClassInfoBase& classInfo() const { return *class_; }
    const std::string& className() const { return class_->name; }

    template <class T> T* GetComponent() const { return owner_->GetComponent<T>(); }

    // Delayed calls of a named operation of this component, in scaled game time. They are kept while
    // the object is inactive and dropped when it is destroyed. Same-name calls stack.
    // C++ code names the operation by its member function, `Invoke(&GameManager::Win, 1.5f)`; the
    // string form is for names that come from data. A member function that is not a registered
    // operation of this component's class is an error, logged once.
    void Invoke(std::string_view op, float seconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view op);
    bool IsInvoking(std::string_view op) const;
    template <class F, class C> void Invoke(F C::*fn, float seconds);
    template <class F, class C> void CancelInvoke(F C::*fn);
    template <class F, class C> bool IsInvoking(F C::*fn) const;

    // Runs the sequence at once up to its first wait; this component owns it from then on.
    SequenceId StartSequence(Sequence sequence);
    void StopSequence(SequenceId id);
    void StopAllSequences();

    // Calls an operation of this component by name, with an optional argument.
    bool Call(std::string_view op, const Value& arg = {});

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

private:
    friend class World;
    friend class GameObject;

    template <class F, class C> const Operation* TypedOperation(F C::*fn, const char* how) const;
    void ScheduleCall(const Operation* op, float seconds);
    void CancelCalls(const Operation* op);
    bool HasCalls(const Operation* op) const;
    void ReportUnregistered(const char* how) const;

    GameObject* owner_ = nullptr;
    const ClassInfoBase* class_ = nullptr;
    uint64_t orderKey_ = 0;  // execution order, then first activation; 0 until first armed
    std::vector<uint32_t> sequences_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not since
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyPending_ = false;
};

// The base of the game's behaviour classes.
class Behaviour : public Component {};

// ---- class registration ------------------------------------------------------------------------

template <class T> struct ClassInfo;
template <class T> ClassInfo<T>& ClassOf();
template <class T> const TypeDesc& TypeOf();

namespace detail {

template <class T, class M>
void* ComponentFieldAddr(void* owner, const void* member) {
    M T::*mp = *static_cast<M T::* const*>(member);
    return &(static_cast<T*>(static_cast<Component*>(owner))->*mp);
}

template <class R, class M>
void* RecordFieldAddr(void* owner, const void* member) {
    M R::*mp = *static_cast<M R::* const*>(member);
    return &(static_cast<R*>(owner)->*mp);
}

template <class T>
constexpr uint32_t HookMaskOf() {
    uint32_t m = 0;
    if (!std::is_same_v<decltype(&T::Awake), void (Component::*)()>) m |= kHookAwake;
    if (!std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>) m |= kHookOnEnable;
    if (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) m |= kHookStart;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    if (!std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>) m |= kHookOnDisable;
    if (!std::is_same_v<decltype(&T::OnDestroy), void (Component::*)()>) m |= kHookOnDestroy;
    using TriggerHook = void (Component::*)(Collider&);
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook>) m |= kHookTriggerEnter;
    if (!std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook>) m |= kHookTriggerStay;
    if (!std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>) m |= kHookTriggerExit;
    return m;
}

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsAssetRef : std::false_type {};
template <class T> struct IsAssetRef<AssetRef<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using Element = T; };

template <class R> struct RecordInfo;

template <class T>
concept Record = requires(RecordInfo<T>& r) { T::Reflect(r); };

template <class T>
concept Reflected = requires(ClassInfo<T>& c) { T::Reflect(c); };

// Wraps a member function as an operation callable with a Value.
template <class T, class R, class Arg>
Operation MakeOperation(std::string name, R (T::*fn)(Arg));
template <class T, class R>
Operation MakeOperation(std::string name, R (T::*fn)());

void AddEnumValues(EnumDesc& desc, std::initializer_list<std::pair<const char*, int>> values);

}  // namespace detail

// Field list of a record type (a struct inside a component's data, such as a level's settings).
template <class R>
struct detail::RecordInfo {
    RecordDesc* desc;
    template <class M>
    RecordInfo& Field(const char* name, M R::*member) {
        desc->fields.push_back({name, &TypeOf<M>(), &RecordFieldAddr<R, M>, new (M R::*)(member)});
        return *this;
    }
    // The record type's name, for listings.
    RecordInfo& Name(const char* recordName) {
        desc->name = recordName;
        return *this;
    }
};
template <class R> using RecordInfo = detail::RecordInfo<R>;

template <class T>
struct ClassInfo : ClassInfoBase {
    // Members of T or of one of its bases.
    template <class M, class C>
    ClassInfo& Field(const char* fieldName, M C::*member) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<Component, C>);
        fields.push_back({fieldName, &TypeOf<M>(), &detail::ComponentFieldAddr<C, M>, new (M C::*)(member)});
        return *this;
    }
    template <class F, class C>
    ClassInfo& Operation(const char* opName, F C::*fn) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<Component, C>);
        operations.push_back(detail::MakeOperation<C>(opName, fn));
        operations.back().memberType = &typeid(F C::*);
        operations.back().member = new (F C::*)(fn);
        return *this;
    }
    // The same, naming the parameter for the designers' listing: `.Operation("Give", &Bank::Give, "coins")`.
    template <class F, class C>
    ClassInfo& Operation(const char* opName, F C::*fn, const char* paramName) {
        Operation(opName, fn);
        operations.back().paramName = paramName;
        return *this;
    }
    ClassInfo& ExecutionOrder(int order) {
        executionOrder = order;
        return *this;
    }
    // Marks the class as a checkpoint (the trace reports when its objects are armed).
    ClassInfo& Checkpoint() {
        checkpoint = true;
        return *this;
    }
    // Names for the values of an enum used by this class's fields.
    template <class E>
    ClassInfo& Enum(std::initializer_list<std::pair<const char*, E>> values) {
        EnumDesc& d = *TypeOf<E>().enumDesc;
        // Classes sharing an enum (the mesh renderers) each name its values: keep one of each.
        for (auto& [n, v] : values)
            if (!d.Find(n)) d.values.emplace_back(n, static_cast<int>(v));
        return *this;
    }
};

template <class T>
ClassInfo<T>& ClassOf() {
    static_assert(std::is_base_of_v<Component, T>, "ClassOf<T>: T must be a component");
    static ClassInfo<T>* info = [] {
        auto* c = new ClassInfo<T>();
        c->name = typeid(T).name();
        c->hooks = detail::HookMaskOf<T>();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            c->create = []() -> Component* { return new T(); };
        c->isInstance = [](const Component* x) { return dynamic_cast<const T*>(x) != nullptr; };
        return c;
    }();
    return *info;
}

// Registers a component class under its C++ name; put BV_REGISTER_COMPONENT(T) in T's .cpp.
template <class T>
bool RegisterComponent(const char* name) {
    ClassInfo<T>& c = ClassOf<T>();
    c.name = name;
    if constexpr (detail::Reflected<T>) T::Reflect(c);
    c.registered = true;
    Registry::Add(&c);
    return true;
}

#define BV_REGISTER_COMPONENT(T) \
    [[maybe_unused]] static const bool bv_registered_##T = ::bv::RegisterComponent<T>(#T)

// ---- value types -------------------------------------------------------------------------------

template <class T>
const TypeDesc& TypeOf() {
    static TypeDesc* desc = [] {
        auto* d = new TypeDesc();
        d->copy = [](void* to, const void* from) { *static_cast<T*>(to) = *static_cast<const T*>(from); };
        if constexpr (std::is_same_v<T, bool>) {
            d->kind = TypeKind::Bool, d->name = "bool";
        } else if constexpr (std::is_same_v<T, int>) {
            d->kind = TypeKind::Int, d->name = "int";
        } else if constexpr (std::is_same_v<T, float>) {
            d->kind = TypeKind::Float, d->name = "float";
        } else if constexpr (std::is_same_v<T, std::string>) {
            d->kind = TypeKind::String, d->name = "string";
        } else if constexpr (std::is_same_v<T, Vec2>) {
            d->kind = TypeKind::Vec2, d->name = "Vec2";
        } else if constexpr (std::is_same_v<T, Vec3>) {
            d->kind = TypeKind::Vec3, d->name = "Vec3";
        } else if constexpr (std::is_same_v<T, Vec4>) {
            d->kind = TypeKind::Vec4, d->name = "Vec4";
        } else if constexpr (std::is_same_v<T, Quat>) {
            d->kind = TypeKind::Quat, d->name = "Quat";
        } else if constexpr (std::is_same_v<T, Color>) {
            d->kind = TypeKind::Color, d->name = "Color";
        } else if constexpr (std::is_same_v<T, CallBinding>) {
            d->kind = TypeKind::Binding, d->name = "Call";
        } else if constexpr (std::is_same_v<T, Original>) {
            d->kind = TypeKind::Original, d->name = "template or object";
        } else if constexpr (std::is_same_v<T, Ref<GameObject>>) {
            d->kind = TypeKind::ObjectRef, d->name = "GameObject";
        } else if constexpr (detail::IsRef<T>::value) {
            using C = typename detail::IsRef<T>::Target;
            static_assert(std::is_base_of_v<Component, C>, "Ref fields point at objects or components");
            d->kind = TypeKind::ComponentRef;
            d->refClass = &ClassOf<C>();
            d->name = "";  // filled lazily: the class may register after this type is first seen
            d->assignComponent = [](void* field, Component* target) {
                C* typed = dynamic_cast<C*>(target);
                if (target && !typed) return false;
                *static_cast<Ref<C>*>(field) = Ref<C>(typed);
                return true;
            };
            d->getComponent = [](const void* field) -> Component* { return static_cast<const Ref<C>*>(field)->get(); };
        } else if constexpr (detail::IsAssetRef<T>::value) {
            using A = typename detail::IsAssetRef<T>::Target;
            d->kind = TypeKind::AssetRef;
            d->assetType = A::kAssetType;
            d->name = std::string("asset:") + A::kAssetType;
            d->assignAsset = [](void* field, const Asset* a) {
                const A* typed = dynamic_cast<const A*>(a);
                if (a && !typed) return false;
                *static_cast<AssetRef<A>*>(field) = AssetRef<A>(typed);
                return true;
            };
        } else if constexpr (std::is_enum_v<T>) {
            d->kind = TypeKind::Enum;
            d->name = "enum";
            d->enumDesc = new EnumDesc();
            d->setEnum = [](void* f, int v) { *static_cast<T*>(f) = static_cast<T>(v); };
            d->getEnum = [](const void* f) { return static_cast<int>(*static_cast<const T*>(f)); };
        } else if constexpr (detail::IsVector<T>::value) {
            using E = typename detail::IsVector<T>::Element;
            d->kind = TypeKind::Array;
            d->element = &TypeOf<E>();
            d->name = "list";
            d->arraySize = [](const void* f) { return static_cast<const T*>(f)->size(); };
            d->arrayResize = [](void* f, size_t n) { static_cast<T*>(f)->resize(n); };
            d->arrayAt = [](void* f, size_t i) -> void* { return &(*static_cast<T*>(f))[i]; };
        } else if constexpr (detail::Record<T>) {
            d->kind = TypeKind::Record;
            d->name = "record";
            d->record = new RecordDesc();
            RecordInfo<T> r{d->record};
            T::Reflect(r);
            d->record->built = true;
        } else {
            static_assert(sizeof(T) == 0, "this field type cannot be reflected");
        }
        return d;
    }();
    return *desc;
}

// ---- operations --------------------------------------------------------------------------------

namespace detail {

template <class A>
constexpr ArgKind ArgKindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int> || std::is_same_v<D, bool>) return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return ArgKind::String;
    else if constexpr (std::is_same_v<D, Ref<GameObject>> || std::is_same_v<D, GameObject*>)
        return ArgKind::Object;
    else return ArgKind::Component;
}

// Converts a Value to the parameter type; false when it does not fit.
template <class A>
bool FromValue(const Value& v, std::decay_t<A>& out) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int> || std::is_same_v<D, bool>) {
        if (auto* i = std::get_if<int>(&v)) return out = static_cast<D>(*i), true;
        if (std::holds_alternative<std::monostate>(v)) return out = D{}, true;
        return false;
    } else if constexpr (std::is_same_v<D, float>) {
        if (auto* f = std::get_if<float>(&v)) return out = *f, true;
        if (auto* i = std::get_if<int>(&v)) return out = static_cast<float>(*i), true;
        if (std::holds_alternative<std::monostate>(v)) return out = 0.0f, true;
        return false;
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        if (auto* s = std::get_if<std::string>(&v)) return out = *s, true;
        if (std::holds_alternative<std::monostate>(v)) return out = D{}, true;
        return false;
    } else if constexpr (std::is_same_v<D, Ref<GameObject>>) {
        if (auto* o = std::get_if<Ref<GameObject>>(&v)) return out = *o, true;
        if (std::holds_alternative<std::monostate>(v)) return out = D{}, true;
        return false;
    } else if constexpr (std::is_same_v<D, GameObject*>) {
        if (auto* o = std::get_if<Ref<GameObject>>(&v)) return out = o->get(), true;
        if (std::holds_alternative<std::monostate>(v)) return out = nullptr, true;
        return false;
    } else {
        // Ref<C> or C*: a component argument, checked against its class.
        if (std::holds_alternative<std::monostate>(v)) return out = D{}, true;
        const auto* c = std::get_if<Ref<Component>>(&v);
        if (!c) return false;
        if constexpr (IsRef<D>::value) {
            auto* t = dynamic_cast<typename IsRef<D>::Target*>(c->get());
            if (c->get() && !t) return false;
            return out = D(t), true;
        } else {
            auto* t = dynamic_cast<D>(c->get());
            if (c->get() && !t) return false;
            return out = t, true;
        }
    }
}

[[noreturn]] void ThrowBadArgument(const std::string& op, const Value& v);

template <class T, class R, class Arg>
Operation MakeOperation(std::string name, R (T::*fn)(Arg)) {
    Operation op;
    op.name = name;
    op.arg = ArgKindOf<Arg>();
    using D = std::decay_t<Arg>;
    if constexpr (ArgKindOf<Arg>() == ArgKind::Component) {
        if constexpr (IsRef<D>::value) op.argClass = &ClassOf<typename IsRef<D>::Target>();
        else op.argClass = &ClassOf<std::remove_pointer_t<D>>();
    }
    op.call = [fn, name](Component& self, const Value& v) {
        D arg{};
        if (!FromValue<Arg>(v, arg)) ThrowBadArgument(name, v);
        (static_cast<T&>(self).*fn)(arg);
    };
    return op;
}

template <class T, class R>
Operation MakeOperation(std::string name, R (T::*fn)()) {
    Operation op;
    op.name = std::move(name);
    op.call = [fn](Component& self, const Value&) { (static_cast<T&>(self).*fn)(); };
    return op;
}

}  // namespace detail

// ---- typed delayed calls -----------------------------------------------------------------------

template <class F, class C>
const Operation* Component::TypedOperation(F C::*fn, const char* how) const {
    static_assert(std::is_function_v<F> && std::is_base_of_v<Component, C>,
                  "name a member function of a component class");
    const Operation* op = class_->FindOperation(fn);
    if (!op) ReportUnregistered(how);
    return op;
}

template <class F, class C>
void Component::Invoke(F C::*fn, float seconds) {
    if (const Operation* op = TypedOperation(fn, "Invoke")) ScheduleCall(op, seconds);
}

template <class F, class C>
void Component::CancelInvoke(F C::*fn) {
    if (const Operation* op = TypedOperation(fn, "CancelInvoke")) CancelCalls(op);
}

template <class F, class C>
bool Component::IsInvoking(F C::*fn) const {
    const Operation* op = TypedOperation(fn, "IsInvoking");
    return op && HasCalls(op);
}

// ---- GameObject templates ----------------------------------------------------------------------

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->destroyPending_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroyPending_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && parent_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : children_) {
        if (!includeInactive && !child->activeSelf_) continue;
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto walk = [&](auto& self, const GameObject* go) -> void {
        for (T* t : go->GetComponents<T>()) out.push_back(t);
        for (GameObject* child : go->children_)
            if (includeInactive || child->activeSelf_) self(self, child);
    };
    walk(walk, this);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->parent_)
        if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::AddComponent() {
    return static_cast<T*>(Attach(std::make_unique<T>(), ClassOf<T>()));
}

}  // namespace bv

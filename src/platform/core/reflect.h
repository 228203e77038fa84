// Reflection: each component class registers, once, its scene fields (name -> typed member) and its
// named operations (name -> member function). The same tables serve the scene loader, delayed calls
// by name, button and event bindings, animation events and the `barkvale components` listing.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace bv {

class Component;
class GameObject;
struct ClassInfoBase;

// The argument of an operation called by name.
using Value = std::variant<std::monostate, int, float, std::string, Ref<GameObject>, Ref<Component>>;

enum class ArgKind { None, Int, Float, String, Object, Component };
const char* ArgKindName(ArgKind kind);

struct Operation {
    std::string name;
    ArgKind arg = ArgKind::None;
    const ClassInfoBase* argClass = nullptr;  // for ArgKind::Component: the class the argument must be
    std::function<void(Component&, const Value&)> call;
    // The member function it calls, type-erased, so typed delayed calls find their operation.
    const std::type_info* memberType = nullptr;
    const void* member = nullptr;
    std::string paramName;  // the parameter's name, when Reflect gives one (`barkvale components`)

    template <class F, class C>
    bool Calls(F C::*fn) const {
        return memberType && *memberType == typeid(F C::*) && *static_cast<F C::* const*>(member) == fn;
    }
};

// A call bound in scene data: a target component, one of its operations and the argument to pass.
// Button clicks and component event lists are lists of these.
struct CallBinding {
    Ref<Component> target;
    const Operation* op = nullptr;
    Value arg;
    // Runs the call when the target is still alive; returns whether it ran.
    bool Invoke() const;
};
using EventList = std::vector<CallBinding>;

class Template;  // platform/scene/template.h

// What copies are made of, as scene data names it: a template asset, or an object of the scene
// (often an inactive model kept for the purpose). `Instantiate(original, ...)` makes a copy of either.
struct Original {
    AssetRef<Template> tmpl;
    Ref<GameObject> object;
    explicit operator bool() const { return tmpl || object; }
};

enum class TypeKind {
    Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Color,
    ObjectRef, ComponentRef, AssetRef, Enum, Array, Record, Binding, Original
};

struct TypeDesc;

struct FieldDesc {
    std::string name;
    const TypeDesc* type = nullptr;
    void* (*address)(void* owner, const void* member) = nullptr;  // owner -> field
    const void* member = nullptr;                                 // the member pointer, type-erased
    void* Address(void* owner) const { return address(owner, member); }
};

struct EnumDesc {
    std::vector<std::pair<std::string, int>> values;
    const std::pair<std::string, int>* Find(std::string_view name) const;
    const char* NameOf(int value) const;
    // "one of Calm Happy Angry": how messages and listings name the choices.
    std::string OneOf() const;
};

struct RecordDesc {
    std::string name;  // the record type's own name, when it gives one (listed by `barkvale components`)
    std::vector<FieldDesc> fields;
    bool built = false;
    const FieldDesc* Find(std::string_view name) const;
};

// Describes a field's value type to the loader; the function pointers read and write it.
struct TypeDesc {
    TypeKind kind{};
    std::string name;
    void (*copy)(void* to, const void* from) = nullptr;  // assignment, for copies of live objects
    // ComponentRef: the class the target must be; `assignComponent` refuses anything else.
    const ClassInfoBase* refClass = nullptr;
    bool (*assignComponent)(void* field, Component* target) = nullptr;
    Component* (*getComponent)(const void* field) = nullptr;
    // AssetRef: the asset type name and a checked assignment.
    const char* assetType = nullptr;
    bool (*assignAsset)(void* field, const Asset* asset) = nullptr;
    // Enum
    EnumDesc* enumDesc = nullptr;
    void (*setEnum)(void* field, int value) = nullptr;
    int (*getEnum)(const void* field) = nullptr;
    // Array
    const TypeDesc* element = nullptr;
    size_t (*arraySize)(const void* field) = nullptr;
    void (*arrayResize)(void* field, size_t n) = nullptr;
    void* (*arrayAt)(void* field, size_t i) = nullptr;
    // Record
    RecordDesc* record = nullptr;
};

// A field's type as listings show it: "list of QuestID {Enemies: ...}", "one of A B", a class name.
std::string TypeName(const TypeDesc& t);

// Hooks a class defines; the engine calls only these.
enum HookBit : uint32_t {
    kHookAwake = 1u << 0,
    kHookOnEnable = 1u << 1,
    kHookStart = 1u << 2,
    kHookUpdate = 1u << 3,
    kHookFixedUpdate = 1u << 4,
    kHookLateUpdate = 1u << 5,
    kHookOnDisable = 1u << 6,
    kHookOnDestroy = 1u << 7,
    kHookTriggerEnter = 1u << 8,
    kHookTriggerStay = 1u << 9,
    kHookTriggerExit = 1u << 10,
};

// Every registered component class, by name.
class Registry {
public:
    static void Add(ClassInfoBase* info);
    static const ClassInfoBase* Find(std::string_view name);
    static std::vector<const ClassInfoBase*> All();  // sorted by name
    // One line per field and operation, for `barkvale components`.
    static std::string Describe(const ClassInfoBase& info);
    // A registered class has the fields and operations of the registered classes it derives from
    // (its own come after, and win by name). Done once, at the first use after registration.
    static void InheritPending() {
        if (pending_) Inherit();
    }

private:
    static void Inherit();
    static inline bool pending_ = false;
};

struct ClassInfoBase {
    std::string name;
    int executionOrder = 0;
    uint32_t hooks = 0;
    bool registered = false;
    bool checkpoint = false;  // the class is a checkpoint: the trace reports its objects' arming
    bool inherited = false;   // has the members of its registered bases (Registry::Inherit)
    std::vector<FieldDesc> fields;
    std::vector<Operation> operations;
    Component* (*create)() = nullptr;              // null for abstract classes
    bool (*isInstance)(const Component*) = nullptr;  // the object is this class or derives from it

    const Operation* FindOperation(std::string_view op) const;
    // The operation registered for this member function, or null.
    template <class F, class C>
    const Operation* FindOperation(F C::*fn) const {
        Registry::InheritPending();
        for (const auto& o : operations)
            if (o.Calls(fn)) return &o;
        return nullptr;
    }
    const FieldDesc* FindField(std::string_view field) const;
    bool Has(HookBit bit) const { return (hooks & bit) != 0; }
};

}  // namespace bv

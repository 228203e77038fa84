/*
 * Holds the component classes by name and answers lookups of their fields, operations and enum
 * values. Registration only files a class and sets a pending flag; the next class lookup, listing
 * of all classes or member search first runs Inherit, which copies base members into each derived
 * class's tables. Bound calls then run an operation on a live component through its world's Guard.
 */
#include "platform/core/reflect.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace bv {

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::String: return "string";
        case ArgKind::Object: return "GameObject";
        case ArgKind::Component: return "component";
    }
    return "";
}

// True means the target was alive and the call was made, not that it succeeded: Guard's own result
// is dropped.
bool CallBinding::Invoke() const {
    Component* c = target.get();
    if (!c || !op) return false;
    c->world().Guard(*c, op->name.c_str(), [&] { op->call(*c, arg); });
    return true;
}

const std::pair<std::string, int>* EnumDesc::Find(std::string_view name) const {
    for (const auto& v : values)
        if (v.first == name) return &v;
    return nullptr;
}

const char* EnumDesc::NameOf(int value) const {
    for (const auto& v : values)
        if (v.second == value) return v.first.c_str();
    return nullptr;
}

const FieldDesc* RecordDesc::Find(std::string_view name) const {
    for (const auto& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

const Operation* ClassInfoBase::FindOperation(std::string_view op) const {
    // Merging replaces the operations vector, so it has to happen before a pointer into it is
    // handed out.
    Registry::InheritPending();
    for (const auto& o : operations)
        if (o.name == op) return &o;
    return nullptr;
}

std::string EnumDesc::OneOf() const {
    std::string s = "one of";
    for (const auto& v : values) s += " " + v.first;
    return s;
}

const FieldDesc* ClassInfoBase::FindField(std::string_view field) const {
    Registry::InheritPending();
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

namespace {
// The map's order gives All its sorting, and std::less<> lets Find search by string_view without
// building a string.
std::map<std::string, ClassInfoBase*, std::less<>>& Classes() {
    static std::map<std::string, ClassInfoBase*, std::less<>> classes;
    return classes;
}
}  // namespace

std::string TypeName(const TypeDesc& t) {
    switch (t.kind) {
        case TypeKind::ComponentRef: return t.refClass->name;
        case TypeKind::Array: return "list of " + TypeName(*t.element);
        case TypeKind::Enum: return t.enumDesc->OneOf();
        case TypeKind::Record: {
            std::string s = "{";
            for (const auto& f : t.record->fields) s += (s.size() > 1 ? ", " : "") + f.name + ": " + TypeName(*f.type);
            return t.record->name.empty() ? s + "}" : t.record->name + " " + s + "}";
        }
        default: return t.name;
    }
}

void Registry::Add(ClassInfoBase* info) {
    // emplace keeps the first entry: a second info under the same name is logged and ignored,
    // while adding the same info again passes silently.
    auto [it, fresh] = Classes().emplace(info->name, info);
    if (!fresh && it->second != info) LogError("component class registered twice: " + info->name);
    pending_ = true;
}

namespace {
// Puts copies of the base's entries before the class's own, leaving out names the class already
// has: own {b, c} and base {a, b} give {a, b, c}, with b the class's own.
template <class T>
void PrependInherited(std::vector<T>& own, const std::vector<T>& base) {
    std::vector<T> merged;
    for (const T& b : base)
        if (std::none_of(own.begin(), own.end(), [&](const T& o) { return o.name == b.name; })) merged.push_back(b);
    merged.insert(merged.end(), own.begin(), own.end());
    own = std::move(merged);
}
}  // namespace

// Class infos know no base classes: one throwaway instance of each class tells which registered
// classes it is also an instance of. Bases are merged from the most basic one down.
void Registry::Inherit() {
    // Cleared first, so that a lookup made by a component's constructor below does not start the
    // merge again.
    pending_ = false;
    std::vector<ClassInfoBase*> classes;
    for (auto& [name, info] : Classes()) classes.push_back(info);
    std::map<ClassInfoBase*, std::vector<ClassInfoBase*>> basesOf;
    for (ClassInfoBase* c : classes) {
        // Merged classes are skipped, which keeps pointers into their tables valid; classes
        // without create cannot be probed, but still serve as bases.
        if (c->inherited || !c->create) continue;
        std::unique_ptr<Component> probe(c->create());
        for (ClassInfoBase* b : classes)
            if (b != c && b->isInstance(probe.get())) basesOf[c].push_back(b);
    }
    for (auto& entry : basesOf) {
        ClassInfoBase* c = entry.first;
        std::vector<ClassInfoBase*>& bases = entry.second;
        // A base with more registered bases of its own is further down the chain. Depths are counted
        // before the sort, which moves the entries they would be counted over.
        std::map<ClassInfoBase*, long> depth;
        for (ClassInfoBase* b : bases) {
            auto it = basesOf.find(b);
            if (it == basesOf.end()) continue;
            depth[b] = std::count_if(bases.begin(), bases.end(), [&](ClassInfoBase* other) {
                return std::find(it->second.begin(), it->second.end(), other) != it->second.end();
            });
        }
        // The nearest base goes first, so its members win over same-named ones further up. With
        // constructible classes B from A and C from B, C's bases count B 1 and A 0; B is merged,
        // then A in front, giving A, B, C.
        std::stable_sort(bases.begin(), bases.end(), [&](ClassInfoBase* x, ClassInfoBase* y) { return depth[x] > depth[y]; });
        for (ClassInfoBase* b : bases) {
            PrependInherited(c->fields, b->fields);
            PrependInherited(c->operations, b->operations);
            c->checkpoint = c->checkpoint || b->checkpoint;
        }
    }
    for (ClassInfoBase* c : classes) c->inherited = true;
}

const ClassInfoBase* Registry::Find(std::string_view name) {
    InheritPending();
    auto it = Classes().find(name);
    return it == Classes().end() ? nullptr : it->second;
}

std::vector<const ClassInfoBase*> Registry::All() {
    InheritPending();
    std::vector<const ClassInfoBase*> out;
    for (auto& [name, info] : Classes()) out.push_back(info);
    return out;
}

// Prints the tables as they stand; an info got from Find or All already has its inherited members.
std::string Registry::Describe(const ClassInfoBase& info) {
    std::string s = info.name;
    if (info.executionOrder != 0) s += " (order " + std::to_string(info.executionOrder) + ")";
    s += "\n";
    for (const auto& f : info.fields) s += "  field " + f.name + ": " + TypeName(*f.type) + "\n";
    for (const auto& o : info.operations) {
        s += "  op " + o.name + "(";
        s += o.arg == ArgKind::Component && o.argClass ? o.argClass->name : ArgKindName(o.arg);
        s += ")\n";
    }
    return s;
}

namespace detail {
void ThrowBadArgument(const std::string& op, const Value& v) {
    // Indexed by the variant's alternative, so the order must match Value: a string is index 3.
    static const char* kinds[] = {"nothing", "an int", "a float", "a string", "an object", "a component"};
    throw std::invalid_argument("operation " + op + " cannot take " + kinds[v.index()]);
}
}  // namespace detail

}  // namespace bv

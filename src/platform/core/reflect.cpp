#include "platform/core/reflect.h"

#include <algorithm>
#include <map>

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
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

namespace {
std::map<std::string, ClassInfoBase*, std::less<>>& Classes() {
    static std::map<std::string, ClassInfoBase*, std::less<>> classes;
    return classes;
}

std::string TypeName(const TypeDesc& t) {
    switch (t.kind) {
        case TypeKind::ComponentRef: return t.refClass->name;
        case TypeKind::Array: return "list of " + TypeName(*t.element);
        case TypeKind::Enum: return t.enumDesc->OneOf();
        case TypeKind::Record: {
            std::string s = "{";
            for (const auto& f : t.record->fields) s += (s.size() > 1 ? ", " : "") + f.name + ": " + TypeName(*f.type);
            return s + "}";
        }
        default: return t.name;
    }
}
}  // namespace

void Registry::Add(ClassInfoBase* info) {
    auto [it, fresh] = Classes().emplace(info->name, info);
    if (!fresh && it->second != info) LogError("component class registered twice: " + info->name);
}

const ClassInfoBase* Registry::Find(std::string_view name) {
    auto it = Classes().find(name);
    return it == Classes().end() ? nullptr : it->second;
}

std::vector<const ClassInfoBase*> Registry::All() {
    std::vector<const ClassInfoBase*> out;
    for (auto& [name, info] : Classes()) out.push_back(info);
    return out;
}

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
    static const char* kinds[] = {"nothing", "an int", "a float", "a string", "an object", "a component"};
    throw std::invalid_argument("operation " + op + " cannot take " + kinds[v.index()]);
}
}  // namespace detail

}  // namespace bv

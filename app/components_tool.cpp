/*
 * Lists component classes from the Registry, as text or as one JSON array. For each class that can
 * be created it makes a fresh instance, reads the fields' defaults out of it through their type
 * descriptions, and drops it before the next class. Words are checked before anything is printed,
 * so a bad one yields an error and no partial list. Text writes straight to the stream, while Json
 * appends to a string that is written once at the end.
 */
#include "components_tool.h"

#include <cstdio>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/json.h"

namespace bv {
namespace {

std::string Number(double v) {
    char buf[32];
    // %g keeps six significant digits and drops trailing zeros: 0.5 stays "0.5" and 1234567
    // becomes "1.23457e+06".
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A field's value as JSON: numbers, strings, lists; references are null or the asset's name.
std::string ValueJson(const TypeDesc& t, const void* field) {
    auto list = [](std::initializer_list<float> xs) {
        std::string s = "[";
        // A size over 1 means something follows the opening bracket, so a comma is due: 1 and 0.5
        // give "[1,0.5]".
        for (float x : xs) s += (s.size() > 1 ? "," : "") + Number(x);
        return s + "]";
    };
    std::string s;
    // The casts below are unchecked: `field` has to point at a value of exactly the kind `t`
    // describes.
    switch (t.kind) {
        case TypeKind::Bool: return *static_cast<const bool*>(field) ? "true" : "false";
        case TypeKind::Int: return std::to_string(*static_cast<const int*>(field));
        case TypeKind::Float: return Number(*static_cast<const float*>(field));
        case TypeKind::String: AppendJsonString(s, *static_cast<const std::string*>(field)); return s;
        case TypeKind::Vec2: { const auto& v = *static_cast<const Vec2*>(field); return list({v.x, v.y}); }
        case TypeKind::Vec3: { const auto& v = *static_cast<const Vec3*>(field); return list({v.x, v.y, v.z}); }
        case TypeKind::Vec4: { const auto& v = *static_cast<const Vec4*>(field); return list({v.x, v.y, v.z, v.w}); }
        case TypeKind::Quat: { const auto& q = *static_cast<const Quat*>(field); return list({q.x, q.y, q.z, q.w}); }
        case TypeKind::Color: { const auto& c = *static_cast<const Color*>(field); return list({c.r, c.g, c.b, c.a}); }
        case TypeKind::Enum: {
            const int v = t.getEnum(field);
            const char* name = t.enumDesc->NameOf(v);
            // A value without a name is written as a bare number, so a reader of the JSON must
            // accept a string or a number here.
            if (!name) return std::to_string(v);
            AppendJsonString(s, name);
            return s;
        }
        case TypeKind::Array: {
            void* f = const_cast<void*>(field);  // arrayAt takes a writable field; nothing is written
            s = "[";
            // Each element goes through ValueJson again, so lists of records or of lists work to
            // any depth. An empty array gives "[]".
            for (size_t i = 0; i < t.arraySize(field); ++i) s += (i ? "," : "") + ValueJson(*t.element, t.arrayAt(f, i));
            return s + "]";
        }
        case TypeKind::Record: {
            s = "{";
            for (const FieldDesc& f : t.record->fields) {
                if (s.size() > 1) s += ",";
                AppendJsonString(s, f.name);
                // Address turns the record's own start into the field's place, so `field` here is
                // the record and not the outer component.
                s += ":" + ValueJson(*f.type, f.Address(const_cast<void*>(field)));
            }
            return s + "}";
        }
        case TypeKind::AssetRef: {
            // Every AssetRef<A> is one pointer to the asset.
            const Asset* a = *static_cast<const Asset* const*>(field);
            if (!a) return "null";
            AppendJsonString(s, a->name);
            return s;
        }
        // Links to objects, components and bindings are given as null whatever the field holds.
        case TypeKind::ObjectRef:
        case TypeKind::ComponentRef:
        case TypeKind::Binding:
        case TypeKind::Original: return "null";
    }
    return "null";
}

std::string ParamType(const Operation& o) {
    // A component parameter goes by its class name when the class is known, otherwise by the
    // general name of its kind.
    return o.arg == ArgKind::Component && o.argClass ? o.argClass->name : ArgKindName(o.arg);
}

// "int coins", or the type alone when Reflect names no parameter.
std::string ParamText(const Operation& o) {
    if (o.arg == ArgKind::None) return {};
    return o.paramName.empty() ? ParamType(o) : ParamType(o) + " " + o.paramName;
}

struct Described {
    // Borrowed from the Registry's list, while the sample below is owned and is freed with this
    // struct.
    const ClassInfoBase* info;
    std::unique_ptr<Component> sample;  // a fresh instance, for the defaults; null for abstract classes
};

void Text(const Described& d, std::ostream& out) {
    const ClassInfoBase& info = *d.info;
    out << info.name;
    if (info.executionOrder != 0) out << " (order " << info.executionOrder << ")";
    // A class without a create function is what this tool calls abstract; it has no sample, so its
    // fields are listed without defaults.
    if (!info.create) out << " (abstract)";
    out << "\n";
    for (const FieldDesc& f : info.fields) {
        out << "  field " << f.name << ": " << TypeName(*f.type);
        // Bindings show only their type, since ValueJson would print null for every one of them.
        if (d.sample && f.type->kind != TypeKind::Binding) out << " = " << ValueJson(*f.type, f.Address(d.sample.get()));
        out << "\n";
    }
    for (const Operation& o : info.operations) out << "  op " << o.name << "(" << ParamText(o) << ")\n";
}

void Json(const Described& d, std::string& s) {
    const ClassInfoBase& info = *d.info;
    s += "{\"class\":";
    AppendJsonString(s, info.name);
    // Written even when it is 0, unlike in Text, so that the key is present for every class.
    s += ",\"executionOrder\":" + std::to_string(info.executionOrder);
    s += std::string(",\"abstract\":") + (info.create ? "false" : "true");
    s += ",\"fields\":[";
    for (size_t i = 0; i < info.fields.size(); ++i) {
        const FieldDesc& f = info.fields[i];
        s += i ? ",{\"name\":" : "{\"name\":";
        AppendJsonString(s, f.name);
        s += ",\"type\":";
        AppendJsonString(s, TypeName(*f.type));
        // An enum field also lists its possible names, because the default alone shows only one of
        // them.
        if (f.type->kind == TypeKind::Enum) {
            s += ",\"values\":[";
            for (size_t k = 0; k < f.type->enumDesc->values.size(); ++k) {
                if (k) s += ",";
                AppendJsonString(s, f.type->enumDesc->values[k].first);
            }
            s += "]";
        }
        // An abstract class gets no "default" key at all, which differs from a default of null, as
        // a binding or an empty asset reference has.
        if (d.sample) s += ",\"default\":" + ValueJson(*f.type, f.Address(d.sample.get()));
        s += "}";
    }
    s += "],\"operations\":[";
    for (size_t i = 0; i < info.operations.size(); ++i) {
        const Operation& o = info.operations[i];
        s += i ? ",{\"name\":" : "{\"name\":";
        AppendJsonString(s, o.name);
        // An operation has at most one parameter, yet it is written as a list: empty for none,
        // else one object whose "name" is left out when it is unknown.
        s += ",\"parameters\":[";
        if (o.arg != ArgKind::None) {
            s += "{";
            if (!o.paramName.empty()) {
                s += "\"name\":";
                AppendJsonString(s, o.paramName);
                s += ",";
            }
            s += "\"type\":";
            AppendJsonString(s, ParamType(o));
            s += "}";
        }
        s += "]}";
    }
    s += "]}";
}

}  // namespace

int RunComponentsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool json = false;
    std::vector<const ClassInfoBase*> classes;
    // Options are told apart by the leading dash before the class lookup. Names are kept in the
    // order given, and a name given twice is listed twice.
    for (const std::string& a : args) {
        if (a == "--json") {
            json = true;
        } else if (a.starts_with("-")) {
            err << "barkvale components: unknown option \"" << a << "\"; see barkvale components --help\n";
            return 2;
        } else if (const ClassInfoBase* info = Registry::Find(a)) {
            classes.push_back(info);
        } else {
            err << "barkvale components: no component class named \"" << a << "\"\n";
            return 2;
        }
    }
    // No names means every class, also when --json was the only word.
    if (classes.empty()) classes = Registry::All();
    std::string s = json ? "[" : "";
    for (size_t i = 0; i < classes.size(); ++i) {
        // create() hands over a raw pointer, which unique_ptr takes at once; the sample is
        // destroyed at the end of each round.
        const Described d{classes[i], classes[i]->create ? std::unique_ptr<Component>(classes[i]->create()) : nullptr};
        if (!json) {
            Text(d, out);
            continue;
        }
        // The separator goes before every object but the first, so each class has its own line and
        // no comma trails before the closing bracket.
        if (i) s += ",\n";
        Json(d, s);
    }
    if (json) out << s << "]\n";
    return 0;
}

}  // namespace bv

/*
 * Writes out the objects of a world, parents before children, as JSON or as indented text, and
 * runs the command that loads a scene and prints one of the two. RunTree turns the arguments into
 * run options, finds the content folder, starts a session, plays frames if asked and hands the
 * session's world to TreeJson or TreeText. Both writers share one walk, one placement routine and
 * the recursive Field, so a value reads the same in either form. The helpers append to a string
 * the writer owns and return nothing. Each writer calls Registry::InheritPending before it reads
 * the field list of a class.
 */
#include "tree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "help.h"
#include "platform/core/engine.h"
#include "platform/core/json.h"
#include "platform/kits/ui.h"
#include "platform/scene/template.h"
#include "session.h"
#include "version.h"

namespace bv {
namespace {

// JSON has no way to write NaN or infinity, so both become null. Six significant digits hide float
// noise: 0.1f, which widens to 0.10000000149, prints as 0.1.
void Number(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    out += buf;
}

// Reads n floats in a row starting at v. Field passes the address of a vector's or colour's first
// member, so this relies on the members lying next to each other in declaration order.
void Numbers(std::string& out, const float* v, int n) {
    out += '[';
    for (int i = 0; i < n; ++i) {
        if (i) out += ", ";
        Number(out, v[i]);
    }
    out += ']';
}

void Path(std::string& out, const GameObject* go) {
    if (go) AppendJsonString(out, go->Path());
    else out += "null";
}

// Tries the alternatives of the variant one after another. Whatever matches none of them, the
// empty monostate included, comes out as null, so the result can always stand as a JSON value.
void ValueOf(std::string& out, const Value& v) {
    if (const int* i = std::get_if<int>(&v)) Number(out, *i);
    else if (const float* f = std::get_if<float>(&v)) Number(out, *f);
    else if (const std::string* s = std::get_if<std::string>(&v)) AppendJsonString(out, *s);
    else if (const auto* o = std::get_if<Ref<GameObject>>(&v)) Path(out, o->get());
    else if (const auto* c = std::get_if<Ref<Component>>(&v)) Path(out, c->get() ? &c->get()->gameObject() : nullptr);
    else out += "null";
}

// A field's value as JSON: numbers, strings, arrays and objects; an object or component reference
// as the path of its object, an asset by its name, a binding as its target and call.
void Field(std::string& out, const TypeDesc& type, const void* at) {
    // The casts below are unchecked: `at` must point to storage of exactly the type that type.kind
    // names. Each case returns once it has written one complete value.
    switch (type.kind) {
        case TypeKind::Bool: out += *static_cast<const bool*>(at) ? "true" : "false"; return;
        case TypeKind::Int: Number(out, *static_cast<const int*>(at)); return;
        case TypeKind::Float: Number(out, *static_cast<const float*>(at)); return;
        case TypeKind::String: AppendJsonString(out, *static_cast<const std::string*>(at)); return;
        case TypeKind::Vec2: Numbers(out, &static_cast<const Vec2*>(at)->x, 2); return;
        case TypeKind::Vec3: Numbers(out, &static_cast<const Vec3*>(at)->x, 3); return;
        case TypeKind::Vec4: Numbers(out, &static_cast<const Vec4*>(at)->x, 4); return;
        case TypeKind::Quat: {  // as scene files write it: Euler angles in degrees
            const Vec3 e = QuatToEuler(*static_cast<const Quat*>(at));
            Numbers(out, &e.x, 3);
            return;
        }
        case TypeKind::Color: Numbers(out, &static_cast<const Color*>(at)->r, 4); return;
        case TypeKind::ObjectRef: Path(out, static_cast<const Ref<GameObject>*>(at)->get()); return;
        case TypeKind::ComponentRef: {
            // A component reference is read through the accessor its type supplies, not by a cast
            // here. A type without the accessor and a reference to nothing both give null.
            const Component* c = type.getComponent ? type.getComponent(at) : nullptr;
            Path(out, c ? &c->gameObject() : nullptr);
            return;
        }
        case TypeKind::AssetRef: {
            // Every AssetRef holds one pointer to its asset, whatever the asset type.
            const auto* asset = static_cast<const AssetRef<Asset>*>(at)->get();
            if (asset) AppendJsonString(out, asset->name);
            else out += "null";
            return;
        }
        case TypeKind::Enum: {
            // A value the enum description can name is written as that name in quotes. Without a
            // description, or for a value it has no name for, the bare number is written, so 7
            // without a name stays visible as 7.
            const int v = type.getEnum(at);
            const char* name = type.enumDesc ? type.enumDesc->NameOf(v) : nullptr;
            if (name) AppendJsonString(out, name);
            else Number(out, v);
            return;
        }
        case TypeKind::Array: {
            out += '[';
            const size_t n = type.arraySize(at);
            for (size_t i = 0; i < n; ++i) {
                if (i) out += ", ";
                // The const_cast is there because arrayAt takes a plain pointer; the element is
                // only read. The call recurses, so arrays of records or of arrays nest as deep as
                // their types do. An empty array gives [].
                Field(out, *type.element, type.arrayAt(const_cast<void*>(at), i));
            }
            out += ']';
            return;
        }
        case TypeKind::Record: {
            out += '{';
            bool first = true;
            // Members come out in the order of the record's field list, each under its own name,
            // and Field recurses into each one. The comma goes before every member but the first,
            // since JSON allows no trailing comma.
            for (const FieldDesc& f : type.record->fields) {
                if (!first) out += ", ";
                first = false;
                AppendJsonString(out, f.name);
                out += ": ";
                Field(out, *f.type, f.Address(const_cast<void*>(at)));
            }
            out += '}';
            return;
        }
        case TypeKind::Binding: {
            const auto* b = static_cast<const CallBinding*>(at);
            const Component* target = b->target.get();
            // A binding needs both a target and a call to mean anything, so lacking either one
            // makes the whole value null instead of an object with gaps.
            if (!target || !b->op) {
                out += "null";
                return;
            }
            out += "{\"object\": ";
            Path(out, &target->gameObject());
            out += ", \"component\": ";
            AppendJsonString(out, target->className());
            out += ", \"call\": ";
            AppendJsonString(out, b->op->name);
            // The "arg" key is left out when the binding holds no argument, so a reader can tell a
            // call without an argument from one whose argument is written as null.
            if (!std::holds_alternative<std::monostate>(b->arg)) {
                out += ", \"arg\": ";
                ValueOf(out, b->arg);
            }
            out += '}';
            return;
        }
        case TypeKind::Original: {
            const auto* o = static_cast<const Original*>(at);
            // A live object wins over a template: the template is looked at only when the object
            // reference is empty. The template is wrapped in an object of its own so that its name
            // can't be taken for an object path.
            if (o->object) Path(out, o->object.get());
            else if (o->tmpl) {
                out += "{\"template\": ";
                AppendJsonString(out, o->tmpl.name());
                out += '}';
            } else out += "null";
            return;
        }
    }
    // Reached only by a kind the switch doesn't list; writing null keeps the surrounding JSON well
    // formed.
    out += "null";
}

// Where an object stands in the world (to a tenth of a millimetre) and which way it faces: the
// heading is the compass angle of its forward axis in degrees, 0 along +Z and 90 along +X. Written
// after `before`, with `between` ahead of the heading; UI elements (placed in canvas units) get none.
void Place(std::string& out, const GameObject& go, const char* before, const char* between) {
    // Nothing at all is written for these, so in JSON the position and heading keys are absent,
    // not null.
    if (go.GetComponent<RectTransform>()) return;
    Vec3 position = go.transform().position();
    // For example, -0.00001 becomes -0.1 after scaling and rounds to -0; adding 0.0f turns that
    // into plain 0.
    for (int i = 0; i < 3; ++i) position[i] = std::round(position[i] * 1e4f) / 1e4f + 0.0f;  // no -0 nor 1e-7 noise
    const Vec3 f = go.transform().forward();
    // With x and z both near zero the angle would come from rounding noise alone, so the heading
    // is fixed at 0.
    const bool upright = std::fabs(f.x) < 1e-6f && std::fabs(f.z) < 1e-6f;  // facing straight up or down
    // Passing x before z measures the angle from +Z. A forward axis of (-1, 0, 0) gives -90, which
    // the next line turns into 270.
    double heading = upright ? 0.0 : std::atan2(f.x, f.z) * 180.0 / 3.14159265358979;
    if (heading < 0) heading += 360;
    heading = std::round(heading * 10) / 10;
    // Rounding can reach the full circle again: 359.97 rounds to 360.0, which is the same
    // direction as 0.
    if (heading >= 360) heading = 0;
    out += before;
    Numbers(out, &position.x, 3);
    out += between;
    Number(out, heading);
}

// Visits an object before its children, inactive objects included, since nothing here tests the
// active flags. The lambda is handed itself as an argument because a lambda has no name to recurse
// by.
template <class Visit>
void EachObject(const World& world, Visit&& visit) {
    auto walk = [&](auto& self, const GameObject& go) -> void {
        visit(go);
        for (const GameObject* child : go.children()) self(self, *child);
    };
    for (const GameObject* root : world.RootObjects()) walk(walk, *root);
}

}  // namespace

std::string TreeJson(const World& world) {
    Registry::InheritPending();
    std::string out = "{\"objects\": [";
    bool firstObject = true;
    EachObject(world, [&](const GameObject& go) {
        // The separator is written ahead of each object, so the last one is not followed by a
        // comma.
        out += firstObject ? "\n" : ",\n";
        firstObject = false;
        out += "  {\"path\": ";
        AppendJsonString(out, go.Path());
        out += ", \"tag\": ";
        AppendJsonString(out, go.tag);
        // Both flags are written because they can differ: an object switched on under a parent
        // that is switched off has active true and activeInHierarchy false.
        out += go.activeSelf() ? ", \"active\": true" : ", \"active\": false";
        out += go.activeInHierarchy() ? ", \"activeInHierarchy\": true" : ", \"activeInHierarchy\": false";
        Place(out, go, ", \"position\": ", ", \"heading\": ");
        out += ", \"components\": [";
        bool firstComponent = true;
        for (const auto& c : go.components()) {
            out += firstComponent ? "\n    " : ",\n    ";
            firstComponent = false;
            out += "{\"class\": ";
            AppendJsonString(out, c->className());
            out += c->enabled() ? ", \"enabled\": true" : ", \"enabled\": false";
            out += ", \"fields\": {";
            bool firstField = true;
            for (const FieldDesc& f : c->classInfo().fields) {
                if (!firstField) out += ", ";
                firstField = false;
                AppendJsonString(out, f.name);
                out += ": ";
                Field(out, *f.type, f.Address(c.get()));
            }
            out += "}}";
        }
        // An object without components closes its list on the same line as []; otherwise the
        // bracket goes on a line of its own.
        out += firstComponent ? "]}" : "\n  ]}";
    });
    return out + "\n]}\n";
}

std::string TreeText(const World& world) {
    Registry::InheritPending();
    std::string out;
    EachObject(world, [&](const GameObject& go) {
        out += go.Path();
        Place(out, go, "  at ", "  heading ");
        // The text form leaves out what is ordinary: the Untagged tag, and below it the active
        // state and enabled components. Only departures from these get a word.
        if (go.tag != "Untagged") out += "  tag " + go.tag;
        // At most one of the two notes appears. An object whose own flag is off reads "inactive"
        // whatever its parents are.
        if (!go.activeSelf()) out += "  inactive";
        else if (!go.activeInHierarchy()) out += "  inactive in hierarchy";
        out += '\n';
        for (const auto& c : go.components()) {
            out += "  " + c->className() + (c->enabled() ? "" : "  disabled") + '\n';
            for (const FieldDesc& f : c->classInfo().fields) {
                out += "    " + f.name + ": ";
                // Values are in JSON notation here too, so strings keep their quotes.
                Field(out, *f.type, f.Address(c.get()));
                out += '\n';
            }
        }
    });
    return out;
}

std::string TreeHelp() {
    return std::string(
               "usage: barkvale tree [--scene NAME] [--json] [OPTIONS]\n"
               "The scene's hierarchy as loaded (its objects' first frames not yet played): each object's\n"
               "path, tag and active flag, its components, and their fields with values; references are\n"
               "the paths of the objects they point at, so a script knows what to click or walk to.\n"
               "\n"
               "options:\n"
               "  --scene NAME         the scene (default: splash), or a path to a .yaml file\n"
               "  --json               one JSON object instead of text (default: text)\n"
               "  --frames N           play N frames first, headless, to see the scene as it then stands\n"
               "  --save FILE          the save the scene reads at load (default: a store in memory)\n"
               "  --content DIR        the content folder\n"
               "  -h, --help           this text\n") +
           HelpFooter();
}

// Returns 0 once the tree is printed and 2 for every failure, with the reason on err.
int RunTree(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    const std::string prefix = "barkvale tree: ";
    std::vector<std::string> args = given;
    const auto json = std::find(args.begin(), args.end(), "--json");
    const bool asJson = json != args.end();
    // Taken out before ParseRunOptions sees the list, as this flag is handled here.
    if (asJson) args.erase(json);
    // Checked ahead of the parser so that these options get a message naming the command they
    // belong to.
    for (const std::string& a : args)
        if (a == "--script" || a == "--until" || a == "--trace" || a == "--screenshot") {
            err << prefix << a << " belongs to barkvale run; see barkvale tree --help\n";
            return 2;
        }
    // Added here so the caller need not ask for a run without a window.
    args.insert(args.begin(), "--headless");
    RunOptions options;
    std::string error;
    if (!ParseRunOptions(args, true, options, error)) {
        err << prefix << error << "; see barkvale tree --help\n";
        return 2;
    }
    // Looks for the option itself, so that without it no frame is played, whatever number
    // options.frames holds.
    const bool played = std::find(args.begin(), args.end(), "--frames") != args.end();
    std::vector<std::string> tried;
    // The folder found replaces the one asked for, so the session below starts from a folder that
    // passed the check. The list in `tried` serves the error message.
    options.content = FindContentDir(options.content, options.scene, tried);
    if (options.content.empty()) {
        err << prefix << NoContentMessage(options.scene, tried) << "\n";
        return 2;
    }
    GameSession session(options);
    if (!session.Start(out, error)) {
        err << prefix << error << "\n";
        return 2;
    }
    if (played)
        for (int i = 0; i < options.frames; ++i) session.Frame(options.dt);
    out << (asJson ? TreeJson(session.world()) : TreeText(session.world()));
    return 0;
}

}  // namespace bv

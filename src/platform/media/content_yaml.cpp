// The media layer's content files. Every reader is strict: an unknown key, a wrong type or a bad
// value is an error naming the file, the line and column, and the field, and nothing is loaded.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/content/content_file.h"
#include "platform/content/yaml_document.h"
#include "platform/media/animator_controller.h"
#include "platform/media/media_content.h"
#include "platform/media/render.h"

namespace bv {
namespace {

using yaml::Node;

// Catalogues and controllers are small; a larger file is refused before it is read.
constexpr size_t kMaxContentBytes = 4u << 20;

// Checks and converts nodes for one file. Its methods return true on success and otherwise end in
// Fail, so callers can chain them with || and return at the first problem. It holds references
// only, so the file name and error string must outlive it.
struct Reader {
    const std::string& file;
    std::string& error;

    // Replaces the error text and returns false, so it can end a return statement. A result looks
    // like "file:4:7: layers[0](Base Layer).weight: expected a number". The position is dropped
    // when the node has no line, and the field when it is empty, as for the root.
    bool Fail(const Node& at, const std::string& field, const std::string& why) {
        error = file;
        if (at.line() > 0) error += ":" + std::to_string(at.line()) + ":" + std::to_string(at.column());
        error += ": " + (field.empty() ? std::string() : field + ": ") + why;
        return false;
    }

    bool Map(const Node& n, const std::string& field) {
        return n.IsMap() || Fail(n, field, "expected a mapping of keys to values");
    }

    // Every key of the mapping is one of `allowed`.
    bool Keys(const Node& n, const std::string& field, std::initializer_list<const char*> allowed) {
        // Loops over key and value pairs, so callers first make sure that the node is a mapping.
        for (const auto& kv : n) {
            const std::string k = kv.first.Scalar();
            bool ok = false;
            for (const char* a : allowed) ok = ok || k == a;
            if (!ok) {
                std::string list;
                for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
                // Points at the key itself, not at its value, and lists the accepted keys so that
                // a misspelling is easy to correct.
                return Fail(kv.first, field, "unknown key \"" + k + "\" (expected one of: " + list + ")");
            }
        }
        return true;
    }

    bool Float(const Node& n, const std::string& field, float& out) {
        // The scalar test comes first so that Scalar is asked only of a node that holds one; Int
        // and Bool follow the same pattern.
        return (n.IsScalar() && yaml::ToFloat(n.Scalar(), out)) || Fail(n, field, "expected a number");
    }

    bool Int(const Node& n, const std::string& field, int& out) {
        return (n.IsScalar() && yaml::ToInt(n.Scalar(), out)) || Fail(n, field, "expected a whole number");
    }

    bool Bool(const Node& n, const std::string& field, bool& out) {
        return (n.IsScalar() && yaml::ToBool(n.Scalar(), out)) || Fail(n, field, "expected true or false");
    }

    // A name of another piece of content (a clip, a texture): a relative path inside the content folder.
    bool ContentName(const Node& n, const std::string& field, std::string& out) {
        if (!String(n, field, out)) return false;
        // An empty result means the name is acceptable. Otherwise the text continues the sentence
        // begun with "the name".
        const std::string problem = ContentNameProblem(out);
        return problem.empty() || Fail(n, field, "the name " + problem);
    }

    bool String(const Node& n, const std::string& field, std::string& out) {
        // An empty scalar is refused too, so a key written with "" counts as an error and not as a
        // missing value.
        if (n.IsScalar() && !n.Scalar().empty()) {
            out = n.Scalar();
            return true;
        }
        return Fail(n, field, "expected a name");
    }

    bool Color(const Node& n, const std::string& field, bv::Color& out) {
        if (!n.IsSequence() || (n.size() != 3 && n.size() != 4))
            return Fail(n, field, "expected a colour [r, g, b] or [r, g, b, a] with values 0..1");
        // Alpha starts at 1, so [1, 0.5, 0] becomes an opaque colour with values 1, 0.5, 0, 1.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < n.size(); ++i) {
            if (!Float(n[i], field, c[i])) return false;
            if (c[i] < 0 || c[i] > 1) return Fail(n[i], field, "colour values lie within 0..1");
        }
        // Written only after every component has passed, so a bad colour leaves the target
        // unchanged.
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }

    // Appends the listed events to out and then sorts them by time. The length must be final
    // before this call, because each event's time is checked against it; a time equal to the
    // length is allowed.
    bool Events(const Node& n, const std::string& field, float length, std::vector<AnimationEvent>& out) {
        if (!n.IsSequence()) return Fail(n, field, "expected a list of events");
        for (size_t i = 0; i < n.size(); ++i) {
            const Node e = n[i];
            const std::string f = field + "[" + std::to_string(i) + "]";
            if (!Map(e, f) || !Keys(e, f, {"time", "function", "int", "float", "string"})) return false;
            AnimationEvent ev;
            if (!e["time"]) return Fail(e, f, "needs a time (seconds into the clip)");
            if (!e["function"]) return Fail(e, f, "needs a function (the operation to call)");
            if (!Float(e["time"], f + ".time", ev.time) || !String(e["function"], f + ".function", ev.function))
                return false;
            if (ev.time < 0 || ev.time > length)
                return Fail(e["time"], f + ".time",
                            "lies outside the clip (0.." + std::to_string(length) + " s)");
            // Counts the argument keys present, since an event holds a single argument. An event
            // with both int and string reaches 2 and is refused below; one with neither is fine.
            int args = 0;
            if (e["int"]) {
                int v = 0;
                if (!Int(e["int"], f + ".int", v)) return false;
                ev.argument = v, ++args;
            }
            if (e["float"]) {
                float v = 0;
                if (!Float(e["float"], f + ".float", v)) return false;
                ev.argument = v, ++args;
            }
            if (e["string"]) {
                // Checked directly and not through String, because empty text is a valid argument.
                if (!e["string"].IsScalar()) return Fail(e["string"], f + ".string", "expected text");
                ev.argument = e["string"].Scalar(), ++args;
            }
            if (args > 1) return Fail(e, f, "takes at most one argument (int, float or string)");
            out.push_back(std::move(ev));
        }
        // The stable sort keeps events with the same time in the order the file lists them.
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
        return true;
    }
};

// Puts a syntax error into the same file:line:column form that Reader::Fail uses. The error string
// is touched only on failure.
bool Parse(std::string_view text, const std::string& file, std::string& error, yaml::Document& doc) {
    yaml::ParseError e;
    if (doc.Parse(text, e)) return true;
    error = file + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.message;
    return false;
}

// ---- animator controllers ----------------------------------------------------------------------

bool ReadState(Reader& r, const Node& key, const Node& n, const std::string& field, AnimatorState& s) {
    s.name = key.Scalar();
    // The state's own name stands in as its clip until a clip key replaces it.
    s.clip = s.name;
    if (n.IsNull()) return true;  // `Idle:` alone: a one-second clip of the same name
    if (!r.Map(n, field) || !r.Keys(n, field, {"clip", "length", "loop", "speed", "events"})) return false;
    if (n["clip"] && !r.ContentName(n["clip"], field + ".clip", s.clip)) return false;
    if (n["length"]) {
        // Read before the events, which are checked against this length or, if the key is absent,
        // against the state's default.
        if (!r.Float(n["length"], field + ".length", s.length)) return false;
        if (s.length <= 0) return r.Fail(n["length"], field + ".length", "must be above 0 seconds");
    }
    if (n["loop"] && !r.Bool(n["loop"], field + ".loop", s.loop)) return false;
    if (n["speed"] && !r.Float(n["speed"], field + ".speed", s.speed)) return false;
    if (n["events"] && !r.Events(n["events"], field + ".events", s.length, s.events)) return false;
    return true;
}

// Fills layer li, which the caller has already added. States are read before the default and the
// transitions because those refer to states by name through FindState. An early false may leave
// the layer half filled, and ParseAnimatorController then discards the whole controller.
bool ReadLayer(Reader& r, const Node& n, const std::string& field, AnimatorController& c, int li) {
    AnimatorLayer& layer = c.layers[static_cast<size_t>(li)];
    if (n["weight"]) {
        if (!r.Float(n["weight"], field + ".weight", layer.weight)) return false;
        if (layer.weight < 0 || layer.weight > 1) return r.Fail(n["weight"], field + ".weight", "must lie within 0..1");
    }
    const Node states = n["states"];
    if (!states) return r.Fail(n, field, "needs states");
    if (!states.IsMap() || states.size() == 0)
        return r.Fail(states, field + ".states", "expected a mapping of state names to their clips");
    for (const auto& kv : states) {
        const std::string sf = field + ".states." + kv.first.Scalar();
        // Looked up before the new entry is added, so the state cannot be found as a duplicate of
        // itself.
        if (c.FindState(li, kv.first.Scalar()) >= 0) return r.Fail(kv.first, sf, "is defined twice");
        // Added empty and then filled in place by ReadState.
        layer.states.emplace_back();
        if (!ReadState(r, kv.first, kv.second, sf, layer.states.back())) return false;
    }
    if (n["default"]) {
        std::string d;
        if (!r.String(n["default"], field + ".default", d)) return false;
        // An index within this layer, negative when no state has that name. Without a default key
        // the field keeps its initial value.
        layer.defaultState = c.FindState(li, d);
        if (layer.defaultState < 0) return r.Fail(n["default"], field + ".default", "no state named \"" + d + "\"");
    }
    if (const Node ts = n["transitions"]) {
        if (!ts.IsSequence()) return r.Fail(ts, field + ".transitions", "expected a list of transitions");
        for (size_t i = 0; i < ts.size(); ++i) {
            const Node t = ts[i];
            const std::string tf = field + ".transitions[" + std::to_string(i) + "]";
            if (!r.Map(t, tf) || !r.Keys(t, tf, {"from", "to", "when", "exitTime", "duration"})) return false;
            std::string from, to;
            if (!t["from"]) return r.Fail(t, tf, "needs from (a state, or any)");
            if (!t["to"]) return r.Fail(t, tf, "needs to (a state)");
            if (!r.String(t["from"], tf + ".from", from) || !r.String(t["to"], tf + ".to", to)) return false;
            // "any" is special only as a source, where it skips the lookup. As a target it must be
            // the name of a real state.
            if (from != "any" && c.FindState(li, from) < 0)
                return r.Fail(t["from"], tf + ".from", "no state named \"" + from + "\"");
            if (c.FindState(li, to) < 0) return r.Fail(t["to"], tf + ".to", "no state named \"" + to + "\"");
            // Taken by reference, so the settings below go into the transition that the controller
            // returned and not into a copy.
            AnimatorTransition& tr = c.Transition(li, from, to);
            if (t["duration"]) {
                if (!r.Float(t["duration"], tf + ".duration", tr.duration)) return false;
                if (tr.duration < 0) return r.Fail(t["duration"], tf + ".duration", "must not be negative");
            }
            if (t["exitTime"]) {
                if (!r.Float(t["exitTime"], tf + ".exitTime", tr.exitTime)) return false;
                if (tr.exitTime < 0) return r.Fail(t["exitTime"], tf + ".exitTime", "must not be negative");
                // Recorded separately because 0 is a valid exit time, and must still count as
                // given.
                tr.hasExitTime = true;
            }
            if (const Node w = t["when"]) {
                // A single condition and a list of conditions are brought to one form here, so the
                // loop below handles both.
                std::vector<Node> list;
                if (w.IsSequence()) for (const auto& x : w) list.push_back(x);
                else list.push_back(w);
                for (const Node& x : list) {
                    std::string why;
                    if (!x.IsScalar()) return r.Fail(x, tf + ".when", "expected a condition such as \"walk\" or \"Blend > 0.5\"");
                    // The controller parses the condition text and supplies the reason when it
                    // refuses; this code adds the position and field.
                    if (!c.When(tr, x.Scalar(), &why)) return r.Fail(x, tf + ".when", why);
                }
            }
            // Checked last, once both keys have been read. An empty list under when adds no
            // condition, so it is refused here unless exitTime is present.
            if (tr.conditions.empty() && !tr.hasExitTime) return r.Fail(t, tf, "needs when, exitTime or both");
            // An exit time alone isn't enough for a transition from any state: "from: any, to:
            // Idle, exitTime: 1" is refused.
            if (tr.conditions.empty() && tr.from == AnimatorTransition::kAnyState)
                return r.Fail(t, tf, "a transition from any state needs a condition");
        }
    }
    return true;
}

// Accepts a short form, "Blend: float", and a full one, "Blend: {type: float, default: 0.5}".
// Whatever its type, the default is passed to the controller as a float: true becomes 1, false
// becomes 0, and a whole number is converted.
bool ReadParameters(Reader& r, const Node& n, AnimatorController& c) {
    if (!n.IsMap()) return r.Fail(n, "parameters", "expected a mapping of parameter names to types");
    for (const auto& kv : n) {
        const std::string name = kv.first.Scalar();
        const std::string f = "parameters." + name;
        if (c.FindParameter(name) >= 0) return r.Fail(kv.first, f, "is defined twice");
        // Copy-initialised, never assigned: assigning a node writes into the parsed tree.
        const bool full = kv.second.IsMap();
        if (full && !r.Keys(kv.second, f, {"type", "default"})) return false;
        const Node typeNode = full ? kv.second["type"] : kv.second;
        // Tests full first, so a default is looked up only in the mapping form.
        const bool hasDefault = full && kv.second["default"];
        // The empty node is a placeholder that is never read, since each use of def sits behind
        // hasDefault.
        const Node def = hasDefault ? kv.second["default"] : Node();
        if (!typeNode) return r.Fail(kv.second, f, "needs a type (bool, float, int or trigger)");
        // A type that isn't a scalar becomes an empty string, which matches none of the names
        // below and ends in the same error.
        const std::string t = typeNode.IsScalar() ? typeNode.Scalar() : std::string();
        AnimatorParameterType type;
        if (t == "bool") type = AnimatorParameterType::Bool;
        else if (t == "float") type = AnimatorParameterType::Float;
        else if (t == "int") type = AnimatorParameterType::Int;
        else if (t == "trigger") type = AnimatorParameterType::Trigger;
        else return r.Fail(typeNode, f, "type must be bool, float, int or trigger");
        // Stays 0 when no default is given, which means false for a bool or trigger.
        float value = 0;
        if (hasDefault) {
            if (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger) {
                bool b = false;
                if (!r.Bool(def, f + ".default", b)) return false;
                value = b ? 1.0f : 0.0f;
            } else if (type == AnimatorParameterType::Int) {
                int i = 0;
                if (!r.Int(def, f + ".default", i)) return false;
                value = static_cast<float>(i);
            } else if (!r.Float(def, f + ".default", value)) {
                return false;
            }
        }
        c.Parameter(name, type, value);
    }
    return true;
}

// ---- catalogues, parsed once per file and kept ---------------------------------------------------

template <class Entry>
struct Catalogue {
    // std::less<> lets the lookups below search with a string_view without building a string
    // first. Entries and error are never both filled.
    std::map<std::string, Entry, std::less<>> entries;
    std::string error;  // the file's own error, reported for every name asked
};

// Returns the parsed catalogue for a file, reading it at the first request only. The cache is
// static within the template, so each kind of entry and read function has its own. Changes made to
// a file later in the run are not seen. The reference stays valid because slots are never removed
// and each catalogue has its own allocation.
template <class Entry, class ReadFn>
const Catalogue<Entry>& CatalogueOf(const std::string& file, ReadFn read) {
    static std::map<std::string, std::unique_ptr<Catalogue<Entry>>> cache;
    auto& slot = cache[file];
    // A filled slot means the file was already tried, whether or not that worked.
    if (slot) return *slot;
    // Created before reading, so a missing or broken file is remembered as well and isn't opened
    // again for the next name.
    slot = std::make_unique<Catalogue<Entry>>();
    const ContentFile content = ReadContentFile(file, kMaxContentBytes);
    // Leaves the error empty, which callers can tell apart from a file that exists but cannot be
    // used.
    if (content.status == ContentFile::Missing) return *slot;  // no file: no entries
    if (content.status != ContentFile::Ok) {
        slot->error = file + ": " + (content.status == ContentFile::TooLarge
                                         ? "too large (" + std::to_string(content.size) + " bytes; the limit is " +
                                               std::to_string(kMaxContentBytes) + ")"
                                     : content.status == ContentFile::NotAFile
                                         ? std::string("not a regular file")
                                         : "unreadable (" + content.reason + ")");
        return *slot;
    }
    yaml::Document doc;
    if (!Parse(content.text, file, slot->error, doc)) return *slot;
    const Node root = doc.root();
    // Bound to the cached error string, so whatever Fail writes during the loop is kept for later
    // requests.
    Reader r{file, slot->error};
    if (root.IsNull()) return *slot;
    if (!root.IsMap()) {
        r.Fail(root, "", "expected a mapping of names to definitions");
        return *slot;
    }
    for (const auto& kv : root) {
        Entry e;
        if (!read(r, kv.first.Scalar(), kv.second, e)) {
            // One bad definition empties the catalogue, so no name from a faulty file resolves and
            // every request reports the same error.
            slot->entries.clear();
            break;
        }
        // emplace keeps the entry already there if a key comes up a second time.
        slot->entries.emplace(kv.first.Scalar(), std::move(e));
    }
    return *slot;
}

}  // namespace

// Builds a controller from either of two layouts and returns null with a message on any error.
// Parameters come first, then each layer in file order, and last a check of the whole by Validate.
// The controller is handed over only at the end, so a caller never receives a partly read one.
std::unique_ptr<AnimatorController> ParseAnimatorController(std::string_view text, const std::string& file,
                                                            std::string& error) {
    yaml::Document doc;
    if (!Parse(text, file, error, doc)) return nullptr;
    const Node root = doc.root();
    Reader r{file, error};
    if (!r.Map(root, "")) return nullptr;
    auto c = std::make_unique<AnimatorController>();
    // The presence of "states" at the top selects the one-layer layout. A file with both states
    // and layers then fails on "layers" as an unknown key.
    const bool single = static_cast<bool>(root["states"]);
    if (single) {
        if (!r.Keys(root, "", {"parameters", "states", "transitions", "default", "weight"})) return nullptr;
    } else if (!r.Keys(root, "", {"parameters", "layers"})) {
        return nullptr;
    }
    // Read before any layer, so the parameters are in place when ReadLayer passes conditions to
    // the controller.
    if (root["parameters"] && !ReadParameters(r, root["parameters"], *c)) return nullptr;
    if (single) {
        // A controller of one layer may list its states at the top.
        if (!ReadLayer(r, root, "", *c, c->AddLayer("Base Layer"))) return nullptr;
    } else {
        const Node layers = root["layers"];
        // The comma drops Fail's bool after it has written the message, so that the function can
        // return a null pointer.
        if (!layers) return r.Fail(root, "", "needs states (one layer) or layers"), nullptr;
        if (!layers.IsSequence() || layers.size() == 0)
            return r.Fail(layers, "layers", "expected a list of layers"), nullptr;
        for (size_t i = 0; i < layers.size(); ++i) {
            const Node l = layers[i];
            const std::string f = "layers[" + std::to_string(i) + "]";
            if (!r.Map(l, f) || !r.Keys(l, f, {"name", "weight", "default", "states", "transitions"})) return nullptr;
            // Unnamed layers are named by position, so the second one is "Layer 1". The duplicate
            // check below also catches a first layer explicitly named "Layer 1" followed by an
            // unnamed one.
            std::string name = i == 0 ? "Base Layer" : "Layer " + std::to_string(i);
            if (l["name"] && !r.String(l["name"], f + ".name", name)) return nullptr;
            if (c->FindLayer(name) >= 0) return r.Fail(l, f, "layer \"" + name + "\" is defined twice"), nullptr;
            if (!ReadLayer(r, l, f + "(" + name + ")", *c, c->AddLayer(name))) return nullptr;
        }
    }
    std::string why;
    if (!c->Validate(why)) {
        // Validate looks at the finished controller and not at nodes, so this message has the file
        // name but no line or column.
        error = file + ": " + why;
        return nullptr;
    }
    return c;
}

// False has two meanings: with an error set, the catalogue itself is unusable; with the error
// untouched, the name isn't in it. The error is not cleared here, so a caller that needs to tell
// them apart must pass it in empty.
bool FindSoundDescription(const std::string& file, std::string_view name, std::string& description,
                          std::string& error) {
    const auto& cat = CatalogueOf<std::string>(
        file, [](Reader& r, const std::string& key, const Node& n, std::string& out) {
            if (!n.IsScalar()) return r.Fail(n, key, "expected a sound such as \"tone 440 Hz 0.2 s\"");
            // Stored as plain text and not parsed here, so a badly worded sound fails when that
            // clip is synthesised and doesn't spoil the rest of the catalogue.
            out = n.Scalar();
            return true;
        });
    if (!cat.error.empty()) {
        error = cat.error;
        return false;
    }
    auto it = cat.entries.find(name);
    if (it == cat.entries.end()) return false;
    description = it->second;
    return true;
}

// Looks a clip up in its catalogue and reports failure the same way as FindSoundDescription. Only
// length, loop and events of the clip are set, and only when the name is found.
bool FindClipDefinition(const std::string& file, std::string_view name, AnimationClip& out, std::string& error) {
    struct Def {
        float length = 1;
        bool loop = false;
        std::vector<AnimationEvent> events;
    };
    const auto& cat = CatalogueOf<Def>(file, [](Reader& r, const std::string& key, const Node& n, Def& d) {
        // A name with nothing after it is a valid clip with the defaults above: one second, not
        // looping, no events.
        if (n.IsNull()) return true;
        if (!r.Map(n, key) || !r.Keys(n, key, {"length", "loop", "events"})) return false;
        if (n["length"]) {
            if (!r.Float(n["length"], key + ".length", d.length)) return false;
            if (d.length <= 0) return r.Fail(n["length"], key + ".length", "must be above 0 seconds");
        }
        if (n["loop"] && !r.Bool(n["loop"], key + ".loop", d.loop)) return false;
        // True when there are no events; otherwise the result of reading them against the length
        // settled above.
        return !n["events"] || r.Events(n["events"], key + ".events", d.length, d.events);
    });
    if (!cat.error.empty()) {
        error = cat.error;
        return false;
    }
    auto it = cat.entries.find(name);
    if (it == cat.entries.end()) return false;
    out.length = it->second.length;
    out.loop = it->second.loop;
    // Copied, not moved, because the cached definition has to serve later requests.
    out.events = it->second.events;
    return true;
}

// Reads a material over the values already in out, so absent keys keep what was there and an empty
// file changes nothing. Fields are written as they are read: if the texture fails, the colour may
// already be set, so a caller should discard out when this returns false.
bool ParseMaterial(std::string_view text, const std::string& file, Material& out, std::string& error) {
    yaml::Document doc;
    if (!Parse(text, file, error, doc)) return false;
    const Node root = doc.root();
    Reader r{file, error};
    if (root.IsNull()) return true;
    if (!r.Map(root, "") || !r.Keys(root, "", {"color", "mainTexture", "renderingMode", "floats"})) return false;
    if (root["color"] && !r.Color(root["color"], "color", out.color)) return false;
    if (root["mainTexture"]) {
        std::string tex, why;
        if (!r.ContentName(root["mainTexture"], "mainTexture", tex)) return false;
        // The texture is fetched at once, so a missing one is reported at this key's line in the
        // material file, with the asset system's own reason.
        const Texture* t = Assets::Get<Texture>(tex, &why);
        if (!t) return r.Fail(root["mainTexture"], "mainTexture", why);
        out.mainTexture = AssetRef<Texture>(t);
    }
    if (root["renderingMode"]) {
        // A value that isn't a scalar becomes an empty string and gets the same error as an
        // unknown mode. The names are case-sensitive.
        const std::string m = root["renderingMode"].IsScalar() ? root["renderingMode"].Scalar() : "";
        if (m == "Opaque") out.renderingMode = RenderingMode::Opaque;
        else if (m == "Cutout") out.renderingMode = RenderingMode::Cutout;
        else if (m == "Fade") out.renderingMode = RenderingMode::Fade;
        else if (m == "Transparent") out.renderingMode = RenderingMode::Transparent;
        else return r.Fail(root["renderingMode"], "renderingMode", "must be Opaque, Cutout, Fade or Transparent");
    }
    if (const Node f = root["floats"]) {
        if (!r.Map(f, "floats")) return false;
        // Names are free here, so Keys isn't applied; only the values are checked, and the pairs
        // are appended in the order they are read.
        for (const auto& kv : f) {
            float v = 0;
            if (!r.Float(kv.second, "floats." + kv.first.Scalar(), v)) return false;
            out.floats.emplace_back(kv.first.Scalar(), v);
        }
    }
    return true;
}

}  // namespace bv

// The scene compiler: turns scene and template files into object definitions, checking every value
// against the component classes as it goes. Errors are collected, not thrown: one bad field does not
// hide the next, and the validator reports them all. What a file makes (objects, values, errors) is
// charged to one budget, so that aliases or includes multiplying a few lines stop with an error.
#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "platform/content/content_file.h"
#include "platform/scene/scene_data.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_source.h"
#include "platform/scene/scene_values.h"
#include "platform/scene/template.h"

namespace bv::scene {

namespace fs = std::filesystem;
using yaml::Node;

// State that one Compiler keeps across its calls: the parsed documents, the files it touched, the
// reading queue and the finished includes. The budget and the instance numbers are not kept here;
// they belong to a Session, which CompileDoc makes anew.
struct Compiler::Impl {
    // Parsed files by path. Callers hold references into this map while compiling goes on to read
    // more files, which works because inserting into a std::map does not move the entries already
    // there.
    std::map<std::string, Source> docs;
    // Filled by Read, CompileText and IncludeEach. It also takes files that failed to read and the
    // folders named by include_each, so it grows during compiling as well as during reading.
    std::set<std::string> files;
    std::deque<std::string> queue;
    size_t read = 0;
    bool rootsIncomplete = false;  // an include at the top of a file failed

    // What an included file made the first time it was compiled in this load; repeats copy it.
    struct Included {
        // Kept with the scopes they were first compiled with; Include gives later copies fresh
        // ones through Rescope.
        std::vector<ObjDef> objects;
        size_t objectCount = 0, valueCount = 0;  // charged again for every copy
        bool incomplete = false;                 // an include inside it failed
    };
    std::map<std::string, Included> included;
    // Templates that failed in this load, with their error count: compiled and listed once.
    TemplateFailures failedTemplates;

    // With `folder` set (files named in content), the file must lie inside it.
    const Source& Read(const std::string& file, const std::string& folder) {
        // The entry is made before the file is read, so a failed read is kept with its status and
        // not tried again.
        auto [it, fresh] = docs.try_emplace(file);
        if (fresh) {
            files.insert(file);
            ReadSource(file, folder, it->second);
        }
        return it->second;
    }

    // Finds the files a document includes, for reading them ahead of compiling.
    void ScanIncludes(const Node& root) {
        size_t budget = kMaxObjects;
        auto add = [&](const Node& n) {
            auto one = [&](const Node& s) {
                // Unusable names are skipped without an error here; Include reports them when the
                // document is compiled.
                if (!s.IsScalar() || !ContentNameProblem(s.Scalar()).empty()) return;
                const std::string f = IncludeFile(s.Scalar());
                // A file already read or already waiting is not queued again. This also ends
                // include cycles during reading: when a and b include each other, the scan of b
                // finds a in `docs`.
                if (!docs.count(f) && std::find(queue.begin(), queue.end(), f) == queue.end())
                    queue.push_back(f);
            };
            if (n.IsSequence())
                for (const auto& s : n) one(s);
            else
                one(n);
        };
        // Follows the object tree through `children:` and picks up `include:` on the way; the
        // lambda takes itself as `self` to recurse. Files of an include_each folder are not queued
        // here, because IncludeEach reads them while compiling.
        auto entries = [&](auto& self, const Node& list, int depth) -> void {
            if (!list.IsSequence() || depth > kMaxDepth) return;
            for (const auto& e : list) {
                if (budget-- == 0) return;
                if (!e.IsMap()) continue;
                for (const auto& kv : e) {
                    if (!kv.first.IsScalar()) continue;
                    if (kv.first.Scalar() == "include")
                        add(kv.second);
                    else if (kv.first.Scalar() == "children")
                        self(self, kv.second, depth + 1);
                }
            }
        };
        if (!root.IsMap()) return;
        for (const auto& kv : root) {
            if (!kv.first.IsScalar()) continue;
            if (kv.first.Scalar() == "include")
                add(kv.second);
            else if (kv.first.Scalar() == "objects")
                entries(entries, kv.second, 1);
        }
    }
};

namespace {

// The counters and the include chain of one CompileDoc call. Nested FileCompilers get the same
// Session, so an included file spends the budget of the file that includes it, and instance
// numbers drawn in the two do not collide.
struct Session {
    Session(Compiler::Impl& i, std::vector<SceneError>& e) : impl(i), errors(e) {}
    Compiler::Impl& impl;
    std::vector<SceneError>& errors;
    // Starts at 1 because scope 0 stands for the file being compiled.
    uint32_t nextInstance = 1;
    size_t objects = 0, values = 0;
    // Set by Charge when a limit is passed. From then on Charge refuses everything, and the loops
    // that test this flag stop.
    bool full = false;
    std::vector<std::string> includes;  // the chain of files being compiled, for cycles
};

// What an object entry may say, by the kind of entry.
enum class EntryKind { Plain, Instance, Override };

// Walks one parsed file and appends its objects to the caller's list. `where` is a single string
// passed down by reference: a step appends its part, does its work and cuts the string back to the
// old length, so that it names the current spot whenever an error is made. A problem is reported
// and the walk goes on; a false result tells the caller to leave that value out.
class FileCompiler {
public:
    FileCompiler(Session& s, const std::string* file, bool templateFile)
        : s_(s), file_(file), templateFile_(templateFile) {}

    // Every error is charged to the budget too, as a hundred values (an error costs more than a
    // value to make): aliases can copy a bad value as often as a good one.
    static constexpr size_t kErrorCost = 100;
    // Charging comes first, so when this error is the one that passes the limit, the "too large"
    // error is listed ahead of it. The message itself is handed on even when the budget is already
    // full.
    void Error(const Loc& at, const std::string& where, std::string message) {
        Charge(at, 0, kErrorCost);
        AddError(s_.errors, MakeError(at, where, std::move(message)));
    }

    void Error(SceneError e) {
        Charge({file_, e.line, e.column}, 0, kErrorCost);
        AddError(s_.errors, std::move(e));
    }

    Loc PlaceOf(const Node& n, const Loc& fallback) const {
        if (n.line() == 0 || n.IsNull()) return fallback;  // a missing value's mark points past it
        return {file_, n.line(), n.column()};
    }
    Loc PlaceOf(const Node& n) const { return PlaceOf(n, {file_, 1, 1}); }

    // Counts what the file makes, so that aliases multiplying a few lines into millions of objects
    // stop with an error instead of exhausting memory.
    bool Charge(const Loc& at, size_t objects, size_t values) {
        // Once a limit has been passed, nothing more is counted and no second "too large" error is
        // made.
        if (s_.full) return false;
        s_.objects += objects;
        s_.values += values;
        // Reaching a limit exactly is still allowed; the first object or value beyond it is not.
        if (s_.objects <= kMaxObjects && s_.values <= kMaxValues) return true;
        // Must be set before the call to Error, which calls Charge again: the inner call then
        // returns at once instead of recursing without end.
        s_.full = true;
        Error(at, "document",
              s_.objects > kMaxObjects ? "too large: more than " + std::to_string(kMaxObjects) + " objects"
                                       : "too large: more than " + std::to_string(kMaxValues) + " values");
        return false;
    }

    // A scene file's top level: `include:` and `objects:`, in the order written.
    void SceneDoc(const Node& root, std::vector<ObjDef>& out, std::string& where, int depth, ObjDef* owner) {
        // An empty file is a scene without objects, not an error.
        if (root.IsNull()) return;
        if (!root.IsMap()) {
            Error(PlaceOf(root), "document",
                  "a scene file is a map with objects: (and include:), not " + Describe(root));
            return;
        }
        bool seen[2] = {false, false};  // objects, include
        std::vector<std::string> sections;
        for (const auto& kv : root) {
            const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
            const Loc at = PlaceOf(kv.first);
            // `key == "include"` picks slot 1 for include and slot 0 for objects; exchange returns
            // the old mark and sets the new one. The first occurrence is compiled, later ones are
            // reported and skipped.
            if ((key == "objects" || key == "include") && std::exchange(seen[key == "include"], true)) {
                Error(at, "document", "key " + Quoted(key) + " is given twice");
                continue;
            }
            if (key == "objects") {
                // At the top of the root file `where` is "objects", and entries are named
                // objects[0], objects[1]. In a file included below an object `where` is something
                // like "objects/House", which gives objects/House/children[0].
                Entries(kv.second, at, out, where, depth,
                        where == "objects" ? "objects" : where + "/children", owner);
            } else if (key == "include") {
                if (kv.second.IsSequence()) {
                    size_t i = 0;
                    for (const auto& n : kv.second)
                        Include(n, PlaceOf(n, at), out, where, depth, "include[" + std::to_string(i++) + "]",
                                owner);
                } else {
                    Include(kv.second, at, out, where, depth, "include", owner);
                }
            } else if (const ClassInfoBase* cls = eachRoot_ ? FileSection(key) : nullptr) {
                // Sections are looked up only while eachRoot_ is set, in a file that include_each
                // turned into an object. In other scene files the same key ends up in the
                // unknown-key error below.
                if (std::find(sections.begin(), sections.end(), key) != sections.end()) {
                    Error(at, "document", "key " + Quoted(key) + " is given twice");
                    continue;
                }
                sections.push_back(key);
                CompDef c;
                // Comparing the error count before and after catches errors at whatever depth of
                // the section they arise. The component is kept in spite of them, and the mark on
                // the object records that something in it is missing.
                const size_t before = s_.errors.size();
                CompileFields(*cls, key, at, kv.second, c, where);
                if (s_.errors.size() != before) eachRoot_->incomplete = true;
                eachRoot_->components.push_back(std::move(c));
            } else {
                Error(at, "document",
                      "unknown key " + Quoted(key) + " (a scene file has objects: and include:)");
            }
        }
    }

    // A template file: `objects:` with its one root object.
    void TemplateDoc(const Node& root, std::vector<ObjDef>& out) {
        // Unlike SceneDoc, this treats an empty document as an error, since a template has to
        // provide its root object.
        std::string where = "objects";
        if (!root.IsMap()) {
            Error(PlaceOf(root), "document",
                  "a template file is a map with objects: and one root object, not " + Describe(root));
            return;
        }
        bool seen = false;
        for (const auto& kv : root) {
            const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
            const Loc at = PlaceOf(kv.first);
            if (key != "objects") {
                Error(at, "document", "unknown key " + Quoted(key) + " (a template file has objects:)");
                continue;
            }
            // Marked as seen before the list is checked, so that a malformed first `objects:` does
            // not also bring the "needs objects:" error at the end.
            if (std::exchange(seen, true)) {
                Error(at, "document", "key \"objects\" is given twice");
                continue;
            }
            if (!kv.second.IsSequence() || kv.second.size() != 1) {
                Error(PlaceOf(kv.second, at), "objects",
                      "a template defines exactly one root object, not " + Describe(kv.second));
                continue;
            }
            Entries(kv.second, at, out, where, 1, "objects", nullptr);
        }
        if (!seen) Error(PlaceOf(root), "document", "a template file needs objects: with its root object");
    }

    // A list of object entries (`objects:` or `children:`).
    // `owner` is the object the list belongs to (null at the top of a file).
    void Entries(const Node& list, const Loc& at, std::vector<ObjDef>& out, std::string& where, int depth,
                 const std::string& listName, ObjDef* owner) {
        // `children:` with nothing after it counts as an empty list.
        if (list.IsNull()) return;
        if (!list.IsSequence()) {
            Error(PlaceOf(list, at), listName, "expected a list of objects, got " + Describe(list));
            return;
        }
        // Top-level objects are at depth 1, and Props adds one for each `children:` it enters.
        // This check bounds the mutual recursion of Entries, Entry and Props.
        if (depth > kMaxDepth) {
            Error(PlaceOf(list, at), listName,
                  "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return;
        }
        size_t i = 0;
        for (const auto& e : list) {
            if (s_.full) return;
            // The index counts entries as they are written, rejected ones included, so the number
            // in an error matches the position in the file.
            const std::string unnamed = listName + "[" + std::to_string(i++) + "]";
            const Loc eat = PlaceOf(e, at);
            if (!e.IsMap()) {
                Error(eat, unnamed, "expected an object (a map with name:), got " + Describe(e));
                continue;
            }
            Entry(e, eat, out, where, depth, unnamed, owner);
        }
    }

    // Decides what kind of entry this is before compiling it. include_each wins as soon as it is
    // met, then include, then template; what remains is a plain object, which needs a name. The
    // scan comes first because the deciding key may stand anywhere in the map.
    void Entry(const Node& m, const Loc& at, std::vector<ObjDef>& out, std::string& where, int depth,
               const std::string& unnamed, ObjDef* owner) {
        // A default Node counts as defined, so presence is tracked separately.
        Node includeNode, templateNode, nameNode;
        // The first `name:` is the one used. A second one is reported by Props, which meets it as
        // a repeated key.
        bool hasInclude = false, hasTemplate = false, hasName = false;
        for (const auto& kv : m) {
            if (!kv.first.IsScalar()) continue;
            const std::string& k = kv.first.Scalar();
            if (k == "include_each") {
                IncludeEach(m, kv.second, at, out, where, depth, unnamed + ".include_each");
                return;
            }
            if (k == "include")
                includeNode = kv.second, hasInclude = true;
            else if (k == "template")
                templateNode = kv.second, hasTemplate = true;
            else if (k == "name" && !hasName)
                nameNode = kv.second, hasName = true;
        }
        if (hasInclude) {
            if (m.size() != 1) {
                Error(at, unnamed, "an include entry has only include:");
                return;
            }
            if (includeNode.IsSequence()) {
                size_t i = 0;
                for (const auto& n : includeNode)
                    Include(n, PlaceOf(n, at), out, where, depth,
                            unnamed + ".include[" + std::to_string(i++) + "]", owner);
            } else {
                Include(includeNode, PlaceOf(includeNode, at), out, where, depth, unnamed + ".include", owner);
            }
            return;
        }
        if (hasTemplate) {
            Instance(m, templateNode, hasName ? &nameNode : nullptr, at, out, where, depth, unnamed);
            return;
        }
        ObjDef o;
        o.loc = at;
        // Without a usable name the entry is dropped, and its components and children are not
        // looked at.
        if (!Name(hasName ? &nameNode : nullptr, at, unnamed, o.name)) return;
        // Charged before components and children are compiled, so that an oversized tree stops at
        // the limit and not after it has been built.
        if (!Charge(at, 1, 0)) return;
        const size_t mark = where.size();
        where += "/" + o.name;
        Props(m, o, where, depth, EntryKind::Plain);
        where.resize(mark);
        out.push_back(std::move(o));
    }

    bool Name(const Node* node, const Loc& at, const std::string& unnamed, std::string& out) {
        if (!node) {
            Error(at, unnamed, "an object needs a name:");
            return false;
        }
        const Node& n = *node;
        if (!n.IsScalar() || n.Scalar().empty()) {
            Error(PlaceOf(n, at), unnamed, "expected a name, got " + Describe(n));
            return false;
        }
        // '/' joins names in object paths, so an object with a slash in its name could not be
        // reached by one.
        if (n.Scalar().find('/') != std::string::npos) {
            Error(PlaceOf(n, at), unnamed, "an object name cannot contain '/': " + Quoted(n.Scalar()));
            return false;
        }
        out = n.Scalar();
        return true;
    }

    // The keys an object entry shares with template instances and overrides.
    void Props(const Node& m, ObjDef& o, std::string& where, int depth, EntryKind kind) {
        // For an instance or an override, `o` already holds what was copied from the template. A
        // key that is absent leaves that as it is, and so does a bad active, position, rotation or
        // scale. `kind` decides which keys are skipped, whether components merge and which keys
        // the unknown-key error lists.
        std::set<std::string> seen;
        for (const auto& kv : m) {
            const Loc at = PlaceOf(kv.first);
            if (!kv.first.IsScalar()) {
                Error(at, where, "expected a key, got " + Describe(kv.first));
                continue;
            }
            const std::string& key = kv.first.Scalar();
            // Tested ahead of the skips below, so that a repeated name, template or overrides key
            // is reported too, although the caller is the one that reads them.
            if (!seen.insert(key).second) {
                Error(at, where, "key " + Quoted(key) + " is given twice");
                continue;
            }
            const Node& v = kv.second;
            // In an override `name` is not skipped and falls through to the unknown-key error, so
            // an object inside a template copy cannot be renamed there.
            if (key == "name" && kind != EntryKind::Override) continue;  // read by the caller
            if ((key == "template" || key == "overrides") && kind == EntryKind::Instance) continue;
            if (key == "tag") {
                if (v.IsScalar())
                    o.tag = v.Scalar();
                else
                    Error(PlaceOf(v, at), where + ".tag", "expected a tag name, got " + Describe(v));
            } else if (key == "active") {
                Val val;
                if (CompileValue(v, at, TypeOf<bool>(), where, ".active", val)) o.active = val.b;
            } else if (key == "position") {
                Val val;
                if (CompileValue(v, at, TypeOf<Vec3>(), where, ".position", val))
                    o.position = {val.f[0], val.f[1], val.f[2]};
            } else if (key == "rotation") {
                Val val;
                // A compiled quaternion is stored as x, y, z, w, while the Quat constructor takes
                // w first, hence f[3] in front.
                if (CompileValue(v, at, TypeOf<Quat>(), where, ".rotation", val))
                    o.rotation = Quat(val.f[3], val.f[0], val.f[1], val.f[2]);
            } else if (key == "scale") {
                float uniform = 0;
                Val val;
                // A single number scales the three axes alike: `scale: 2` gives (2, 2, 2).
                // Anything else goes to the Vec3 check, which also reports what fits neither form.
                if (v.IsScalar() && yaml::ToFloat(v.Scalar(), uniform))
                    o.scale = Vec3(uniform);
                else if (CompileValue(v, at, TypeOf<Vec3>(), where, ".scale", val))
                    o.scale = {val.f[0], val.f[1], val.f[2]};
            } else if (key == "components") {
                Components(v, at, o, where, kind != EntryKind::Plain);
            } else if (key == "children") {
                // On an instance or override `o.children` already holds the template's children,
                // and the new ones are added after them. Passing `&o` as the owner lets a failed
                // include in the list mark this object incomplete.
                Entries(v, at, o.children, where, depth + 1, where + "/children", &o);
            } else {
                Error(at, where,
                      "unknown key " + Quoted(key) +
                          (kind == EntryKind::Plain
                               ? " (an object has name, tag, active, position, rotation, scale, "
                                 "components, children)"
                           : kind == EntryKind::Instance ? " (a template entry has template, name, tag, "
                                                           "active, position, rotation, scale, "
                                                           "components, children, overrides)"
                                                         : " (an override has tag, active, position, "
                                                           "rotation, scale, components, children)"));
            }
        }
    }

    // `components:` is a map from class name to fields, or a list of such one-entry maps (for two
    // components of one class). With `merge`, a class the object already has gets its fields replaced.
    void Components(const Node& n, const Loc& at, ObjDef& o, std::string& where, bool merge) {
        // Both spellings end in `one`, which compiles a class with its fields and then merges or
        // appends it. An error anywhere inside marks the object incomplete, whether or not the
        // component is kept.
        std::vector<CompDef>& out = o.components;
        auto one = [&](const Node& key, const Node& fields) {
            CompDef c;
            const size_t before = s_.errors.size();
            const bool known = CompileComponent(key, fields, c, where);
            if (s_.errors.size() != before) o.incomplete = true;
            // An unknown or abstract class leaves nothing to keep. A component with bad fields
            // does get past this point, with the fields that were good.
            if (!known) return;
            if (merge) {
                // The first component of the same class takes the new fields; a class the object
                // does not have yet is appended below.
                for (CompDef& have : out)
                    if (have.cls == c.cls) {
                        have.enabled = c.enabled;
                        for (Val& v : c.fields) {
                            // A field is replaced as a whole: an override that gives two items for
                            // a list of five leaves two, not five. Fields the new entry does not
                            // mention keep the value from the template.
                            auto it = std::find_if(have.fields.begin(), have.fields.end(),
                                                   [&](const Val& h) { return h.field == v.field; });
                            if (it != have.fields.end())
                                *it = std::move(v);
                            else
                                have.fields.push_back(std::move(v));
                        }
                        return;
                    }
            }
            out.push_back(std::move(c));
        };
        if (n.IsNull()) return;
        if (n.IsMap()) {
            // Two components of one class are written as a list; a map names each class once.
            size_t k = 0;
            for (const auto& kv : n) {
                size_t j = 0;
                bool twice = false;
                for (const auto& before : n) {
                    // Looks only at the entries before entry k. For the keys A, B, A the third one
                    // (k = 2) is compared with the first two and found to be a repeat, while the
                    // first A has been compiled as usual.
                    if (j++ == k) break;
                    twice = twice || (before.first.IsScalar() && kv.first.IsScalar() &&
                                      before.first.Scalar() == kv.first.Scalar());
                }
                ++k;
                if (!twice) {
                    one(kv.first, kv.second);
                    continue;
                }
                const std::string& name = kv.first.Scalar();
                Error(PlaceOf(kv.first, at), where + "/" + name,
                      "component " + name + " is given twice (for two of one class, write a list: - " + name +
                          ": {...})");
                o.incomplete = true;
            }
        } else if (n.IsSequence()) {
            for (const auto& e : n) {
                // In a list a class may come up twice; on a plain object both are kept as separate
                // components, in the order written.
                if (e.IsMap() && e.size() == 1) {
                    for (const auto& kv : e) one(kv.first, kv.second);
                } else {
                    Error(PlaceOf(e, at), where + "/components",
                          "expected a one-entry map of class: fields, got " + Describe(e));
                    o.incomplete = true;
                }
            }
        } else {
            Error(PlaceOf(n, at), where + "/components", "expected a map of components, got " + Describe(n));
            o.incomplete = true;
        }
    }

    // Finds the class and refuses what cannot be added to an object, then leaves the rest to
    // CompileFields. False means that the caller drops the component.
    bool CompileComponent(const Node& key, const Node& fields, CompDef& c, std::string& where) {
        const Loc at = PlaceOf(key);
        if (!key.IsScalar()) {
            Error(at, where + "/components", "expected a component class name, got " + Describe(key));
            return false;
        }
        const std::string& name = key.Scalar();
        const ClassInfoBase* cls = Registry::Find(name);
        if (!cls) {
            Error(at, where + "/" + name, "unknown component type " + Quoted(name));
            return false;
        }
        if (!cls->create) {
            Error(at, where + "/" + name, name + " cannot be added to an object (it is abstract)");
            return false;
        }
        return CompileFields(*cls, name, at, fields, c, where);
    }

    // The fields of a component of `cls`, written under `label` (its class name, or a file section's key).
    bool CompileFields(const ClassInfoBase& cls, const std::string& name, const Loc& at, const Node& fields,
                       CompDef& c, std::string& where) {
        // The result is false only when the budget has run out. Bad fields are reported and left
        // out of `c`, and the result is still true, so the component survives with the fields that
        // were good.
        c.cls = &cls;
        c.loc = at;
        if (!Charge(at, 0, 1)) return false;
        // A class name with nothing after it is a component for which no field is given.
        if (fields.IsNull()) return true;
        const size_t mark = where.size();
        where += "/" + name;
        if (!fields.IsMap()) {
            Error(PlaceOf(fields, at), where, "expected a map of fields, got " + Describe(fields));
        } else {
            for (const auto& kv : fields) {
                const Loc kat = PlaceOf(kv.first);
                const std::string fname = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
                const FieldDesc* fd = cls.FindField(fname);
                // A field of the class itself that is called `enabled` comes first; only when
                // there is none does the key switch the component on or off.
                if (!fd && fname == "enabled") {
                    Val v;
                    if (CompileValue(kv.second, kat, TypeOf<bool>(), where, ".enabled", v)) c.enabled = v.b;
                    continue;
                }
                if (!fd) {
                    Error(kat, where + "." + fname, name + " has no field " + Quoted(fname));
                    continue;
                }
                if (std::any_of(c.fields.begin(), c.fields.end(),
                                [&](const Val& v) { return v.field == fd; })) {
                    Error(kat, where + "." + fname, "field " + Quoted(fname) + " is given twice");
                    continue;
                }
                Val v;
                // The value carries its descriptor, by which the duplicate test above and the
                // merge in Components recognise it.
                v.field = fd;
                if (CompileValue(kv.second, kat, *fd->type, where, "." + fname, v))
                    c.fields.push_back(std::move(v));
            }
        }
        where.resize(mark);
        return true;
    }

    // Checks one value against its type and converts it. `where` + `suffix` names it in errors.
    bool CompileValue(const Node& n, const Loc& fallback, const TypeDesc& t, std::string& where,
                      std::string_view suffix, Val& out) {
        // The old length is restored on success and failure alike, so the caller goes on with its
        // own prefix: "objects/Lamp/Light" becomes "objects/Lamp/Light.color" for this value and
        // then shrinks back.
        const size_t mark = where.size();
        where += suffix;
        const bool ok = ValueAt(n, fallback, t, where, out);
        where.resize(mark);
        return ok;
    }

    // Always returns false, so that a caller can report the error and give up in one statement.
    bool Mismatch(const Node& n, const Loc& at, const TypeDesc& t, const std::string& where) {
        Error(PlaceOf(n, at), where, "expected " + Expected(t) + ", got " + Describe(n));
        return false;
    }

    // `out` needs room for maxN numbers. Slots beyond the numbers given keep what they held, which
    // the colour case relies on for its alpha. When an element is bad the numbers before it have
    // already been written, so `out` counts only if the result is true.
    bool Floats(const Node& n, const Loc& at, const TypeDesc& t, const std::string& where, size_t minN,
                size_t maxN, float* out) {
        if (!n.IsSequence() || n.size() < minN || n.size() > maxN) return Mismatch(n, at, t, where);
        for (size_t i = 0; i < n.size(); ++i) {
            const Node e = n[i];
            if (!e.IsScalar() || !yaml::ToFloat(e.Scalar(), out[i])) {
                Error(PlaceOf(e, at), where + "[" + std::to_string(i) + "]", "expected a number, got " + Describe(e));
                return false;
            }
        }
        return true;
    }

    // Turns a node into a Val of type `t`, calling itself through CompileValue for the parts of
    // lists and records. True means that `out` can be kept, even if a list or record in it lost
    // some bad parts; false means that the caller must leave it out.
    bool ValueAt(const Node& n, const Loc& fallback, const TypeDesc& t, std::string& where, Val& out) {
        const Loc at = PlaceOf(n, fallback);
        out.loc = at;
        // The container is charged as well as its parts: a list of three integers costs 4. A Vec3
        // costs 1, because its numbers are read by Floats and not as values of their own.
        if (!Charge(at, 0, 1)) return false;
        switch (t.kind) {
            case TypeKind::Bool:
                if (n.IsScalar() && yaml::ToBool(n.Scalar(), out.b)) return true;
                return Mismatch(n, at, t, where);
            case TypeKind::Int:
                if (n.IsScalar() && yaml::ToInt(n.Scalar(), out.i)) return true;
                return Mismatch(n, at, t, where);
            case TypeKind::Float:
                if (n.IsScalar() && yaml::ToFloat(n.Scalar(), out.f[0])) return true;
                return Mismatch(n, at, t, where);
            case TypeKind::String:
                // A key with nothing after it is accepted and leaves the string of `out`
                // untouched.
                if (n.IsNull()) return true;
                if (n.IsScalar()) return out.str = n.Scalar(), true;
                return Mismatch(n, at, t, where);
            case TypeKind::Vec2:
                return Floats(n, at, t, where, 2, 2, out.f);
            case TypeKind::Vec3:
                return Floats(n, at, t, where, 3, 3, out.f);
            case TypeKind::Vec4:
                return Floats(n, at, t, where, 4, 4, out.f);
            case TypeKind::Quat: {
                if (!Floats(n, at, t, where, 3, 4, out.f)) return false;
                // Three numbers are Euler angles; four are a quaternion written as x, y, z, w,
                // reordered here for the constructor.
                Quat q = n.size() == 3 ? EulerToQuat({out.f[0], out.f[1], out.f[2]})
                                       : Quat(out.f[3], out.f[0], out.f[1], out.f[2]);
                const float len = glm::length(q);
                // Written as !(len > ...) so that a NaN length fails too, since comparisons with
                // NaN are false. The second test catches infinite lengths.
                if (!(len > 1e-6f) || !std::isfinite(len)) {
                    Error(at, where, "a quaternion cannot be all zeros");
                    return false;
                }
                // Stored at unit length: [0, 0, 0, 2] has length 2 and becomes 0, 0, 0, 1.
                q = q / len;
                out.f[0] = q.x, out.f[1] = q.y, out.f[2] = q.z, out.f[3] = q.w;
                return true;
            }
            case TypeKind::Color:
                if (n.IsScalar() && ParseHexColor(n.Scalar(), out.f)) return true;
                if (n.IsScalar()) return Mismatch(n, at, t, where);
                // Alpha is filled in before the list is read, so [1, 0.5, 0] gets alpha 1, while a
                // fourth number overwrites it.
                out.f[3] = 1;
                return Floats(n, at, t, where, 3, 4, out.f);
            case TypeKind::ObjectRef:
                // Passing neither a type nor a class makes Reference accept a plain path and
                // refuse the {path, type} form.
                return Reference(n, at, nullptr, nullptr, where, out);
            case TypeKind::ComponentRef:
                return Reference(n, at, &t, t.refClass, where, out);
            case TypeKind::AssetRef:
                return AssetValue(n, at, t, where, out);
            case TypeKind::Enum: {
                if (!n.IsScalar()) return Mismatch(n, at, t, where);
                const EnumDesc& e = *t.enumDesc;
                // Names are tried before numbers. A number has to belong to one of the listed
                // values, unless the enum lists none, in which case whatever integer is given is
                // taken.
                if (const auto* named = e.Find(n.Scalar())) return out.i = named->second, true;
                if (yaml::ToInt(n.Scalar(), out.i) && (e.values.empty() || e.NameOf(out.i))) return true;
                return Mismatch(n, at, t, where);
            }
            case TypeKind::Array: {
                if (n.IsNull()) return true;
                if (!n.IsSequence()) return Mismatch(n, at, t, where);
                // A bad element is reported and left out; the others are still checked and linked.
                out.items.reserve(n.size());
                for (size_t i = 0; i < n.size() && !s_.full; ++i) {
                    Val item;
                    // The index in the error path is the position in the file, not in `items`.
                    // When the second of three elements is bad, `items` holds the first and the
                    // third, and the error names [1].
                    if (CompileValue(n[i], at, *t.element, where, "[" + std::to_string(i) + "]", item))
                        out.items.push_back(std::move(item));
                }
                // A list cut short by the budget is refused, whereas one that merely lost bad
                // elements is accepted.
                return !s_.full;
            }
            case TypeKind::Record: {
                if (n.IsNull()) return true;
                // A record written as the name of one of its bool fields is that field set (`intro: none`).
                if (const FieldDesc* flag = n.IsScalar() ? t.record->Find(n.Scalar()) : nullptr;
                    flag && flag->type->kind == TypeKind::Bool) {
                    // The items of a record hold one Val per field given, told apart by `field`
                    // and not by position. Here the single item is the named flag, set to true.
                    Val item;
                    item.field = flag;
                    item.loc = at;
                    item.b = true;
                    out.items.push_back(std::move(item));
                    return true;
                }
                if (!n.IsMap()) return Mismatch(n, at, t, where);
                for (const auto& kv : n) {
                    const Loc kat = PlaceOf(kv.first, at);
                    const std::string fname = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
                    const FieldDesc* fd = t.record->Find(fname);
                    if (!fd) {
                        std::string names;
                        // The record's field names go into the message, so that a misspelled key
                        // can be corrected from the error alone.
                        for (const auto& f : t.record->fields) names += (names.empty() ? "" : ", ") + f.name;
                        Error(kat, where + "." + fname,
                              "no field " + Quoted(fname) + " in this record (it has " + names + ")");
                        continue;
                    }
                    if (std::any_of(out.items.begin(), out.items.end(),
                                    [&](const Val& v) { return v.field == fd; })) {
                        Error(kat, where + "." + fname, "field " + Quoted(fname) + " is given twice");
                        continue;
                    }
                    Val item;
                    item.field = fd;
                    if (CompileValue(kv.second, kat, *fd->type, where, "." + fname, item))
                        out.items.push_back(std::move(item));
                }
                // Also reached after errors: bad fields have been reported and skipped, and the
                // others are kept.
                return true;
            }
            case TypeKind::Binding:
                return Binding(n, at, t, where, out);
            case TypeKind::Original:
                return OriginalValue(n, at, t, where, out);
        }
        // The cases above all return, so this is reached only for a kind that the switch does not
        // name.
        return Mismatch(n, at, t, where);
    }

    // A template name or an object path; a plain name is a template when a template file of that
    // name exists. {template: name} and {object: path} say which.
    bool OriginalValue(const Node& n, const Loc& at, const TypeDesc& t, const std::string& where, Val& out) {
        const TypeDesc& templateType = TypeOf<AssetRef<Template>>();
        if (n.IsNull()) return out.null = true, true;
        // A map with some other key leaves this loop without a result and is refused below as a
        // mismatch, because it is not a scalar.
        if (n.IsMap() && n.size() == 1)
            for (const auto& kv : n) {
                const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
                const Loc vat = PlaceOf(kv.second, at);
                if (key == "template") return AssetValue(kv.second, vat, templateType, where, out);
                if (key == "object") return Reference(kv.second, vat, nullptr, nullptr, where, out);
            }
        if (!n.IsScalar() || n.Scalar().empty()) return Mismatch(n, at, t, where);
        const std::string& name = n.Scalar();
        std::error_code ec;
        // The name is checked before it is built into a file path, so one with a problem does not
        // reach the file system. It goes on to be tried as an object path, as does a name
        // containing '/'.
        if (name.find('/') == std::string::npos && ContentNameProblem(name).empty() &&
            fs::is_regular_file(SceneFiles::TemplateFile(name), ec))
            return AssetValue(n, at, templateType, where, out);
        if (!Reference(n, at, nullptr, nullptr, where, out)) return false;
        if (name.find('/') == std::string::npos) {
            // A single name without a matching file may have been meant as a template, and the
            // flag records that beside the path. `out.ref` is set at this point, because the node
            // is a non-empty scalar and Reference succeeded.
            RefSite site = *out.ref;
            site.orTemplate = true;
            out.ref = std::make_shared<RefSite>(std::move(site));
        }
        return true;
    }

    // An object path, or for components a path (the field's class) or {path, type}.
    bool Reference(const Node& n, const Loc& at, const TypeDesc* t, const ClassInfoBase* cls,
                   const std::string& where, Val& out) {
        // Checks how a reference is written and stores it as a RefSite. The object is not looked
        // up here, so it may stand further down in the file or come from another one. `cls` is
        // null for a plain object reference, and `t` serves the error message alone.
        if (n.IsNull()) return out.null = true, true;
        std::string path;
        if (n.IsScalar()) {
            path = n.Scalar();
        } else if (n.IsMap() && cls) {
            for (const auto& kv : n) {
                const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
                const Loc kat = PlaceOf(kv.first, at);
                if (key == "path" && kv.second.IsScalar()) {
                    path = kv.second.Scalar();
                } else if (key == "type" && kv.second.IsScalar()) {
                    const ClassInfoBase* named = Registry::Find(kv.second.Scalar());
                    if (!named) {
                        Error(kat, where, "unknown component type " + Quoted(kv.second.Scalar()));
                        return false;
                    }
                    // `type:` may name a class derived from the field's class, and the reference
                    // is then narrowed to it. An unrelated class is refused.
                    if (!IsA(named, cls)) {
                        Error(kat, where, named->name + " is not a " + cls->name);
                        return false;
                    }
                    cls = named;
                } else {
                    Error(kat, where,
                          "a component reference has path: and type:, not " + Quoted(key) + ": " +
                              Describe(kv.second));
                    return false;
                }
            }
            if (path.empty()) {
                Error(at, where, "a component reference needs path:");
                return false;
            }
        } else {
            if (t) return Mismatch(n, at, *t, where);
            Error(at, where, "expected an object path, got " + Describe(n));
            return false;
        }
        // "." means the root of a template, which has exactly one. A scene file can have several
        // top-level objects, so the path is refused there.
        if (!ValidPath(path) || (path == "." && !templateFile_)) {
            Error(at, where,
                  "not an object path: " + Quoted(path) +
                      (path == "." ? " (\".\" is the root of a template)" : " (names joined by '/')"));
            return false;
        }
        out.ref = std::make_shared<RefSite>(RefSite{std::move(path), where, cls});
        return true;
    }

    bool AssetValue(const Node& n, const Loc& at, const TypeDesc& t, const std::string& where, Val& out) {
        if (n.IsNull()) return out.null = true, true;
        if (!n.IsScalar() || n.Scalar().empty()) return Mismatch(n, at, t, where);
        const std::string& name = n.Scalar();
        if (const std::string problem = ContentNameProblem(name); !problem.empty()) {
            Error(at, where, "the name " + Quoted(name) + " " + problem);
            return false;
        }
        // FindTemplate comes first for templates. It receives the error list and the record of
        // failed templates, so when it fails this returns without adding another error.
        if (std::string_view(t.assetType) == Template::kAssetType) {
            if (!FindTemplate(name, s_.errors, at, where, &s_.impl.failedTemplates)) return false;
        }
        std::string why;
        // If Find gives a reason, that reason becomes the error; otherwise the message just says
        // that no asset of the type has this name.
        out.asset = Assets::Find(t.assetType, name, &why);
        if (out.asset) return true;
        Error(at, where, why.empty() ? "no " + std::string(t.assetType) + " named " + Quoted(name) : why);
        return false;
    }

    // {object: path, component: Class, call: Operation, arg: value}
    bool Binding(const Node& n, const Loc& at, const TypeDesc& t, std::string& where, Val& out) {
        if (!n.IsMap()) return Mismatch(n, at, t, where);
        // object, component and call set the bits 1, 2 and 4 of `given`, so a complete call has 7.
        // One without `component:` has 5 and is refused. `arg` is optional and tracked apart in
        // hasArg.
        Node object, component, call, arg;
        int given = 0;
        bool hasArg = false;
        Loc argAt = at;
        for (const auto& kv : n) {
            const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
            if (key == "object")
                object = kv.second, given |= 1;
            else if (key == "component")
                component = kv.second, given |= 2;
            else if (key == "call")
                call = kv.second, given |= 4;
            else if (key == "arg")
                arg = kv.second, hasArg = true, argAt = PlaceOf(kv.first, at);
            else {
                Error(PlaceOf(kv.first, at), where,
                      "unknown key " + Quoted(key) + " (a call has object, component, call, arg)");
                return false;
            }
        }
        if (given != 7) {
            Error(at, where, "a call needs object:, component: and call:");
            return false;
        }
        if (!component.IsScalar()) return Mismatch(n, at, t, where);
        // The class has to be settled before the operation, because operations are looked up in
        // it.
        const ClassInfoBase* cls = Registry::Find(component.Scalar());
        if (!cls) {
            Error(PlaceOf(component, at), where, "unknown component type " + Quoted(component.Scalar()));
            return false;
        }
        const Operation* op = call.IsScalar() ? cls->FindOperation(call.Scalar()) : nullptr;
        if (!op) {
            Error(PlaceOf(call, at), where, cls->name + " has no operation " + Describe(call));
            return false;
        }
        if (!object.IsScalar() || !ValidPath(object.Scalar()) || (object.Scalar() == "." && !templateFile_)) {
            Error(PlaceOf(object, at), where, "expected an object path, got " + Describe(object));
            return false;
        }
        // `op` is the operation and `ref` names the object together with the class it belongs to.
        // An argument becomes the single entry of `items`.
        out.op = op;
        out.ref = std::make_shared<RefSite>(RefSite{object.Scalar(), where, cls});
        // Leaving out `arg:` is accepted even for an operation that takes one; `items` then stays
        // empty.
        if (!hasArg) return true;
        Val a;
        bool ok = true;
        const size_t mark = where.size();
        where += ".arg";
        // The operation decides how the argument is read: 5 becomes a number for an Int argument
        // and text for a String one.
        switch (op->arg) {
            case ArgKind::None:
                Error(argAt, where, cls->name + "." + op->name + " takes no argument");
                ok = false;
                break;
            case ArgKind::Int:
                ok = ValueAt(arg, argAt, TypeOf<int>(), where, a);
                break;
            case ArgKind::Float:
                ok = ValueAt(arg, argAt, TypeOf<float>(), where, a);
                break;
            case ArgKind::String:
                ok = ValueAt(arg, argAt, TypeOf<std::string>(), where, a);
                break;
            case ArgKind::Object:
                ok = Reference(arg, PlaceOf(arg, argAt), nullptr, nullptr, where, a);
                break;
            case ArgKind::Component: {
                // Describes the expected argument for Reference, which uses the type for its
                // message alone, so a local that ends with this block is enough.
                TypeDesc d;
                d.kind = TypeKind::ComponentRef;
                d.refClass = op->argClass;
                ok = op->argClass && Reference(arg, PlaceOf(arg, argAt), &d, op->argClass, where, a);
                break;
            }
        }
        where.resize(mark);
        if (ok) out.items.push_back(std::move(a));
        return ok;
    }

    // Appends the objects of the file named by `n` to `out`, as if they were written in the place
    // of the include. The first include of a file in a load compiles it and stores the result;
    // later ones copy that result.
    void Include(const Node& n, const Loc& at, std::vector<ObjDef>& out, std::string& where, int depth,
                 const std::string& what, ObjDef* owner) {
        // Whatever goes wrong, the objects the file would have brought are missing: references to
        // them are not reported on top of this error.
        bool& incomplete = owner ? owner->incomplete : s_.impl.rootsIncomplete;
        // Assumed to be incomplete until the file has been read. The early returns below leave the
        // mark set, and the old value is put back once the document is there.
        const bool wasIncomplete = std::exchange(incomplete, true);
        if (templateFile_) {
            Error(at, what, "templates cannot include scene files");
            return;
        }
        if (!n.IsScalar() || n.Scalar().empty()) {
            Error(PlaceOf(n, at), what, "expected the name of a scene file, got " + Describe(n));
            return;
        }
        if (const std::string problem = ContentNameProblem(n.Scalar()); !problem.empty()) {
            Error(PlaceOf(n, at), what, "the scene name " + Quoted(n.Scalar()) + " " + problem);
            return;
        }
        const std::string file = IncludeFile(n.Scalar());
        // The chain holds the file being compiled and those that led to it: if a includes b and b
        // includes a, the message reads a -> b -> a. Including a file twice side by side is no
        // cycle, since it has left the chain again by the second time.
        if (std::find(s_.includes.begin(), s_.includes.end(), file) != s_.includes.end()) {
            std::string chain;
            for (const auto& f : s_.includes) chain += f + " -> ";
            Error(at, what, "include cycle: " + chain + file);
            return;
        }
        // The root file counts as a level of its own, since CompileDoc puts it into the chain.
        if (static_cast<int>(s_.includes.size()) >= kMaxIncludeDepth) {
            Error(at, what, "includes nested deeper than " + std::to_string(kMaxIncludeDepth));
            return;
        }
        const Source& d = s_.impl.Read(file, SceneFiles::ScenesDir());
        if (d.status != Source::Ok) {
            Error(SourceError(d, file, &at, what, n.Scalar()));
            return;
        }
        incomplete = wasIncomplete;
        // A file that is still being compiled is not in this map yet; the cycle test above has
        // dealt with that case.
        if (auto it = s_.impl.included.find(file); it != s_.impl.included.end()) {
            // Included before in this load: its errors are listed once; the copy is charged in full.
            const Compiler::Impl::Included& made = it->second;
            // Charged before the copy is made, so that many includes of a large file meet the
            // limit without filling memory first.
            if (!Charge(at, made.objectCount, made.valueCount)) return;
            for (const ObjDef& o : made.objects) {
                out.push_back(o);
                // Scope 0 maps to itself, because paths written in the included file belong to the
                // same scope as those of the file including it. Template instances get new
                // numbers, so a copied reference leads into its own copy and not into the first
                // one.
                std::unordered_map<uint32_t, uint32_t> remap{{0, 0}};
                Rescope(out.back(), remap, 0);
            }
            incomplete = incomplete || made.incomplete;
            return;
        }
        Compiler::Impl::Included made;
        // The counts so far. Their difference after compiling is what this file cost, nested
        // includes and errors included.
        const size_t objects = s_.objects, values = s_.values;
        // Cleared so that afterwards the flag shows what happened inside this file. That answer is
        // stored for later copies, and the state from before is merged back in.
        incomplete = false;
        s_.includes.push_back(file);
        FileCompiler sub(s_, InternFile(file), false);
        // Takes over the place, depth and owner of the include, so the file's objects become
        // siblings of the entries around it and the nesting limit counts on through the include.
        sub.SceneDoc(d.root, made.objects, where, depth, owner);
        s_.includes.pop_back();
        made.objectCount = s_.objects - objects;
        made.valueCount = s_.values - values;
        made.incomplete = incomplete;
        incomplete = incomplete || wasIncomplete;
        // The objects are copied out before `made` is moved into the cache. This first set keeps
        // the scopes it was compiled with.
        out.insert(out.end(), made.objects.begin(), made.objects.end());
        s_.impl.included.emplace(file, std::move(made));
    }

    // `include_each: FOLDER` makes one object per .yaml file of content/scenes/FOLDER (named after the
    // file, in name order) holding the file's objects as children; `active:` beside it applies to each.
    // A file's paths resolve from its own object first (see ObjDef::openScope), and the file may carry
    // the sections the game registered (RegisterFileSection) as components of that object.
    void IncludeEach(const Node& m, const Node& n, const Loc& at, std::vector<ObjDef>& out, std::string& where,
                     int depth, const std::string& what) {
        if (templateFile_) {
            Error(at, what, "templates cannot include scene files");
            return;
        }
        // Given to each object made below. A wrong key beside include_each is reported, but the
        // files are still compiled.
        bool active = true;
        for (const auto& kv : m) {
            const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
            if (key == "include_each") continue;
            Val v;
            if (key == "active")
                CompileValue(kv.second, PlaceOf(kv.first, at), TypeOf<bool>(), where, ".active", v) && (active = v.b);
            else
                Error(PlaceOf(kv.first, at), what, "an include_each entry has include_each: and active:, not " +
                                                       Quoted(key));
        }
        if (!n.IsScalar() || n.Scalar().empty()) {
            Error(PlaceOf(n, at), what, "expected the name of a folder of scene files, got " + Describe(n));
            return;
        }
        if (const std::string problem = ContentNameProblem(n.Scalar()); !problem.empty()) {
            Error(PlaceOf(n, at), what, "the folder name " + Quoted(n.Scalar()) + " " + problem);
            return;
        }
        // A folder that does not exist yet holds no files; its stamp notices when it appears.
        const std::string folder = fs::path(SceneFiles::ScenesDir() + "/" + n.Scalar()).lexically_normal().string();
        s_.impl.files.insert(folder);
        std::vector<std::string> files;
        std::error_code ec;
        // With the error code, a folder that cannot be opened gives an empty loop instead of an
        // exception.
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (e.path().extension() == ".yaml" && e.is_regular_file(ec))
                files.push_back(e.path().lexically_normal().string());
        // The order of a directory listing is unspecified. Sorting gives the same object order,
        // instance numbers and error order on each run.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) {
            if (s_.full) return;
            // A file that includes its own folder would come round to itself here, as it is
            // already in the chain. It is skipped, and its neighbours are still compiled.
            if (std::find(s_.includes.begin(), s_.includes.end(), file) != s_.includes.end()) {
                Error(at, what, "include cycle: " + file + " includes its own folder");
                continue;
            }
            const Source& d = s_.impl.Read(file, SceneFiles::ScenesDir());
            const Loc top{InternFile(file), 1, 1};
            ObjDef o;
            // The file name without its extension: levels/level_01.yaml makes an object called
            // level_01.
            o.name = fs::path(file).stem().string();
            o.loc = top;
            o.active = active;
            o.openScope = true;
            if (!Charge(at, 1, 0)) return;
            // An unreadable file still leaves an object with its name behind. The incomplete mark
            // records that its contents are missing, and the rest of the folder goes on.
            if (d.status != Source::Ok) {
                Error(SourceError(d, file, nullptr, "scene"));
                o.incomplete = true;
                out.push_back(std::move(o));
                continue;
            }
            const size_t mark = where.size();
            where += "/" + o.name;
            s_.includes.push_back(file);
            FileCompiler sub(s_, top.file, false);
            // Lets SceneDoc accept the registered sections and attach them to `o`. A file included
            // from this one is compiled with eachRoot_ null, so sections are refused there.
            sub.eachRoot_ = &o;
            sub.SceneDoc(d.root, o.children, where, depth + 1, &o);
            s_.includes.pop_back();
            where.resize(mark);
            // Numbered only after compiling: until then scope 0 marks the references written in
            // this file, and OwnScope needs that mark to find them.
            o.instance = s_.nextInstance++;
            OwnScope(o, o.instance);
            out.push_back(std::move(o));
        }
    }

    // Values written in a file made by include_each (scope 0 while it compiles) get its object's scope;
    // values from the templates it copies keep theirs.
    static void OwnScope(ObjDef& o, uint32_t scope) {
        // References can sit inside list elements, record fields and call arguments, so the walk
        // goes through `items` at each level.
        auto fixVal = [&](auto& self, Val& v) -> void {
            if (v.ref && v.scope == 0) v.scope = scope;
            for (Val& item : v.items) self(self, item);
        };
        for (CompDef& c : o.components)
            for (Val& v : c.fields) fixVal(fixVal, v);
        for (ObjDef& child : o.children) OwnScope(child, scope);
    }

    // Gives every template instance in a copied tree a scope of its own, so that references written
    // inside each copy keep pointing into it. `remap` maps the source's scopes to the copy's;
    // a scope it lacks becomes `fallback`.
    void Rescope(ObjDef& o, std::unordered_map<uint32_t, uint32_t>& remap, uint32_t fallback) {
        // The object's number is replaced before its fields and children are visited, so that
        // references inside the instance find the new number in `remap`.
        if (o.instance) {
            const uint32_t fresh = s_.nextInstance++;
            remap[o.instance] = fresh;
            o.instance = fresh;
        }
        auto fixVal = [&](auto& self, Val& v) -> void {
            if (v.ref) {
                auto it = remap.find(v.scope);
                v.scope = it != remap.end() ? it->second : fallback;
            }
            for (Val& item : v.items) self(self, item);
        };
        for (CompDef& c : o.components)
            for (Val& v : c.fields) fixVal(fixVal, v);
        for (ObjDef& child : o.children) Rescope(child, remap, fallback);
    }

    // A copy of a template rooted in a scope of its own (scope 0 inside the template is its root).
    ObjDef Copy(const ObjDef& src) {
        // Takes the next free number as the scope of the new root. If 5 is free, the copy becomes
        // 5 and an instance numbered 2 inside the template becomes 6; references of scope 0 then
        // move to 5 and those of scope 2 to 6.
        ObjDef dst = src;
        const uint32_t id = s_.nextInstance++;
        std::unordered_map<uint32_t, uint32_t> remap{{0, id}};
        // The root of a template can itself be an instance of another template. One object has one
        // scope number, so references of both scopes are led to the new root.
        if (src.instance) remap[src.instance] = id;
        // If the number were left in place, Rescope would draw a second one for the root and
        // overwrite the mapping just made.
        dst.instance = 0;  // the root's scope is `id`, set below
        Rescope(dst, remap, id);
        dst.instance = id;
        return dst;
    }

    // The object at a path inside a template copy ("." is its root).
    ObjDef* Find(ObjDef& root, const std::string& path, std::string& why) {
        if (path == "." || path.empty()) return &root;
        // Goes down one name at a time. Siblings may share a name, so matches are counted, and a
        // name that fits two children is refused instead of quietly taking the first. The returned
        // pointer leads into `root` and holds until a list of children on the way to it grows.
        ObjDef* at = &root;
        std::string_view rest = path;
        std::string sofar;
        while (!rest.empty()) {
            const size_t slash = rest.find('/');
            const std::string_view part = rest.substr(0, slash);
            ObjDef* next = nullptr;
            int matches = 0;
            for (ObjDef& c : at->children)
                if (c.name == part) next = next ? next : &c, ++matches;
            sofar += (sofar.empty() ? "" : "/") + std::string(part);
            if (matches != 1) {
                why = matches == 0
                          ? "no object " + Quoted(sofar) + " in the template"
                          : Quoted(sofar) + " names " + std::to_string(matches) + " objects in the template";
                return nullptr;
            }
            at = next;
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        }
        return at;
    }

    // Makes an object from a template in a fixed order: charge, copy, the entry's own keys, then
    // its overrides. The changes go into the copy, so the template's data stays as it is for the
    // next instance.
    void Instance(const Node& m, const Node& templateNode, const Node* nameNode, const Loc& at,
                  std::vector<ObjDef>& out, std::string& where, int depth, const std::string& unnamed) {
        if (!templateNode.IsScalar() || templateNode.Scalar().empty()) {
            Error(PlaceOf(templateNode, at), unnamed, "expected a template name, got " + Describe(templateNode));
            return;
        }
        std::string name;
        // The name is optional: without one the copy keeps the name of the template's root. A name
        // that is given but unusable drops the entry.
        if (nameNode && !Name(nameNode, at, unnamed, name)) return;
        const std::string label = where + "/" + (name.empty() ? templateNode.Scalar() : name);
        auto data = FindTemplate(templateNode.Scalar(), s_.errors, PlaceOf(templateNode, at), label,
                                 &s_.impl.failedTemplates);
        if (!data) {
            // Stands in for the copy so that references into it are not reported as well.
            ObjDef missing;
            missing.name = name.empty() ? templateNode.Scalar() : name;
            missing.loc = at;
            missing.incomplete = true;
            out.push_back(std::move(missing));
            return;
        }
        // One short entry can bring in a large tree, so the template's full count is charged
        // before it is copied.
        if (!Charge(at, data->linked.objects.size(), data->values)) return;
        ObjDef o = Copy(data->roots.front());
        if (!name.empty()) o.name = name;
        o.loc = at;
        const size_t mark = where.size();
        where += "/" + o.name;
        Props(m, o, where, depth, EntryKind::Instance);
        // Overrides are applied after Props wherever they stand in the entry, so they can also
        // address a child that the entry's own `children:` added.
        for (const auto& kv : m) {
            if (!kv.first.IsScalar() || kv.first.Scalar() != "overrides") continue;
            const Node& ov = kv.second;
            if (!ov.IsMap()) {
                if (!ov.IsNull())
                    Error(PlaceOf(ov, PlaceOf(kv.first)), where + "/overrides",
                          "expected a map of object paths, got " + Describe(ov));
                continue;
            }
            for (const auto& e : ov) {
                const Loc eat = PlaceOf(e.first, at);
                const std::string path = e.first.IsScalar() ? e.first.Scalar() : std::string();
                std::string why;
                // Looked up again for each path: an earlier override may have added children,
                // which can move objects in memory and leave an older pointer dangling.
                ObjDef* target = Find(o, path, why);
                if (!target) {
                    Error(eat, where + "/overrides/" + path, why);
                    continue;
                }
                if (!e.second.IsMap()) {
                    // A path with nothing after it changes nothing and is no error.
                    if (!e.second.IsNull())
                        Error(PlaceOf(e.second, eat), where + "/" + path,
                              "expected a map of changes, got " + Describe(e.second));
                    continue;
                }
                const size_t mark2 = where.size();
                if (path != "." && !path.empty()) where += "/" + path;
                // The depth is worked out from the path, so that children added here still count
                // against the nesting limit. For Door/Handle in an instance at depth 1, the one
                // slash gives 1 + 1 + 1 = 3, the level of Handle.
                Props(e.second, *target, where,
                      depth + 1 + static_cast<int>(std::count(path.begin(), path.end(), '/')),
                      EntryKind::Override);
                where.resize(mark2);
            }
        }
        where.resize(mark);
        out.push_back(std::move(o));
    }

private:
    Session& s_;
    // The Locs made here carry this pointer into objects and errors, which outlast the
    // FileCompiler. Callers therefore pass a string obtained from InternFile.
    const std::string* file_;
    bool templateFile_;
    ObjDef* eachRoot_ = nullptr;  // compiling a file made by include_each: its object
};

// The shared core of Compile, CompileText and CompileTemplate: a fresh Session over the lasting
// Impl. Objects are returned even when there were errors, so a caller has to look at `errors`
// before using the result.
std::vector<ObjDef> CompileDoc(Compiler::Impl& impl, const Source& d, const std::string& file, bool templateFile,
                               std::vector<SceneError>& errors) {
    std::vector<ObjDef> out;
    if (d.status != Source::Ok) {
        AddError(errors, SourceError(d, file, nullptr, templateFile ? "template" : "scene"));
        return out;
    }
    Session s{impl, errors};
    // The root file opens the chain, so a file that includes itself is already found to be a
    // cycle.
    s.includes.push_back(file);
    FileCompiler fc(s, InternFile(file), templateFile);
    // An exception can leave the Session half updated, which does not matter because it ends with
    // this call. Top-level objects finished before the exception are still returned.
    try {
        if (templateFile) {
            fc.TemplateDoc(d.root, out);
        } else {
            std::string where = "objects";
            fc.SceneDoc(d.root, out, where, 1, nullptr);
        }
    } catch (const std::exception& e) {
        // An asset loader that throws fails the file instead of the game.
        AddError(errors, MakeError({InternFile(file), 1, 1}, "document", e.what()));
    }
    return out;
}

}  // namespace

Compiler::Compiler() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Compiler::~Compiler() = default;

void Compiler::StartReading(const std::string& file) {
    // Drops what an earlier call left in the queue. The path is normalized in the same way as in
    // Compile, so that Compile finds the document already parsed.
    impl_->queue.clear();
    impl_->queue.push_back(fs::path(file).lexically_normal().string());
}

bool Compiler::ReadNext() {
    // Handles one file per call and returns true once nothing is waiting, so that a caller can
    // spread reading over several steps. Compile does not depend on it: Read fetches whatever has
    // not been read yet.
    if (impl_->queue.empty()) return true;
    // A copy, because pop_front destroys the string at the front.
    const std::string file = impl_->queue.front();
    impl_->queue.pop_front();
    // The scene file itself first, then the files it includes.
    const Source& d = impl_->Read(file, impl_->read == 0 ? std::string() : SceneFiles::ScenesDir());
    ++impl_->read;
    // A file that could not be read has no includes to follow. Its error is not reported here but
    // when it is compiled.
    if (d.status == Source::Ok) impl_->ScanIncludes(d.root);
    return impl_->queue.empty();
}

float Compiler::readFraction() const {
    // Counts the files known so far, so the fraction can fall when a file brings new includes: 2
    // read and 2 waiting give 0.5, but if the third file adds five more, it is 3 of 9. With
    // nothing read or queued the result is 1.
    const size_t total = impl_->read + impl_->queue.size();
    return total == 0 ? 1.0f : static_cast<float>(impl_->read) / static_cast<float>(total);
}

std::vector<ObjDef> Compiler::Compile(const std::string& file, std::vector<SceneError>& errors) {
    const std::string f = fs::path(file).lexically_normal().string();
    // The empty folder lifts the rule that the file must lie inside a certain one, since this path
    // comes from the caller and not from content.
    return CompileDoc(*impl_, impl_->Read(f, {}), f, false, errors);
}

std::vector<ObjDef> Compiler::CompileText(std::string_view text, const std::string& fileLabel,
                                          std::vector<SceneError>& errors) {
    // The text is not stored in `docs`, so the same label can be compiled again with other text.
    // The label serves for errors, the file list and the cycle test, while includes in the text
    // are read from their files as usual.
    Source d;
    ParseSource(text, d);
    impl_->files.insert(fileLabel);
    return CompileDoc(*impl_, d, fileLabel, false, errors);
}

std::vector<ObjDef> Compiler::CompileTemplate(const std::string& file, std::vector<SceneError>& errors,
                                              const std::string& folder) {
    return CompileDoc(*impl_, impl_->Read(file, folder), file, true, errors);
}

// Complete only after compiling, since include_each folders and their files are added there.
const std::set<std::string>& Compiler::files() const { return impl_->files; }
bool Compiler::rootsIncomplete() const { return impl_->rootsIncomplete; }

}  // namespace bv::scene

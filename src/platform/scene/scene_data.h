// The parsed form of scene and template files, shared by the loader, templates and the validator.
// A file is compiled once into a tree of object definitions whose values are already checked
// against the component classes; linking numbers the tree and resolves references; building
// creates the objects.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/scene/scene_error.h"

namespace bv::scene {

inline constexpr uint32_t kNone = UINT32_MAX;
// Input the loader refuses instead of crashing or running out of memory on.
inline constexpr size_t kMaxFileBytes = 16u << 20;
inline constexpr int kMaxDepth = 128;           // objects nested inside each other
inline constexpr size_t kMaxObjects = 100'000;  // in one scene or template, copies included
inline constexpr size_t kMaxValues = 1'000'000;
inline constexpr int kMaxIncludeDepth = 32;
inline constexpr int kMaxTemplateDepth = 32;  // templates whose objects use templates
inline constexpr size_t kMaxErrors = 100;  // kept per load; one more line counts the rest

// A place in a file; file names are interned and live for the whole run.
struct Loc {
    const std::string* file = nullptr;
    int line = 0, column = 0;
};
const std::string* InternFile(std::string_view path);
SceneError MakeError(const Loc& loc, std::string path, std::string message);

// What a reference names and where it is written; shared by every copy of a template's values.
struct RefSite {
    std::string path;  // object names from the scope root, slash-separated; "." is a template's root
    std::string where;
    const ClassInfoBase* cls = nullptr;  // component references and bindings: the class wanted
    bool orTemplate = false;             // a plain name that could have been a template's
};

// One checked value. Scalars sit in the union, strings in `str`, list elements and record members in
// `items`. References keep their text until linking fills `target` (object) and `comp` (component).
struct Val {
    const FieldDesc* field = nullptr;  // the field it fills (component and record members)
    Loc loc;
    bool null = false;
    union {
        float f[4] = {0, 0, 0, 0};
        bool b;
        int i;
        const Asset* asset;
        const Operation* op;  // bindings
    };
    std::string str;
    std::vector<Val> items;  // list elements, record members, a binding's argument
    std::shared_ptr<const RefSite> ref;
    uint32_t scope = 0;  // 0: the file's own root; else the template instance the text was written in
    uint32_t target = kNone, comp = kNone;
};

struct CompDef {
    const ClassInfoBase* cls = nullptr;
    Loc loc;
    bool enabled = true;
    std::vector<Val> fields;
};

struct ObjDef {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    Vec3 position{0, 0, 0};
    Quat rotation = kIdentity;
    Vec3 scale{1, 1, 1};
    Loc loc;
    uint32_t instance = 0;  // nonzero: a template instance is rooted here (the scope of its values)
    // Something of it failed to compile (a component, or the whole template it copies): references
    // into it are not reported again, the first error says what is wrong.
    bool incomplete = false;
    // The root of a file made by `include_each`: paths written in that file whose first name is one
    // of this object's children resolve from here, any other path from the scene's root.
    bool openScope = false;
    std::vector<CompDef> components;
    std::vector<ObjDef> children;
};

// The tree in creation order (pre-order); each object's subtree is the range [i, i + size).
struct FlatObj {
    const ObjDef* def = nullptr;
    uint32_t parent = kNone;
    uint32_t firstComp = 0;
    uint32_t size = 1;
};
struct Linked {
    std::vector<FlatObj> objects;
    uint32_t componentCount = 0;
};

// Numbers the tree and resolves every reference in it. `templateScope`: scope 0 is the single root
// (paths inside a template); otherwise scope 0 is the scene's list of roots.
// `rootsIncomplete`: some roots are missing for an error already reported; paths into them are not.
Linked Link(std::vector<ObjDef>& roots, bool templateScope, std::vector<SceneError>& errors,
            bool rootsIncomplete = false);

// Whether components of `cls` are also `base`s.
bool IsA(const ClassInfoBase* cls, const ClassInfoBase* base);

// Creates the objects of a linked tree in a staging scene (no hooks run there), then fills their
// fields, a slice at a time so a background load spreads the work over frames.
class Builder {
public:
    Builder(const Linked& linked, World& world, Scene& scene);
    // Does up to `budget` objects' worth of work; true when every object exists and is filled.
    bool Run(size_t budget);
    bool done() const { return filled_ == linked_.objects.size(); }
    float progress() const;
    GameObject* object(size_t i) const { return objects_[i]; }
    Component* component(size_t i) const { return components_[i]; }

private:
    void Fill(const Val& v, const TypeDesc& t, void* addr) const;
    const Linked& linked_;
    World& world_;
    Scene& scene_;
    std::vector<GameObject*> objects_;
    std::vector<Component*> components_;
    size_t created_ = 0, filled_ = 0;
};

// A top-level key that files made by `include_each` may carry besides objects: its map holds the
// fields of a component of `cls`, added to the object the file makes (the game registers its own).
void RegisterFileSection(std::string key, const ClassInfoBase& cls);
const ClassInfoBase* FileSection(std::string_view key);

struct TemplateData {
    std::string name;
    std::vector<ObjDef> roots;  // exactly one
    Linked linked;
    size_t values = 0;  // components and values, counted against a scene's limit per copy
};
// Templates that failed in one load, with their error counts: listed once, then only counted.
using TemplateFailures = std::map<std::string, size_t, std::less<>>;
// The compiled template, read on first use and kept; null (errors appended, naming `where` and `at`
// as the place it was asked for) when it cannot be had.
// The names of the templates read and kept so far, and forgetting them (they are read again on use).
std::vector<std::string> KeptTemplates();
void ForgetTemplates();

std::shared_ptr<const TemplateData> FindTemplate(std::string_view name, std::vector<SceneError>& errors,
                                                 const Loc& at, const std::string& where,
                                                 TemplateFailures* failures = nullptr);

// Compiles scene files: a file, the files it includes and the templates it uses, into one tree.
class Compiler {
public:
    Compiler();
    ~Compiler();
    Compiler(const Compiler&) = delete;
    Compiler& operator=(const Compiler&) = delete;

    // For background loads: reads the scene file, then one included file per call; true when all
    // are read. Reading errors are reported by Compile.
    void StartReading(const std::string& file);
    bool ReadNext();
    float readFraction() const;

    std::vector<ObjDef> Compile(const std::string& file, std::vector<SceneError>& errors);
    std::vector<ObjDef> CompileText(std::string_view text, const std::string& fileLabel,
                                    std::vector<SceneError>& errors);
    // A template file: its one root object, scope 0 being that root. With `folder` set, the file
    // must lie inside it.
    std::vector<ObjDef> CompileTemplate(const std::string& file, std::vector<SceneError>& errors,
                                        const std::string& folder = {});
    // Every file compiled so far, includes too.
    const std::set<std::string>& files() const;
    // An include at the top of a file failed: the scene's roots are not all there.
    bool rootsIncomplete() const;

    struct Impl;  // the files read and compiled so far (scene_compiler.cpp)

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace bv::scene

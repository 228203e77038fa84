// Linking: numbers a compiled tree in creation order and turns every object path into the index of
// the object it names (and of the component, for component references and calls).
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "platform/scene/scene_data.h"
#include "platform/scene/scene_values.h"

namespace bv::scene {

// An exact match needs no instance. Otherwise a class that cannot be created, or a base without a
// test, gives false, and nothing is cached for the pair.
bool IsA(const ClassInfoBase* cls, const ClassInfoBase* base) {
    if (cls == base) return true;
    if (!cls || !base || !cls->create || !base->isInstance) return false;
    // Class infos know no base classes; one throwaway instance per pair answers the question.
    static std::map<std::pair<const ClassInfoBase*, const ClassInfoBase*>, bool> cache;
    auto [it, fresh] = cache.try_emplace({cls, base}, false);
    if (fresh) {
        std::unique_ptr<Component> probe(cls->create());
        it->second = base->isInstance(probe.get());
    }
    return it->second;
}

namespace {

// Works in two passes: Add must have run for every root before ResolveAll, because a path may name
// an object numbered later and Child relies on finished subtree sizes.
class Linker {
public:
    Linker(bool templateScope, bool rootsIncomplete, std::vector<SceneError>& errors)
        : templateScope_(templateScope), rootsIncomplete_(rootsIncomplete), errors_(errors) {}

    // Numbers `o` before its children, so a subtree fills one unbroken run of indices. A root with
    // children A (which has one child) and B gets 0, A gets 1, its child 2 and B 3, with sizes 4,
    // 2, 1 and 1.
    void Add(ObjDef& o, uint32_t parent, int depth) {
        const uint32_t i = static_cast<uint32_t>(linked.objects.size());
        linked.objects.push_back({&o, parent, linked.componentCount, 1});
        mutableDefs_.push_back(&o);
        linked.componentCount += static_cast<uint32_t>(o.components.size());
        if (o.instance) scopes_[o.instance] = i;
        if (o.instance && o.openScope) openScopes_.insert(o.instance);
        // Roots have depth 1. An object at the limit keeps its number and a size of 1 while its
        // children are left out, which bounds the recursion; only the first such object is
        // reported.
        if (depth >= kMaxDepth && !o.children.empty()) {
            if (!tooDeep_)
                AddError(errors_, MakeError(
                    o.loc, "objects", "objects nested deeper than " + std::to_string(kMaxDepth) + " levels"));
            tooDeep_ = true;
            return;
        }
        for (ObjDef& c : o.children) Add(c, i, depth + 1);
        // Set through the index because the recursive calls may have reallocated the vector.
        linked.objects[i].size = static_cast<uint32_t>(linked.objects.size()) - i;
    }

    void ResolveAll() {
        for (size_t i = 0; i < mutableDefs_.size(); ++i)
            for (CompDef& c : mutableDefs_[i]->components)
                for (Val& v : c.fields) Resolve(v);
    }

    Linked linked;

private:
    // No object and an empty `why` mean the cause was reported before, so no second error is
    // added. Items are walked whether or not the value itself is a reference.
    void Resolve(Val& v) {
        if (v.ref) {
            const RefSite& r = *v.ref;
            std::string why;
            const uint32_t obj = FindPath(v.scope, r.path, why);
            if (obj == kNone) {
                if (!why.empty() && r.orTemplate) why += " (nor a template of that name)";
                if (!why.empty()) AddError(errors_, MakeError(v.loc, r.where, why));
            } else {
                v.target = obj;
                if (r.cls) {
                    v.comp = FindComponent(obj, r.cls);
                    // An incomplete object may lack the component because of an error already
                    // reported, so `comp` stays kNone without another message.
                    if (v.comp == kNone && !linked.objects[obj].def->incomplete)
                        AddError(errors_, MakeError(
                            v.loc, r.where, "\"" + r.path + "\" has no " + r.cls->name + " component"));
                }
            }
        }
        for (Val& item : v.items) Resolve(item);
    }

    // The first match in component order wins. The result counts over the whole tree: with
    // firstComp 5, a match at k = 2 gives 7.
    uint32_t FindComponent(uint32_t obj, const ClassInfoBase* cls) const {
        const FlatObj& f = linked.objects[obj];
        for (size_t k = 0; k < f.def->components.size(); ++k)
            if (IsA(f.def->components[k].cls, cls)) return f.firstComp + static_cast<uint32_t>(k);
        return kNone;
    }

    // Children of `parent` (kNone: the scene's roots) called `name`: the first, and how many.
    std::pair<uint32_t, int> Child(uint32_t parent, std::string_view name) const {
        const auto& objs = linked.objects;
        uint32_t c = parent == kNone ? 0 : parent + 1;
        const uint32_t end =
            parent == kNone ? static_cast<uint32_t>(objs.size()) : parent + objs[parent].size;
        uint32_t first = kNone;
        int n = 0;
        // Adding a child's size jumps over its descendants, so only direct children are compared.
        // For a parent at 0 with size 4 whose first child has size 2, `c` goes 1, 3, 4 and stops.
        for (; c < end; c += objs[c].size)
            if (objs[c].def->name == name) {
                if (first == kNone) first = c;
                ++n;
            }
        return {first, n};
    }

    uint32_t FindPath(uint32_t scope, const std::string& path, std::string& why) const {
        uint32_t at = kNone;  // the scene's roots
        if (scope != 0) {
            auto it = scopes_.find(scope);
            if (it == scopes_.end()) {
                why = "internal: reference scope lost";
                return kNone;
            }
            at = it->second;
            // A file's own object first; a first name it has no child of is a root of the scene.
            if (openScopes_.count(scope) &&
                Child(at, std::string_view(path).substr(0, path.find('/'))).second == 0)
                at = kNone;
        } else if (templateScope_) {
            // The first object added is the template's root, and paths outside any scope start
            // below it.
            at = 0;
        }
        if (path == ".") {
            if (at == kNone)
                why = "\".\" names the root of a template; scene paths start with a root object's name";
            return at;
        }
        std::string_view rest = path;
        size_t done = 0;
        while (!rest.empty()) {
            const size_t slash = rest.find('/');
            const std::string_view part = rest.substr(0, slash);
            const auto [first, n] = Child(at, part);
            // `done` counts the characters of the earlier parts and their slashes. In A/B/C, at B
            // it is 2, so `sofar` is A/B and the parent quoted below is the first 1 character, A.
            const std::string sofar = path.substr(0, done + part.size());
            if (n == 0) {
                if (at == kNone ? rootsIncomplete_ : linked.objects[at].def->incomplete)
                    return kNone;  // reported
                why = "no object at \"" + path + "\"";
                if (done > 0)
                    why +=
                        " (\"" + path.substr(0, done - 1) + "\" has no child \"" + std::string(part) + "\")";
                return kNone;
            }
            if (n > 1) {
                why = "\"" + sofar + "\" names " + std::to_string(n) +
                      " objects; give them different names to refer to one";
                return kNone;
            }
            at = first;
            done += part.size() + 1;
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        }
        return at;
    }

    bool templateScope_, rootsIncomplete_;
    std::vector<SceneError>& errors_;
    std::vector<ObjDef*> mutableDefs_;
    std::unordered_map<uint32_t, uint32_t> scopes_;
    std::unordered_set<uint32_t> openScopes_;
    bool tooDeep_ = false;
};

}  // namespace

// The result points into `roots`, so that vector must outlive it and not be resized. It is
// returned even when errors were added, so the caller has to check `errors`.
Linked Link(std::vector<ObjDef>& roots, bool templateScope, std::vector<SceneError>& errors,
            bool rootsIncomplete) {
    Linker l(templateScope, rootsIncomplete, errors);
    for (ObjDef& r : roots) l.Add(r, kNone, 1);
    l.ResolveAll();
    return std::move(l.linked);
}

}  // namespace bv::scene

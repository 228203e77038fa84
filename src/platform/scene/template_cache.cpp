// The template cache: each template file is read, compiled and linked on first use and kept for the
// whole run, shared by every scene that copies it and every copy game code makes.
#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/content/content_file.h"
#include "platform/scene/scene_data.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_values.h"

namespace bv::scene {

namespace {

// Holds finished templates apart from those still being compiled, so a lookup can tell a usable
// result from a template that is asking for itself.
struct TemplateCache {
    // The transparent comparison lets a string_view be looked up without building a std::string.
    std::map<std::string, std::shared_ptr<const TemplateData>, std::less<>> done;
    std::vector<std::string> loading;  // templates being compiled, for cycles
};

TemplateCache& Templates() {
    static TemplateCache cache;
    return cache;
}

// Components and values, counted against a scene's budget for every copy.
size_t CountValues(const Linked& linked) {
    // A lambda cannot name itself, so it is passed as its own first argument to descend into
    // nested values. A component with two fields, one of them a list of three plain values, counts
    // 1 + 2 + 3 = 6.
    auto count = [](auto& self, const std::vector<Val>& vals) -> size_t {
        size_t n = vals.size();
        for (const Val& v : vals) n += self(self, v.items);
        return n;
    };
    size_t values = 0;
    for (const FlatObj& f : linked.objects)
        for (const CompDef& c : f.def->components) values += 1 + count(count, c.fields);
    return values;
}

std::string HasErrors(std::string_view name, size_t n, const std::string& file) {
    return "template \"" + std::string(name) + "\" has " + std::to_string(n) + (n == 1 ? " error" : " errors") +
           " (listed at " + file + ")";
}

}  // namespace

std::vector<std::string> KeptTemplates() {
    std::vector<std::string> names;
    for (const auto& [name, data] : Templates().done) names.push_back(name);
    return names;
}

// Drops only the cache's own references: data someone still holds stays alive through its
// shared_ptr, and the next lookup reads the file again.
void ForgetTemplates() { Templates().done.clear(); }

// Only clean results enter the cache. A broken template is compiled again at each lookup unless
// the caller passes `failures`, which remembers its error count by name.
std::shared_ptr<const TemplateData> FindTemplate(std::string_view name, std::vector<SceneError>& errors,
                                                 const Loc& at, const std::string& where,
                                                 TemplateFailures* failures) {
    TemplateCache& cache = Templates();
    if (auto it = cache.done.find(name); it != cache.done.end()) return it->second;
    const std::string file = std::filesystem::path(SceneFiles::TemplateFile(name)).lexically_normal().string();
    const Loc site = at.file ? at : Loc{InternFile(file), 1, 1};
    if (const std::string problem = ContentNameProblem(name); !problem.empty()) {
        AddError(errors, MakeError(site, where, "the template name " + Quoted(name) + " " + problem));
        return nullptr;
    }
    if (failures) {
        if (auto it = failures->find(name); it != failures->end()) {
            // The details were added when the template first failed, so a later use adds just the
            // summary at its own line.
            if (at.file) AddError(errors, MakeError(at, where, HasErrors(name, it->second, file)));
            return nullptr;
        }
    }
    // If a uses b and b asks for a again, `loading` holds a and b, and the message reads a -> b ->
    // a.
    if (std::find(cache.loading.begin(), cache.loading.end(), name) != cache.loading.end()) {
        std::string chain;
        for (const auto& n : cache.loading) chain += n + " -> ";
        AddError(errors, MakeError(site, where, "template cycle: " + chain + std::string(name)));
        return nullptr;
    }
    if (static_cast<int>(cache.loading.size()) >= kMaxTemplateDepth) {
        AddError(errors, MakeError(site, where, "templates nested deeper than " + std::to_string(kMaxTemplateDepth)));
        return nullptr;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        AddError(errors, MakeError(site, where, "no template \"" + std::string(name) + "\" (looked for " + file + ")"));
        return nullptr;
    }
    // Every path from here must reach the pop below: a name left behind would make the next lookup
    // of it look like a cycle.
    cache.loading.emplace_back(name);
    std::vector<SceneError> errs;
    auto data = std::make_shared<TemplateData>();
    data->name = std::string(name);
    {
        Compiler c;
        data->roots = c.CompileTemplate(file, errs, SceneFiles::TemplatesDir());
    }
    if (errs.empty() && data->roots.size() != 1)
        errs.push_back(MakeError({InternFile(file), 1, 1}, "objects", "a template defines exactly one root object"));
    // Linking runs even after compile errors, as long as there is one root, so its findings are
    // reported in the same pass.
    if (data->roots.size() == 1) data->linked = Link(data->roots, true, errs);
    data->values = CountValues(data->linked);
    cache.loading.pop_back();
    if (!errs.empty()) {
        const size_t n = errs.size();
        for (SceneError& e : errs) AddError(errors, std::move(e));
        if (at.file) AddError(errors, MakeError(at, where, HasErrors(name, n, file)));
        if (failures) failures->emplace(std::string(name), n);
        return nullptr;
    }
    cache.done.emplace(std::string(name), data);
    return data;
}

}  // namespace bv::scene

/*
 * Keeps one process-wide table of assets, grouped by type and then by name, and fills it on
 * demand. A lookup that misses runs the loader registered for that type and stores the result,
 * while assets made in code go straight into the same table. A type's loader must therefore be
 * registered before the first lookup that needs it.
 */
#include "platform/core/assets.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

namespace bv {
namespace {

struct Registry {
    std::map<std::string, Assets::Loader, std::less<>> loaders;
    std::map<std::string, std::map<std::string, std::unique_ptr<Asset>, std::less<>>, std::less<>> assets;
    std::string contentDir;
    std::vector<std::unique_ptr<Asset>> replaced;  // kept alive: references to them may remain
};

Registry& R() {
    static Registry r;
    return r;
}

}  // namespace

void Assets::RegisterLoader(const std::string& type, Loader loader) { R().loaders[type] = std::move(loader); }

const Asset* Assets::Find(std::string_view type, std::string_view name, std::string* error) {
    Registry& r = R();
    auto& bucket = r.assets[std::string(type)];
    // A failed load stores nothing, so the next lookup of that name runs the loader again.
    if (auto it = bucket.find(name); it != bucket.end()) return it->second.get();
    auto loader = r.loaders.find(type);
    std::string why;
    if (loader == r.loaders.end()) {
        why = "no " + std::string(type) + " asset named \"" + std::string(name) + "\"";
    } else if (auto made = loader->second(name, why)) {
        made->name = std::string(name);
        const Asset* a = made.get();
        bucket.emplace(std::string(name), std::move(made));
        return a;
    } else if (why.empty()) {
        // A loader that gives no reason gets the same message as a type without a loader.
        why = "no " + std::string(type) + " asset named \"" + std::string(name) + "\"";
    }
    if (error) *error = why;
    return nullptr;
}

const Asset* Assets::Add(const std::string& type, std::unique_ptr<Asset> asset) {
    const Asset* a = asset.get();
    auto& slot = R().assets[type][asset->name];
    // The slot is null the first time a name is added, so only a real predecessor is kept.
    if (slot) R().replaced.push_back(std::move(slot));
    slot = std::move(asset);
    return a;
}

std::string Assets::ContentDir() {
    Registry& r = R();
    // An empty string counts as unset here and for the variable below, so SetContentDir("") brings
    // the search back.
    if (!r.contentDir.empty()) return r.contentDir;
    if (const char* env = std::getenv("BV_CONTENT"); env && *env) return env;
    // Next to the executable's source tree when run from a build folder, else the working directory.
    for (const char* candidate : {"content", "../content", "../../content"})
        if (std::filesystem::is_directory(candidate)) return std::filesystem::absolute(candidate).string();
    return "content";
}

void Assets::SetContentDir(const std::string& dir) { R().contentDir = dir; }

}  // namespace bv

#include "platform/media/build_settings.h"

#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <map>

#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace bv {
namespace {

struct State {
    bool loaded = false;
    std::map<std::string, std::string, std::less<>> values;
};
State& S() {
    static State s;
    return s;
}

std::string Where(const std::string& file, const YAML::Mark& m) {
    if (m.line < 0) return file;
    return file + ":" + std::to_string(m.line + 1) + ":" + std::to_string(m.column + 1);
}

void EnsureLoaded() {
    if (S().loaded) return;
    S().loaded = true;
    std::string error;
    if (!BuildSettings::Load(Assets::ContentDir() + "/settings.yaml", error)) LogError(error);
}

}  // namespace

bool BuildSettings::Load(const std::string& file, std::string& error) {
    S().loaded = true;
    if (!std::filesystem::exists(file)) return true;
    std::map<std::string, std::string, std::less<>> read;
    try {
        const YAML::Node root = YAML::LoadFile(file);
        if (root.IsNull()) return true;
        if (!root.IsMap()) {
            error = Where(file, root.Mark()) + ": expected a mapping of setting names to values";
            return false;
        }
        for (const auto& kv : root) {
            const std::string name = kv.first.Scalar();
            if (!kv.second.IsScalar()) {
                error = Where(file, kv.second.Mark()) + ": " + name + ": expected a single value";
                return false;
            }
            read[name] = kv.second.Scalar();
        }
    } catch (const YAML::Exception& e) {
        error = Where(file, e.mark) + ": " + e.msg;
        return false;
    }
    for (auto& [k, v] : read) S().values[k] = std::move(v);
    return true;
}

std::string BuildSettings::Get(std::string_view name, std::string_view fallback) {
    EnsureLoaded();
    auto it = S().values.find(name);
    return it == S().values.end() ? std::string(fallback) : it->second;
}

bool BuildSettings::GetBool(std::string_view name, bool fallback) {
    const std::string v = Get(name, fallback ? "true" : "false");
    if (v == "true" || v == "yes" || v == "1") return true;
    if (v == "false" || v == "no" || v == "0") return false;
    LogError("settings.yaml: " + std::string(name) + ": expected true or false, got \"" + v + "\"");
    return fallback;
}

void BuildSettings::Set(std::string_view name, std::string value) {
    EnsureLoaded();
    S().values[std::string(name)] = std::move(value);
}

void BuildSettings::Reset() { S() = State{}; }

}  // namespace bv

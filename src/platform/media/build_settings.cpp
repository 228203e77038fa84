/*
 * Keeps named text values in one table for the whole process, filled from the content folder's
 * settings.yaml when a value is first read or set. Get, GetBool and Set go through EnsureLoaded,
 * which calls Load unless a load was already tried. Values stay text until GetBool converts one. A
 * direct call to Load before any of them takes the place of that default file.
 */
#include "platform/media/build_settings.h"

#include <filesystem>
#include <map>

#include "platform/content/content_file.h"
#include "platform/content/yaml_document.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace bv {
namespace {

struct Value {
    std::string text;
    std::string where;  // file:line:column, for errors about the value
};

struct State {
    bool loaded = false;
    std::map<std::string, Value, std::less<>> values;
};
State& S() {
    static State s;
    return s;
}

std::string Where(const std::string& file, int line, int column) {
    if (line <= 0) return file;
    return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

constexpr size_t kMaxSettingsBytes = 1u << 20;

void EnsureLoaded() {
    if (S().loaded) return;
    // Set before the attempt, so a broken file is logged once and not again on every lookup.
    S().loaded = true;
    std::string error;
    if (!BuildSettings::Load(Assets::ContentDir() + "/settings.yaml", error)) LogError(error);
}

}  // namespace

bool BuildSettings::Load(const std::string& file, std::string& error) {
    S().loaded = true;
    if (!std::filesystem::exists(file)) return true;
    // Entries gather here first and reach the shared table only when the whole file has passed.
    std::map<std::string, Value, std::less<>> read;
    const ContentFile content = ReadContentFile(file, kMaxSettingsBytes);
    if (content.status != ContentFile::Ok) {
        error = file + ": " + (content.status == ContentFile::TooLarge ? "too large" : "not a readable file");
        return false;
    }
    yaml::Document doc;
    yaml::ParseError bad;
    if (!doc.Parse(content.text, bad)) {
        error = Where(file, bad.line, bad.column) + ": " + bad.message;
        return false;
    }
    const yaml::Node root = doc.root();
    if (root.IsNull()) return true;
    if (!root.IsMap()) {
        error = Where(file, root.line(), root.column()) + ": expected a mapping of setting names to values";
        return false;
    }
    for (const auto& kv : root) {
        const std::string name = kv.first.Scalar();
        if (!kv.second.IsScalar()) {
            error = Where(file, kv.second.line(), kv.second.column()) + ": " + name + ": expected a single value";
            return false;
        }
        read[name] = {kv.second.Scalar(), Where(file, kv.second.line(), kv.second.column())};
    }
    // Overwrites names already present and leaves the others, so a second file adds to the first.
    for (auto& [k, v] : read) S().values[k] = std::move(v);
    return true;
}

std::string BuildSettings::Get(std::string_view name, std::string_view fallback) {
    EnsureLoaded();
    auto it = S().values.find(name);
    return it == S().values.end() ? std::string(fallback) : it->second.text;
}

bool BuildSettings::GetBool(std::string_view name, bool fallback) {
    EnsureLoaded();
    auto it = S().values.find(name);
    if (it == S().values.end()) return fallback;
    bool value = fallback;
    if (yaml::ToBool(it->second.text, value)) return value;
    // Logged on each call, since the bad text stays in the table.
    LogError(it->second.where + ": " + std::string(name) + ": expected true or false, got \"" + it->second.text + "\"");
    return fallback;
}

void BuildSettings::Set(std::string_view name, std::string value) {
    // Loading first matters: a later load from the file would otherwise overwrite the value set
    // here.
    EnsureLoaded();
    S().values[std::string(name)] = {std::move(value), "set in code"};
}

// Also clears the loaded flag, which is what makes the next lookup read the file.
void BuildSettings::Reset() { S() = State{}; }

}  // namespace bv

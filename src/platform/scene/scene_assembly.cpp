/*
 * Keeps two process-wide tables, the registered assemblers and the file section keys, and runs the
 * assemblers over a built scene. Both are created on first use, so static initializers elsewhere
 * can register.
 */
#include "platform/scene/scene_assembly.h"

#include <map>

namespace bv::scene {

namespace {
std::map<int, Assembler>& Assemblers() {
    static std::map<int, Assembler> all;
    return all;
}
std::map<std::string, const ClassInfoBase*, std::less<>>& Sections() {
    static std::map<std::string, const ClassInfoBase*, std::less<>> all;
    return all;
}
}  // namespace

int RegisterAssembler(Assembler assembler) {
    static int lastId = 0;
    // Ids grow from 1, so Assemble runs the rules in the order they were registered.
    Assemblers().emplace(++lastId, std::move(assembler));
    return lastId;
}

void RemoveAssembler(int id) { Assemblers().erase(id); }

void Assemble(const Linked& linked, const Builder& built, World& world, Scene& scene,
              std::vector<SceneError>& errors) {
    for (const auto& [id, assembler] : Assemblers()) assembler(linked, built, world, scene, errors);
}

// Registering a key again replaces its class.
void RegisterFileSection(std::string key, const ClassInfoBase& cls) { Sections()[std::move(key)] = &cls; }

const ClassInfoBase* FileSection(std::string_view key) {
    auto it = Sections().find(key);
    return it == Sections().end() ? nullptr : it->second;
}

}  // namespace bv::scene

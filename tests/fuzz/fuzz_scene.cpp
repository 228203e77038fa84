// libFuzzer target for the scene loader: any bytes, read as a scene file, must give errors or a
// built scene, never a crash, a hang or unbounded memory. Uses the scene tests' component classes
// and fixture templates, so inputs can reach every kind of field, template and call.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/scene/scene_data.h"
#include "platform/scene/scene_loader.h"
#include "scene_classes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bv::World* world = [] {
        bv::SetLogToStderr(false);
        bv::test::UseFixtureFiles();
        return new bv::World();
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<bv::SceneError> errors;
    bv::scene::Compiler compiler;
    std::vector<bv::scene::ObjDef> roots = compiler.CompileText(text, "fuzz.yaml", errors);
    bv::scene::Linked linked = bv::scene::Link(roots, false, errors, compiler.rootsIncomplete());
    for (const bv::SceneError& e : errors) (void)e.ToString();
    if (errors.empty()) {
        bv::Scene* staged = world->CreateStagingScene("fuzz");
        bv::scene::Builder(linked, *world, *staged).Run(SIZE_MAX);
        world->DiscardStagingScene(staged);
    }
    return 0;
}

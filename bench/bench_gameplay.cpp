// The game's own gameplay scene (content/scenes/gameplay.yaml) as a headless run has it: every level
// branch loaded and Family level 0 playing, its instruction box confirmed and the character walking
// round in a circle on the stick. A frame is the whole game logic (everything but drawing); reports
// heap allocations per frame ("allocs/frame"; the target is none). Also the scene's cold load: a new
// world, the scene file read and compiled again and the walkable mesh baked again. The walking frame
// runs twice: without and with the profiler (`--profile`), whose cost is the difference.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <cmath>
#include <memory>
#include <string>

#include "level/game_manager.h"
#include "platform/core/engine.h"
#include "platform/kits/input.h"
#include "platform/kits/ui.h"
#include "platform/nav/navmesh.h"
#include "platform/prefs/prefs.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/scene_loader.h"

namespace bv {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Level {
    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    std::unique_ptr<World> world;
    std::string error;  // why the scene did not load; a benchmark stops with it and prints no figure

    Level() {
        ResetPlatformState();
        Prefs::Use(store.get());
        Prefs::SetInt("Saved_Mode", 0);
        Prefs::SetInt("M1", 0);
        world = std::make_unique<World>();
        InstallPlatformServices(*world);
        UI::Of(*world).SetScreenSize({1280, 720});
        if (std::string why; !world->LoadNow("gameplay", &why))
            error = "the gameplay scene cannot be loaded (run from the project's root): " + why;
    }
    ~Level() {
        world.reset();
        Prefs::Use(nullptr);
    }

    // Plays through the intro until the instruction box is up, then presses its OK.
    bool Start() {
        GameManager* gm = GameManager::Instance.get();
        for (int i = 0; i < 600 && gm && !(gm->InfoBox && gm->InfoBox->gameObject().activeInHierarchy()); ++i)
            world->Step(kDt);
        GameObject* ok = world->Find("HUD/Boxes/InfoBox/Ok");
        return ok && ok->GetComponent<Button>() && ok->GetComponent<Button>()->Click();
    }
};

void BM_GameplayFrameWalking(benchmark::State& state) {
    Level level;
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    if (!level.Start()) {
        state.SkipWithError("no instruction box to confirm in the gameplay scene");
        return;
    }
    // Arg 1: the same frames with the profiler on (its cost is the difference; off it reads no clock).
    if (state.range(0)) level.world->StartProfiling();
    InputState& stick = Input::Of(*level.world).state();
    float angle = 0;
    bench::RunFrames(state, [&] {
        angle += 0.01f;
        stick.SetAxis("Horizontal", std::sin(angle));
        stick.SetAxis("Vertical", std::cos(angle));
        level.world->Step(kDt);
    });
    state.counters["objects"] = static_cast<double>(level.world->objectCount());
    // Proof that the character walks: its speed over one more frame.
    if (auto gm = GameManager::Instance; gm && gm->Player) {
        const Vec3 from = gm->Player->transform().position();
        level.world->Step(kDt);
        state.counters["speed m/s"] = glm::length(gm->Player->transform().position() - from) / kDt;
    }
}
BENCHMARK(BM_GameplayFrameWalking)->ArgName("profiled")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GameplayColdLoad(benchmark::State& state) {
    for (auto _ : state) {
        SceneLoader::ForgetReadScenes();
        NavMesh::ClearCache();
        Level level;
        if (!level.error.empty()) {
            state.SkipWithError(level.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(level.world->objectCount());
    }
}
BENCHMARK(BM_GameplayColdLoad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();

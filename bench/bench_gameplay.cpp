// The game's own gameplay scene (content/scenes/gameplay.yaml) as a headless run has it: every level
// branch loaded and Family level 0 playing, its instruction box confirmed and the character walking
// round in a circle on the stick. A frame is the whole game logic (everything but drawing); reports
// heap allocations per frame ("allocs/frame"; the target is none). Also the scene's cold load to its
// first frame: a new world, the scene file read and compiled again and the level's walkable mesh baked
// again or read back from the cache folder. The walking frame
// runs twice: without and with the profiler (`--profile`), whose cost is the difference.
// BM_GameplayLevel/<mode>/<NN> plays each shipped level in turn the same way (every level file found
// under content/scenes/gameplay/ when the program starts, so a new level is measured without an edit)
// and reports the process's peak memory so far ("peak MB", the high-water mark of its resident set).
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "level/game_manager.h"
#include "level/progress_keys.h"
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

    explicit Level(int mode = 0, int index = 0) {
        ResetPlatformState();
        Prefs::Use(store.get());
        Prefs::SetInt(keys::kSavedMode, mode);
        Prefs::SetInt(keys::NextLevelKey(mode), index);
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

// The level loaded and its instruction box confirmed; else the benchmark stops with why.
bool Started(benchmark::State& state, Level& level) {
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return false;
    }
    if (!level.Start()) {
        state.SkipWithError("no instruction box to confirm in the gameplay scene");
        return false;
    }
    return true;
}

// Steady frames with the character walking round in a circle on the stick; reports the object count
// and, as proof that it walks, the character's speed over one more frame.
void WalkInCircles(benchmark::State& state, Level& level) {
    InputState& stick = Input::Of(*level.world).state();
    float angle = 0;
    bench::RunFrames(state, [&] {
        angle += 0.01f;
        stick.SetAxis("Horizontal", std::sin(angle));
        stick.SetAxis("Vertical", std::cos(angle));
        level.world->Step(kDt);
    });
    state.counters["objects"] = static_cast<double>(level.world->objectCount());
    if (auto gm = GameManager::Instance; gm && gm->Player) {
        const Vec3 from = gm->Player->transform().position();
        level.world->Step(kDt);
        state.counters["speed m/s"] = glm::length(gm->Player->transform().position() - from) / kDt;
    }
}

void BM_GameplayFrameWalking(benchmark::State& state) {
    Level level;
    if (!Started(state, level)) return;
    // Arg 1: the same frames with the profiler on (its cost is the difference; off it reads no clock).
    if (state.range(0)) level.world->StartProfiling();
    WalkInCircles(state, level);
}
BENCHMARK(BM_GameplayFrameWalking)->ArgName("profiled")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The process's peak resident set so far (VmHWM), in MB; 0 where /proc cannot be read.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BM_GameplayLevel(benchmark::State& state, int mode, int index) {
    Level level(mode, index);
    if (!Started(state, level)) return;
    WalkInCircles(state, level);
    state.counters["peak MB"] = PeakMegabytes();
}

// One benchmark per level file found, in the game's order of modes and then of level numbers.
void RegisterShippedLevels() {
    constexpr const char* kModes[] = {"family", "training", "adventure"};
    for (int mode = 0; mode < 3; ++mode) {
        std::vector<int> found;
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::path("content/scenes/gameplay") / kModes[mode];
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            const std::string stem = e.path().stem().string();
            if (e.path().extension() == ".yaml" && stem.size() == 2 && std::isdigit(stem[0]) && std::isdigit(stem[1]))
                found.push_back(std::stoi(stem));
        }
        std::sort(found.begin(), found.end());
        for (int index : found) {
            char name[64];
            std::snprintf(name, sizeof name, "BM_GameplayLevel/%s/%02d", kModes[mode], index);
            benchmark::RegisterBenchmark(name, BM_GameplayLevel, mode, index)->Unit(benchmark::kMicrosecond);
        }
    }
}

// Arg 0: the walkable mesh baked; arg 1: read back from the cache folder, as every run of the game
// after the first has it (the folder is filled before the timing).
void BM_GameplayColdLoad(benchmark::State& state) {
    const std::string cache = std::filesystem::temp_directory_path() / ("bv-bench-navmesh-" + std::to_string(::getpid()));
    NavMesh::SetCacheDirectory(state.range(0) ? cache : std::string());
    if (state.range(0)) Level().world->Step(kDt);
    for (auto _ : state) {
        SceneLoader::ForgetReadScenes();
        NavMesh::ClearCache();
        Level level;
        if (!level.error.empty()) {
            state.SkipWithError(level.error.c_str());
            break;
        }
        level.world->Step(kDt);  // the first frame bakes the level's mesh
        benchmark::DoNotOptimize(level.world->objectCount());
    }
    NavMesh::SetCacheDirectory("");
    std::error_code ec;
    std::filesystem::remove_all(cache, ec);
}
BENCHMARK(BM_GameplayColdLoad)->ArgName("mesh_cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bv

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bv::RegisterShippedLevels();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

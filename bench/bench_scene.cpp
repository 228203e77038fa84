// Scene loading end to end (read, parse, check, link, build, switch) for a scene of 1,000 objects,
// the same without building, and making 1,000 run-time copies of a template of 50 objects.
// "per_object" and "per_copy" are the figures to hold against the targets (100 us per loaded object).
// BM_ColdLoad1000 is the first load of a plain 1,000-object scene, with the previous copy's teardown
// and the forgetting of the kept scenes outside the timing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_data.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_source.h"
#include "platform/scene/template.h"

namespace bv {
namespace {

// A component with a typical spread of designer-set fields.
struct Task {
    Ref<GameObject> point;
    float time = 3;
    static void Reflect(RecordInfo<Task>& r) { r.Field("point", &Task::point).Field("time", &Task::time); }
};

struct Checkpoint : Behaviour {
    bool once = false;
    int score = 0;
    float delay = 0;
    std::string hint;
    Vec3 offset{0, 0, 0};
    Ref<GameObject> next;
    std::vector<Ref<GameObject>> onItems;
    std::vector<Task> tasks;
    static void Reflect(ClassInfo<Checkpoint>& c) {
        c.Field("once", &Checkpoint::once)
            .Field("score", &Checkpoint::score)
            .Field("delay", &Checkpoint::delay)
            .Field("hint", &Checkpoint::hint)
            .Field("offset", &Checkpoint::offset)
            .Field("next", &Checkpoint::next)
            .Field("onItems", &Checkpoint::onItems)
            .Field("tasks", &Checkpoint::tasks);
    }
};
BV_REGISTER_COMPONENT(Checkpoint);

struct Marker : Behaviour {
    int kind = 0;
    static void Reflect(ClassInfo<Marker>& c) { c.Field("kind", &Marker::kind); }
};
BV_REGISTER_COMPONENT(Marker);

struct Files {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("barkvale-bench-scene-" + std::to_string(getpid()));
    Files() {
        std::filesystem::create_directories(dir);
        SceneFiles::SetScenesDir(dir.string());
        SceneFiles::SetTemplatesDir(dir.string());
        WriteScene();
        WriteTemplate();
        WritePlain("plain1000_inactive", false);
        WritePlain("plain1000_active", true);
    }
    ~Files() { std::filesystem::remove_all(dir); }

    // 10 level branches of 99 checkpoints each (1,000 objects), chained and pointing across levels.
    void WriteScene() const {
        std::ofstream out(dir / "level1000.yaml");
        out << "objects:\n  - name: Levels\n    children:\n";
        for (int l = 0; l < 10; ++l) {
            out << "      - name: L" << l << "\n        active: false\n        children:\n";
            for (int i = 0; i < 99; ++i) {
                if (l == 9 && i == 98) break;  // 1 + 10 + 989 objects
                out << "          - name: c" << i << "\n"
                    << "            position: [" << i << ", 0, " << l << "]\n"
                    << "            rotation: [0, " << (i * 7) % 360 << ", 0]\n"
                    << "            components:\n"
                    << "              Checkpoint:\n"
                    << "                once: true\n"
                    << "                score: " << i * 10 << "\n"
                    << "                delay: 1.5\n"
                    << "                hint: Walk to the marker\n"
                    << "                offset: [0, 1, 0]\n"
                    << "                next: Levels/L" << l << "/c" << (i + 1) % 98 << "\n"
                    << "                onItems: [Levels/L" << (l + 1) % 10 << "/c" << i % 98 << ", Levels/L"
                    << l << "]\n"
                    << "                tasks:\n"
                    << "                  - {point: Levels/L" << l << "/c0, time: 2}\n";
            }
        }
    }

    // 1,000 objects at the top of the scene, each with a position and one component with an int field.
    void WritePlain(const char* name, bool active) const {
        std::ofstream out(dir / (std::string(name) + ".yaml"));
        out << "objects:\n";
        for (int i = 0; i < 1000; ++i)
            out << "  - name: o" << i << "\n    active: " << (active ? "true" : "false") << "\n    position: ["
                << i << ", 0, " << i % 10 << "]\n    components:\n      Marker: {kind: " << i << "}\n";
    }

    // A root with 7 groups of 6 objects and 1 marker each: 50 objects, referring inside the copy.
    void WriteTemplate() const {
        std::ofstream out(dir / "Yard.yaml");
        out << "objects:\n  - name: Yard\n    components:\n      Checkpoint: {score: 1, next: g0/o0, "
               "onItems: [g1, "
               "g2/o3]}\n    children:\n";
        for (int g = 0; g < 7; ++g) {
            out << "      - name: g" << g << "\n        components: {Marker: {kind: " << g
                << "}}\n        children:\n";
            for (int i = 0; i < 6; ++i)
                out << "          - name: o" << i << "\n            position: [" << i << ", 0, " << g
                    << "]\n            components: {Checkpoint: {hint: x, next: g" << g << "/o" << (i + 1) % 6
                    << ", tasks: [{point: ., time: 1}]}}\n";
        }
    }
};

Files& TheFiles() {
    static Files files;
    return files;
}

// The first load of the scene in a run (cold: read from disk) and a later one (the scene is kept),
// each into a fresh world: the teardown of the previous copy is not part of the timing.
void BM_LoadScene1000(benchmark::State& state) {
    TheFiles();
    const bool cold = state.range(0) == 0;
    auto world = std::make_unique<World>();
    for (auto _ : state) {
        state.PauseTiming();
        world = std::make_unique<World>();
        SceneLoader& loader = SceneLoader::Of(*world);
        if (cold) SceneLoader::ForgetReadScenes();
        state.ResumeTiming();
        if (!loader.LoadNow("level1000")) {
            state.SkipWithError(JoinErrors(loader.errors()).c_str());
            break;
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["per_object"] =
        benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadScene1000)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A cold load: read, parse, check, link, build and switch, into a fresh world each time.
void BM_ColdLoad1000(benchmark::State& state) {
    TheFiles();
    const char* scene = state.range(0) ? "plain1000_active" : "plain1000_inactive";
    auto world = std::make_unique<World>();
    for (auto _ : state) {
        state.PauseTiming();
        world = std::make_unique<World>();
        SceneLoader& loader = SceneLoader::Of(*world);
        SceneLoader::ForgetReadScenes();
        state.ResumeTiming();
        if (!loader.LoadNow(scene)) {
            state.SkipWithError(JoinErrors(loader.errors()).c_str());
            break;
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["per_object"] =
        benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ColdLoad1000)->ArgName("active")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reading, checking and linking only: what `barkvale validate` and a background load's first frames do.
void BM_CompileScene1000(benchmark::State& state) {
    TheFiles();
    const std::string file = SceneFiles::SceneFile("level1000");
    for (auto _ : state) {
        scene::Compiler compiler;
        std::vector<SceneError> errors;
        auto roots = compiler.Compile(file, errors);
        scene::Linked linked = scene::Link(roots, false, errors);
        benchmark::DoNotOptimize(linked.objects.data());
    }
    state.counters["per_object"] =
        benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CompileScene1000)->Unit(benchmark::kMillisecond);

// Reading and parsing alone of the game's gameplay scene (every level of the three modes), the part
// every first load and every `barkvale validate` pays.
void BM_ParseGameplayScene(benchmark::State& state) {
    const std::string file = Assets::ContentDir() + "/scenes/gameplay.yaml";
    for (auto _ : state) {
        scene::Source source;
        scene::ReadSource(file, {}, source);
        if (source.status != scene::Source::Ok) {
            state.SkipWithError(("no readable " + file).c_str());
            break;
        }
        benchmark::DoNotOptimize(source.root);
    }
}
BENCHMARK(BM_ParseGameplayScene)->Unit(benchmark::kMillisecond);

// Building and switching only, from a scene already read and checked: the rest of a load.
void BM_BuildScene1000(benchmark::State& state) {
    TheFiles();
    World world;
    scene::Compiler compiler;
    std::vector<SceneError> errors;
    auto roots = compiler.Compile(SceneFiles::SceneFile("level1000"), errors);
    scene::Linked linked = scene::Link(roots, false, errors);
    for (auto _ : state) {
        Scene* staged = world.CreateStagingScene("level1000");
        scene::Builder(linked, world, *staged).Run(SIZE_MAX);
        world.RequestSwitch(staged);
        world.Step(0);
    }
    state.counters["per_object"] =
        benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildScene1000)->Unit(benchmark::kMillisecond);

void BM_InstantiateTemplate50x1000(benchmark::State& state) {
    TheFiles();
    World world;
    const Template* yard = Assets::Get<Template>("Yard");
    if (!yard || yard->objectCount() != 50) {
        state.SkipWithError("the Yard template did not load");
        return;
    }
    std::vector<GameObject*> made;
    made.reserve(1000);
    long allocs = 0;
    for (auto _ : state) {
        const long before = bench::Allocations();
        for (int i = 0; i < 1000; ++i)
            made.push_back(Instantiate(world, *yard, Vec3(static_cast<float>(i), 0, 0), kIdentity));
        allocs += bench::Allocations() - before;
        state.PauseTiming();
        for (GameObject* go : made) world.Destroy(go);
        made.clear();
        world.Step(0);
        state.ResumeTiming();
    }
    state.counters["per_copy"] =
        benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs/copy"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations() * 1000);
}
BENCHMARK(BM_InstantiateTemplate50x1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();

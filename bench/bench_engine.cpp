// The engine's per-frame costs: every-frame dispatch per active component against a raw loop of
// virtual calls, inactive objects, sequence resumes, delayed calls, and an idle frame. Each benchmark
// also reports heap allocations per frame in steady state ("allocs/frame").
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace bv {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Ticker : Behaviour {
    int ticks = 0;
    void Update() override { ++ticks; }
};
BV_REGISTER_COMPONENT(Ticker);

struct Waiter : Behaviour {
    int resumes = 0;
    void Ping() { ++resumes; }
    Sequence Loop() {
        while (true) {
            co_await NextFrame();
            ++resumes;
        }
    }
    static void Reflect(ClassInfo<Waiter>& c) { c.Operation("Ping", &Waiter::Ping); }
};
BV_REGISTER_COMPONENT(Waiter);

// Steps the world in the benchmark loop; each frame counts as `itemsPerFrame` items.
void RunFrames(benchmark::State& state, World& w, int itemsPerFrame) {
    const long frames = bench::RunFrames(state, [&] { w.Step(kDt); });
    state.SetItemsProcessed(static_cast<int64_t>(frames) * itemsPerFrame);
}
void BM_UpdateDispatch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World w;
    for (int i = 0; i < n; ++i) w.CreateObject("t")->AddComponent<Ticker>();
    RunFrames(state, w, n);
}
BENCHMARK(BM_UpdateDispatch)->Arg(1000)->Arg(10000);

// The floor: the same number of virtual calls through a plain vector.
void BM_RawVirtualLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Ticker>> owned;
    std::vector<Component*> list;
    for (int i = 0; i < n; ++i) {
        owned.push_back(std::make_unique<Ticker>());
        list.push_back(owned.back().get());
    }
    for (auto _ : state) {
        for (Component* c : list) c->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_RawVirtualLoop)->Arg(1000)->Arg(10000);

void BM_InactiveObjects(benchmark::State& state) {
    World w;
    for (int i = 0; i < 10000; ++i) {
        GameObject* go = w.CreateObject("off");
        go->SetActive(false);
        go->AddComponent<Ticker>();
    }
    RunFrames(state, w, 1);
}
BENCHMARK(BM_InactiveObjects);

void BM_IdleFrame(benchmark::State& state) {
    World w;
    RunFrames(state, w, 1);
}
BENCHMARK(BM_IdleFrame);

void BM_SequenceResume(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World w;
    for (int i = 0; i < n; ++i) {
        auto* c = w.CreateObject("s")->AddComponent<Waiter>();
        c->StartSequence(c->Loop());
    }
    RunFrames(state, w, n);
}
BENCHMARK(BM_SequenceResume)->Arg(1000);

// Each frame fires n delayed calls and schedules n more.
struct Rescheduler : Behaviour {
    void Again() { Invoke("Again", 0); }
    void Start() override { Invoke("Again", 0); }
    static void Reflect(ClassInfo<Rescheduler>& c) { c.Operation("Again", &Rescheduler::Again); }
};
BV_REGISTER_COMPONENT(Rescheduler);

void BM_DelayedCalls(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World w;
    for (int i = 0; i < n; ++i) w.CreateObject("c")->AddComponent<Rescheduler>();
    RunFrames(state, w, n);
}
BENCHMARK(BM_DelayedCalls)->Arg(1000);

// Many calls pending far in the future: a frame with nothing due stays O(1).
void BM_PendingButNotDue(benchmark::State& state) {
    World w;
    for (int i = 0; i < 10000; ++i) {
        auto* c = w.CreateObject("c")->AddComponent<Waiter>();
        c->Invoke("Ping", 1e6f);
    }
    RunFrames(state, w, 1);
}
BENCHMARK(BM_PendingButNotDue);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();

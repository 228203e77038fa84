// The engine's per-frame costs: every-frame dispatch per active component against a raw loop of
// virtual calls, inactive objects, sequences resumed every frame and sequences in timed waits,
// delayed calls falling due at many different times, and an idle frame with and without the
// runtime's services. Each benchmark also reports heap allocations per frame in steady state
// ("allocs/frame", operator new and malloc).
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/runtime/runtime.h"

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

// A frame of an empty scene with every service the game runs with (UI, input, tweens, physics,
// navigation, the main-thread queue, the scene loader).
void BM_IdleFrame(benchmark::State& state) {
    World w;
    InstallPlatformServices(w);
    RunFrames(state, w, 1);
}
BENCHMARK(BM_IdleFrame);

void BM_IdleFrameWithoutServices(benchmark::State& state) {
    World w;
    RunFrames(state, w, 1);
}
BENCHMARK(BM_IdleFrameWithoutServices);

// n sequences, each resumed every frame (a NextFrame loop).
void BM_SequencesResumedEveryFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World w;
    for (int i = 0; i < n; ++i) {
        auto* c = w.CreateObject("s")->AddComponent<Waiter>();
        c->StartSequence(c->Loop());
    }
    RunFrames(state, w, n);
}
BENCHMARK(BM_SequencesResumedEveryFrame)->Arg(1000);

// n sequences in timed waits of 0.1 to 2 s: each frame a few fall due and wait again; the items are
// the sequences waiting.
struct TimedWaiter : Behaviour {
    float wait = 1;
    int resumes = 0;
    Sequence Loop() {
        while (true) {
            co_await WaitSeconds(wait);
            ++resumes;
        }
    }
};
BV_REGISTER_COMPONENT(TimedWaiter);

void BM_SequencesInTimedWaits(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World w;
    for (int i = 0; i < n; ++i) {
        auto* c = w.CreateObject("s")->AddComponent<TimedWaiter>();
        c->wait = 0.1f + 1.9f * static_cast<float>(i % 97) / 96.0f;
        c->StartSequence(c->Loop());
    }
    RunFrames(state, w, n);
}
BENCHMARK(BM_SequencesInTimedWaits)->Arg(1000)->Arg(10000);

// n components, each calling itself again after its own delay of 1 to 120 frames: many different
// due times, some falling due every frame; the items are the calls pending.
struct Rescheduler : Behaviour {
    float delay = 0.1f;
    void Again() { Invoke(&Rescheduler::Again, delay); }
    void Start() override { Invoke(&Rescheduler::Again, delay); }
    static void Reflect(ClassInfo<Rescheduler>& c) { c.Operation("Again", &Rescheduler::Again); }
};
BV_REGISTER_COMPONENT(Rescheduler);

void BM_DelayedCalls(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World w;
    for (int i = 0; i < n; ++i)
        w.CreateObject("c")->AddComponent<Rescheduler>()->delay = static_cast<float>(1 + i % 120) * kDt;
    RunFrames(state, w, n);
}
BENCHMARK(BM_DelayedCalls)->Arg(1000)->Arg(10000);

// Many calls pending far in the future: a frame with nothing due stays O(1).
void BM_PendingButNotDue(benchmark::State& state) {
    World w;
    for (int i = 0; i < 10000; ++i) {
        auto* c = w.CreateObject("c")->AddComponent<Waiter>();
        c->Invoke(&Waiter::Ping, 1e6f);
    }
    RunFrames(state, w, 1);
}
BENCHMARK(BM_PendingButNotDue);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();

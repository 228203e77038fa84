// Media costs: an animator's frame (parameters written, a looping state with events, transitions
// checked), against a frame of the same objects without animators; the mixer filling one output
// buffer. Each also reports heap allocations per iteration in steady state ("allocs/iter").
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/media/animator.h"
#include "platform/media/audio.h"

namespace bv {
namespace {

struct Stepper : Behaviour {
    int steps = 0;
    void Footstep() { ++steps; }
    static void Reflect(ClassInfo<Stepper>& c) { c.Operation("Footstep", &Stepper::Footstep); }
};
BV_REGISTER_COMPONENT(Stepper);

const AnimatorController* DogController() {
    static const AnimatorController* c = [] {
        auto a = std::make_unique<AnimatorController>();
        a->name = "bench-dog";
        a->Parameter("walk", AnimatorParameterType::Bool).Parameter("run", AnimatorParameterType::Bool);
        a->Parameter("Blend", AnimatorParameterType::Float);
        const int base = a->AddLayer("Base Layer");
        a->State(base, "idle", 2, true);
        a->State(base, "walk", 1, true).events.push_back({0.5f, "Footstep", {}});
        a->State(base, "run", 0.6f, true);
        a->When(a->Transition(base, "idle", "walk", 0.1f), "walk");
        a->When(a->Transition(base, "walk", "run", 0.1f), "run");
        a->When(a->Transition(base, "walk", "idle", 0.1f), "!walk");
        a->When(a->Transition(base, "run", "walk", 0.1f), "!run");
        const int fly = a->AddLayer("Flying", 0);
        a->State(fly, "ground", 1, true);
        return static_cast<const AnimatorController*>(Assets::Add(AnimatorController::kAssetType, std::move(a)));
    }();
    return c;
}

// N walking dogs; each frame the game writes their bools and blend as the animation driver does.
void BM_AnimatorFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool animated = state.range(1) != 0;
    World world;
    std::vector<Animator*> anims;
    for (int i = 0; i < n; ++i) {
        GameObject* go = world.CreateObject("dog");
        go->AddComponent<Stepper>();
        if (!animated) continue;
        auto* a = go->AddComponent<Animator>();
        a->SetController(DogController());
        a->SetBool("walk", true);
        anims.push_back(a);
    }
    for (int i = 0; i < 120; ++i) world.Step(1 / 60.0f);
    const long before = bench::Allocations();
    for (auto _ : state) {
        for (Animator* a : anims) {
            a->SetBool("walk", true);
            a->SetBool("run", false);
            a->SetFloat("Blend", 0.5f);
        }
        world.Step(1 / 60.0f);
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["per object"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimatorFrame)->Args({50, 1})->Args({50, 0})->Args({1000, 1})->Args({1000, 0});

// One 512-frame buffer of the desktop output with 16 voices sounding.
void BM_MixerBuffer(benchmark::State& state) {
    AudioClip clip;
    std::string error;
    SynthesizeClip("tone 440 Hz 2 s", clip, error);
    Mixer mixer(48000, 32);
    for (int i = 0; i < 16; ++i) mixer.Play(clip, 0.5f, true);
    std::vector<float> out(2 * 512);
    const long before = bench::Allocations();
    for (auto _ : state) {
        mixer.Mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MixerBuffer);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();

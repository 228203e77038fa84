// Costs of the platform kits per frame: running tweens, input edges, UI hit tests and 2D triggers,
// with the heap allocations counted per frame once warmed up (the target is none).
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include "platform/core/engine.h"
#include "platform/kits/input.h"
#include "platform/kits/tween.h"
#include "platform/kits/ui.h"

namespace bv {
namespace {

// A fixed step, so the simulated work of a frame does not depend on how fast the machine runs.
constexpr float kDt = 1.0f / 60.0f;

void BM_TweensPerFrame(benchmark::State& state) {
    World world;
    TweenService& tweens = world.AddService<TweenService>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* go = world.CreateObject("t");
        tweens.LocalScale(*go, Vec3(2), 0.5f).SetEase(Ease::EaseOutBack).SetPingPong().SetIgnoreTimeScale();
    }
    bench::RunFrames(state, [&] { world.Step(kDt); });
    // An item is one tween for one frame, so the rate can be compared between the argument sizes.
    state.SetItemsProcessed(state.iterations() * n);
}
// The run with 0 tweens gives the cost of the step and the idle service, to set against the other
// two.
BENCHMARK(BM_TweensPerFrame)->Arg(0)->Arg(100)->Arg(1000);

void BM_TweenStartAndFinish(benchmark::State& state) {
    // The fly-in pattern: a short tween started, run to its end and started again.
    World world;
    TweenService& tweens = world.AddService<TweenService>();
    GameObject* go = world.CreateObject("t");
    bench::RunFrames(state, [&] {
        // Starts a new tween only once the last has ended. Each lasts about three frames, one of
        // delay and two of movement, so starts and finishes recur throughout the run.
        if (!tweens.IsTweening(*go)) tweens.LocalPosition(*go, Vec3(1), 2 * kDt).SetDelay(kDt);
        world.Step(kDt);
    });
}
BENCHMARK(BM_TweenStartAndFinish);

void BM_InputFrame(benchmark::State& state) {
    InputState in;
    const char* names[] = {"Sprint", "Jump", "Fire1", "Eating", "FlyUPButton", "FlyDownButton"};
    int frame = 0;
    bench::RunFrames(state, [&] {
        in.SetAxis("Horizontal", 0.5f);
        in.AddAxisDelta("Mouse X", 1);
        // Odd frames press and even frames release, so every frame brings a change of Fire1; the
        // other buttons are never pressed and cost only their queries.
        if (++frame % 2) in.PressButton("Fire1");
        else in.ReleaseButton("Fire1");
        in.BeginFrame();
        int seen = 0;
        for (const char* b : names) seen += in.GetButtonDown(b) + in.GetButton(b);
        // The results are summed and handed over here so that the compiler cannot drop the queries
        // as unused.
        benchmark::DoNotOptimize(seen + in.GetAxis("Horizontal"));
        in.EndPhysicsStep();
    });
}
BENCHMARK(BM_InputFrame);

struct UIScene {
    World world;
    // Initialized from `world`, which therefore has to stay declared above it.
    UI& ui = world.AddService<UI>();
    GameObject* canvas;
    explicit UIScene(int images, bool triggers) {
        ui.SetScreenSize({1280, 720});
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        for (int i = 0; i < images; ++i) {
            GameObject* go = world.CreateObject("img", canvas);
            go->AddComponent<Image>();
            auto* rt = go->GetComponent<RectTransform>();
            rt->sizeDelta = {60, 60};
            // Lays the images edge to edge, 20 to a row, at a pitch equal to their size. Image 25
            // is column 5 of row 1, at (-300, -240).
            rt->SetAnchoredPosition({float(i % 20) * 60 - 600, float(i / 20) * 60 - 300});
            if (triggers) go->AddComponent<UITrigger2D>();
        }
    }
};

void BM_UIPick(benchmark::State& state) {
    UIScene scene(static_cast<int>(state.range(0)), false);
    scene.world.Step(kDt);
    float x = 0;
    bench::RunFrames(state, [&] {
        // Moves the point 7 units a frame, starting again at 0 once past 1200, so the picks do not
        // all ask about the same spot.
        x = x > 1200 ? 0 : x + 7;
        benchmark::DoNotOptimize(scene.ui.PickGraphic({x, 360}));
    });
}
BENCHMARK(BM_UIPick)->Arg(10)->Arg(100);

void BM_Trigger2DFrame(benchmark::State& state) {
    UIScene scene(static_cast<int>(state.range(0)), true);
    bench::RunFrames(state, [&] { scene.world.Step(kDt); });
}
// Ten images make one row; 30 start a second, so some also share edges above and below.
BENCHMARK(BM_Trigger2DFrame)->Arg(10)->Arg(30);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();

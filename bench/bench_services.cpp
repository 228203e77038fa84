// Cost of the main-thread executor per frame: an idle drain (what every frame pays), a task posted
// and run, and an ad load answered through it.
#include <benchmark/benchmark.h>

#include "platform/services/services.h"

namespace {

void BM_IdleDrain(benchmark::State& state) {
    bv::ResetServices();
    double now = 0;
    for (auto _ : state) bv::MainThread::Drain(now += 1.0 / 60);
}
BENCHMARK(BM_IdleDrain);

void BM_PostAndDrain(benchmark::State& state) {
    bv::ResetServices();
    double now = 0;
    int ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) bv::MainThread::Post([&ran] { ++ran; });
        bv::MainThread::Drain(now += 1.0 / 60);
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PostAndDrain)->Arg(1)->Arg(16);

void BM_InterstitialLoadRoundTrip(benchmark::State& state) {
    bv::ResetServices();
    double now = 0;
    int filled = 0;
    for (auto _ : state) {
        bv::InterstitialAd::Load("unit", {}, [&filled](auto ad, const auto&) { filled += ad != nullptr; });
        bv::MainThread::Drain(now += 1.0 / 60);
    }
    benchmark::DoNotOptimize(filled);
    bv::AdsSdk::Reset();
}
BENCHMARK(BM_InterstitialLoadRoundTrip);

}  // namespace

BENCHMARK_MAIN();

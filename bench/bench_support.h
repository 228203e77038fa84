// Shared by the benchmark programs: a count of heap allocations made by the whole program (operator
// new and malloc, tests/support/alloc_counter.h), and the frame loop that reports how many a steady
// state makes per frame (the target is none).
#pragma once
#include <benchmark/benchmark.h>

namespace bv::bench {

long Allocations();

// Runs `frame` in the benchmark loop after a warm-up of 150 frames (pools and scratch lists grow there) and
// reports the allocations per frame as "allocs/frame". Returns the number of frames run.
template <class F>
long RunFrames(benchmark::State& state, F&& frame) {
    for (int i = 0; i < 150; ++i) frame();  // longer than the slowest cycle a benchmark runs
    const long before = Allocations();
    long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs/frame"] = frames ? double(Allocations() - before) / double(frames) : 0.0;
    return frames;
}

}  // namespace bv::bench

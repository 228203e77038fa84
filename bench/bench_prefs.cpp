// Preference store costs: reads come from the in-memory map, writes wait until the disk has them.
// The save lives in a fresh directory under $TMPDIR (or /tmp), so point TMPDIR at the disk to measure.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/prefs.h"

namespace {

class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "barkvale-bench-XXXXXX").string();
        path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A save shaped like the game's: a couple of hundred progress, unlock and setting keys.
std::vector<std::string> GameKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 200; ++i)
        keys.push_back("Mode" + std::to_string(i % 4) + "Level" + std::to_string(i));
    return keys;
}

void BM_PrefsRead(benchmark::State& state) {
    ScratchDir dir;
    auto store = bv::PrefStore::Open(dir.File("prefs.db"));
    const auto keys = GameKeys();
    for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt(keys[i]));
        if (++i == keys.size()) i = 0;
    }
}
BENCHMARK(BM_PrefsRead)->Iterations(100000);

void BM_PrefsReadThroughFacade(benchmark::State& state) {
    ScratchDir dir;
    auto store = bv::PrefStore::Open(dir.File("prefs.db"));
    const auto keys = GameKeys();
    for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i));
    bv::Prefs::Use(store.get());
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bv::Prefs::GetInt(keys[i], -1));
        if (++i == keys.size()) i = 0;
    }
    bv::Prefs::Use(nullptr);
}
BENCHMARK(BM_PrefsReadThroughFacade)->Iterations(100000);

// Each write is its own committed, synced transaction; wall time is what the game waits.
void BM_PrefsDurableWrite(benchmark::State& state) {
    ScratchDir dir;
    auto store = bv::PrefStore::Open(dir.File("prefs.db"));
    const auto keys = GameKeys();
    int value = 0;
    for (auto _ : state) {
        store->SetInt(keys[static_cast<size_t>(value) % keys.size()], value);
        ++value;
    }
    state.counters["writes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrefsDurableWrite)->Iterations(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Game code that stores the same value again pays no disk write.
void BM_PrefsUnchangedWrite(benchmark::State& state) {
    ScratchDir dir;
    auto store = bv::PrefStore::Open(dir.File("prefs.db"));
    store->SetInt("MusicOn", 1);
    for (auto _ : state) store->SetInt("MusicOn", 1);
}
BENCHMARK(BM_PrefsUnchangedWrite)->Iterations(100000);

// Start-up: opening, checking and loading a 200-key save.
void BM_PrefsOpen(benchmark::State& state) {
    ScratchDir dir;
    const std::string path = dir.File("prefs.db");
    {
        auto store = bv::PrefStore::Open(path);
        const auto keys = GameKeys();
        for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i));
    }
    for (auto _ : state) benchmark::DoNotOptimize(bv::PrefStore::Open(path));
}
BENCHMARK(BM_PrefsOpen)->Iterations(200)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

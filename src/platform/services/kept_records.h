// What a simulated service remembers of a run for tests and the trace: the most recent entries
// only, so a long run's memory stays bounded.
#pragma once
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace bv {

inline constexpr size_t kKeptRecords = 10'000;

// Appends `entry`; once the list holds kKeptRecords, its older half goes first.
template <class T>
void KeepRecent(std::vector<T>& records, T entry) {
    if (records.size() >= kKeptRecords)
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(kKeptRecords / 2));
    records.push_back(std::move(entry));
}

}  // namespace bv

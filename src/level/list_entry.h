// Lists from scene data are indexed by saved or per-level numbers that the list may not reach. A
// missing entry logs a warning naming the list and the index, and the step that needed it is skipped.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace bv {

void WarnNoEntry(std::string_view list, int index, size_t size);

// The entry at `index`, or null (with the warning) when the list has none there.
template <class T>
const T* EntryAt(const std::vector<T>& list, int index, std::string_view name) {
    if (index >= 0 && static_cast<size_t>(index) < list.size()) return &list[static_cast<size_t>(index)];
    WarnNoEntry(name, index, list.size());
    return nullptr;
}

}  // namespace bv

/*
 * Words the warning that EntryAt logs when an index is negative or past the list's end.
 */
#include "level/list_entry.h"

#include <string>

#include "platform/core/log.h"

namespace bv {

void WarnNoEntry(std::string_view list, int index, size_t size) {
    LogWarning(std::string(list) + " has no entry " + std::to_string(index) + " (it holds " + std::to_string(size) +
               ")");
}

}  // namespace bv

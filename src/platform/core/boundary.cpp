/*
 * Holds the nesting count and the error logging that Guarded relies on.
 */
#include "platform/core/boundary.h"

#include "platform/core/log.h"

namespace bv::detail {

int g_boundaryDepth = 0;

void LogBoundaryError(const std::string& where, const char* message) {
    LogError("exception in " + where + ": " + message);
}

}  // namespace bv::detail

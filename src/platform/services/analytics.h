// The analytics sink. The dependency check finishes on a background thread, as the real service
// does; its completion must only set flags (the game keeps an atomic "ready" flag). Events are kept
// in memory for tests, written as JSON lines {"name":..., "time":...} (time in Unix seconds, from
// DeviceClock) to a file when one is set, and fed to the trace.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

struct AnalyticsEvent {
    std::string name;
    double time = 0;  // Unix seconds
};

class AnalyticsSink {
public:
    // Checks (and would repair) the platform dependencies on a new thread and calls `onComplete`
    // there, with the result set by SetDependencyResult (Available unless told otherwise).
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onComplete);
    // Waits for a check in flight (tests, shutdown).
    static void WaitForDependencyCheck();
    static void SetDependencyResult(DependencyStatus status);
    // The default app instance: fetching it initialises the sink. Safe from any thread; true when the
    // dependencies were available.
    static bool DefaultApp();
    static bool appInitialized();

    // Main thread. A name that is empty is refused with a warning.
    static void LogEvent(std::string_view name);
    // Appends events to this file from now on ("" stops writing). A file that cannot be opened is
    // reported with its path; the events are still kept in memory.
    static bool SetEventFile(const std::string& path);
    // The most recent events, kKeptRecords at most (platform/services/kept_records.h).
    static const std::vector<AnalyticsEvent>& events();

    // Waits for a check in flight, then forgets events, the file and the flags.
    static void Reset();
};

}  // namespace bv

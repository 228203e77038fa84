/*
 * Keeps one process-wide sink that a background dependency check and the event log share. The
 * check thread hands the preset result to the caller's completion, and DefaultApp turns that same
 * result into the initialized flag; both values are atomics, so either thread may touch them.
 * LogEvent does not consult that flag: it stamps an event once, then passes it to memory, to the
 * open file if there is one, and to the trace. Reset joins the check before it clears anything.
 */
#include "platform/services/analytics.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/services/device_clock.h"
#include "platform/services/kept_records.h"
#include "platform/services/main_thread.h"
#include "platform/services/service_events.h"

namespace bv {
namespace {

struct Sink {
    std::mutex threadMutex;
    std::thread check;  // guarded by threadMutex
    std::atomic<DependencyStatus> result{DependencyStatus::Available};
    std::atomic<bool> initialized{false};

    // No lock guards the fields from here down, so they must stay on the thread that logs events.
    std::vector<AnalyticsEvent> events;
    std::FILE* file = nullptr;
    std::string filePath;
    std::string line;  // reused for each JSON line

    ~Sink() {
        std::lock_guard lock(threadMutex);
        // Destroying a std::thread that is still joinable ends the process, so the check is joined
        // first.
        if (check.joinable()) check.join();
        if (file) std::fclose(file);
    }
};

Sink& K() {
    static Sink k;
    return k;
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "?";
}

void AnalyticsSink::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onComplete) {
    Sink& k = K();
    std::lock_guard lock(k.threadMutex);
    // Assigning over a joinable thread would terminate the program, so a second call blocks here
    // until the earlier completion has returned. A completion must therefore not start or wait for
    // a check: it would be joining its own thread.
    if (k.check.joinable()) k.check.join();
    k.check = std::thread([onComplete = std::move(onComplete)] {
        const DependencyStatus status = K().result.load();
        // An exception that left the thread function would call std::terminate.
        try {
            if (onComplete) onComplete(status);
        } catch (const std::exception& e) {
            // The log belongs to the main thread: hand the message over.
            MainThread::Post([what = std::string(e.what())] { LogError("analytics dependency check failed: " + what); });
        } catch (...) {
            MainThread::Post([] { LogError("analytics dependency check failed: unknown exception"); });
        }
    });
}

void AnalyticsSink::WaitForDependencyCheck() {
    Sink& k = K();
    std::lock_guard lock(k.threadMutex);
    if (k.check.joinable()) k.check.join();
}

void AnalyticsSink::SetDependencyResult(DependencyStatus status) { K().result = status; }

bool AnalyticsSink::DefaultApp() {
    if (K().result.load() != DependencyStatus::Available) return false;
    // Stays set until Reset, even if a later call finds the dependencies unavailable.
    K().initialized = true;
    return true;
}

bool AnalyticsSink::appInitialized() { return K().initialized.load(); }

void AnalyticsSink::LogEvent(std::string_view name) {
    if (name.empty()) {
        LogWarning("analytics event without a name dropped");
        return;
    }
    Sink& k = K();
    const double time = DeviceClock::UnixSeconds();
    // At 10,000 kept events the oldest 5,000 go before this one is added, leaving 5,001.
    KeepRecent(k.events, AnalyticsEvent{std::string(name), time});
    if (k.file) {
        k.line.clear();
        k.line += "{\"name\":";
        AppendJsonString(k.line, name);
        char buf[48];
        std::snprintf(buf, sizeof buf, ",\"time\":%.3f}\n", time);
        k.line += buf;
        // Flushing per event gets each line out of the process's buffer at once, and makes a write
        // error show up here.
        if (std::fputs(k.line.c_str(), k.file) < 0 || std::fflush(k.file) != 0)
            LogError("analytics: cannot write to " + k.filePath + ": " + std::strerror(errno));
    }
    EmitServiceEvent({"analytics", "event", name, ""});
}

bool AnalyticsSink::SetEventFile(const std::string& path) {
    Sink& k = K();
    // The old file is closed before the new one is tried, so after a failed open no file is set
    // and LogEvent skips writing.
    if (k.file) std::fclose(k.file);
    k.file = nullptr;
    k.filePath = path;
    if (path.empty()) return true;
    k.file = std::fopen(path.c_str(), "ae");  // close-on-exec: a started program never inherits it
    if (!k.file) {
        LogError("analytics: cannot open event file " + path + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

const std::vector<AnalyticsEvent>& AnalyticsSink::events() { return K().events; }

void AnalyticsSink::Reset() {
    // Comes first because a completion still running could call DefaultApp and set the flag again
    // after it was cleared.
    WaitForDependencyCheck();
    Sink& k = K();
    SetEventFile("");
    k.events.clear();
    k.result = DependencyStatus::Available;
    k.initialized = false;
}

}  // namespace bv

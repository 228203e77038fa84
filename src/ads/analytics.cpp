/*
 * Requests the dependency check and turns its result into either a ready flag or a logged error.
 */
#include "ads/analytics.h"

#include <string>

#include "platform/services/analytics.h"
#include "platform/services/main_thread.h"

namespace bv {

std::atomic<bool> Analytics::isAnalyticsReady{false};

BV_REGISTER_COMPONENT(Analytics);

void Analytics::Start() {
    AnalyticsSink::CheckAndFixDependenciesAsync([](DependencyStatus status) {
        if (status == DependencyStatus::Available) {
            // Comes before the flag is set, so a thread that sees true can count on this call
            // having finished.
            AnalyticsSink::DefaultApp();
            isAnalyticsReady = true;
            return;
        }
        isAnalyticsReady = false;
        // The log belongs to the main thread.
        MainThread::Post([status] {
            LogError(std::string("Could not resolve all analytics dependencies: ") + DependencyStatusName(status));
        });
    });
}

}  // namespace bv

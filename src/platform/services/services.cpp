#include "platform/services/services.h"

namespace bv {

void ResetServices() {
    AnalyticsSink::Reset();  // first: waits for a check still running
    MainThread::Clear();
    AdsSdk::Reset();
    Application::Reset();
    DeviceClock::UseSystemTime();
}

}  // namespace bv

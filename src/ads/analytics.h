// Starts the analytics service when the first scene opens. Its dependency check finishes on a
// background thread, which only sets the ready flag (and initialises the service); a failed check is
// logged from the main thread. Nothing reads the flag: the level events are sent whatever it says.
#pragma once
#include <atomic>

#include "platform/core/engine.h"

namespace bv {

class Analytics : public Behaviour {
public:
    static std::atomic<bool> isAnalyticsReady;

    void Start() override;

    static void ResetForTests() { isAnalyticsReady = false; }
};

}  // namespace bv

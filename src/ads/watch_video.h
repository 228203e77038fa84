// The one entry point through which every offer trades a watched rewarded video for its reward. The
// caller hands two steps: one for a video watched to its reward (run on a later frame through the
// main-thread executor), one for no video at hand (run at once, before the call returns). A later
// request replaces the stored pair. This is a thin stand-in: the outcome is chosen with
// SetSimulatedOutcome; the ad layer replaces its body with the platform's rewarded ads.
#pragma once
#include <functional>

#include "platform/core/engine.h"

namespace bv {

class WatchVideo : public Behaviour {
public:
    using Callback = std::function<void()>;
    enum class Outcome { Watched, NotAvailable, ClosedEarly };

    static void WatchRewardedVideo(Callback watched, Callback notWatched);

    static void SetSimulatedOutcome(Outcome outcome);
    static int requests();
    // Back to "watched", no stored pair, no requests (test fixtures).
    static void ResetForTests();
};

}  // namespace bv

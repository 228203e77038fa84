// The one entry point through which every offer trades a watched rewarded video for its reward. The
// caller hands two steps: one for a video watched to its reward (run when the ad pays, on the main
// thread), one for no video at hand (run at once, before the call returns). A video closed early or
// one that fails to show runs neither. A later request replaces the stored pair, so a reward that
// arrives after a newer request runs the newer step.
#pragma once
#include <functional>

#include "platform/core/engine.h"

namespace bv {

class WatchVideo : public Behaviour {
public:
    using Callback = std::function<void()>;

    static Callback currentVideoWatchedCallback;
    static Callback currentVideoNotWatchedCallback;

    static void WatchRewardedVideo(Callback VideoWatchedCallback, Callback VideoNotWatchedCallback);
    // The showing part of WatchRewardedVideo, for the pair stored now.
    static void ShowRewardedInterstitialAd();

    static void ResetForTests();
};

}  // namespace bv

/*
 * Keeps the two steps in static slots and shows the first ad the manager holds, trying the
 * rewarded ad before the rewarded interstitial.
 */
#include "ads/watch_video.h"

#include "ads/ad_manager.h"

namespace bv {

WatchVideo::Callback WatchVideo::currentVideoWatchedCallback;
WatchVideo::Callback WatchVideo::currentVideoNotWatchedCallback;

BV_REGISTER_COMPONENT(WatchVideo);

namespace {
// Reads the slot when the ad pays, not when it was shown, and skips an empty one, since calling an
// empty std::function throws.
void RunWatched(const AdReward&) {
    if (WatchVideo::currentVideoWatchedCallback) WatchVideo::currentVideoWatchedCallback();
}
}  // namespace

void WatchVideo::WatchRewardedVideo(Callback VideoWatchedCallback, Callback VideoNotWatchedCallback) {
    currentVideoWatchedCallback = std::move(VideoWatchedCallback);
    currentVideoNotWatchedCallback = std::move(VideoNotWatchedCallback);
    ShowRewardedInterstitialAd();
}

void WatchVideo::ShowRewardedInterstitialAd() {
    // No can-show test: an ad that cannot show fails to show, and neither step runs.
    AdManager* ads = AdManager::instance.get();
    if (ads && ads->_rewardedAd) return ads->_rewardedAd->Show(RunWatched);
    if (ads && ads->_rewardedInterstitialAd) return ads->_rewardedInterstitialAd->Show(RunWatched);
    // Reached when there is no manager or it holds neither kind of ad.
    if (currentVideoNotWatchedCallback) currentVideoNotWatchedCallback();
}

void WatchVideo::ResetForTests() {
    currentVideoWatchedCallback = nullptr;
    currentVideoNotWatchedCallback = nullptr;
}

}  // namespace bv

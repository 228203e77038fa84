/*
 * Simulates an ad service in memory, covering loads, failures, showing, rewards and closing. Loads
 * settle their outcome when requested, and Later delivers it through the main thread's delayed
 * queue. One State holds the settings, the random generator, the live banners, the single
 * full-screen slot and what is on screen. A full-screen ad reserves the slot in ShowAd, appears in
 * PresentFullScreen and gives it up through LeaveFullScreen or DropFullScreen, with a token
 * telling which ad owns it. Reset raises the epoch, which cancels callbacks still waiting. Record
 * logs each action and passes it on as a service event.
 */
#include "platform/services/ad_sim.h"

#include <algorithm>
#include <utility>

#include "platform/core/log.h"
#include "platform/services/ad_sim_state.h"
#include "platform/services/kept_records.h"
#include "platform/services/main_thread.h"
#include "platform/services/service_events.h"

namespace bv {

// The constructor of a full-screen ad asks for a Key, and the type is completed only here, so ads
// come from the load functions below.
struct FullScreenAd::Key {};

// The simulator's own access to the handles' private state.
struct AdSimAccess {
    static const FullScreenAd::Key& key() {
        static const FullScreenAd::Key k;
        return k;
    }
    static uint64_t id(const BannerView& b) { return b.id_; }
    static void SetLoaded(BannerView& b) { b.loaded_ = true; }
};

namespace adsim {

// Reset assigns into this one object and does not replace it, so a reference taken earlier stays
// valid and sees the new values.
State& S() {
    static State s;
    return s;
}

// Banner ids and full-screen tokens come from the same counter, so no two of them share a number.
uint64_t NextId() { return S().nextId++; }

// Remembers the epoch at the time of the request. If Reset raises it before the delay is over, the
// callback is dropped without a word to the caller.
void Later(std::function<void()> fn) {
    const uint64_t epoch = S().epoch;
    MainThread::PostAfter(S().settings.latencyFrames, S().settings.latencySeconds, [epoch, fn = std::move(fn)] {
        if (S().epoch == epoch) fn();
    });
}

// Decides whether a request gets an ad: the switch and the list of unfilled units come before
// chance. With fillRate 0.25 a draw of 0.2 fills and 0.25 does not; a rate of 0 never fills, as
// draws start at 0. A rate of 1 or more uses no random number, so it does not advance the sequence
// that later requests see.
bool DrawFill(std::string_view unit, bool fillOn) {
    State& s = S();
    if (!fillOn) return false;
    for (const std::string& u : s.settings.unfilledUnits)
        if (u == unit) return false;
    if (s.settings.fillRate >= 1) return true;
    std::uniform_real_distribution<float> draw(0, 1);
    return draw(s.rng) < s.settings.fillRate;
}

void Record(AdAction action, AdFormat format, std::string_view unit) {
    KeepRecent(S().records, AdRecord{action, format, std::string(unit)});
    EmitServiceEvent({format == AdFormat::Placement ? "ads2" : "ads", AdActionName(action), AdFormatName(format), unit});
}

void RefreshBanners() {
    State& s = S();
    // Rebuilt from scratch on every change, in the order the views were created, so the screen
    // list cannot drift from the views themselves.
    s.screen.banners.clear();
    for (const BannerView* b : s.banners)
        if (b->visible()) s.screen.banners.push_back({AdFormat::Banner, b->unitId(), b->size(), b->position()});
}

// Takes the slot before anything is visible, so a second ad asked for during the delay is refused.
// A token of 0 means the slot is taken; otherwise the caller must present the ad or drop the
// token, or no other ad can show.
uint64_t ReserveFullScreen() {
    State& s = S();
    if (s.fullScreenToken != 0) return 0;
    s.fullScreenToken = NextId();
    s.fullScreenPresented = false;
    return s.fullScreenToken;
}

void PresentFullScreen(uint64_t token, AdFormat format, std::string unit, std::function<void(bool early)> leave) {
    State& s = S();
    // The slot may have been dropped since it was reserved; only its current owner may appear.
    if (s.fullScreenToken != token) return;
    s.fullScreenPresented = true;
    s.leave = std::move(leave);
    s.screen.fullScreen = VisibleAd{format, unit, {}, AdPosition::Center};
    Record(AdAction::Shown, format, unit);
    const uint64_t epoch = s.epoch;
    // The ad closes itself after the show time. If it was dismissed earlier, the token no longer
    // matches and the timer does nothing, even when another ad is up by then.
    MainThread::PostAfter(s.settings.showFrames, s.settings.showSeconds, [epoch, token] {
        if (S().epoch == epoch) LeaveFullScreen(token, false);
    });
}

void LeaveFullScreen(uint64_t token, bool early) {
    State& s = S();
    if (token == 0 || s.fullScreenToken != token) return;
    // Moved out first because DropFullScreen clears the stored callback.
    std::function<void(bool)> leave = std::move(s.leave);
    const bool presented = s.fullScreenPresented;
    // The slot is freed before the callback runs, so a close handler can show another ad straight
    // away without being told that one is still showing.
    DropFullScreen(token);
    if (presented && leave) leave(early);
}

// Frees the slot without calling the leave callback, for ads that are destroyed or released before
// they open. A stale token changes nothing.
void DropFullScreen(uint64_t token) {
    State& s = S();
    if (token == 0 || s.fullScreenToken != token) return;
    s.fullScreenToken = 0;
    s.fullScreenPresented = false;
    s.leave = nullptr;
    s.screen.fullScreen.reset();
}

}  // namespace adsim

using adsim::S;

const char* AdFormatName(AdFormat format) {
    // There is no default case, so a compiler that warns about switches points here when a format
    // is added. The final return covers values outside the enum.
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::RewardedInterstitial: return "rewarded_interstitial";
        case AdFormat::AppOpen: return "app_open";
        case AdFormat::ConsentForm: return "consent_form";
        case AdFormat::PrivacyOptionsForm: return "privacy_options_form";
        case AdFormat::Placement: return "placement";
    }
    return "?";
}

// Places the banner centred across the width, then lets the position move it. A 320 by 50 banner
// at scale 1 on a 400 by 800 screen gets x = 40, and y = 750 at the bottom; at scale 2 it is 640
// wide and x becomes -120, so it overhangs both sides equally.
AdRect BannerRect(const VisibleAd& banner, float width, float height, float scale) {
    AdRect r;
    r.w = static_cast<float>(banner.size.width) * scale;
    r.h = static_cast<float>(banner.size.height) * scale;
    r.x = (width - r.w) * 0.5f;
    switch (banner.position) {
        case AdPosition::Top: break;
        case AdPosition::Bottom: r.y = height - r.h; break;
        case AdPosition::TopLeft: r.x = 0; break;
        case AdPosition::TopRight: r.x = width - r.w; break;
        case AdPosition::BottomLeft: r.x = 0, r.y = height - r.h; break;
        case AdPosition::BottomRight: r.x = width - r.w, r.y = height - r.h; break;
        case AdPosition::Center: r.y = (height - r.h) * 0.5f; break;
    }
    return r;
}

const char* AdPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return "top";
        case AdPosition::Bottom: return "bottom";
        case AdPosition::TopLeft: return "top_left";
        case AdPosition::TopRight: return "top_right";
        case AdPosition::BottomLeft: return "bottom_left";
        case AdPosition::BottomRight: return "bottom_right";
        case AdPosition::Center: return "center";
    }
    return "?";
}

const char* AdActionName(AdAction action) {
    switch (action) {
        case AdAction::Loaded: return "loaded";
        case AdAction::LoadFailed: return "load_failed";
        case AdAction::Shown: return "shown";
        case AdAction::Hidden: return "hidden";
        case AdAction::Rewarded: return "rewarded";
        case AdAction::Clicked: return "clicked";
        case AdAction::FailedToShow: return "failed_to_show";
        case AdAction::Destroyed: return "destroyed";
    }
    return "?";
}

// ---- AdsSdk

AdSimSettings& AdsSdk::settings() { return S().settings; }

void AdsSdk::Configure(AdSimSettings settings) {
    S().settings = std::move(settings);
    // Seeding again makes the same settings replay the same draws. Changes made through settings()
    // do not restart the sequence.
    S().rng.seed(S().settings.seed);
}

void AdsSdk::Reset() {
    adsim::State& s = S();
    // The epoch must move on, not start over: callbacks queued before the reset compare against it
    // and would run if the number came round again.
    const uint64_t epoch = s.epoch + 1;
    const uint64_t nextId = s.nextId;
    // Views owned by the game outlive a reset, so their registrations are carried over; the rest
    // of the state, settings included, returns to its defaults.
    std::vector<BannerView*> banners = std::move(s.banners);
    s = adsim::State{};
    s.epoch = epoch;
    s.nextId = nextId;  // ids stay unique across resets: old handles never match new answers
    s.banners = std::move(banners);
    s.rng.seed(s.settings.seed);
    adsim::RefreshBanners();
}

const char* AdsSdk::TestUnitId(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "test/banner";
        case AdFormat::Interstitial: return "test/interstitial";
        case AdFormat::Rewarded: return "test/rewarded";
        case AdFormat::RewardedInterstitial: return "test/rewarded_interstitial";
        case AdFormat::AppOpen: return "test/app_open";
        default: return "";
    }
}

void AdsSdk::Initialize(std::function<void()> onComplete) {
    adsim::Later([onComplete = std::move(onComplete)] {
        // Each call gets its completion callback, but the service event goes out only when the
        // state was not initialized yet.
        const bool first = !S().initialized;
        S().initialized = true;
        if (first) EmitServiceEvent({"ads", "initialized", "", ""});
        if (onComplete) onComplete();
    });
}

bool AdsSdk::initialized() { return S().initialized; }
void AdsSdk::SetRaiseAdEventsOnMainThread(bool on) { S().mainThreadEvents = on; }
bool AdsSdk::raiseAdEventsOnMainThread() { return S().mainThreadEvents; }
const AdScreen& AdsSdk::screen() { return S().screen; }

bool AdsSdk::DismissFullScreen() {
    adsim::State& s = S();
    // An ad that holds the slot but has not opened yet cannot be dismissed. Leaving early also
    // means that no reward is given.
    if (!s.fullScreenPresented) return false;
    adsim::LeaveFullScreen(s.fullScreenToken, true);
    return true;
}

const std::vector<AdRecord>& AdsSdk::records() { return S().records; }
void AdsSdk::ClearRecords() { S().records.clear(); }

// ---- BannerView

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)), size_(size), position_(position), id_(adsim::NextId()) {
    S().banners.push_back(this);
}

BannerView::~BannerView() {
    // Destroy runs while the view is still registered, so its last records and the screen refresh
    // happen first; then the pointer is removed before it can dangle.
    Destroy();
    std::erase(S().banners, this);
}

void BannerView::LoadAd(const AdRequest&) {
    if (destroyed_) return;
    const adsim::State& s = S();
    // Settled at request time, so settings changed during the delay do not alter this answer. A
    // forced failure skips the draw and leaves the random sequence where it was.
    const bool fills = !s.settings.loadFails && adsim::DrawFill(unitId_, s.settings.fill);
    const uint64_t id = id_;
    // The view may be gone by the time the ad arrives: find it again by id.
    adsim::Later([id, fills] {
        for (BannerView* b : S().banners) {
            if (AdSimAccess::id(*b) != id || b->destroyed()) continue;
            if (!fills) {
                adsim::Record(AdAction::LoadFailed, AdFormat::Banner, b->unitId());
                return;
            }
            // Compares visibility before and after loading: a refresh of a banner already on
            // screen records only Loaded, and one that stays hidden is recorded as Shown later, by
            // Show.
            const bool was = b->visible();
            AdSimAccess::SetLoaded(*b);
            adsim::Record(AdAction::Loaded, AdFormat::Banner, b->unitId());
            if (!was && b->visible()) {
                adsim::Record(AdAction::Shown, AdFormat::Banner, b->unitId());
                adsim::RefreshBanners();
            }
            return;
        }
    });
}

void BannerView::Show() {
    if (destroyed_ || !hidden_) return;
    hidden_ = false;
    if (visible()) {
        adsim::Record(AdAction::Shown, AdFormat::Banner, unitId_);
        adsim::RefreshBanners();
    }
}

void BannerView::Hide() {
    if (destroyed_ || hidden_) return;
    // Read before the flag changes, since afterwards there is no telling whether anything left the
    // screen. A banner that was not visible is hidden without a record.
    const bool was = visible();
    hidden_ = true;
    if (was) {
        adsim::Record(AdAction::Hidden, AdFormat::Banner, unitId_);
        adsim::RefreshBanners();
    }
}

void BannerView::Destroy() {
    if (destroyed_) return;
    const bool was = visible();
    destroyed_ = true;
    // A visible banner records Hidden and then Destroyed; one that was not on screen records
    // Destroyed alone.
    if (was) adsim::Record(AdAction::Hidden, AdFormat::Banner, unitId_);
    adsim::Record(AdAction::Destroyed, AdFormat::Banner, unitId_);
    adsim::RefreshBanners();
}

// ---- full-screen ads

FullScreenAd::FullScreenAd(const Key&, AdFormat format, std::string unitId)
    : format_(format), unitId_(std::move(unitId)) {}

FullScreenAd::~FullScreenAd() = default;

void FullScreenAd::Destroy() {
    if (destroyed_) return;
    // The handlers stay: Destroy is often called from inside one of them (a closed ad reloads its
    // slot). Nothing calls them once the ad is destroyed.
    destroyed_ = true;
    // If it is up (or about to open), it leaves the screen silently.
    if (S().fullScreenToken == showToken_) {
        // An ad that only reserved the slot was never seen, so it frees the slot with no Hidden
        // record.
        if (S().fullScreenPresented) adsim::Record(AdAction::Hidden, format_, unitId_);
        adsim::DropFullScreen(showToken_);
    }
    adsim::Record(AdAction::Destroyed, format_, unitId_);
}

namespace {

// Delivers a show failure on the next update, unless the ad is destroyed by then.
void FailShow(std::weak_ptr<FullScreenAd> weak, AdErrorCode code, std::string message) {
    // Waits like any other answer, so the failure handler never runs inside the ShowAd call that
    // caused it. The weak pointer keeps a pending failure from holding the ad alive.
    adsim::Later([weak = std::move(weak), code, message = std::move(message)] {
        auto ad = weak.lock();
        if (!ad || ad->destroyed()) return;
        adsim::Record(AdAction::FailedToShow, ad->format(), ad->unitId());
        if (ad->OnAdFullScreenContentFailed) ad->OnAdFullScreenContentFailed(AdError{code, message});
    });
}

}  // namespace

// Shows the ad once. The checks run from reuse to forced failure to a busy slot, and the slot is
// reserved last, so the earlier refusals have nothing to give back. A refusal for a forced failure
// or a busy slot leaves the ad unused, and it can be shown again later.
void FullScreenAd::ShowAd(std::function<void(const AdReward&)> onReward) {
    if (destroyed_) {
        LogWarning("ad shown after it was destroyed: " + unitId_);
        return;
    }
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    if (shown_) return FailShow(weak, AdErrorCode::AdReused, "The ad has already been shown.");
    if (S().settings.showFails) return FailShow(weak, AdErrorCode::Internal, "The ad failed to show.");
    const uint64_t token = adsim::ReserveFullScreen();
    if (token == 0) return FailShow(weak, AdErrorCode::AnotherAdShowing, "Another full-screen ad is showing.");
    shown_ = true;
    showToken_ = token;
    adsim::Later([weak, token, onReward = std::move(onReward)]() mutable {
        auto ad = weak.lock();
        // The owner may have released or destroyed the ad during the delay; the slot must then be
        // freed here, as no timer has been started to do it.
        if (!ad || ad->destroyed()) return adsim::DropFullScreen(token);
        // The callback holds the ad weakly, so being on screen does not keep it alive. If it is
        // gone by closing time, neither the reward nor the close handler runs.
        adsim::PresentFullScreen(token, ad->format(), ad->unitId(), [weak, onReward = std::move(onReward)](bool early) {
            auto self = weak.lock();
            if (!self || self->destroyed()) return;
            // The reward needs a handler, a showing that ran its full time and the setting that
            // the user watches to the end. It comes before the close handler, so game code knows
            // of the reward when the ad closes.
            if (onReward && !early && S().settings.userWatchesToEnd) {
                adsim::Record(AdAction::Rewarded, self->format(), self->unitId());
                onReward(AdReward{});
            }
            // The reward handler may have destroyed the ad.
            if (self->destroyed()) return;
            adsim::Record(AdAction::Hidden, self->format(), self->unitId());
            if (self->OnAdFullScreenContentClosed) self->OnAdFullScreenContentClosed();
        });
        // Runs after the ad is on screen, so a handler that calls DismissFullScreen finds an ad to
        // close.
        if (ad->OnAdFullScreenContentOpened) ad->OnAdFullScreenContentOpened();
    });
}

namespace {

// Shared by the four Load functions. The callback gets either an ad and no error, or null and an
// error, and never before the load call has returned to the queue.
template <class Ad>
void LoadFullScreen(AdFormat format, const std::string& unitId, AdLoadCallback<Ad> callback) {
    const adsim::State& s = S();
    // The outcome is fixed now and delivered later. A simulated network error is tested first and
    // uses no random draw.
    std::optional<AdError> error;
    if (s.settings.loadFails) error = AdError{AdErrorCode::NetworkError, "Network error."};
    else if (!adsim::DrawFill(unitId, s.settings.fill)) error = AdError{AdErrorCode::NoFill, "No fill."};
    adsim::Later([format, unitId, error = std::move(error), callback = std::move(callback)] {
        if (error) {
            adsim::Record(AdAction::LoadFailed, format, unitId);
            if (callback) callback(nullptr, error);
            return;
        }
        // The ad is handed over to the callback, which has to keep it: with no other owner, it is
        // destroyed as soon as the last copy of the pointer goes.
        auto ad = std::make_shared<Ad>(AdSimAccess::key(), unitId);
        adsim::Record(AdAction::Loaded, format, unitId);
        if (callback) callback(std::move(ad), std::nullopt);
    });
}

}  // namespace

void InterstitialAd::Load(const std::string& unitId, const AdRequest&, AdLoadCallback<InterstitialAd> callback) {
    LoadFullScreen<InterstitialAd>(AdFormat::Interstitial, unitId, std::move(callback));
}
void RewardedAd::Load(const std::string& unitId, const AdRequest&, AdLoadCallback<RewardedAd> callback) {
    LoadFullScreen<RewardedAd>(AdFormat::Rewarded, unitId, std::move(callback));
}
void RewardedInterstitialAd::Load(const std::string& unitId, const AdRequest&,
                                  AdLoadCallback<RewardedInterstitialAd> callback) {
    LoadFullScreen<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, unitId, std::move(callback));
}
void AppOpenAd::Load(const std::string& unitId, const AdRequest&, AdLoadCallback<AppOpenAd> callback) {
    LoadFullScreen<AppOpenAd>(AdFormat::AppOpen, unitId, std::move(callback));
}

}  // namespace bv

/*
 * Answers ad requests from simulated settings and keeps no state of its own: calls read and write
 * the one shared adsim state. Each listener callback comes from a task given to adsim::Later, or
 * from the closing callback of a presented ad. A placement enters secondLoaded when a load
 * succeeds and leaves it when Show accepts it. Initialisation must have succeeded by the time a
 * load's task runs, and before Show is called, or the listener gets a failure.
 */
#include "platform/services/second_ads.h"

#include <algorithm>
#include <utility>

#include "platform/services/ad_sim_state.h"
#include "platform/services/main_thread.h"

namespace bv {

using adsim::S;

bool SecondAdsSdk::isInitialized() { return S().secondInitialized; }
bool SecondAdsSdk::isSupported() { return S().settings.secondSupported; }
const std::string& SecondAdsSdk::gameId() { return S().secondGameId; }
bool SecondAdsSdk::testMode() { return S().secondTestMode; }
int SecondAdsSdk::initializeCalls() { return S().secondInitCalls; }

void SecondAdsSdk::Initialize(std::string gameId, bool testMode, WeakListener<SecondAdsInitListener> listener) {
    adsim::State& s = S();
    ++s.secondInitCalls;
    s.secondGameId = std::move(gameId);
    s.secondTestMode = testMode;
    adsim::Later([listener] {
        adsim::State& st = S();
        // Checked before the attempt counter, so an unsupported device does not use up one of the
        // simulated failures.
        if (!st.settings.secondSupported) {
            EmitServiceEvent({"ads2", "init_failed", "", "unsupported"});
            if (auto* l = listener.get()) l->OnInitializationFailed(SecondAdsInitError::Internal, "Not supported on this device.");
            return;
        }
        // The counter moves only while uninitialised. With secondInitFailures at 2, attempts 0 and
        // 1 fail and the third call compares 2 < 2 and succeeds; later calls simply report
        // completion again.
        if (!st.secondInitialized && st.secondInitAttempts++ < st.settings.secondInitFailures) {
            EmitServiceEvent({"ads2", "init_failed", "", ""});
            if (auto* l = listener.get()) l->OnInitializationFailed(SecondAdsInitError::Internal, "Initialization failed.");
            return;
        }
        st.secondInitialized = true;
        EmitServiceEvent({"ads2", "initialized", st.secondGameId, st.secondTestMode ? "test" : ""});
        if (auto* l = listener.get()) l->OnInitializationComplete();
    });
}

void SecondAdsSdk::Load(std::string placement, WeakListener<SecondAdsLoadListener> listener) {
    // Fill is settled at the call, but initialisation is checked when the task runs, so an
    // Initialize that completes in between still counts. With loadFails set, no fill is drawn.
    const bool fills = !S().settings.loadFails && adsim::DrawFill(placement, S().settings.secondFill);
    adsim::Later([placement = std::move(placement), listener, fills] {
        adsim::State& s = S();
        if (!s.secondInitialized || !fills) {
            adsim::Record(AdAction::LoadFailed, AdFormat::Placement, placement);
            if (auto* l = listener.get()) {
                if (!s.secondInitialized) l->OnAdFailedToLoad(placement, SecondAdsLoadError::Initialize, "Not initialized.");
                else l->OnAdFailedToLoad(placement, SecondAdsLoadError::NoFill, "No fill.");
            }
            return;
        }
        // Loading a placement twice keeps a single entry, yet the second load is still recorded
        // and reported as loaded.
        if (std::find(s.secondLoaded.begin(), s.secondLoaded.end(), placement) == s.secondLoaded.end())
            s.secondLoaded.push_back(placement);
        adsim::Record(AdAction::Loaded, AdFormat::Placement, placement);
        if (auto* l = listener.get()) l->OnAdLoaded(placement);
    });
}

void SecondAdsSdk::Show(std::string placement, WeakListener<SecondAdsShowListener> listener) {
    adsim::State& s = S();
    // The outer lambda borrows Show's locals and runs only inside Show; the task copies what it
    // needs because it outlives the call. `message` stays a bare pointer, so pass only string
    // literals.
    auto fail = [&](SecondAdsShowError error, const char* message) {
        adsim::Later([placement, listener, error, message] {
            adsim::Record(AdAction::FailedToShow, AdFormat::Placement, placement);
            if (auto* l = listener.get()) l->OnShowFailure(placement, error, message);
        });
    };
    if (!s.secondInitialized) return fail(SecondAdsShowError::NotInitialized, "Not initialized.");
    auto loaded = std::find(s.secondLoaded.begin(), s.secondLoaded.end(), placement);
    if (loaded == s.secondLoaded.end()) return fail(SecondAdsShowError::NotReady, "Placement is not ready.");
    if (s.settings.secondShowFails) return fail(SecondAdsShowError::VideoPlayerError, "The video failed to play.");
    // Reserved last, so no earlier refusal leaves the screen held. A refusal here also keeps the
    // placement loaded.
    const uint64_t token = adsim::ReserveFullScreen();
    if (token == 0) return fail(SecondAdsShowError::AlreadyShowing, "Another ad is showing.");
    // Used up at the call rather than at close, so a second Show of the same placement gets
    // NotReady unless it was loaded again.
    s.secondLoaded.erase(loaded);
    adsim::Later([placement = std::move(placement), listener, token]() mutable {
        adsim::PresentFullScreen(token, AdFormat::Placement, placement, [placement, listener](bool early) {
            // Completed needs both a full run and a user set to watch to the end; an early close
            // is always Skipped.
            const bool watched = !early && S().settings.userWatchesToEnd;
            if (S().settings.secondUserClicks) {
                adsim::Record(AdAction::Clicked, AdFormat::Placement, placement);
                if (auto* l = listener.get()) l->OnShowClick(placement);
            }
            adsim::Record(AdAction::Hidden, AdFormat::Placement, placement);
            if (auto* l = listener.get())
                l->OnShowComplete(placement, watched ? SecondAdsCompletion::Completed : SecondAdsCompletion::Skipped);
        });
        if (auto* l = listener.get()) l->OnShowStart(placement);
    });
}

}  // namespace bv

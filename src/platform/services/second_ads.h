// The simulator of the second ad SDK: initialise with a game id, then load and show full-screen
// placements, with listeners told of each step. It answers through the main-thread executor like
// the main simulator, takes its fill, timing and watching from AdSimSettings, and records into the
// same ad records (format Placement, the placement as unit id).
#pragma once
#include <string>
#include <string_view>

#include "platform/services/ad_sim.h"
#include "platform/services/service_events.h"

namespace bv {

enum class SecondAdsInitError { Internal, InvalidArgument, AdBlockerDetected };
enum class SecondAdsLoadError { Initialize, Internal, InvalidArgument, NoFill, Timeout };
enum class SecondAdsShowError { NotInitialized, NotReady, VideoPlayerError, InvalidArgument, NoConnection, AlreadyShowing, Internal };
enum class SecondAdsCompletion { Skipped, Completed, Unknown };

// Listeners: a class overrides what it needs. A listener that is an engine component is held
// weakly, so a destroyed one hears nothing.
class SecondAdsInitListener {
public:
    virtual ~SecondAdsInitListener() = default;
    virtual void OnInitializationComplete() {}
    virtual void OnInitializationFailed(SecondAdsInitError /*error*/, std::string_view /*message*/) {}
};

class SecondAdsLoadListener {
public:
    virtual ~SecondAdsLoadListener() = default;
    virtual void OnAdLoaded(std::string_view /*placement*/) {}
    virtual void OnAdFailedToLoad(std::string_view /*placement*/, SecondAdsLoadError, std::string_view /*message*/) {}
};

class SecondAdsShowListener {
public:
    virtual ~SecondAdsShowListener() = default;
    virtual void OnShowStart(std::string_view /*placement*/) {}
    virtual void OnShowClick(std::string_view /*placement*/) {}
    virtual void OnShowComplete(std::string_view /*placement*/, SecondAdsCompletion) {}
    virtual void OnShowFailure(std::string_view /*placement*/, SecondAdsShowError, std::string_view /*message*/) {}
};

class SecondAdsSdk {
public:
    static bool isInitialized();
    static bool isSupported();
    static void Initialize(std::string gameId, bool testMode, WeakListener<SecondAdsInitListener> listener);
    // A placement holds one ad: a show uses it up, and it must be loaded again.
    static void Load(std::string placement, WeakListener<SecondAdsLoadListener> listener);
    static void Show(std::string placement, WeakListener<SecondAdsShowListener> listener);

    // What the game passed, for tests.
    static const std::string& gameId();
    static bool testMode();
    static int initializeCalls();
};

}  // namespace bv

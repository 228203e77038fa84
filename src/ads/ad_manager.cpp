/*
 * Loads, shows and refills the game's ads from two SDKs. InitializeAds starts both; when the first
 * is ready, LoadAllSlots fills one slot for each banner and full-screen ad. Most show and hide
 * calls pass through Prelude, which checks the connection, initialisation and ad removal, then act
 * on whatever their slot holds, an empty slot meaning no action. A full-screen slot reloads itself
 * when its ad closes, and the second SDK's listener calls reload its placement. The unit ids are
 * static and must be final before the first load, so Awake reads them and Start may swap in the
 * test ids.
 */
#include "ads/ad_manager.h"

#include "ads/consent_controller.h"
#include "platform/media/build_settings.h"
#include "platform/prefs/prefs.h"
#include "platform/services/application.h"
#include "platform/services/main_thread.h"
#include "platform/services/service_events.h"

namespace bv {

std::string AdManager::_smallBannerId, AdManager::_largeBannerId, AdManager::_loadingBannerId;
std::string AdManager::_interstitialAdLowId, AdManager::_interstitialAdHighId, AdManager::_interstitialAdHighIdLoading;
std::string AdManager::_rewardedId, AdManager::_rewardedInterstitialId, AdManager::_appOpenId;
std::string AdManager::_secondAdsGameId, AdManager::_secondAdsPlacement;
Ref<AdManager> AdManager::instance;
bool AdManager::RemoveAdsComplete = false;

namespace {

// Tells the service feed (and so the trace) which show or hide operation was asked for, whether or
// not its gates then let it run.
void Requested(const char* op) { EmitServiceEvent({"ad_manager", "request", op, ""}); }

// The unit ids and the second SDK's ids as this build sets them.
void ReadUnitIds() {
    AdManager::_smallBannerId = BuildSettings::Get("small_banner_id", "barkvale/banner/small");
    AdManager::_largeBannerId = BuildSettings::Get("large_banner_id", "barkvale/banner/large");
    AdManager::_loadingBannerId = BuildSettings::Get("loading_banner_id", "barkvale/banner/loading");
    AdManager::_interstitialAdLowId = BuildSettings::Get("interstitial_low_id", "barkvale/interstitial/low");
    AdManager::_interstitialAdHighId = BuildSettings::Get("interstitial_high_id", "barkvale/interstitial/high");
    AdManager::_interstitialAdHighIdLoading =
        BuildSettings::Get("interstitial_high_loading_id", "barkvale/interstitial/high_loading");
    AdManager::_rewardedId = BuildSettings::Get("rewarded_id", "barkvale/rewarded");
    AdManager::_rewardedInterstitialId = BuildSettings::Get("rewarded_interstitial_id", "barkvale/rewarded_interstitial");
    AdManager::_appOpenId = BuildSettings::Get("app_open_id", "barkvale/app_open");
    AdManager::_secondAdsGameId = BuildSettings::Get("second_ads_game_id", "5550101");
    AdManager::_secondAdsPlacement = BuildSettings::Get("second_ads_placement", "Interstitial_Android");
}

}  // namespace

void AdManager::Reflect(ClassInfo<AdManager>& c) {
    c.Field("enableTestMode", &AdManager::enableTestMode)
        .Field("isAdInitialized", &AdManager::isAdInitialized)
        .Field("isInternet", &AdManager::isInternet)
        .Field("_consentController", &AdManager::_consentController)
        .Operation("CheckGameStatus", &AdManager::CheckGameStatus)
        .Operation("IsInternetConnection", &AdManager::IsInternetConnection)
        .Operation("InitializeAds", &AdManager::InitializeAds)
        .Operation("ShowSmallBanner", &AdManager::ShowSmallBanner)
        .Operation("HideSmallBanner", &AdManager::HideSmallBanner)
        .Operation("ShowLargeBannerSmall", &AdManager::ShowLargeBannerSmall)
        .Operation("HideLargeBannerSmall", &AdManager::HideLargeBannerSmall)
        .Operation("ShowSuccessBanner", &AdManager::ShowSuccessBanner)
        .Operation("HideSuccessBanner", &AdManager::HideSuccessBanner)
        .Operation("ShowLoadingBanner", &AdManager::ShowLoadingBanner)
        .Operation("HideLoadingBanner", &AdManager::HideLoadingBanner)
        .Operation("ShowInterstitial", &AdManager::ShowInterstitial)
        .Operation("ShowInterstitialLoading", &AdManager::ShowInterstitialLoading)
        .Operation("Add1", &AdManager::Add1)
        .Operation("HideAds", &AdManager::HideAds)
        .Operation("ShowAppOpenAd", &AdManager::ShowAppOpenAd)
        .Operation("ShowAd", &AdManager::ShowAd)
        .Operation("ShowRewardedInterstitialAd", &AdManager::ShowRewardedInterstitialAd)
        .Operation("LoadNonRewardedAd", &AdManager::LoadNonRewardedAd)
        .Operation("ShowNonRewardedAd", &AdManager::ShowNonRewardedAd)
        .Operation("RateUs", &AdManager::RateUs)
        .Operation("MoreGames", &AdManager::MoreGames);
}
BV_REGISTER_COMPONENT(AdManager);

// Without a build setting the test mode is on. TIMEOUT is how long a loaded app-open ad may still
// be shown.
AdManager::AdManager() : enableTestMode(BuildSettings::GetBool("ads_test_mode", true)), TIMEOUT(std::chrono::hours(4)) {}

AdManager::~AdManager() = default;

// ---- creation and first frame

void AdManager::Awake() {
    // The first controller lives for the whole run; a copy made when "splash" loads again leaves.
    if (instance && instance.get() != this) {
        // A copy must leave before ReadUnitIds, or it would overwrite the test ids that the first
        // controller put into the shared strings.
        world().Destroy(&gameObject());
        return;
    }
    instance = this;
    ReadUnitIds();
}

void AdManager::Start() {
    // Keeps a copy from adding a second app-state subscription, which would ask for the app-open
    // ad twice on each return.
    if (instance.get() != this) return;
    Application::SetKeepScreenOn(true);
    AdsSdk::SetRaiseAdEventsOnMainThread(true);
    appStateSubscription_ = Application::SubscribeAppState(this, [this](AppState s) { OnApplicationState(s); });
    // The saved flag only ever turns removal on here; a missing or different value leaves the
    // static as it was.
    if (Prefs::GetInt("RemoveAds") == 1) RemoveAdsComplete = true;
    world().KeepAcrossLoads(&gameObject());
    // Replaces the ids read in Awake. The second SDK's ids stay, since that SDK takes the test
    // mode as an argument of its Initialize call.
    if (enableTestMode) UseTestUnitIds();
}

void AdManager::UseTestUnitIds() {
    _smallBannerId = _largeBannerId = _loadingBannerId = AdsSdk::TestUnitId(AdFormat::Banner);
    _interstitialAdLowId = _interstitialAdHighId = _interstitialAdHighIdLoading =
        AdsSdk::TestUnitId(AdFormat::Interstitial);
    _rewardedId = AdsSdk::TestUnitId(AdFormat::Rewarded);
    _rewardedInterstitialId = AdsSdk::TestUnitId(AdFormat::RewardedInterstitial);
    _appOpenId = AdsSdk::TestUnitId(AdFormat::AppOpen);
}

void AdManager::OnDestroy() {
    // The subscribed lambda holds a bare `this`, so it must be gone before the object is.
    if (appStateSubscription_) Application::UnsubscribeAppState(appStateSubscription_);
    appStateSubscription_ = 0;
}

// ---- launch and initialisation

void AdManager::CheckGameStatus() {
    IsInternetConnection();
    ConsentController* consent = _consentController.get();
    if (!consent) return;
    // Consent is not asked for offline; the game loads straight away.
    if (!isInternet) return consent->LoadGame();
    consent->GatherConsent([consent = Ref<ConsentController>(consent)](const std::string& error) {
        // Only an error leads to LoadGame from here; after an empty error this callback does
        // nothing. The Ref covers a controller destroyed while the answer was pending.
        if (!error.empty() && consent) consent->LoadGame();
    });
}

bool AdManager::IsInternetConnection() {
    isInternet = Application::internetReachability() != NetworkReachability::NotReachable;
    return isInternet;
}

void AdManager::InitializeAds() {
    // The connection test comes first so that `isInternet` is refreshed even when the other
    // conditions stop the call. With ads removed, `isAdInitialized` stays false and no slot is
    // ever loaded.
    if (!IsInternetConnection() || isAdInitialized || RemoveAdsComplete) return;
    Ref<AdManager> self(this);
    AdsSdk::Initialize([self] {
        LogInfo("Initialization complete.");
        // Slots are filled from the main thread, whichever thread reports completion. The manager
        // may be destroyed while the task is queued, so the Ref is tested inside it.
        MainThread::Post([self] {
            if (AdManager* m = self.get()) m->LoadAllSlots();
        });
    });
    InitializeSecondAds();
    // Set when initialisation is requested, not when it completes, so a second call can't start it
    // again. Shows asked for in between pass Prelude but find empty slots and do nothing.
    isAdInitialized = true;
}

void AdManager::InitializeSecondAds() {
    if (SecondAdsSdk::isInitialized() || !SecondAdsSdk::isSupported()) return;
    SecondAdsSdk::Initialize(_secondAdsGameId, enableTestMode, this);
}

void AdManager::LoadAllSlots() {
    // Slots go in as member pointers and ids as addresses of static strings, so a later reload can
    // find both again without knowing which ad it serves.
    LoadSlot(&AdManager::_appOpenAd, &_appOpenId);
    LoadBanner(_bannerViewSmall, _smallBannerId, AdSize::Standard());
    LoadBanner(_bannerViewLarge, _largeBannerId, AdSize::MediumRectangle());
    LoadBanner(_bannerViewLargeLoading, _loadingBannerId, AdSize::MediumRectangle());
    LoadSlot(&AdManager::_interstitialAdLow, &_interstitialAdLowId);
    LoadSlot(&AdManager::_interstitialAdHigh, &_interstitialAdHighId);
    LoadSlot(&AdManager::_interstitialAdHighLoading, &_interstitialAdHighIdLoading);
    LoadSlot(&AdManager::_rewardedAd, &_rewardedId);
    LoadSlot(&AdManager::_rewardedInterstitialAd, &_rewardedInterstitialId);
}

// ---- slots

template <class Ad>
void AdManager::LoadSlot(std::shared_ptr<Ad> AdManager::*slot, const std::string* unitId) {
    // The old ad goes before the new one is requested. Until that load succeeds the slot is null,
    // and show calls fall through to their next choice.
    if (auto& held = this->*slot) {
        held->Destroy();
        held.reset();
    }
    Ref<AdManager> self(this);
    Ad::Load(*unitId, AdRequest{}, [self, slot, unitId](std::shared_ptr<Ad> ad, const std::optional<AdError>& error) {
        AdManager* m = self.get();
        if (!m || !ad || error) return;  // a failed load leaves the slot empty until the next launch
        m->*slot = ad;
        // An ad loaded at 10:00 can be shown until just before 14:00, because ShowAppOpenAd
        // compares with a strict less-than.
        if constexpr (std::is_same_v<Ad, AppOpenAd>) m->_expireTime = DeviceClock::Now() + m->TIMEOUT;
        // The task holds the ad weakly, so waiting in the queue doesn't keep alive an ad that the
        // slot has dropped.
        MainThread::Post([self, slot, unitId, weak = std::weak_ptr<Ad>(ad)] { RegisterHandlers(self, slot, unitId, weak); });
    });
}

template <class Ad>
void AdManager::RegisterHandlers(Ref<AdManager> self, std::shared_ptr<Ad> AdManager::*slot, const std::string* unitId,
                                 const std::weak_ptr<Ad>& loaded) {
    std::shared_ptr<Ad> ad = loaded.lock();
    if (!ad) return;
    // Captures the slot and not the ad: an ad owning a handler that owns the ad would never be
    // freed.
    auto reload = [self, slot, unitId] {
        if (AdManager* m = self.get()) m->LoadSlot(slot, unitId);
    };
    ad->OnAdFullScreenContentClosed = reload;
    // An app-open ad is also replaced when it fails to show; the other formats reload on closing
    // alone.
    if constexpr (std::is_same_v<Ad, AppOpenAd>) ad->OnAdFullScreenContentFailed = [reload](const AdError&) { reload(); };
}

void AdManager::LoadBanner(std::unique_ptr<BannerView>& slot, const std::string& unitId, AdSize size) {
    // The view is built once and reused, so its unit id, size and place are fixed by the first
    // load.
    if (!slot) slot = std::make_unique<BannerView>(unitId, size, AdPosition::TopRight);
    slot->LoadAd(AdRequest{});
    // Keeps the loaded banner off the screen until a show call asks for it.
    slot->Hide();
}

void AdManager::ShowBanner(const std::unique_ptr<BannerView>& view) {
    if (view) view->Show();
}

void AdManager::HideBanner(const std::unique_ptr<BannerView>& view) {
    if (view) view->Hide();
}

bool AdManager::ShowIfReady(const std::shared_ptr<InterstitialAd>& ad) {
    // The result tells callers whether an ad was put up, which lets them chain slots as fallbacks.
    if (!ad || !ad->CanShowAd()) return false;
    ad->Show();
    return true;
}

// ---- show and hide

bool AdManager::Prelude(const char* op, Net net, bool removeAdsGate) {
    Requested(op);
    // Callers passing Net::Skip go on without a connection, and leave `isInternet` unrefreshed
    // unless InitializeAds runs.
    if (net == Net::Check && !IsInternetConnection()) return false;
    // A call made too early starts initialisation and is then dropped, not queued. If
    // ShowSmallBanner is the first call, the banner stays hidden until it is asked for again.
    if (!isAdInitialized) {
        InitializeAds();
        return false;
    }
    // False only when the caller wants the gate and ads are removed.
    return !(removeAdsGate && RemoveAdsComplete);
}

void AdManager::ShowSmallBanner() {
    if (Prelude("ShowSmallBanner", Net::Check)) ShowBanner(_bannerViewSmall);
}

void AdManager::HideSmallBanner() {
    if (Prelude("HideSmallBanner", Net::Skip)) HideBanner(_bannerViewSmall);
}

void AdManager::ShowLargeBannerSmall() {
    if (!Prelude("ShowLargeBannerSmall", Net::Skip)) return;
    // All banner views sit at the top right, so the small one makes room before the large one
    // appears.
    HideBanner(_bannerViewSmall);
    ShowBanner(_bannerViewLarge);
}

void AdManager::HideLargeBannerSmall() {
    if (!Prelude("HideLargeBannerSmall", Net::Check)) return;
    HideBanner(_bannerViewLarge);
    // The small banner comes up even if it was not showing before the large one.
    ShowBanner(_bannerViewSmall);
}

void AdManager::ShowSuccessBanner() {
    // Uses the same view as ShowLargeBannerSmall but leaves the small banner alone.
    if (Prelude("ShowSuccessBanner", Net::Check)) ShowBanner(_bannerViewLarge);
}

void AdManager::HideSuccessBanner() {
    if (Prelude("HideSuccessBanner", Net::Skip)) HideBanner(_bannerViewLarge);
}

void AdManager::ShowLoadingBanner() {
    if (!Prelude("ShowLoadingBanner", Net::Check)) return;
    HideBanner(_bannerViewSmall);
    ShowBanner(_bannerViewLargeLoading);
}

void AdManager::HideLoadingBanner() {
    if (!Prelude("HideLoadingBanner", Net::Skip)) return;
    HideBanner(_bannerViewLargeLoading);
    ShowBanner(_bannerViewSmall);
}

void AdManager::ShowInterstitial() {
    if (!Prelude("ShowInterstitial", Net::Check)) return;
    // The low slot is tried only when the high one had nothing ready, so at most one ad is shown.
    if (!ShowIfReady(_interstitialAdHigh)) ShowIfReady(_interstitialAdLow);
}

void AdManager::ShowInterstitialLoading() {
    if (!Prelude("ShowInterstitialLoading", Net::Check)) return;
    // Tries loading, high, then low, and stops at the first success. With the loading slot empty
    // and the high one ready, the second test shows the ad and the low slot is left untouched.
    if (!ShowIfReady(_interstitialAdHighLoading) && !ShowIfReady(_interstitialAdHigh)) ShowIfReady(_interstitialAdLow);
}

void AdManager::Add1() {
    if (!Prelude("Add1", Net::Check)) return;
    // The second SDK is the last resort, when neither interstitial slot is ready.
    if (!ShowIfReady(_interstitialAdHigh) && !ShowIfReady(_interstitialAdLow)) ShowNonRewardedAd();
}

void AdManager::HideAds() {
    // The gate is off so that banners can still be taken down once RemoveAdsComplete is set.
    if (!Prelude("HideAds", Net::Skip, false)) return;
    for (auto* view : {&_bannerViewSmall, &_bannerViewLarge}) {
        // Destroy releases the SDK's banner, and the reset leaves null, which ShowBanner and
        // HideBanner ignore.
        if (*view) (*view)->Destroy();
        view->reset();
    }
}

void AdManager::ShowAppOpenAd() {
    Requested("ShowAppOpenAd");
    // The slot is tested first because `_expireTime` has a meaning only once an ad has loaded.
    if (_appOpenAd && _appOpenAd->CanShowAd() && DeviceClock::Now() < _expireTime) _appOpenAd->Show();
}

void AdManager::ShowAd() {
    Requested("ShowAd");
    if (_rewardedAd && _rewardedAd->CanShowAd()) _rewardedAd->Show([](const AdReward&) {});
}

void AdManager::ShowRewardedInterstitialAd() {
    Requested("ShowRewardedInterstitialAd");
    if (_rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd())
        _rewardedInterstitialAd->Show([](const AdReward&) {});
}

// The placement has to be loaded before ShowNonRewardedAd. The listener calls below see to that,
// after initialisation and again after each show.
void AdManager::LoadNonRewardedAd() { SecondAdsSdk::Load(_secondAdsPlacement, this); }

void AdManager::ShowNonRewardedAd() { SecondAdsSdk::Show(_secondAdsPlacement, this); }

void AdManager::OnApplicationState(AppState state) {
    // Coming back to the foreground is what triggers the app-open ad; other states are ignored.
    if (state == AppState::Foreground) ShowAppOpenAd();
}

// ---- the second SDK's listener

void AdManager::OnInitializationComplete() { LoadNonRewardedAd(); }
void AdManager::OnInitializationFailed(SecondAdsInitError, std::string_view) { InitializeSecondAds(); }
// Completed and failed shows both lead to a new load, so the next Add1 fallback has something to
// show.
void AdManager::OnShowComplete(std::string_view, SecondAdsCompletion) { LoadNonRewardedAd(); }
void AdManager::OnShowFailure(std::string_view, SecondAdsShowError, std::string_view) { LoadNonRewardedAd(); }

// ---- store links

std::string AdManager::StorePageUrl() {
    // The market scheme opens the store app on Android at this package's page.
    return "market://details?id=" + BuildSettings::Get("package_id", "com.barkvale.game");
}

std::string AdManager::PublisherPageUrl() {
    std::string url = "market://search?q=pub:";
    // Only spaces are encoded, so "Barkvale Games" becomes "Barkvale%20Games"; other characters
    // pass unchanged.
    for (char c : BuildSettings::Get("publisher_name", "Barkvale Games")) url += c == ' ' ? std::string("%20") : std::string(1, c);
    return url;
}

void AdManager::RateUs() { Application::OpenURL(StorePageUrl()); }
void AdManager::MoreGames() { Application::OpenURL(PublisherPageUrl()); }

void AdManager::ResetForTests() {
    instance = nullptr;
    RemoveAdsComplete = false;
    // Undoes UseTestUnitIds, whose ids would otherwise carry over in the static strings from one
    // test to the next.
    ReadUnitIds();
}

}  // namespace bv

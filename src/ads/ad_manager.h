// The game's one ad controller, on the persistent object made in the splash scene (with the consent
// component beside it). It starts both ad SDKs once consent allows, preloads one ad per slot (the
// app-open ad, three banners, three interstitials, the rewarded and the rewarded-interstitial ad),
// reloads a full-screen slot when its ad closes, offers the show and hide operations the screens call,
// and shows the app-open ad when the game comes back to the foreground. "RemoveAds" = 1 at launch
// stops every ad for the run. Every show or hide request goes on the service feed as service
// "ad_manager", action "request", subject the operation's name (a `service` line of the trace), also
// when a gate then stops it. Unit ids, the second SDK's game id and placement, the store package id
// and the publisher name are build settings (content/settings.yaml).
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/ad_sim.h"
#include "platform/services/application.h"
#include "platform/services/device_clock.h"
#include "platform/services/second_ads.h"

namespace bv {

class ConsentController;

class AdManager : public Behaviour,
                  public SecondAdsInitListener,
                  public SecondAdsLoadListener,
                  public SecondAdsShowListener {
public:
    // Unit ids (replaced by the SDK's test ids in test mode) and the second SDK's game id and placement.
    static std::string _smallBannerId, _largeBannerId, _loadingBannerId;
    static std::string _interstitialAdLowId, _interstitialAdHighId, _interstitialAdHighIdLoading;
    static std::string _rewardedId, _rewardedInterstitialId, _appOpenId;
    static std::string _secondAdsGameId, _secondAdsPlacement;

    static Ref<AdManager> instance;
    static bool RemoveAdsComplete;

    bool enableTestMode;
    bool isAdInitialized = false;
    bool isInternet = false;
    std::chrono::system_clock::duration TIMEOUT;
    DeviceClock::TimePoint _expireTime{};
    std::shared_ptr<AppOpenAd> _appOpenAd;
    std::unique_ptr<BannerView> _bannerViewSmall, _bannerViewLarge, _bannerViewLargeLoading;
    std::shared_ptr<InterstitialAd> _interstitialAdLow, _interstitialAdHigh, _interstitialAdHighLoading;
    std::shared_ptr<RewardedAd> _rewardedAd;
    std::shared_ptr<RewardedInterstitialAd> _rewardedInterstitialAd;
    Ref<ConsentController> _consentController;

    AdManager();
    ~AdManager() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void CheckGameStatus();
    bool IsInternetConnection();
    void InitializeAds();

    void ShowSmallBanner();
    void HideSmallBanner();
    void ShowLargeBannerSmall();
    void HideLargeBannerSmall();
    void ShowSuccessBanner();
    void HideSuccessBanner();
    void ShowLoadingBanner();
    void HideLoadingBanner();
    void ShowInterstitial();
    void ShowInterstitialLoading();
    void Add1();
    void HideAds();
    void ShowAppOpenAd();
    void ShowAd();
    void ShowRewardedInterstitialAd();
    void LoadNonRewardedAd();
    void ShowNonRewardedAd();
    void RateUs();
    void MoreGames();

    // The store page of this app and the store's list of the publisher's titles.
    static std::string StorePageUrl();
    static std::string PublisherPageUrl();

    // Forgets the instance and the removal flag, and reads the unit ids again.
    static void ResetForTests();
    static void Reflect(ClassInfo<AdManager>& c);

    // Second SDK listener.
    void OnInitializationComplete() override;
    void OnInitializationFailed(SecondAdsInitError error, std::string_view message) override;
    void OnShowComplete(std::string_view placement, SecondAdsCompletion completion) override;
    void OnShowFailure(std::string_view placement, SecondAdsShowError error, std::string_view message) override;

private:
    enum class Net { Check, Skip };
    // The shared gate of the show and hide operations; true when the effect may run.
    bool Prelude(const char* op, Net net, bool removeAdsGate = true);
    void UseTestUnitIds();
    void OnApplicationState(AppState state);
    void InitializeSecondAds();
    void LoadAllSlots();
    // Empties a full-screen slot, then loads it again with the unit id it is fed from.
    template <class Ad>
    void LoadSlot(std::shared_ptr<Ad> AdManager::*slot, const std::string* unitId);
    template <class Ad>
    static void RegisterHandlers(Ref<AdManager> self, std::shared_ptr<Ad> AdManager::*slot, const std::string* unitId,
                                 const std::weak_ptr<Ad>& loaded);
    void LoadBanner(std::unique_ptr<BannerView>& slot, const std::string& unitId, AdSize size);
    static bool ShowIfReady(const std::shared_ptr<InterstitialAd>& ad);
    static void ShowBanner(const std::unique_ptr<BannerView>& view);
    static void HideBanner(const std::unique_ptr<BannerView>& view);

    int appStateSubscription_ = 0;
};

}  // namespace bv

// The splash fixture scene read from its file: the launch runs the consent step, starts both ad
// networks and preloads every slot; the analytics start-up reports ready.
#include "ads/ad_manager.h"
#include "ads/analytics.h"
#include "ads/consent_controller.h"
#include "platform/services/analytics.h"
#include "support/level_fixture.h"

namespace bv::test {
namespace {

TEST(SplashScene, LaunchGathersConsentStartsTheAdsAndPreloads) {
    LevelWorld w;
    ASSERT_TRUE(w.LoadFile("ads/scenes", "splash"));
    AdManager* ads = AdManager::instance.get();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->_consentController.get(), w.Obj("AdManager")->GetComponent<ConsentController>());
    w.Step();
    ASSERT_TRUE(UI::Click(*w.Obj("Canvas/Launch")->GetComponent<Button>()));
    w.Step(12);
    EXPECT_TRUE(ConsentInformation::lastRequest().has_value());
    EXPECT_TRUE(AdsSdk::initialized());
    EXPECT_TRUE(SecondAdsSdk::isInitialized());
    EXPECT_TRUE(ads->_rewardedAd && ads->_rewardedInterstitialAd && ads->_appOpenAd && ads->_interstitialAdLow &&
                ads->_interstitialAdHigh && ads->_interstitialAdHighLoading);
    EXPECT_TRUE(ads->_bannerViewSmall && ads->_bannerViewLarge && ads->_bannerViewLargeLoading);
    AnalyticsSink::WaitForDependencyCheck();
    EXPECT_TRUE(Analytics::isAnalyticsReady);
}

}  // namespace
}  // namespace bv::test

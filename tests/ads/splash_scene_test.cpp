// The splash fixture scene read from its file: the splash controller starts the launch, which runs
// the consent step, starts both ad networks, preloads every slot and moves the splash on to its
// loading screen, whatever the form's answer; the analytics start-up reports ready.
#include "ads/ad_manager.h"
#include "ads/analytics.h"
#include "ads/consent_controller.h"
#include "platform/services/analytics.h"
#include "support/level_fixture.h"

namespace bv::test {
namespace {

// A consent request or form that fails still moves the splash on to its loading bar.
TEST(SplashScene, AConsentErrorStillMovesTheSplashOn) {
    for (const bool updateFails : {true, false}) {
        SCOPED_TRACE(updateFails ? "the request fails" : "the form fails");
        LevelWorld w;
        AdSimSettings s;
        s.consentStatus = ConsentStatus::Required;
        s.consentUpdateFails = updateFails;
        s.consentFormFails = !updateFails;
        s.showFrames = 5;
        AdsSdk::Configure(s);
        ASSERT_TRUE(w.LoadFile("ads/scenes", "splash"));
        w.Step(15);
        EXPECT_FALSE(w.Shown("Canvas/ConsentWait"));
        EXPECT_TRUE(w.Shown("Canvas/Loading"));
    }
}

TEST(SplashScene, LaunchGathersConsentStartsTheAdsPreloadsAndMovesTheSplashOn) {
    struct Row {
        const char* name;
        ConsentStatus status;
        ConsentStatus answer;  // what the form leaves
        bool waitScreenDuringForm;
        bool adsStart;  // a refusal leaves the ads unasked for
    };
    const Row rows[] = {{"not required", ConsentStatus::NotRequired, ConsentStatus::Obtained, false, true},
                        {"required, answered", ConsentStatus::Required, ConsentStatus::Obtained, true, true},
                        {"required, refused", ConsentStatus::Required, ConsentStatus::Required, true, false},
                        {"required, closed unanswered", ConsentStatus::Required, ConsentStatus::Unknown, true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        LevelWorld w;
        AdSimSettings s;
        s.consentStatus = r.status;
        s.consentAnswer = r.answer;
        s.showFrames = 5;  // the form stays up a few frames
        AdsSdk::Configure(s);
        ASSERT_TRUE(w.LoadFile("ads/scenes", "splash"));
        AdManager* ads = AdManager::instance.get();
        ASSERT_NE(ads, nullptr);
        EXPECT_EQ(ads->_consentController.get(), w.Obj("AdManager")->GetComponent<ConsentController>());
        w.Step(3);
        EXPECT_TRUE(ConsentInformation::lastRequest().has_value());
        EXPECT_EQ(w.Shown("Canvas/ConsentWait"), r.waitScreenDuringForm);
        EXPECT_EQ(w.Shown("Canvas/Loading"), !r.waitScreenDuringForm);
        w.Step(12);
        EXPECT_FALSE(w.Shown("Canvas/ConsentWait"));
        EXPECT_TRUE(w.Shown("Canvas/Loading"));
        EXPECT_EQ(AdsSdk::initialized(), r.adsStart);
        if (!r.adsStart) continue;
        EXPECT_TRUE(SecondAdsSdk::isInitialized());
        EXPECT_TRUE(ads->_rewardedAd && ads->_rewardedInterstitialAd && ads->_appOpenAd && ads->_interstitialAdLow &&
                    ads->_interstitialAdHigh && ads->_interstitialAdHighLoading);
        EXPECT_TRUE(ads->_bannerViewSmall && ads->_bannerViewLarge && ads->_bannerViewLargeLoading);
        AnalyticsSink::WaitForDependencyCheck();
        EXPECT_TRUE(Analytics::isAnalyticsReady);
    }
}

}  // namespace
}  // namespace bv::test

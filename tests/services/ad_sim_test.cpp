// The main ad SDK simulator: callback order of the full-screen formats with fill on and off, can-show
// and reuse, the one full screen, banners, latency and fill rates, and the consent paths.
#include <algorithm>
#include <functional>
#include <memory>

#include "services/services_fixture.h"

namespace bv::test {
namespace {

using AdSimTest = ServicesTest;

// Drives the ad and consent simulator through its public calls and compares what callers hear,
// what is on screen and what was recorded. A test writes the settings, makes a request and then
// drains: requests do not answer inside the call, and the callbacks that are due run in a later
// Drain. Many results are gathered as short words and compared as one joined string, so order
// counts as much as content. Tests with a table reset the services before each row, because the
// settings, the records and the screen are shared by the whole SDK.
const char* ErrorName(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::Internal: return "internal";
        case AdErrorCode::InvalidRequest: return "invalid_request";
        case AdErrorCode::NetworkError: return "network";
        case AdErrorCode::NoFill: return "no_fill";
        case AdErrorCode::AdReused: return "reused";
        case AdErrorCode::AnotherAdShowing: return "another_showing";
    }
    // Reached only for a value outside the named codes. The switch has no default label, so a
    // compiler can warn when a new code has no word here.
    return "?";
}

// Loads one ad of a format and shows it, the way the game's ad controller does, writing what the
// caller hears; "/" starts each frame's drain, so "next update" is visible in the string.
class FullScreenDriver {
public:
    // The driver keeps a reference to the vector and its callbacks keep this, so both must outlive
    // any drain that can still deliver to them. A driver must not be moved once Load was called.
    explicit FullScreenDriver(std::vector<std::string>& out) : out_(out) {}

    void Load(AdFormat format, const std::string& unit) {
        // Generic, so that one body serves four ad classes: each Load passes its own pointer type,
        // and Keep deduces the concrete class from it.
        auto done = [this](auto ad, const std::optional<AdError>& error) {
            // After a failure ad and show_ stay empty, which is how a test can tell that there is
            // nothing to show.
            if (error) {
                out_.push_back(std::string("load_failed:") + ErrorName(error->code));
                return;
            }
            out_.push_back("loaded");
            Keep(ad);
        };
        switch (format) {
            case AdFormat::Interstitial: InterstitialAd::Load(unit, {}, done); break;
            case AdFormat::Rewarded: RewardedAd::Load(unit, {}, done); break;
            case AdFormat::RewardedInterstitial: RewardedInterstitialAd::Load(unit, {}, done); break;
            case AdFormat::AppOpen: AppOpenAd::Load(unit, {}, done); break;
            // FAIL marks the test as failed and returns, which works only in a function that
            // returns void.
            default: FAIL() << "not a full-screen format";
        }
    }

    // Needs a successful load first: an empty show_ would throw std::bad_function_call. The word
    // is written before the call, so anything reported from inside Show comes after it.
    void Show() {
        out_.push_back("show");
        show_();
    }

    // Null until a load succeeds. It is held as the common base, so tests can query it, destroy it
    // or replace a handler whatever its format.
    std::shared_ptr<FullScreenAd> ad;

private:
    // Sets the handlers to write their words and stores in show_ how this class is shown, because
    // the concrete type is lost once the ad is held as FullScreenAd.
    template <class Ad>
    void Keep(const std::shared_ptr<Ad>& a) {
        ad = a;
        a->OnAdFullScreenContentOpened = [this] { out_.push_back("opened"); };
        a->OnAdFullScreenContentClosed = [this] { out_.push_back("closed"); };
        a->OnAdFullScreenContentFailed = [this](const AdError& e) {
            out_.push_back(std::string("failed_to_show:") + ErrorName(e.code));
        };
        // A plain pointer is enough for show_: the ad member owns the object, and a later Keep
        // replaces both.
        Ad* raw = a.get();
        // Show takes a reward callback for these two classes and nothing for the others. The
        // branch that does not fit would not compile, so it is dropped with if constexpr.
        if constexpr (std::is_same_v<Ad, RewardedAd> || std::is_same_v<Ad, RewardedInterstitialAd>)
            show_ = [this, raw] { raw->Show([this](const AdReward&) { out_.push_back("reward"); }); };
        else
            show_ = [raw] { raw->Show(); };
    }

    std::vector<std::string>& out_;
    std::function<void()> show_;
};

// Four switches for the simulator and the words expected from them. "load / loaded show / opened /
// reward closed" reads as the request, a drain that delivers the ad, the show made in that same
// frame, a second drain that opens it, and a third that gives the reward and closes it.
struct OrderCase {
    const char* name;
    AdFormat format;
    bool fill;
    bool loadFails;
    bool watches;
    bool showFails;
    const char* heard;
};

TEST_F(AdSimTest, FullScreenCallbackOrderWithFillOnAndOff) {
    // loadFails gives a network error even with fill on, while missing fill has its own code. The
    // watched and skipped rows differ only in the watches switch, and the reward goes away with
    // it.
    const OrderCase cases[] = {
        {"interstitial", AdFormat::Interstitial, true, false, true, false, "load / loaded show / opened / closed"},
        {"interstitial no fill", AdFormat::Interstitial, false, false, true, false, "load / load_failed:no_fill"},
        {"interstitial network", AdFormat::Interstitial, true, true, true, false, "load / load_failed:network"},
        {"rewarded watched", AdFormat::Rewarded, true, false, true, false, "load / loaded show / opened / reward closed"},
        {"rewarded skipped", AdFormat::Rewarded, true, false, false, false, "load / loaded show / opened / closed"},
        {"rewarded no fill", AdFormat::Rewarded, false, false, true, false, "load / load_failed:no_fill"},
        {"rewarded interstitial", AdFormat::RewardedInterstitial, true, false, true, false,
         "load / loaded show / opened / reward closed"},
        {"app open", AdFormat::AppOpen, true, false, true, false, "load / loaded show / opened / closed"},
        {"app open fails to show", AdFormat::AppOpen, true, false, true, true, "load / loaded show / failed_to_show:internal"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetServices();
        AdsSdk::settings().fill = c.fill;
        AdsSdk::settings().loadFails = c.loadFails;
        AdsSdk::settings().userWatchesToEnd = c.watches;
        AdsSdk::settings().showFails = c.showFails;
        std::vector<std::string> heard;
        FullScreenDriver d(heard);
        heard.push_back("load");
        d.Load(c.format, "unit");
        heard.push_back("/");
        Drain();
        if (d.ad) {
            EXPECT_TRUE(d.ad->CanShowAd());
            d.Show();
            // A show needs two drains, one to open and one to close. The other two leave room for
            // a late or repeated callback to be heard; if they stay silent, their "/" marks are
            // stripped from the end below.
            for (int i = 0; i < 4; ++i) {
                heard.push_back("/");
                Drain();
            }
        }
        while (!heard.empty() && heard.back() == "/") heard.pop_back();
        EXPECT_EQ(Join(heard), c.heard);
        // Nothing reloads by itself after a close: that is the caller's job.
        EXPECT_EQ(MainThread::pending(), 0u);
    }
}

TEST_F(AdSimTest, RecordsAndScreenFollowARewardedShow) {
    std::vector<std::string> heard;
    FullScreenDriver d(heard);
    d.Load(AdFormat::Rewarded, "rw");
    Drain();
    d.Show();
    EXPECT_FALSE(AdsSdk::screen().fullScreen) << "not up before it opens";
    Drain();
    ASSERT_TRUE(AdsSdk::screen().fullScreen);
    EXPECT_EQ(AdsSdk::screen().fullScreen->format, AdFormat::Rewarded);
    EXPECT_EQ(AdsSdk::screen().fullScreen->unitId, "rw");
    Drain();
    EXPECT_FALSE(AdsSdk::screen().fullScreen);
    // The comparison covers order and number: the reward is recorded before the hide, and one
    // extra record would fail the test.
    const std::vector<AdRecord> expected = {{AdAction::Loaded, AdFormat::Rewarded, "rw"},
                                            {AdAction::Shown, AdFormat::Rewarded, "rw"},
                                            {AdAction::Rewarded, AdFormat::Rewarded, "rw"},
                                            {AdAction::Hidden, AdFormat::Rewarded, "rw"}};
    EXPECT_EQ(AdsSdk::records(), expected);
}

TEST_F(AdSimTest, AnAdShowsOnceAndOnlyOneFullScreenAdIsUpAtATime) {
    std::vector<std::string> a, b;
    FullScreenDriver first(a), second(b);
    first.Load(AdFormat::Interstitial, "high");
    second.Load(AdFormat::Interstitial, "low");
    Drain();
    // Both shows are requested before any drain, so the first ad has to claim the screen at the
    // call and not when it opens.
    first.Show();
    second.Show();  // the first still holds the screen
    EXPECT_FALSE(first.ad->CanShowAd());
    Drain(3);
    EXPECT_EQ(Join(a), "loaded show opened closed");
    EXPECT_EQ(Join(b), "loaded show failed_to_show:another_showing");
    EXPECT_TRUE(second.ad->CanShowAd()) << "a failed show leaves the ad in its slot";
    // The screen is free again here, so the refusal comes from the ad itself and has a different
    // code from the one the second ad got.
    first.Show();  // used up
    Drain();
    EXPECT_EQ(Join(a), "loaded show opened closed show failed_to_show:reused");
}

TEST_F(AdSimTest, DestroyedOrDismissedAdsLeaveTheScreen) {
    // Keeps each ad up until the test dismisses or destroys it; none closes by itself in the
    // single drains between.
    AdsSdk::settings().showFrames = 100;
    std::vector<std::string> heard;
    FullScreenDriver d(heard);
    d.Load(AdFormat::Rewarded, "rw");
    Drain();
    d.Show();
    Drain();
    EXPECT_TRUE(AdsSdk::DismissFullScreen()) << "the player clicks the placeholder away";
    // No drain stands between the dismissal and this check, so the closed handler has to run
    // inside DismissFullScreen.
    EXPECT_EQ(Join(heard), "loaded show opened closed") << "closed early: no reward";
    EXPECT_FALSE(AdsSdk::screen().fullScreen);

    // Destroying from inside the closed handler (the reload pattern) and while up are both safe.
    heard.clear();
    FullScreenDriver e(heard);
    e.Load(AdFormat::Interstitial, "i");
    Drain();
    // Replaces the driver's handler. It destroys the ad first and writes its word afterwards, so
    // "closed" in the result shows that the handler could run to its end although its own ad was
    // gone.
    e.ad->OnAdFullScreenContentClosed = [&] { e.ad->Destroy(); heard.push_back("closed"); };
    e.Show();
    Drain();
    AdsSdk::DismissFullScreen();
    EXPECT_EQ(Join(heard), "loaded show opened closed");

    heard.clear();
    FullScreenDriver f(heard);
    f.Load(AdFormat::Interstitial, "i2");
    Drain();
    f.Show();
    Drain();
    f.ad->Destroy();
    EXPECT_FALSE(AdsSdk::screen().fullScreen);
    // As many drains as showFrames, enough to reach the frame in which the ad would have closed by
    // itself.
    Drain(100);
    EXPECT_EQ(Join(heard), "loaded show opened") << "nothing more for a destroyed ad";
}

TEST_F(AdSimTest, LatencyInFramesAndSeconds) {
    // Both delays must have passed, so the longer one decides. 0.09 s is 5.4 drains of 1/60 s, so
    // the answer comes in the 6th; 0.01 s is less than one drain, so there the 10 frames decide. A
    // delay of zero still waits for the first drain.
    struct Case {
        int frames;
        float seconds;
        int drainOfAnswer;  // 1-based, at 1/60 s per drain
    } cases[] = {{1, 0, 1}, {0, 0, 1}, {3, 0, 3}, {1, 0.09f, 6}, {10, 0.01f, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames " << c.seconds << " s");
        ResetServices();
        MainThread::Drain(now_);  // the delay counts from the last drain
        AdsSdk::settings().latencyFrames = c.frames;
        AdsSdk::settings().latencySeconds = c.seconds;
        int answeredAt = 0;
        // The drain made above is in the count too, so one is taken off: an answer in the first
        // Drain() of the loop sees drains() at 2 and stores 1.
        AdsSdk::Initialize([&] { answeredAt = static_cast<int>(MainThread::drains()) - 1; });
        // Zero means no answer yet. The limit of 20 lies above the largest expected value, 10, and
        // ends the loop if no answer comes.
        for (int i = 0; i < 20 && answeredAt == 0; ++i) Drain();
        EXPECT_EQ(answeredAt, c.drainOfAnswer);
        EXPECT_TRUE(AdsSdk::initialized());
    }
}

TEST_F(AdSimTest, FillRateIsSeededAndUnitsCanBeLeftUnfilled) {
    // Returns one character for each of 200 loads, 1 for filled and 0 for not, so two runs can be
    // compared load by load.
    auto outcomes = [&](uint32_t seed) {
        ResetServices();
        AdSimSettings s;
        s.fillRate = 0.3f;
        s.seed = seed;
        s.unfilledUnits = {"never"};
        AdsSdk::Configure(s);
        std::string got;
        for (int i = 0; i < 200; ++i)
            InterstitialAd::Load("u", {}, [&](auto ad, const auto&) { got += ad ? '1' : '0'; });
        bool neverFilled = true;
        InterstitialAd::Load("never", {}, [&](auto ad, const auto&) { neverFilled = !ad; });
        // The callbacks hold references to got and neverFilled, so they have to run before this
        // lambda returns.
        Drain();
        EXPECT_TRUE(neverFilled);
        return got;
    };
    const std::string a = outcomes(7), b = outcomes(7), c = outcomes(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    const auto fills = std::count(a.begin(), a.end(), '1');
    // A rate of 0.3 over 200 loads gives 60 on average. The bounds leave wide room around that,
    // and the fixed seed keeps the count the same from run to run.
    EXPECT_GT(fills, 30);
    EXPECT_LT(fills, 90);
}

// A long run keeps its most recent records only: a banner shown and hidden all day does not grow
// the record without end.
TEST_F(AdSimTest, ALongRunKeepsItsMostRecentRecordsOnly) {
    BannerView banner("small", AdSize::Standard(), AdPosition::TopRight);
    banner.LoadAd({});
    Drain();
    // Each turn adds a Hidden and a Shown record, about twice kKeptRecords in all, so the limit is
    // passed well before the loop ends.
    for (size_t i = 0; i < kKeptRecords; ++i) {
        banner.Hide();
        banner.Show();
    }
    EXPECT_LE(AdsSdk::records().size(), kKeptRecords);
    // Anything from half the limit upwards is accepted, so old records may be dropped in blocks
    // and not just one at a time.
    EXPECT_GE(AdsSdk::records().size(), kKeptRecords / 2);
    EXPECT_EQ(AdsSdk::records().back(), (AdRecord{AdAction::Shown, AdFormat::Banner, "small"}));
}

TEST_F(AdSimTest, BannersShowOnceLoadedAndNotHidden) {
    // The controller's pattern: create, load, hide at once; show later.
    BannerView small("small", AdSize::Standard(), AdPosition::TopRight);
    small.LoadAd({});
    // Hiding a view that is not up leaves no record: in the list below, small goes straight from
    // Loaded to Shown.
    small.Hide();
    Drain();
    EXPECT_TRUE(small.loaded());
    EXPECT_TRUE(AdsSdk::screen().banners.empty());
    small.Show();
    ASSERT_EQ(AdsSdk::screen().banners.size(), 1u);
    EXPECT_EQ(AdsSdk::screen().banners[0].unitId, "small");
    EXPECT_EQ(AdsSdk::screen().banners[0].size, (AdSize{320, 50}));
    EXPECT_EQ(AdsSdk::screen().banners[0].position, AdPosition::TopRight);

    // Shown before its ad arrives: it appears when the ad does.
    BannerView large("large", AdSize::MediumRectangle(), AdPosition::TopRight);
    large.LoadAd({});
    EXPECT_EQ(AdsSdk::screen().banners.size(), 1u);
    Drain();
    EXPECT_EQ(AdsSdk::screen().banners.size(), 2u);
    small.Hide();
    large.Destroy();
    EXPECT_TRUE(AdsSdk::screen().banners.empty());
    large.Show();  // a destroyed view stays down
    EXPECT_TRUE(AdsSdk::screen().banners.empty());

    // Destroying a view that is up records Hidden and then Destroyed, and the Show after that adds
    // nothing. The list is compared before the part below, which makes more loads.
    const std::vector<AdRecord> expected = {
        {AdAction::Loaded, AdFormat::Banner, "small"}, {AdAction::Shown, AdFormat::Banner, "small"},
        {AdAction::Loaded, AdFormat::Banner, "large"}, {AdAction::Shown, AdFormat::Banner, "large"},
        {AdAction::Hidden, AdFormat::Banner, "small"}, {AdAction::Hidden, AdFormat::Banner, "large"},
        {AdAction::Destroyed, AdFormat::Banner, "large"}};
    EXPECT_EQ(AdsSdk::records(), expected);

    // No fill: never shows; a view gone before its ad arrives is simply forgotten.
    AdsSdk::settings().fill = false;
    BannerView empty("empty", AdSize::Standard(), AdPosition::TopRight);
    empty.LoadAd({});
    auto gone = std::make_unique<BannerView>("gone", AdSize::Standard(), AdPosition::Top);
    // Both loads are answered in the one drain below, when fill is on again. As empty still ends
    // up unloaded, fill must be read when LoadAd is called.
    AdsSdk::settings().fill = true;
    gone->LoadAd({});
    // The view goes away while its load is still waiting, so the drain must neither touch it nor
    // put it on screen.
    gone.reset();
    Drain();
    EXPECT_FALSE(empty.loaded());
    EXPECT_TRUE(AdsSdk::screen().banners.empty());
}

TEST_F(AdSimTest, EveryActionReachesTheServiceFeed) {
    std::vector<std::string> feed;
    const int id = AddServiceListener([&](const ServiceEvent& e) {
        feed.push_back(std::string(e.service) + ":" + std::string(e.action) + ":" + std::string(e.subject) + ":" +
                       std::string(e.detail));
    });
    BannerView b("b1", AdSize::Standard(), AdPosition::TopRight);
    b.LoadAd({});
    AdsSdk::Initialize(nullptr);
    Drain();
    // The listener writes into a local vector, so it has to be removed before the test returns.
    RemoveServiceListener(id);
    // The initialized event has no subject and no detail, so it ends in two bare colons. A banner
    // event carries its format as the subject and its unit as the detail.
    EXPECT_EQ(Join(feed), "ads:loaded:banner:b1 ads:shown:banner:b1 ads:initialized::");
}

// ---- consent

struct ConsentCase {
    const char* name;
    // The status an update will report; answer, below, is the status that a completed form leaves.
    ConsentStatus reported;
    bool updateFails;
    bool formFails;
    ConsentStatus answer;
    // what the caller sees
    bool updateError;
    ConsentStatus afterUpdate;
    bool formShown;
    bool formError;
    ConsentStatus afterForm;
    bool canRequestAds;
};

TEST_F(AdSimTest, ConsentPaths) {
    using S = ConsentStatus;
    // Ads may be requested with NotRequired or Obtained. Leaving the form without consent keeps
    // Required. A failed update leaves Unknown, and the form step then calls back with neither a
    // form nor an error.
    const ConsentCase cases[] = {
        {"not required", S::NotRequired, false, false, S::Obtained, false, S::NotRequired, false, false, S::NotRequired, true},
        {"required, consents", S::Required, false, false, S::Obtained, false, S::Required, true, false, S::Obtained, true},
        {"required, leaves without", S::Required, false, false, S::Required, false, S::Required, true, false, S::Required, false},
        {"already obtained", S::Obtained, false, false, S::Obtained, false, S::Obtained, false, false, S::Obtained, true},
        {"update fails", S::Required, true, false, S::Obtained, true, S::Unknown, false, false, S::Unknown, false},
        {"form fails", S::Required, false, true, S::Obtained, false, S::Required, false, true, S::Required, false},
    };
    for (const ConsentCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetServices();
        AdSimSettings& s = AdsSdk::settings();
        s.consentStatus = c.reported;
        s.consentUpdateFails = c.updateFails;
        s.consentFormFails = c.formFails;
        s.consentAnswer = c.answer;

        // The outer optional tells whether the callback ran, the inner one whether it carried an
        // error. A plain optional could not tell success from no call at all.
        std::optional<std::optional<FormError>> updated;
        ConsentInformation::Update({}, [&](const std::optional<FormError>& e) { updated = e; });
        EXPECT_FALSE(updated);
        Drain();
        ASSERT_TRUE(updated);
        EXPECT_EQ(updated->has_value(), c.updateError);
        EXPECT_EQ(ConsentInformation::consentStatus(), c.afterUpdate);

        std::optional<std::optional<FormError>> dismissed;
        bool shown = false;
        // Works from the status the update left, so it has to come after it. The callback arrives
        // even when no form is needed.
        ConsentForm::LoadAndShowConsentFormIfRequired([&](const std::optional<FormError>& e) { dismissed = e; });
        // The form is up only between drains, so the screen is checked after each one and a
        // sighting is remembered. The limit ends the loop if the callback does not come.
        for (int i = 0; i < 4 && !dismissed; ++i) {
            Drain();
            shown = shown || (AdsSdk::screen().fullScreen && AdsSdk::screen().fullScreen->format == AdFormat::ConsentForm);
        }
        ASSERT_TRUE(dismissed);
        EXPECT_EQ(shown, c.formShown);
        EXPECT_EQ(dismissed->has_value(), c.formError);
        EXPECT_EQ(ConsentInformation::consentStatus(), c.afterForm);
        EXPECT_EQ(ConsentInformation::CanRequestAds(), c.canRequestAds);
    }
}

TEST_F(AdSimTest, ConsentRequestParametersAndDebugGeography) {
    AdsSdk::settings().consentStatus = ConsentStatus::NotRequired;
    ConsentRequestParameters p;
    // The settings say NotRequired, but the debug geography wins and the update reports Required.
    p.debugSettings.geography = DebugGeography::EEA;
    ConsentInformation::Update(p, nullptr);
    Drain();
    EXPECT_EQ(ConsentInformation::consentStatus(), ConsentStatus::Required);
    ASSERT_TRUE(ConsentInformation::lastRequest());
    EXPECT_FALSE(ConsentInformation::lastRequest()->tagForUnderAgeOfConsent);
    EXPECT_EQ(ConsentInformation::lastRequest()->debugSettings.geography, DebugGeography::EEA);
}

TEST_F(AdSimTest, PrivacyOptionsForm) {
    struct Case {
        const char* name;
        bool required;
        bool fails;
        // Asking for a form that is not required counts as an error too, so only the first row
        // succeeds.
        bool error;
    } cases[] = {{"required", true, false, false}, {"not required", false, false, true}, {"fails", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetServices();
        AdsSdk::settings().privacyOptionsRequired = c.required;
        AdsSdk::settings().privacyFormFails = c.fails;
        // Required before and Obtained as the answer, so the final status shows whether the form
        // was completed.
        AdsSdk::settings().consentStatus = ConsentStatus::Required;
        AdsSdk::settings().consentAnswer = ConsentStatus::Obtained;
        // The setting is already written, but the requirement stays unknown until an update has
        // run.
        EXPECT_EQ(ConsentInformation::privacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Unknown);
        ConsentInformation::Update({}, nullptr);
        Drain();
        EXPECT_EQ(ConsentInformation::privacyOptionsRequirementStatus() == PrivacyOptionsRequirementStatus::Required,
                  c.required);
        std::optional<std::optional<FormError>> done;
        ConsentForm::ShowPrivacyOptionsForm([&](const std::optional<FormError>& e) { done = e; });
        Drain(3);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->has_value(), c.error);
        // Consent given through the privacy options counts (the controller's per-frame check sees it).
        EXPECT_EQ(ConsentInformation::consentStatus() == ConsentStatus::Obtained, !c.error);
    }
}

}  // namespace
}  // namespace bv::test

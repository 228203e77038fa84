// The simulator of the main ad SDK and its consent API. It behaves like an ad network seen from the
// game: loads that fill or not, full-screen ads that open, pay a reward and close, banners that show
// once loaded, and a consent form. What it answers is set by AdSimSettings, so tests and the desktop
// player can walk every path. Every answer arrives through the main-thread executor (MainThread),
// never inside the call that asked. What was shown and hidden is recorded (records()) and fed to
// the trace (service_events.h); screen() says what is up right now, for the desktop player to draw.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
enum class PrivacyOptionsRequirementStatus { Unknown, Required, NotRequired };

struct AdSimSettings {
    // Filling. With `fill` off, or for a unit listed in `unfilledUnits`, every load answers "no
    // fill"; with it on, a share `fillRate` of loads fill, drawn from a generator seeded by `seed`.
    bool fill = true;
    float fillRate = 1;
    uint32_t seed = 1;
    std::vector<std::string> unfilledUnits;
    bool loadFails = false;  // every load fails with a network error

    // Every answer comes `latencyFrames` executor drains later (at least 1), and no sooner than
    // `latencySeconds` of real time.
    int latencyFrames = 1;
    float latencySeconds = 0;

    // A full-screen ad or form stays up this long after it opens, then the user leaves it.
    int showFrames = 1;
    float showSeconds = 0;
    bool userWatchesToEnd = true;  // rewarded kinds earn their reward before closing
    bool showFails = false;        // every show of a loaded full-screen ad fails to show

    // Consent. An update reports `consentStatus` (a consent obtained earlier in this run stays
    // obtained); the consent and privacy-options forms leave the status at `consentAnswer`.
    ConsentStatus consentStatus = ConsentStatus::NotRequired;
    ConsentStatus consentAnswer = ConsentStatus::Obtained;
    bool privacyOptionsRequired = true;
    bool consentUpdateFails = false;
    bool consentFormFails = false;
    bool privacyFormFails = false;

    // The second ad SDK (second_ads.h); it shares the fill, timing and watching settings above.
    bool secondSupported = true;
    int secondInitFailures = 0;  // that many initialisations fail before one succeeds
    bool secondFill = true;
    bool secondUserClicks = false;
    bool secondShowFails = false;
};

enum class AdFormat {
    Banner,
    Interstitial,
    Rewarded,
    RewardedInterstitial,
    AppOpen,
    ConsentForm,
    PrivacyOptionsForm,
    Placement,  // the second SDK's full-screen placement
};
const char* AdFormatName(AdFormat format);

struct AdSize {
    int width = 320;
    int height = 50;
    static constexpr AdSize Standard() { return {320, 50}; }
    static constexpr AdSize MediumRectangle() { return {300, 250}; }
    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* AdPositionName(AdPosition position);

// An ad request. The game sends no extras.
struct AdRequest {};

enum class AdErrorCode { Internal, InvalidRequest, NetworkError, NoFill, AdReused, AnotherAdShowing };
struct AdError {
    AdErrorCode code = AdErrorCode::Internal;
    std::string message;
};

struct AdReward {
    std::string type = "coins";
    double amount = 1;
};

// What the recorder keeps: a load outcome, a change of what is on screen, a reward, a failure.
enum class AdAction { Loaded, LoadFailed, Shown, Hidden, Rewarded, Clicked, FailedToShow, Destroyed };
const char* AdActionName(AdAction action);

struct AdRecord {
    AdAction action;
    AdFormat format;
    std::string unitId;  // the placement for the second SDK; empty for forms
    bool operator==(const AdRecord&) const = default;
};

// What the screen shows now: at most one full-screen ad or form, and any number of banners.
struct VisibleAd {
    AdFormat format = AdFormat::Banner;
    std::string unitId;
    AdSize size;                             // banners
    AdPosition position = AdPosition::Top;  // banners
};
struct AdScreen {
    std::optional<VisibleAd> fullScreen;
    std::vector<VisibleAd> banners;  // in creation order
};

// Where a banner stands on a screen of `width` x `height` pixels (origin top-left, +y down), its
// size multiplied by `scale`, the UI's: banners grow and shrink with the layout they sit over.
struct AdRect {
    float x = 0, y = 0, w = 0, h = 0;
};
AdRect BannerRect(const VisibleAd& banner, float width, float height, float scale);

class AdsSdk {
public:
    // The live settings; a change applies to the next request. Configure also reseeds the fill draw.
    static AdSimSettings& settings();
    static void Configure(AdSimSettings settings);
    // Back to the defaults: not initialised, consent unknown, nothing on screen, no records; answers
    // still on their way are dropped. Banners and ads the game still holds stay valid objects.
    static void Reset();

    // The published test unit id of a format.
    static const char* TestUnitId(AdFormat format);

    static void Initialize(std::function<void()> onComplete);
    static bool initialized();
    // The game asks for its ad events on the main thread; the simulator always delivers them there.
    static void SetRaiseAdEventsOnMainThread(bool on);
    static bool raiseAdEventsOnMainThread();

    static const AdScreen& screen();
    // The player closes what is up now (a click on its picture). A rewarded ad closed early pays
    // nothing. Returns whether anything was up.
    static bool DismissFullScreen();

    // The most recent records, kKeptRecords at most (platform/services/kept_records.h).
    static const std::vector<AdRecord>& records();
    static void ClearRecords();
};

class BannerView {
public:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Loads an ad into the view; there is no callback. A view shows once it has an ad and is not
    // hidden; a new view is not hidden.
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

    const std::string& unitId() const { return unitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool loaded() const { return loaded_; }
    bool hidden() const { return hidden_; }
    bool destroyed() const { return destroyed_; }
    bool visible() const { return loaded_ && !hidden_ && !destroyed_; }

private:
    friend struct AdSimAccess;
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    uint64_t id_;
    bool loaded_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
};

// The part every full-screen format shares: can-show, the three content events, destroy. The
// handlers are set by the game and run on the main thread.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    // Loaded, not shown yet, not destroyed.
    bool CanShowAd() const { return !shown_ && !destroyed_; }
    // The SDK forgets the ad: nothing more is delivered for it, and if it is up it leaves the screen.
    void Destroy();
    bool destroyed() const { return destroyed_; }

    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;

protected:
    struct Key;  // only the simulator makes loaded ads
    FullScreenAd(const Key&, AdFormat format, std::string unitId);
    void ShowAd(std::function<void(const AdReward&)> onReward);

private:
    friend struct AdSimAccess;
    AdFormat format_;
    std::string unitId_;
    uint64_t showToken_ = 0;  // holds the full screen from show to close
    bool shown_ = false;
    bool destroyed_ = false;
};

template <class Ad>
using AdLoadCallback = std::function<void(std::shared_ptr<Ad> ad, const std::optional<AdError>& error)>;

class InterstitialAd : public FullScreenAd {
public:
    InterstitialAd(const Key& k, std::string unitId) : FullScreenAd(k, AdFormat::Interstitial, std::move(unitId)) {}
    static void Load(const std::string& unitId, const AdRequest& request, AdLoadCallback<InterstitialAd> callback);
    void Show() { ShowAd(nullptr); }
};

class RewardedAd : public FullScreenAd {
public:
    RewardedAd(const Key& k, std::string unitId) : FullScreenAd(k, AdFormat::Rewarded, std::move(unitId)) {}
    static void Load(const std::string& unitId, const AdRequest& request, AdLoadCallback<RewardedAd> callback);
    void Show(std::function<void(const AdReward&)> onUserEarnedReward) { ShowAd(std::move(onUserEarnedReward)); }
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    RewardedInterstitialAd(const Key& k, std::string unitId)
        : FullScreenAd(k, AdFormat::RewardedInterstitial, std::move(unitId)) {}
    static void Load(const std::string& unitId, const AdRequest& request,
                     AdLoadCallback<RewardedInterstitialAd> callback);
    void Show(std::function<void(const AdReward&)> onUserEarnedReward) { ShowAd(std::move(onUserEarnedReward)); }
};

class AppOpenAd : public FullScreenAd {
public:
    AppOpenAd(const Key& k, std::string unitId) : FullScreenAd(k, AdFormat::AppOpen, std::move(unitId)) {}
    static void Load(const std::string& unitId, const AdRequest& request, AdLoadCallback<AppOpenAd> callback);
    void Show() { ShowAd(nullptr); }
};

// ---- consent

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;  // EEA forces "required", NotEEA "not required"
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

struct FormError {
    int code = 0;
    std::string message;
};
using ConsentCallback = std::function<void(const std::optional<FormError>& error)>;

class ConsentInformation {
public:
    static void Update(const ConsentRequestParameters& parameters, ConsentCallback onUpdated);
    static ConsentStatus consentStatus();
    static PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus();
    // Ads may be requested once consent is obtained or not required.
    static bool CanRequestAds();
    // The parameters of the last update, for tests.
    static const std::optional<ConsentRequestParameters>& lastRequest();
};

class ConsentForm {
public:
    // Shows the consent form when the status is "required"; answers at once (on the next update)
    // otherwise.
    static void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed);
    static void ShowPrivacyOptionsForm(ConsentCallback onDismissed);
};

const char* ConsentStatusName(ConsentStatus status);

}  // namespace bv

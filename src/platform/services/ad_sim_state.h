// Shared state of the ad SDK simulators (main SDK, consent, second SDK). Internal to services/.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/ad_sim.h"

namespace bv::adsim {

struct State {
    AdSimSettings settings;
    std::mt19937 rng{1};
    uint64_t epoch = 0;  // bumped by Reset: answers posted before it are dropped
    uint64_t nextId = 1;

    bool initialized = false;
    bool mainThreadEvents = false;

    AdScreen screen;
    std::vector<AdRecord> records;
    std::vector<BannerView*> banners;  // live views, in creation order

    // The full screen: the token of the ad or form between its show and its close (0 = free), and
    // what to run when it leaves the screen (early = dismissed by the player).
    uint64_t fullScreenToken = 0;
    bool fullScreenPresented = false;
    std::function<void(bool early)> leave;

    ConsentStatus consent = ConsentStatus::Unknown;
    PrivacyOptionsRequirementStatus privacy = PrivacyOptionsRequirementStatus::Unknown;
    std::optional<ConsentRequestParameters> lastConsentRequest;

    bool secondInitialized = false;
    int secondInitAttempts = 0;
    int secondInitCalls = 0;
    std::string secondGameId;
    bool secondTestMode = false;
    std::vector<std::string> secondLoaded;  // placements holding an ad
};

State& S();
uint64_t NextId();

// Runs `fn` after the configured latency, unless the simulator is reset meanwhile.
void Later(std::function<void()> fn);
// Draws whether a load of `unit` fills.
bool DrawFill(std::string_view unit, bool fillOn);
void Record(AdAction action, AdFormat format, std::string_view unit);
// Recomputes the banners on screen after a view changed.
void RefreshBanners();

// Takes the full screen for a show; 0 when something else holds it.
uint64_t ReserveFullScreen();
// Puts what the token reserved on screen; it leaves after the configured show time (or when
// dismissed), and `leave` runs then.
void PresentFullScreen(uint64_t token, AdFormat format, std::string unit, std::function<void(bool early)> leave);
// Frees the screen if the token holds it; runs its leave action when it was presented.
void LeaveFullScreen(uint64_t token, bool early);
// Frees the screen without running the leave action (the ad was destroyed).
void DropFullScreen(uint64_t token);

}  // namespace bv::adsim

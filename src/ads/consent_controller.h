// The privacy-consent step at launch, on the ad controller's object: it asks the consent service for
// the user's status, shows the consent form when one is required, moves the splash screen on exactly
// once, and starts the ads when they may be requested. It keeps watching every frame, so a consent
// given later through the privacy-options form still moves things on.
#pragma once
#include <functional>
#include <string>

#include "platform/core/engine.h"

namespace bv {

class ConsentController : public Behaviour {
public:
    bool Check = false;
    bool UserConsent_Complete = false;

    // `onComplete` gets an error text, or an empty one when ads were started.
    void GatherConsent(std::function<void(const std::string& error)> onComplete);
    void Update() override;
    void Consent_Done();
    void LoadGame();
    bool CanRequestAds() const;
    void UpdatePrivacyButton();
    void OpenPrivacyOptions();

    static void Reflect(ClassInfo<ConsentController>& c);

private:
    void ShowConsentLoading();
    void HideConsentLoading();
    void ShowSplashLoading();
};

}  // namespace bv

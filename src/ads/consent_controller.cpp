/*
 * Turns the consent service's status into two results: the splash screen moves on, and the ads
 * start if the status and the connection allow it. GatherConsent asks for the status and either
 * puts up the form or goes straight on. The form's callback and the per-frame Update both lead to
 * Consent_Done, with Check as the shared latch between them. Each path moves the splash on before
 * it tests for ads, so a missing connection or a refusal costs the ads but not the game.
 */
#include "ads/consent_controller.h"

#include "ads/ad_manager.h"
#include "frontend/splash.h"
#include "platform/services/ad_sim.h"

namespace bv {

void ConsentController::Reflect(ClassInfo<ConsentController>& c) {
    c.Field("Check", &ConsentController::Check)
        .Field("UserConsent_Complete", &ConsentController::UserConsent_Complete)
        .Operation("Consent_Done", &ConsentController::Consent_Done)
        .Operation("LoadGame", &ConsentController::LoadGame)
        .Operation("UpdatePrivacyButton", &ConsentController::UpdatePrivacyButton)
        .Operation("OpenPrivacyOptions", &ConsentController::OpenPrivacyOptions);
}
BV_REGISTER_COMPONENT(ConsentController);

namespace {
AdManager* Ads() { return AdManager::instance.get(); }
}  // namespace

void ConsentController::GatherConsent(std::function<void(const std::string& error)> onComplete) {
    ConsentRequestParameters request;  // not under the age of consent, no debug geography
    Ref<ConsentController> self(this);
    ConsentInformation::Update(request, [self, onComplete](const std::optional<FormError>& error) {
        // The answer may arrive after this component is destroyed, so the captured reference is
        // tested before any member is touched.
        ConsentController* c = self.get();
        if (!c) return;
        c->UpdatePrivacyButton();
        if (error) {
            if (onComplete) onComplete(error->message);
            return;
        }
        if (ConsentInformation::consentStatus() == ConsentStatus::Required) {
            c->ShowConsentLoading();
            // The game goes on once the form closes, whatever the answer: a refusal is an answer too,
            // and the ads then follow it (docs/behaviour-notes.md). An obtained consent may have been
            // seen by the per-frame check already.
            ConsentForm::LoadAndShowConsentFormIfRequired([self](const std::optional<FormError>& formError) {
                if (!self) return;
                // A form error leaves Check false, so Update can still run Consent_Done if the
                // status later becomes Obtained.
                if (formError) self->LoadGame();
                else if (!self->Check) self->Consent_Done();
            });
            return;
        }
        // Reached for every status but Required. With NotRequired the ads can start; with an
        // unknown status the splash moves on and the function returns without them.
        c->ShowSplashLoading();
        AdManager* ads = Ads();
        if (!ads || !ads->IsInternetConnection() || !c->CanRequestAds()) return;
        ads->InitializeAds();
        if (onComplete) onComplete("");
    });
}

void ConsentController::Update() {
    // Obtained is a lasting status, so without Check this would run Consent_Done again on every
    // frame.
    if (!Check && ConsentInformation::consentStatus() == ConsentStatus::Obtained) Consent_Done();
}

void ConsentController::Consent_Done() {
    Check = true;
    LoadGame();
}

void ConsentController::LoadGame() {
    ShowSplashLoading();
    HideConsentLoading();
    AdManager* ads = Ads();
    if (ads && ads->IsInternetConnection() && CanRequestAds()) ads->InitializeAds();
}

bool ConsentController::CanRequestAds() const {
    const ConsentStatus s = ConsentInformation::consentStatus();
    return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}

void ConsentController::UpdatePrivacyButton() {
    // True means that the user must be offered the privacy options, not that consent was given.
    UserConsent_Complete =
        ConsentInformation::privacyOptionsRequirementStatus() == PrivacyOptionsRequirementStatus::Required;
}

void ConsentController::OpenPrivacyOptions() {
    Ref<ConsentController> self(this);
    ConsentForm::ShowPrivacyOptionsForm([self](const std::optional<FormError>& error) {
        if (error) LogError("Error: " + error->message);
        if (self) self->UpdatePrivacyButton();
    });
}

// The splash controller's screens; once the splash scene is gone these do nothing.
void ConsentController::ShowConsentLoading() {
    if (auto splash = GameLoad::Instance) splash->ShowConsentLoading();
}
void ConsentController::HideConsentLoading() {
    if (auto splash = GameLoad::Instance) splash->HideConsentLoading();
}
void ConsentController::ShowSplashLoading() {
    if (auto splash = GameLoad::Instance) splash->ShowSplashLoading();
}

}  // namespace bv

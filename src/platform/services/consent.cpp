/*
 * Simulates the consent flow on the state shared with the ad simulators: an update settles whether
 * consent is needed, a form turns that into an answer, and CanRequestAds reads the outcome.
 * Callbacks are reached through adsim::Later, so a Reset in between drops them. An update has to
 * finish before either form can appear, because until then both statuses are Unknown.
 */
#include <utility>

#include "platform/services/ad_sim.h"
#include "platform/services/ad_sim_state.h"
#include "platform/services/service_events.h"

namespace bv {

using adsim::S;

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: return "unknown";
        case ConsentStatus::Required: return "required";
        case ConsentStatus::NotRequired: return "not_required";
        case ConsentStatus::Obtained: return "obtained";
    }
    return "?";
}

void ConsentInformation::Update(const ConsentRequestParameters& parameters, ConsentCallback onUpdated) {
    S().lastConsentRequest = parameters;
    // Copied out because the caller's parameters may be gone when the delayed task runs. The
    // simulator settings, in contrast, are read at that later moment.
    const DebugGeography geography = parameters.debugSettings.geography;
    adsim::Later([geography, onUpdated = std::move(onUpdated)] {
        adsim::State& s = S();
        // A failed update leaves both statuses as they were, so consent obtained earlier still
        // allows ads.
        if (s.settings.consentUpdateFails) {
            EmitServiceEvent({"consent", "update_failed", "", ""});
            if (onUpdated) onUpdated(FormError{1, "Consent information could not be updated."});
            return;
        }
        ConsentStatus status = s.settings.consentStatus;
        // The debug geography overrides the configured status: with NotRequired configured, EEA
        // still gives Required. Other values keep the configured one.
        if (geography == DebugGeography::EEA) status = ConsentStatus::Required;
        if (geography == DebugGeography::NotEEA) status = ConsentStatus::NotRequired;
        // A consent given earlier in this run is remembered.
        if (s.consent != ConsentStatus::Obtained) s.consent = status;
        s.privacy = s.settings.privacyOptionsRequired ? PrivacyOptionsRequirementStatus::Required
                                                      : PrivacyOptionsRequirementStatus::NotRequired;
        EmitServiceEvent({"consent", "updated", ConsentStatusName(s.consent), ""});
        if (onUpdated) onUpdated(std::nullopt);
    });
}

ConsentStatus ConsentInformation::consentStatus() { return S().consent; }
PrivacyOptionsRequirementStatus ConsentInformation::privacyOptionsRequirementStatus() { return S().privacy; }

// Unknown counts as no, so ads stay blocked until an update or a form has settled the status.
bool ConsentInformation::CanRequestAds() {
    return S().consent == ConsentStatus::Obtained || S().consent == ConsentStatus::NotRequired;
}

const std::optional<ConsentRequestParameters>& ConsentInformation::lastRequest() { return S().lastConsentRequest; }

namespace {

// Puts a consent form up; when the user leaves it the status takes the configured answer and the
// caller hears back. A form that cannot be shown answers with an error.
void ShowForm(AdFormat format, const char* failure, ConsentCallback onDismissed) {
    // Keeps `failure` as a bare pointer until the delayed task runs, so callers must pass text
    // that lives that long, such as a literal.
    auto fail = [failure](ConsentCallback cb) {
        adsim::Later([failure, cb = std::move(cb)] {
            EmitServiceEvent({"consent", "form_failed", "", failure});
            if (cb) cb(FormError{2, failure});
        });
    };
    const bool broken = format == AdFormat::ConsentForm ? S().settings.consentFormFails : S().settings.privacyFormFails;
    // Tested before reserving, so a form set to fail never holds the screen.
    if (broken) return fail(std::move(onDismissed));
    // Reserved now rather than when the form appears, so no ad can take the screen during the
    // latency. A token of 0 means it is already held, and the caller gets the same error 2.
    const uint64_t token = adsim::ReserveFullScreen();
    if (token == 0) return fail(std::move(onDismissed));
    // Without mutable the captured callback would be const, and the move below would copy it.
    adsim::Later([format, token, onDismissed = std::move(onDismissed)]() mutable {
        adsim::PresentFullScreen(token, format, "", [format, onDismissed = std::move(onDismissed)](bool) {
            // Runs for both forms and ignores the early flag, so dismissing the form also counts
            // as the configured answer. The status is set before the callback, which can therefore
            // call CanRequestAds and see the new value.
            S().consent = S().settings.consentAnswer;
            adsim::Record(AdAction::Hidden, format, "");
            EmitServiceEvent({"consent", "answered", ConsentStatusName(S().consent), ""});
            if (onDismissed) onDismissed(std::nullopt);
        });
    });
}

}  // namespace

// Having nothing to ask is a success here: any status but Required gets an empty error and no
// form.
void ConsentForm::LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
    if (S().consent != ConsentStatus::Required) {
        adsim::Later([cb = std::move(onDismissed)] {
            if (cb) cb(std::nullopt);
        });
        return;
    }
    ShowForm(AdFormat::ConsentForm, "The consent form could not be loaded.", std::move(onDismissed));
}

// Depends on the privacy requirement, not on the consent status, so an answer already given can be
// changed. Unlike the consent form, not being required is an error.
void ConsentForm::ShowPrivacyOptionsForm(ConsentCallback onDismissed) {
    if (S().privacy != PrivacyOptionsRequirementStatus::Required) {
        adsim::Later([cb = std::move(onDismissed)] {
            if (cb) cb(FormError{3, "The privacy options form is not required."});
        });
        return;
    }
    ShowForm(AdFormat::PrivacyOptionsForm, "The privacy options form could not be shown.", std::move(onDismissed));
}

}  // namespace bv

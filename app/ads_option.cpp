/*
 * Turns the comma-separated ad settings text into an AdsOption. ParseAdsOption starts from
 * defaults, cuts the text into items, splits each at its first equals sign and writes the result
 * straight into the simulator settings, with two small helpers reading consent words and numeric
 * shares. Parsing stops at the first bad item with false and a message quoting it, so the output
 * then holds the defaults plus the items before it.
 */
#include "ads_option.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <string_view>

namespace bv {
namespace {

bool ParseConsent(std::string_view v, ConsentStatus& out) {
    if (v == "unknown")
        out = ConsentStatus::Unknown;
    else if (v == "required")
        out = ConsentStatus::Required;
    else if (v == "not-required")
        out = ConsentStatus::NotRequired;
    else if (v == "obtained")
        out = ConsentStatus::Obtained;
    else
        return false;
    return true;
}

bool ParseRate(std::string_view v, float& out) {
    double d = -1;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    // Without the pointer check "0.5x" would pass as 0.5, since from_chars stops at the first
    // character it can't use. The finite check is needed because from_chars also reads "inf" and
    // "nan", and nan would slip past both range comparisons.
    if (v.empty() || ec != std::errc() || ptr != v.data() + v.size() || !std::isfinite(d) || d < 0 || d > 1)
        return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace

bool ParseAdsOption(const std::string& text, AdsOption& out, std::string& error) {
    out = AdsOption{};
    AdSimSettings& s = out.settings;
    std::set<std::string> seen;
    size_t start = 0;
    // The bound is inclusive so that a trailing comma still yields one last, empty item:
    // "fill=no," has length 8, the comma at 7 moves start to 8, and that pass reports an empty
    // setting. Empty text fails the same way.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
        const size_t eq = item.find('=');
        // With no equals sign eq is npos, so the whole item becomes the key and the value stays
        // empty.
        const std::string key = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
        auto bad = [&](const char* expected) {
            error = "--ads: \"" + item + "\": " + expected;
            return false;
        };
        if (item.empty()) return bad("an empty setting (settings are separated by single commas)");
        // Repeats are judged by key alone, so "second=fails,second=no-fill" is refused although
        // the two touch different fields.
        if (!seen.insert(key).second) return bad("given twice");
        // A value after offline, as in "offline=1", misses this branch and ends up at the
        // unknown-setting error.
        if (key == "offline" && value.empty()) {
            out.offline = true;
            s.loadFails = true;
            s.consentUpdateFails = true;
            s.secondInitFailures = std::numeric_limits<int>::max();
        } else if (key == "fill") {
            if (value == "yes")
                s.fill = true;
            else if (value == "no")
                s.fill = false;
            else if (!ParseRate(value, s.fillRate))
                return bad("fill takes yes, no or a share from 0 to 1");
        } else if (key == "load" || key == "show") {
            if (value != "fails") return bad("takes only \"fails\"");
            (key == "load" ? s.loadFails : s.showFails) = true;
        } else if (key == "close") {
            if (value != "early") return bad("close takes only \"early\"");
            s.userWatchesToEnd = false;
        } else if (key == "consent") {
            if (!ParseConsent(value, s.consentStatus))
                return bad("consent takes unknown, required, not-required or obtained");
        } else if (key == "answer") {
            if (value == "obtained")
                s.consentAnswer = ConsentStatus::Obtained;
            else if (value == "refused")
                s.consentAnswer = ConsentStatus::Required;
            else
                return bad("answer takes obtained or refused");
        } else if (key == "consent-update" || key == "consent-form" || key == "privacy-form") {
            if (value != "fails") return bad("takes only \"fails\"");
            (key == "consent-update" ? s.consentUpdateFails
             : key == "consent-form" ? s.consentFormFails
                                     : s.privacyFormFails) = true;
        } else if (key == "privacy") {
            if (value != "required" && value != "not-required")
                return bad("privacy takes required or not-required");
            s.privacyOptionsRequired = value == "required";
        } else if (key == "second") {
            if (value == "no-fill")
                s.secondFill = false;
            else if (value == "fails")
                s.secondShowFails = true;
            else if (value == "unsupported")
                s.secondSupported = false;
            else
                return bad("second takes no-fill, fails or unsupported");
        } else {
            return bad(
                "not a setting (fill, load, show, close, consent, answer, consent-update, consent-form, "
                "privacy-form, privacy, second, offline)");
        }
    }
    return true;
}

}  // namespace bv

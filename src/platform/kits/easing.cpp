/*
 * Turns a linear progress ratio into an eased one and maps curve names to enum values. Evaluate
 * settles the two ends itself and passes only ratios strictly between 0 and 1 to Curve, which
 * works in double. The name table is stored in enum order, checked at compile time, so a value can
 * be turned into its name by plain indexing, while the opposite direction searches the table.
 * Nothing here keeps mutable state.
 */
#include "platform/kits/easing.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/log.h"

namespace bv {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;

// Four parabolas of the same steepness, each touching 1 where it meets the next. Since 7.5625 is
// 2.75 squared, the first reaches 1 at t = 1/2.75; the later ones are centred on their low points
// 0.75, 0.9375 and 0.984375. For t = 0.5 the second applies: 7.5625 * 0.04545² + 0.75 = 0.765625.
double OutBounce(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

double InBounce(double t) { return 1 - OutBounce(1 - t); }

// Expects t strictly inside 0..1. The in-out cases double t, run the in form below 1, then shift t
// and run the out form, each scaled to half height.
double Curve(Ease e, double t) {
    switch (e) {
        case Ease::Linear: return t;
        case Ease::EaseInQuad: return t * t;
        case Ease::EaseOutQuad: return -t * (t - 2);
        case Ease::EaseInOutQuad:
            t *= 2;
            if (t < 1) return 0.5 * t * t;
            // Shifts by 1, not 2 as the higher powers do, because the out half is written as t *
            // (t - 2). For t = 0.75: 1.5, then 0.5, giving -0.5 * (-0.75 - 1) = 0.875.
            t -= 1;
            return -0.5 * (t * (t - 2) - 1);
        case Ease::EaseInCubic: return t * t * t;
        case Ease::EaseOutCubic: t -= 1; return t * t * t + 1;
        case Ease::EaseInOutCubic:
            t *= 2;
            if (t < 1) return 0.5 * t * t * t;
            t -= 2;
            return 0.5 * (t * t * t + 2);
        case Ease::EaseInQuart: return t * t * t * t;
        case Ease::EaseOutQuart: t -= 1; return -(t * t * t * t - 1);
        case Ease::EaseInOutQuart:
            t *= 2;
            if (t < 1) return 0.5 * t * t * t * t;
            t -= 2;
            // The even power loses the sign of the shifted t, so the half is negated here, unlike
            // the cubic and quintic ones.
            return -0.5 * (t * t * t * t - 2);
        case Ease::EaseInQuint: return t * t * t * t * t;
        case Ease::EaseOutQuint: t -= 1; return t * t * t * t * t + 1;
        case Ease::EaseInOutQuint:
            t *= 2;
            if (t < 1) return 0.5 * t * t * t * t * t;
            t -= 2;
            return 0.5 * (t * t * t * t * t + 2);
        case Ease::EaseInSine: return 1 - std::cos(t * kPi / 2);
        case Ease::EaseOutSine: return std::sin(t * kPi / 2);
        case Ease::EaseInOutSine: return -0.5 * (std::cos(kPi * t) - 1);
        // At t = 0 this formula would give 2^-10, about 0.001, rather than 0, so it relies on
        // Evaluate to supply the exact end.
        case Ease::EaseInExpo: return std::pow(2.0, 10 * (t - 1));
        case Ease::EaseOutExpo: return 1 - std::pow(2.0, -10 * t);
        case Ease::EaseInOutExpo:
            t *= 2;
            if (t < 1) return 0.5 * std::pow(2.0, 10 * (t - 1));
            return 0.5 * (2 - std::pow(2.0, -10 * (t - 1)));
        case Ease::EaseInCirc: return -(std::sqrt(1 - t * t) - 1);
        case Ease::EaseOutCirc: t -= 1; return std::sqrt(1 - t * t);
        case Ease::EaseInOutCirc:
            t *= 2;
            if (t < 1) return -0.5 * (std::sqrt(1 - t * t) - 1);
            t -= 2;
            return 0.5 * (std::sqrt(1 - t * t) + 1);
        case Ease::EaseInBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::EaseOutBack: t -= 1; return t * t * ((kBack + 1) * t + kBack) + 1;
        case Ease::EaseInOutBack: {
            // The larger factor makes up for the halving below: the dip of about 0.2 it produces
            // becomes about 0.1, the same as in EaseInBack.
            const double s = kBack * 1.525;
            t *= 2;
            if (t < 1) return 0.5 * (t * t * ((s + 1) * t - s));
            t -= 2;
            return 0.5 * (t * t * ((s + 1) * t + s) + 2);
        }
        case Ease::EaseInElastic: {
            // p is the period of the oscillation and s a quarter of it, which puts the sine at -1
            // when the shifted t is 0, so the curve ends on 1.
            const double p = 0.3, s = p / 4;
            t -= 1;
            return -(std::pow(2.0, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
        }
        case Ease::EaseOutElastic: {
            const double p = 0.3, s = p / 4;
            return std::pow(2.0, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
        }
        case Ease::EaseInOutElastic: {
            const double p = 0.3 * 1.5, s = p / 4;
            // Maps t to -1..1 so the oscillation grows up to the midpoint and decays after it;
            // both branches give 0.5 at the middle.
            t = t * 2 - 1;
            if (t < 0) return -0.5 * (std::pow(2.0, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
            return std::pow(2.0, -10 * t) * std::sin((t - s) * (2 * kPi) / p) * 0.5 + 1;
        }
        case Ease::EaseInBounce: return InBounce(t);
        case Ease::EaseOutBounce: return OutBounce(t);
        case Ease::EaseInOutBounce:
            if (t < 0.5) return InBounce(t * 2) * 0.5;
            return OutBounce(t * 2 - 1) * 0.5 + 0.5;
    }
    // Reached only by a value that matches no case, which then behaves as linear.
    return t;
}

// A new curve needs its entry at the same position as in the enum, and the array size raised with
// it.
constexpr std::array<std::pair<const char*, Ease>, 31> kNames{{
    {"linear", Ease::Linear},
    {"easeInQuad", Ease::EaseInQuad}, {"easeOutQuad", Ease::EaseOutQuad},
    {"easeInOutQuad", Ease::EaseInOutQuad},
    {"easeInCubic", Ease::EaseInCubic}, {"easeOutCubic", Ease::EaseOutCubic},
    {"easeInOutCubic", Ease::EaseInOutCubic},
    {"easeInQuart", Ease::EaseInQuart}, {"easeOutQuart", Ease::EaseOutQuart},
    {"easeInOutQuart", Ease::EaseInOutQuart},
    {"easeInQuint", Ease::EaseInQuint}, {"easeOutQuint", Ease::EaseOutQuint},
    {"easeInOutQuint", Ease::EaseInOutQuint},
    {"easeInSine", Ease::EaseInSine}, {"easeOutSine", Ease::EaseOutSine},
    {"easeInOutSine", Ease::EaseInOutSine},
    {"easeInExpo", Ease::EaseInExpo}, {"easeOutExpo", Ease::EaseOutExpo},
    {"easeInOutExpo", Ease::EaseInOutExpo},
    {"easeInCirc", Ease::EaseInCirc}, {"easeOutCirc", Ease::EaseOutCirc},
    {"easeInOutCirc", Ease::EaseInOutCirc},
    {"easeInBack", Ease::EaseInBack}, {"easeOutBack", Ease::EaseOutBack},
    {"easeInOutBack", Ease::EaseInOutBack},
    {"easeInElastic", Ease::EaseInElastic}, {"easeOutElastic", Ease::EaseOutElastic},
    {"easeInOutElastic", Ease::EaseInOutElastic},
    {"easeInBounce", Ease::EaseInBounce}, {"easeOutBounce", Ease::EaseOutBounce},
    {"easeInOutBounce", Ease::EaseInOutBounce},
}};

constexpr bool NamesInEnumOrder() {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i].second != static_cast<Ease>(i)) return false;
    return true;
}
static_assert(NamesInEnumOrder());

}  // namespace

// The negated test also catches NaN, which gives 0.
float Evaluate(Ease ease, float t) {
    // The ends are exact for every curve, so a finished tween lands on its target.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return static_cast<float>(Curve(ease, t));
}

std::span<const std::pair<const char*, Ease>> EaseNames() { return kNames; }

// Indexes without a bounds check, so ease must be one of the declared enumerators.
const char* EaseName(Ease ease) { return kNames[static_cast<size_t>(ease)].first; }

std::optional<Ease> FindEase(std::string_view name) {
    for (const auto& [n, e] : kNames)
        if (name == n) return e;
    return std::nullopt;
}

Ease ParseEase(std::string_view name) {
    if (name.empty()) return Ease::Linear;
    if (auto e = FindEase(name)) return *e;
    // The view is copied into a string because it cannot be concatenated to one directly.
    LogWarning("unknown easing \"" + std::string(name) + "\", using linear");
    return Ease::Linear;
}

}  // namespace bv

// Easing curves for tweens: the classic set of in, out and in-out curves, addressed by the names
// the UI effect components carry in scene data ("easeOutBack", "easeInOutQuad", ...). Every curve
// maps 0 to 0 and 1 to 1; Back and Elastic overshoot on the way.
#pragma once
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace bv {

enum class Ease {
    Linear,
    EaseInQuad, EaseOutQuad, EaseInOutQuad,
    EaseInCubic, EaseOutCubic, EaseInOutCubic,
    EaseInQuart, EaseOutQuart, EaseInOutQuart,
    EaseInQuint, EaseOutQuint, EaseInOutQuint,
    EaseInSine, EaseOutSine, EaseInOutSine,
    EaseInExpo, EaseOutExpo, EaseInOutExpo,
    EaseInCirc, EaseOutCirc, EaseInOutCirc,
    EaseInBack, EaseOutBack, EaseInOutBack,
    EaseInElastic, EaseOutElastic, EaseInOutElastic,
    EaseInBounce, EaseOutBounce, EaseInOutBounce,
};

// The eased ratio for a linear ratio t; t is clamped to 0..1 first.
float Evaluate(Ease ease, float t);

// Every curve with its scene-data name, in enum order (also the table for enum fields).
std::span<const std::pair<const char*, Ease>> EaseNames();
const char* EaseName(Ease ease);

// Exact, case-sensitive lookup ("easeOutBack"); nothing for an unknown name.
std::optional<Ease> FindEase(std::string_view name);
// Like FindEase, but an unknown name logs a warning naming it and gives Linear. An empty name is
// Linear without a warning (no easing set).
Ease ParseEase(std::string_view name);

}  // namespace bv

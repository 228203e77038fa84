// Where a UI element starts when it flies in from a direction (just beyond the canvas's edge, or its
// centre), and the tween that moves it on its anchored position.
#pragma once
#include "platform/kits/tween.h"
#include "platform/kits/ui.h"
#include "uifx/ui_animation.h"

namespace bv {

class RectTransformUtilities {
public:
    // The local position from which an element enters from `direction`, on its enclosing canvas.
    static Vec2 GetLocalPosition(AnimationDirection direction, const RectTransform& transform);
    static Tween AnchoredPositionMove(RectTransform& rectTransform, Vec2 to, float time);
};

}  // namespace bv

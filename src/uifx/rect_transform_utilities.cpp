/*
 * Works out fly-in positions around a central origin from half the canvas plus half the element,
 * and makes anchored-position tweens through the tween service of the element's world. It keeps no
 * state, and computing a position does not move the element.
 */
#include "uifx/rect_transform_utilities.h"

namespace bv {

Vec2 RectTransformUtilities::GetLocalPosition(AnimationDirection direction, const RectTransform& transform) {
    const Canvas* canvas = transform.canvas();
    const Vec2 screen = canvas ? canvas->size() : Vec2{0, 0};
    const Vec2 element = transform.size();
    // For a centred pivot, this puts the element's near edge on the canvas edge: width 1920 and
    // element 200 give 1060 and -1060. Without a canvas, only half the element's size remains.
    const float right = screen.x / 2 + element.x / 2, left = -right;
    const float top = screen.y / 2 + element.y / 2, bottom = -top;
    const Vec3 present = transform.transform().localPosition;
    using D = AnimationDirection;
    switch (direction) {
        case D::TopRight: return {right, top};
        case D::TopCenter: return {0, top};
        case D::TopLeft: return {left, top};
        case D::MiddleLeft: return {left, 0};
        case D::MiddleRight: return {right, 0};
        case D::Center: return {0, 0};
        case D::BottomLeft: return {left, bottom};
        case D::BottomCenter: return {0, bottom};
        case D::BottomRight: return {right, bottom};
        // From here on the other axis keeps its present value, where the Center and Middle cases
        // set it to 0.
        case D::Bottom: return {present.x, bottom};
        case D::Right: return {right, present.y};
        case D::Left: return {left, present.y};
        case D::Top: return {present.x, top};
    }
    return {present.x, present.y};
}

Tween RectTransformUtilities::AnchoredPositionMove(RectTransform& rectTransform, Vec2 to, float time) {
    return TweenService::Of(rectTransform.world()).AnchoredPosition(rectTransform, to, time);
}

}  // namespace bv

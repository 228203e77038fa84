/*
 * Turns pointer events on UI elements into writes to the Input service's state, or into a sprite
 * change on the element's own image. The stick writes absolute axis values that stay until it
 * writes again, so letting go must write 0; the pad adds deltas that need no reset. The button
 * remembers its own press so that each press it sends is paired with one release. Without an Input
 * service the controls still track and draw themselves.
 */
#include "platform/kits/touch_controls.h"

#include "platform/kits/input.h"

namespace bv {

void Joystick::Follow(Vec2 screenPos) {
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    // Screen pixels back to canvas units, so the radius means the same at any scale factor.
    const Vec3 local = transform().InverseTransformPoint(Vec3(screenPos, 0));
    // Measured from the rectangle's centre, not its pivot. With radius 100, an offset of (30, 40)
    // gives (0.3, 0.4), while (150, 0) is cut to (1, 0).
    const Vec2 offset = Vec2(local) - (rt->localRect().center());
    Vec2 v = radius > 0 ? offset / radius : Vec2(0);
    if (glm::length(v) > 1) v = glm::normalize(v);
    Set(v);
}

void Joystick::Set(Vec2 v) {
    value_ = v;
    if (Input* in = world().GetService<Input>()) {
        in->state().SetAxis(horizontalAxis, v.x);
        in->state().SetAxis(verticalAxis, v.y);
    }
    // The clamped value places the knob, so it stays within `radius` of its anchor even when the
    // finger goes further.
    if (knob) knob->SetAnchoredPosition(v * radius);
}

void Joystick::Reflect(ClassInfo<Joystick>& c) {
    c.Field("horizontalAxis", &Joystick::horizontalAxis)
        .Field("verticalAxis", &Joystick::verticalAxis)
        .Field("radius", &Joystick::radius)
        .Field("knob", &Joystick::knob);
}

void TouchButton::OnPointerDown(const PointerEvent&) {
    if (pressed_ || buttonName.empty()) return;
    pressed_ = true;
    if (Input* in = world().GetService<Input>()) in->state().PressButton(buttonName);
}

void TouchButton::OnPointerUp(const PointerEvent&) {
    // Hiding the button also comes through here; the flag makes a pointer-up that follows do
    // nothing.
    if (!pressed_) return;
    pressed_ = false;
    if (Input* in = world().GetService<Input>()) in->state().ReleaseButton(buttonName);
}

void TouchButton::OnDisable() { OnPointerUp({}); }

void TouchButton::Reflect(ClassInfo<TouchButton>& c) { c.Field("buttonName", &TouchButton::buttonName); }

void TouchButtonSprite::SetNeutralSprite(AssetRef<Sprite> s) {
    neutralSprite = s;
    // During a press the new sprite is only stored, and Show(false) puts it on at release.
    if (!pressed_) Show(false);
}

void TouchButtonSprite::Show(bool pressed) {
    pressed_ = pressed;
    Image* image = GetComponent<Image>();
    if (!image) return;
    // An unset sprite leaves the image as it is.
    if (pressed && pressedSprite) image->sprite = pressedSprite;
    else if (!pressed && neutralSprite) image->sprite = neutralSprite;
}

void TouchButtonSprite::Reflect(ClassInfo<TouchButtonSprite>& c) {
    c.Field("neutralSprite", &TouchButtonSprite::neutralSprite).Field("pressedSprite", &TouchButtonSprite::pressedSprite);
}

void TouchPad::OnDrag(const PointerEvent& e) {
    if (Input* in = world().GetService<Input>()) {
        in->state().AddAxisDelta(horizontalAxis, e.delta.x * sensitivity);
        in->state().AddAxisDelta(verticalAxis, e.delta.y * sensitivity);
    }
}

void TouchPad::Reflect(ClassInfo<TouchPad>& c) {
    c.Field("horizontalAxis", &TouchPad::horizontalAxis)
        .Field("verticalAxis", &TouchPad::verticalAxis)
        .Field("sensitivity", &TouchPad::sensitivity);
}

BV_REGISTER_COMPONENT(Joystick);
BV_REGISTER_COMPONENT(TouchButton);
BV_REGISTER_COMPONENT(TouchButtonSprite);
BV_REGISTER_COMPONENT(TouchPad);

}  // namespace bv

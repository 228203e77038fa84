#include "uifx/tweens.h"

#include "platform/kits/ui.h"

namespace bv {

Tween UITweenBase::Timed(Tween tween) const { return tween.SetDelay(Delay).SetEase(EaseType).SetIgnoreTimeScale(); }

// ---- move

void MoveTween::Reflect(ClassInfo<MoveTween>& c) {
    ReflectBase(c);
    c.Field("Sposition", &MoveTween::Sposition)
        .Field("FPosition", &MoveTween::FPosition)
        .Field("loop", &MoveTween::loop)
        .Field("onstart", &MoveTween::onstart);
}
BV_REGISTER_COMPONENT(MoveTween);

void MoveTween::OnEnable() { Play(); }

void MoveTween::Start() {
    // The enable tween only begins moving next frame, so this is still the rest position.
    Sposition = transform().localPosition;
    if (onstart) Play();
}

void MoveTween::OnDisable() {
    transform().localPosition = Sposition;
    tweens().Cancel(gameObject());
}

void MoveTween::Play() { Timed(tweens().LocalPosition(gameObject(), FPosition, Time)).SetPingPong(loop); }

// ---- scale

void ScaleTween::Reflect(ClassInfo<ScaleTween>& c) {
    ReflectBase(c);
    c.Field("Sscale", &ScaleTween::Sscale)
        .Field("FScale", &ScaleTween::FScale)
        .Field("Loop", &ScaleTween::Loop)
        .Field("start", &ScaleTween::start);
}
BV_REGISTER_COMPONENT(ScaleTween);

void ScaleTween::Start() {
    transform().localScale = Sscale;
    if (start) Play();
}

void ScaleTween::OnEnable() { Play(); }

void ScaleTween::OnDisable() {
    tweens().Cancel(gameObject());
    transform().localScale = Sscale;
}

void ScaleTween::Play() { Timed(tweens().LocalScale(gameObject(), FScale, Time)).SetPingPong(Loop); }

// ---- fade in

void FadeTween::Reflect(ClassInfo<FadeTween>& c) {
    ReflectBase(c);
    c.Field("startvalue", &FadeTween::startvalue).Field("start", &FadeTween::start);
}
BV_REGISTER_COMPONENT(FadeTween);

void FadeTween::Start() {
    SetAlpha(startvalue);
    if (start) Play();
}

void FadeTween::OnEnable() { Play(); }

void FadeTween::OnDisable() {
    // The tween service runs on for hidden objects: the old fade must not write over the next one.
    tweens().Cancel(gameObject());
    SetAlpha(startvalue);
}

void FadeTween::Play() { Timed(tweens().Alpha(gameObject(), 1, Time)); }

// The element's alpha, as the tween service reads it: its canvas group, else its first graphic.
void FadeTween::SetAlpha(float alpha) {
    if (auto* group = GetComponent<CanvasGroup>()) return group->SetAlpha(alpha);
    if (auto* graphic = GetComponent<Graphic>()) graphic->SetAlpha(alpha);
}

// ---- fill

void FIlAmountTween::Reflect(ClassInfo<FIlAmountTween>& c) {
    ReflectBase(c);
    c.Field("startvalue", &FIlAmountTween::startvalue)
        .Field("EndVAlue", &FIlAmountTween::EndVAlue)
        .Field("start", &FIlAmountTween::start);
}
BV_REGISTER_COMPONENT(FIlAmountTween);

void FIlAmountTween::Start() {
    SetFill(0);
    if (start) Play();
}

void FIlAmountTween::OnEnable() { Play(); }

void FIlAmountTween::OnDisable() {
    tweens().Cancel(gameObject());  // as for the fade: no old tween writing on
    SetFill(0);
}

void FIlAmountTween::Play() {
    Ref<FIlAmountTween> self(this);
    Timed(tweens().Value(gameObject(), startvalue, EndVAlue, Time)).OnUpdate([self](float fill) {
        if (self) self->SetFill(fill);
    });
}

void FIlAmountTween::SetFill(float fill) {
    if (auto* image = GetComponent<Image>()) image->SetFillAmount(fill);
}

}  // namespace bv

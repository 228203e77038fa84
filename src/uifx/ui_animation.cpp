/*
 * Plays entrance animations on UI elements through the world's tween service. Awake or OnEnable
 * calls Animate when the play type asks for it, and other callers may call it directly. Animate
 * runs the kind's set-up if its flag is still down, clears the object's running tweens, lets the
 * kind's Build create the tween, and then adds delay, easing and events. Set-up records what Build
 * reads later, such as the resting position or scale, so it has to come first. Tweens are
 * cancelled by game object, so starting one animation also stops any other on the same object.
 */
#include "uifx/ui_animation.h"

#include <algorithm>
#include <cmath>

#include "uifx/rect_transform_utilities.h"

namespace bv {

namespace {

// Characters, not bytes: the text is UTF-8.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "né" is three bytes, 6E C3
// A9, and A9 is skipped, so the result is 2.
int CharacterCount(const std::string& s) {
    return static_cast<int>(std::count_if(s.begin(), s.end(), StartsCharacter));
}

// The length in bytes of the first `n` characters.
size_t PrefixBytes(const std::string& s, int n) {
    // The loop stops at the first byte of the character after the n-th, so a multi-byte character
    // is never cut in half. For "né!" and n = 2 it passes 6E, C3 and A9 and stops at "!", giving
    // 3. If the text has n characters or fewer, the loop runs out and the whole size is returned.
    size_t i = 0;
    for (int seen = 0; i < s.size(); ++i) {
        // The order of the two conditions matters: `seen` goes up on starting bytes alone, because
        // && skips the increment for continuation bytes.
        if (StartsCharacter(s[i]) && seen++ == n) break;
    }
    return i;
}

}  // namespace

void Fire(const EventList& event) {
    for (const CallBinding& call : event) call.Invoke();
}

// ---- the shared frame

void UIAnimationBase::Awake() {
    // Controller and Script match neither this check nor the one in OnEnable, so those play types
    // wait for an outside call of Animate.
    if (PlayType == AnimationPlayType::AtCreation) Animate();
}

void UIAnimationBase::OnEnable() {
    if (PlayType == AnimationPlayType::WhenEnabled) Animate();
}

Tween UIAnimationBase::Animate() {
    if (!IsSetUp()) SetUpAnimation();
    // Cancelling comes before Build. Afterwards it would also remove the new tween, and without it
    // an old tween could go on writing the same property.
    if (tweens().IsTweening(gameObject())) tweens().Cancel(gameObject());
    // The callbacks hold a Ref and test it, since the tween may outlive this component; the events
    // are then skipped instead of being read from a destroyed object.
    Ref<UIAnimationBase> self(this);
    Tween tween = Build();
    // The fly, scale and text kinds have already put the element in its start state inside Build,
    // so it waits there during the delay.
    tween.SetDelay(Delay)
        .SetIgnoreTimeScale()
        .SetEase(Easing())
        .OnStart([self] {
            if (self) Fire(self->OnAnimationStart);
        })
        .OnComplete([self] {
            if (self) Fire(self->OnAnimationEnd);
        });
    return tween;
}

// The set-up flag stays as it is, so a later Animate starts a fresh run from the recorded resting
// state.
void UIAnimationBase::Stop() { tweens().Cancel(gameObject()); }

void UIAnimationBase::Reflect(ClassInfo<UIAnimationBase>& c) {
    ReflectBase(c);
    c.Operation("Animate", &UIAnimationBase::Animate)
        .Operation("SetUpAnimation", &UIAnimationBase::SetUpAnimation)
        .Operation("Stop", &UIAnimationBase::Stop);
}
BV_REGISTER_COMPONENT(UIAnimationBase);

// ---- fly in

void FlyAnimation::Reflect(ClassInfo<FlyAnimation>& c) {
    ReflectBase(c);
    // Registered without the emptiness check ReflectBase makes for the play type: that one is
    // shared by all the kinds, while of them this one alone has a direction.
    c.Enum<AnimationDirection>({{"TopRight", AnimationDirection::TopRight},
                                {"TopCenter", AnimationDirection::TopCenter},
                                {"TopLeft", AnimationDirection::TopLeft},
                                {"MiddleLeft", AnimationDirection::MiddleLeft},
                                {"MiddleRight", AnimationDirection::MiddleRight},
                                {"Center", AnimationDirection::Center},
                                {"BottomLeft", AnimationDirection::BottomLeft},
                                {"BottomCenter", AnimationDirection::BottomCenter},
                                {"BottomRight", AnimationDirection::BottomRight},
                                {"Bottom", AnimationDirection::Bottom},
                                {"Right", AnimationDirection::Right},
                                {"Left", AnimationDirection::Left},
                                {"Top", AnimationDirection::Top}})
        .Field("fromDirection", &FlyAnimation::fromDirection)
        .Field("TweenType", &FlyAnimation::TweenType)
        .Field("initialAnchoredPosition", &FlyAnimation::initialAnchoredPosition)
        .Field("rectTransform", &FlyAnimation::rectTransform)
        .Field("setUp", &FlyAnimation::setUp)
        .Operation("Animate", &FlyAnimation::Animate)
        .Operation("SetUpAnimation", &FlyAnimation::SetUpAnimation)
        .Operation("Stop", &FlyAnimation::Stop);
}
BV_REGISTER_COMPONENT(FlyAnimation);

void FlyAnimation::SetUpAnimation() {
    rectTransform = GetComponent<RectTransform>();
    // The resting position must be read before JumpOffScreen moves the element; the other way
    // round, the off-screen point would become the target of the flight.
    if (rectTransform) initialAnchoredPosition = rectTransform->anchoredPosition();
    JumpOffScreen();
    setUp = true;
}

Tween FlyAnimation::Build() {
    if (!rectTransform) return {};
    // Set-up has jumped already, but a replay skips set-up and finds the element at rest, so each
    // run has to jump again.
    JumpOffScreen();
    return RectTransformUtilities::AnchoredPositionMove(*rectTransform, initialAnchoredPosition, Duration);
}

void FlyAnimation::JumpOffScreen() {
    if (!rectTransform) return;
    const Vec2 start = RectTransformUtilities::GetLocalPosition(fromDirection, *rectTransform);
    // The start point is in local space and so goes to localPosition, with z set to 0, while the
    // tween that follows works on the anchored position.
    transform().localPosition = Vec3(start.x, start.y, 0);
}

// ---- scale up

void ScaleAnimation::Reflect(ClassInfo<ScaleAnimation>& c) {
    ReflectBase(c);
    c.Field("TweenType", &ScaleAnimation::TweenType)
        .Field("startScale", &ScaleAnimation::startScale)
        .Field("loop", &ScaleAnimation::loop)
        .Field("initialLocalScale", &ScaleAnimation::initialLocalScale)
        .Field("setup", &ScaleAnimation::setup)
        .Operation("Animate", &ScaleAnimation::Animate)
        .Operation("SetUpAnimation", &ScaleAnimation::SetUpAnimation)
        .Operation("Stop", &ScaleAnimation::Stop);
}
BV_REGISTER_COMPONENT(ScaleAnimation);

void ScaleAnimation::SetUpAnimation() {
    // The scale at this moment becomes the target of every later run, so set-up has to happen
    // while the element has its full size, before Build shrinks it.
    initialLocalScale = transform().localScale;
    setup = true;
}

Tween ScaleAnimation::Build() {
    transform().localScale = startScale;
    // With the default start scale 0 and a resting scale of 1, the element grows from nothing to
    // full size in 0.3 s. With `loop` on, it swings back and forth between the two scales.
    return tweens().LocalScale(gameObject(), initialLocalScale, Duration).SetPingPong(loop);
}

// ---- fade

void LerpAlphaAnimation::Reflect(ClassInfo<LerpAlphaAnimation>& c) {
    ReflectBase(c);
    c.Field("initialAlpha", &LerpAlphaAnimation::initialAlpha)
        .Field("finalAlpha", &LerpAlphaAnimation::finalAlpha)
        .Field("image", &LerpAlphaAnimation::image)
        .Field("setUp", &LerpAlphaAnimation::setUp)
        .Operation("Animate", &LerpAlphaAnimation::Animate)
        .Operation("SetUpAnimation", &LerpAlphaAnimation::SetUpAnimation)
        .Operation("Stop", &LerpAlphaAnimation::Stop);
}
BV_REGISTER_COMPONENT(LerpAlphaAnimation);

void LerpAlphaAnimation::SetUpAnimation() {
    image = GetComponent<Image>();
    setUp = true;
}

Tween LerpAlphaAnimation::Build() {
    Ref<Image> target = image;
    // The alpha is written by the tween's updates, not by Build itself. Without an image the
    // updates do nothing, but the tween still runs. The easing is the base's linear one.
    return tweens().Value(gameObject(), initialAlpha, finalAlpha, Duration).OnUpdate([target](float alpha) {
        if (target) target->SetAlpha(alpha);
    });
}

// ---- typed text

void WriteTextAnimation::Reflect(ClassInfo<WriteTextAnimation>& c) {
    ReflectBase(c);
    c.Field("TweenType", &WriteTextAnimation::TweenType)
        .Field("textToWrite", &WriteTextAnimation::textToWrite)
        .Field("Instruction", &WriteTextAnimation::Instruction)
        .Field("setup", &WriteTextAnimation::setup)
        .Field("textComponent", &WriteTextAnimation::textComponent)
        .Operation("Animate", &WriteTextAnimation::Animate)
        .Operation("SetUpAnimation", &WriteTextAnimation::SetUpAnimation)
        .Operation("Stop", &WriteTextAnimation::Stop);
}
BV_REGISTER_COMPONENT(WriteTextAnimation);

void WriteTextAnimation::SetUpAnimation() {
    textComponent = GetComponent<Text>();
    if (textComponent) textComponent->text.clear();
    setup = true;
}

Tween WriteTextAnimation::Build() {
    if (textComponent) textComponent->text.clear();
    Ref<WriteTextAnimation> self(this);
    // The tween's value is a number of characters and Duration covers the whole text: 30
    // characters in 3 s come to 10 a second on average, whatever the easing.
    const float length = static_cast<float>(CharacterCount(textToWrite));
    return tweens().Value(gameObject(), 0, length, Duration).OnUpdate([self](float count) {
        if (self) self->ShowCharacters(count);
    });
}

// Writes the prefix afresh from textToWrite on each update, so a count that falls again also takes
// letters back.
void WriteTextAnimation::ShowCharacters(float count) {
    if (!textComponent) return;
    // Easings that dip below 0 show nothing; an overshoot past the end leaves the text as it is.
    const int n = std::max(0, static_cast<int>(std::lround(count)));
    // With 10 characters, an overshoot to 10.4 rounds to 10 and shows the full text, while 10.8
    // rounds to 11 and returns here.
    if (n > CharacterCount(textToWrite)) return;
    textComponent->text.assign(textToWrite, 0, PrefixBytes(textToWrite, n));
}

}  // namespace bv

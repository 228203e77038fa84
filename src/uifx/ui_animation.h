// UI elements that animate as they appear: fly in from off screen, scale up from a start scale, fade
// an image's alpha, type a text out letter by letter. Each runs on real time (so pause panels animate
// while the game stands still), after its delay, with its easing, and tells its start and end
// events. When it starts is its play type; a sequence (animation_sequence.h) can drive several.
#pragma once
#include <string>

#include "platform/core/engine.h"
#include "platform/kits/tween.h"
#include "platform/kits/ui.h"

namespace bv {

enum class AnimationPlayType { Controller = 0, WhenEnabled = 1, Script = 2, AtCreation = 3 };

enum class AnimationDirection {
    TopRight = 0,
    TopCenter = 1,
    TopLeft = 2,
    MiddleLeft = 3,
    MiddleRight = 4,
    Center = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
    Bottom = 9,
    Right = 10,
    Left = 11,
    Top = 12,
};

class UIAnimationBase : public Behaviour {
public:
    AnimationPlayType PlayType = AnimationPlayType::WhenEnabled;
    float Duration = 0.3f;
    float Delay = 0.05f;
    EventList OnAnimationStart;
    EventList OnAnimationEnd;

    void Awake() override;
    void OnEnable() override;

    // Sets up if needed, cancels every tween of the element's object, and starts this one.
    virtual Tween Animate();
    virtual void SetUpAnimation() = 0;
    // Cancels every tween of the element's object.
    virtual void Stop();

    // Names the play type and direction values in scene data (once, whichever class comes first).
    template <class T>
    static void ReflectBase(ClassInfo<T>& c);
    static void Reflect(ClassInfo<UIAnimationBase>& c);

protected:
    virtual bool IsSetUp() const = 0;
    // The kind's own tween, without delay, time and easing.
    virtual Tween Build() = 0;
    virtual Ease Easing() const { return Ease::Linear; }
    TweenService& tweens() const { return TweenService::Of(world()); }
};

class FlyAnimation : public UIAnimationBase {
public:
    AnimationDirection fromDirection = AnimationDirection::Top;
    Ease TweenType = Ease::EaseOutBack;
    Vec2 initialAnchoredPosition{0, 0};
    Ref<RectTransform> rectTransform;
    bool setUp = false;

    void SetUpAnimation() override;
    static void Reflect(ClassInfo<FlyAnimation>& c);

protected:
    bool IsSetUp() const override { return setUp; }
    Tween Build() override;
    Ease Easing() const override { return TweenType; }

private:
    void JumpOffScreen();
};

class ScaleAnimation : public UIAnimationBase {
public:
    Ease TweenType = Ease::EaseOutBack;
    Vec3 startScale{0, 0, 0};
    bool loop = false;
    Vec3 initialLocalScale{1, 1, 1};
    bool setup = false;

    void SetUpAnimation() override;
    static void Reflect(ClassInfo<ScaleAnimation>& c);

protected:
    bool IsSetUp() const override { return setup; }
    Tween Build() override;
    Ease Easing() const override { return TweenType; }
};

class LerpAlphaAnimation : public UIAnimationBase {
public:
    float initialAlpha = 0;
    float finalAlpha = 1;
    Ref<Image> image;
    bool setUp = false;

    void SetUpAnimation() override;
    static void Reflect(ClassInfo<LerpAlphaAnimation>& c);

protected:
    bool IsSetUp() const override { return setUp; }
    Tween Build() override;
};

class WriteTextAnimation : public UIAnimationBase {
public:
    Ease TweenType = Ease::EaseOutBack;
    std::string textToWrite;
    bool Instruction = false;
    bool setup = false;
    Ref<Text> textComponent;

    void SetUpAnimation() override;
    static void Reflect(ClassInfo<WriteTextAnimation>& c);

protected:
    bool IsSetUp() const override { return setup; }
    Tween Build() override;
    Ease Easing() const override { return TweenType; }

private:
    void ShowCharacters(float count);
};

// Runs every call of an event list.
void Fire(const EventList& event);

template <class T>
void UIAnimationBase::ReflectBase(ClassInfo<T>& c) {
    if (TypeOf<AnimationPlayType>().enumDesc->values.empty())
        c.template Enum<AnimationPlayType>({{"Controller", AnimationPlayType::Controller},
                                            {"WhenEnabled", AnimationPlayType::WhenEnabled},
                                            {"Script", AnimationPlayType::Script},
                                            {"AtCreation", AnimationPlayType::AtCreation}});
    c.Field("PlayType", &UIAnimationBase::PlayType)
        .Field("Duration", &UIAnimationBase::Duration)
        .Field("Delay", &UIAnimationBase::Delay)
        .Field("OnAnimationStart", &UIAnimationBase::OnAnimationStart)
        .Field("OnAnimationEnd", &UIAnimationBase::OnAnimationEnd);
}

}  // namespace bv

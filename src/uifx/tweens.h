// Stand-alone tweens that scenes put on UI elements: move to a position, scale to a size, fade in,
// fill a bar. Each plays when its object is shown (and on its first frame when asked), on real time,
// with its delay and easing, and goes back to its rest state when the object is hidden.
#pragma once
#include "platform/core/engine.h"
#include "platform/kits/tween.h"

namespace bv {

// What the four share: the easing, the delay and the length of the tween.
class UITweenBase : public Behaviour {
public:
    Ease EaseType = Ease::Linear;
    float Delay = 0;
    float Time = 1;

protected:
    // Delay, easing and real time for a tween just made.
    Tween Timed(Tween tween) const;
    TweenService& tweens() const { return TweenService::Of(world()); }
    template <class T>
    static void ReflectBase(ClassInfo<T>& c) {
        c.Field("EaseType", &UITweenBase::EaseType).Field("Delay", &UITweenBase::Delay).Field("Time", &UITweenBase::Time);
    }
};

class MoveTween : public UITweenBase {
public:
    Vec3 Sposition{0, 0, 0};
    Vec3 FPosition{0, 0, 0};
    bool loop = false;
    bool onstart = false;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    static void Reflect(ClassInfo<MoveTween>& c);

private:
    void Play();
};

class ScaleTween : public UITweenBase {
public:
    Vec3 Sscale{1, 1, 1};
    Vec3 FScale{1, 1, 1};
    bool Loop = false;
    bool start = false;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(ClassInfo<ScaleTween>& c);

private:
    void Play();
};

class FadeTween : public UITweenBase {
public:
    float startvalue = 0;
    bool start = false;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(ClassInfo<FadeTween>& c);

private:
    void Play();
    void SetAlpha(float alpha);
};

class FIlAmountTween : public UITweenBase {
public:
    float startvalue = 0;
    float EndVAlue = 1;
    bool start = false;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(ClassInfo<FIlAmountTween>& c);

private:
    void Play();
    void SetFill(float fill);
};

}  // namespace bv

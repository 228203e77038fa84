// Sequences of UI animations: the members play one after another within the sequence's total time
// (a pause panel flies in its title, then pops its buttons, then types its caption). The members are
// switched to be driven by the sequence alone; the sequence tells when the first one starts and when
// the last one ends.
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/tween.h"
#include "uifx/ui_animation.h"

namespace bv {

class AnimationSequenceBase : public Behaviour {
public:
    AnimationPlayType PlayType = AnimationPlayType::WhenEnabled;
    std::vector<Ref<UIAnimationBase>> animations;
    EventList OnSequenceStart;
    EventList OnSequenceEnd;
    bool typeChanged = false;

    void Awake() override;
    void OnEnable() override;

    // The members; the first read hands every member to the sequence (play type Controller).
    const std::vector<Ref<UIAnimationBase>>& Animations();
    virtual std::vector<Tween> AnimateSequence() = 0;

    // The animation of each direct child that has one, in child order.
    std::vector<Ref<UIAnimationBase>> GetAllChildren() const;
    // Every animation on this object and all its descendants, inactive ones included.
    std::vector<Ref<UIAnimationBase>> GetAllChildrenAndSubChildren() const;
    void AddAllChilds();
    void AddAllChildsIncludingSubChilds();

    static void Reflect(ClassInfo<AnimationSequenceBase>& c);

protected:
    template <class T>
    static void ReflectBase(ClassInfo<T>& c) {
        c.Field("PlayType", &AnimationSequenceBase::PlayType)
            .Field("animations", &AnimationSequenceBase::animations)
            .Field("OnSequenceStart", &AnimationSequenceBase::OnSequenceStart)
            .Field("OnSequenceEnd", &AnimationSequenceBase::OnSequenceEnd)
            .Field("typeChanged", &AnimationSequenceBase::typeChanged);
    }
};

class LinearSequence : public AnimationSequenceBase {
public:
    float Duration = 0.3f;
    float Delay = 0.05f;
    bool SequenceSetUp = false;

    std::vector<Tween> AnimateSequence() override;
    static void Reflect(ClassInfo<LinearSequence>& c);

private:
    void SetUp();
};

}  // namespace bv

/*
 * Plays UI animations one after another by giving each an equal share of the total duration and a
 * growing start delay, then starting them all in the same call. The play type decides whether
 * Awake or OnEnable begins the run; AnimateSequence can also be called directly. Members are read
 * through Animations(), which first takes them over, and their timings are worked out before the
 * first run. Two flags make both preparations happen once.
 */
#include "uifx/animation_sequence.h"

namespace bv {

void AnimationSequenceBase::Awake() {
    if (PlayType == AnimationPlayType::AtCreation) AnimateSequence();
}

void AnimationSequenceBase::OnEnable() {
    if (PlayType == AnimationPlayType::WhenEnabled) AnimateSequence();
}

const std::vector<Ref<UIAnimationBase>>& AnimationSequenceBase::Animations() {
    // The flag is also a reflected field, so a scene that stores it as true skips this pass.
    // Members put in the list after the first read keep their own play type.
    if (!typeChanged) {
        for (const Ref<UIAnimationBase>& member : animations)
            if (member) member->PlayType = AnimationPlayType::Controller;
        typeChanged = true;
    }
    return animations;
}

std::vector<Ref<UIAnimationBase>> AnimationSequenceBase::GetAllChildren() const {
    std::vector<Ref<UIAnimationBase>> found;
    for (GameObject* child : gameObject().children())
        if (UIAnimationBase* a = child->GetComponent<UIAnimationBase>()) found.emplace_back(a);
    return found;
}

std::vector<Ref<UIAnimationBase>> AnimationSequenceBase::GetAllChildrenAndSubChildren() const {
    std::vector<Ref<UIAnimationBase>> found;
    for (UIAnimationBase* a : gameObject().GetComponentsInChildren<UIAnimationBase>(true)) found.emplace_back(a);
    return found;
}

// Replaces the list instead of adding to it. The two preparation flags stay as they are, so
// members collected after the first run are neither taken over nor timed here.
void AnimationSequenceBase::AddAllChilds() { animations = GetAllChildren(); }

void AnimationSequenceBase::AddAllChildsIncludingSubChilds() { animations = GetAllChildrenAndSubChildren(); }

void AnimationSequenceBase::Reflect(ClassInfo<AnimationSequenceBase>& c) {
    ReflectBase(c);
    c.Operation("AnimateSequence", &AnimationSequenceBase::AnimateSequence)
        .Operation("AddAllChilds", &AnimationSequenceBase::AddAllChilds)
        .Operation("AddAllChildsIncludingSubChilds", &AnimationSequenceBase::AddAllChildsIncludingSubChilds);
}
BV_REGISTER_COMPONENT(AnimationSequenceBase);

void LinearSequence::Reflect(ClassInfo<LinearSequence>& c) {
    ReflectBase(c);
    c.Field("Duration", &LinearSequence::Duration)
        .Field("Delay", &LinearSequence::Delay)
        .Field("SequenceSetUp", &LinearSequence::SequenceSetUp)
        .Operation("AnimateSequence", &LinearSequence::AnimateSequence)
        .Operation("AddAllChilds", &LinearSequence::AddAllChilds)
        .Operation("AddAllChildsIncludingSubChilds", &LinearSequence::AddAllChildsIncludingSubChilds);
}
BV_REGISTER_COMPONENT(LinearSequence);

void LinearSequence::SetUp() {
    const auto& members = Animations();
    // The empty check avoids dividing by zero. With Duration 0.3, Delay 0.05 and three members,
    // each slot is 0.1 and the delays become 0.05, 0.15 and 0.25.
    const float slot = members.empty() ? 0 : Duration / static_cast<float>(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        // An unset member still uses up its slot, which leaves a pause at that point.
        if (!members[i]) continue;
        members[i]->Delay = slot * static_cast<float>(i) + Delay;
        members[i]->Duration = slot;
    }
    SequenceSetUp = true;
}

std::vector<Tween> LinearSequence::AnimateSequence() {
    if (!SequenceSetUp) SetUp();
    std::vector<Tween> started;
    for (const Ref<UIAnimationBase>& member : Animations())
        if (member) started.push_back(member->Animate());
    // front() and back() need at least one tween; a sequence without members fires neither event.
    if (started.empty()) return started;
    // These take the place of the first member's start event and the last member's end event.
    Ref<LinearSequence> self(this);
    // The callbacks hold a checked reference because the sequence may be gone when they run. With
    // a single member, both land on the same tween.
    started.front().OnStart([self] {
        if (self) Fire(self->OnSequenceStart);
    });
    started.back().OnComplete([self] {
        if (self) Fire(self->OnSequenceEnd);
    });
    return started;
}

}  // namespace bv

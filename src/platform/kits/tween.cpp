/*
 * Runs tweens from a pool of slots, with `active_` listing the slots in use. Make fills a slot and
 * returns a handle holding its index and generation; the handle's setters look the slot up again
 * on each call. SampleInput counts frames, and AfterUpdate advances every live tween that was not
 * created in the current frame, then sweeps out the ended ones. Cancelling only marks a slot.
 * While `updating_` is set the sweep waits, so a callback may cancel tweens, even its own, during
 * the pass.
 */
#include "platform/kits/tween.h"

#include <algorithm>
#include <utility>

#include "platform/core/log.h"
#include "platform/kits/ui.h"

namespace bv {
namespace {
// The constant exists to run this code at static initialisation. It fills the description of Ease
// from the curve names, and the empty check keeps the names from being added twice.
const bool kEaseNamesDescribed = [] {
    EnumDesc& d = *TypeOf<Ease>().enumDesc;
    if (d.values.empty())
        for (const auto& [name, ease] : EaseNames()) d.values.emplace_back(name, static_cast<int>(ease));
    return true;
}();
}  // namespace

// ---- handle

Tween& Tween::SetDelay(float seconds) {
    // A negative delay counts as 0. The delay is read only until the tween starts, so setting it
    // later changes nothing.
    if (auto* s = service_ ? service_->Find(id_) : nullptr) s->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* s = service_ ? service_->Find(id_) : nullptr) s->ease = ease;
    return *this;
}

Tween& Tween::SetEase(std::string_view name) { return SetEase(ParseEase(name)); }

Tween& Tween::SetIgnoreTimeScale(bool on) {
    if (auto* s = service_ ? service_->Find(id_) : nullptr) s->realTime = on;
    return *this;
}

Tween& Tween::SetPingPong(bool on) {
    // Has an effect only with a duration above 0; a tween of zero length completes at once even
    // with this on.
    if (auto* s = service_ ? service_->Find(id_) : nullptr) s->pingPong = on;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
    if (auto* s = service_ ? service_->Find(id_) : nullptr) s->onStart = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void(float)> fn) {
    if (auto* s = service_ ? service_->Find(id_) : nullptr) s->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto* s = service_ ? service_->Find(id_) : nullptr) s->onComplete = std::move(fn);
    return *this;
}

bool Tween::IsRunning() const {
    const auto* s = service_ ? service_->Find(id_) : nullptr;
    // Find rules out an ended tween or a reused slot; Alive adds the check that the owner and
    // target still exist.
    return s && service_->Alive(id_.index);
}

void Tween::Cancel() {
    if (auto* s = service_ ? service_->Find(id_) : nullptr) s->cancelled = true;
    // During a pass the slot must stay, since its callback may be the one calling and AfterUpdate
    // is walking `active_`; the sweep at the end of the pass frees it.
    if (service_ && !service_->updating_) service_->Sweep();
}

// ---- service

TweenService::TweenService() { active_.reserve(64); }

TweenService::~TweenService() = default;

TweenService& TweenService::Of(World& world) {
    if (auto* t = world.GetService<TweenService>()) return *t;
    return world.AddService<TweenService>();
}

TweenService::Slot* TweenService::Find(TweenId id) {
    Slot* s = slots_.Find(id.index, id.gen);
    // A cancelled slot counts as gone at once, although it is released only by the next Sweep.
    return s && !s->cancelled ? s : nullptr;
}

const TweenService::Slot* TweenService::Find(TweenId id) const {
    return const_cast<TweenService*>(this)->Find(id);
}

bool TweenService::Alive(uint32_t index) const {
    const Slot& s = slots_[index];
    if (!slots_.used(index) || s.cancelled || !s.owner) return false;
    // A target that was never set is fine, as value, position and scale tweens have none. One that
    // was set and now reads null has been destroyed, which ends the tween.
    return !s.target.WasSet() || static_cast<bool>(s.target);
}

Tween TweenService::Make(Kind kind, GameObject& owner, Component* target, Vec3 from, Vec3 to, float duration) {
    const uint32_t index = slots_.Acquire();
    Slot& s = slots_[index];
    // Slots are reused, so every plain field is set again here. The callbacks are already empty
    // because Release cleared them.
    s.cancelled = s.started = s.realTime = s.pingPong = s.backward = false;
    s.kind = kind;
    s.ease = Ease::Linear;
    s.bornFrame = frame_;
    s.delay = 0;
    s.duration = std::max(0.0f, duration);
    s.elapsed = 0;
    s.from = from;
    s.to = to;
    s.owner = Ref<GameObject>(&owner);
    s.target = Ref<Component>(target);
    active_.push_back(index);
    return Tween(this, TweenId{index, slots_.gen(index)});
}

Tween TweenService::Value(GameObject& owner, float from, float to, float duration) {
    // A single number travels in x. This is the only kind that keeps the start value given here.
    return Make(Kind::Value, owner, nullptr, Vec3(from, 0, 0), Vec3(to, 0, 0), duration);
}

Tween TweenService::AnchoredPosition(RectTransform& element, Vec2 to, float duration) {
    // The zero start is a placeholder: Advance replaces it with the element's position when the
    // tween starts.
    return Make(Kind::Anchored, element.gameObject(), &element, Vec3(0), Vec3(to, 0), duration);
}

Tween TweenService::LocalPosition(GameObject& object, Vec3 to, float duration) {
    return Make(Kind::LocalPosition, object, nullptr, Vec3(0), to, duration);
}

Tween TweenService::LocalScale(GameObject& object, Vec3 to, float duration) {
    return Make(Kind::LocalScale, object, nullptr, Vec3(0), to, duration);
}

Tween TweenService::Alpha(CanvasGroup& group, float to, float duration) {
    return Make(Kind::GroupAlpha, group.gameObject(), &group, Vec3(0), Vec3(to, 0, 0), duration);
}

Tween TweenService::Alpha(Graphic& graphic, float to, float duration) {
    return Make(Kind::GraphicAlpha, graphic.gameObject(), &graphic, Vec3(0), Vec3(to, 0, 0), duration);
}

Tween TweenService::Alpha(GameObject& object, float to, float duration) {
    // A canvas group comes first, so on an object with both, the graphic's own alpha is left
    // alone.
    if (auto* g = object.GetComponent<CanvasGroup>()) return Alpha(*g, to, duration);
    if (auto* g = object.GetComponent<Graphic>()) return Alpha(*g, to, duration);
    LogWarning("alpha tween: '" + object.name + "' has neither a canvas group nor an image or text");
    return {};
}

Vec3 TweenService::Current(const Slot& s) const {
    // Owner and target are used without a check, so callers must have seen Alive return true. The
    // casts rely on Make being given the target type that belongs to each kind.
    GameObject& go = *s.owner.get();
    switch (s.kind) {
        case Kind::Value: return s.from;
        case Kind::Anchored: return Vec3(static_cast<RectTransform*>(s.target.get())->anchoredPosition(), 0);
        case Kind::LocalPosition: return go.transform().localPosition;
        case Kind::LocalScale: return go.transform().localScale;
        case Kind::GroupAlpha: return Vec3(static_cast<CanvasGroup*>(s.target.get())->alpha(), 0, 0);
        case Kind::GraphicAlpha: return Vec3(static_cast<Graphic*>(s.target.get())->alpha(), 0, 0);
    }
    return s.from;
}

void TweenService::Apply(uint32_t index, float eased) {
    Slot& s = slots_[index];
    // Unclamped: Back and Elastic curves overshoot the target on purpose.
    const Vec3 v = s.from + (s.to - s.from) * eased;
    GameObject& go = *s.owner.get();
    switch (s.kind) {
        case Kind::Value: break;
        case Kind::Anchored: static_cast<RectTransform*>(s.target.get())->SetAnchoredPosition(Vec2(v)); break;
        case Kind::LocalPosition: go.transform().localPosition = v; break;
        case Kind::LocalScale: go.transform().localScale = v; break;
        case Kind::GroupAlpha: static_cast<CanvasGroup*>(s.target.get())->SetAlpha(v.x); break;
        case Kind::GraphicAlpha: static_cast<Graphic*>(s.target.get())->SetAlpha(v.x); break;
    }
    if (s.onUpdate) {
        // A value tween from 10 to 20 at eased 1.1 passes 21; a tween of another kind passes 1.1
        // itself. The new value is already applied when the callback runs.
        const float value = s.kind == Kind::Value ? v.x : eased;
        GuardCallback("tween OnUpdate", &go, [&] { s.onUpdate(value); });
    }
}

bool TweenService::IsTweening(const GameObject& object) const {
    for (uint32_t i : active_)
        if (Alive(i) && slots_[i].owner.get() == &object) return true;
    return false;
}

int TweenService::Cancel(const GameObject& object) {
    int n = 0;
    for (uint32_t i : active_) {
        Slot& s = slots_[i];
        // Tweens already cancelled are skipped so that the returned count holds only those ended
        // by this call.
        if (slots_.used(i) && !s.cancelled && s.owner.get() == &object) {
            s.cancelled = true;
            ++n;
        }
    }
    if (n && !updating_) Sweep();
    return n;
}

void TweenService::CancelAll() {
    for (uint32_t i : active_) slots_[i].cancelled = true;
    if (!updating_) Sweep();
}

size_t TweenService::activeCount() const {
    size_t n = 0;
    for (uint32_t i : active_) n += Alive(i) ? 1 : 0;
    return n;
}

void TweenService::Release(uint32_t index) {
    Slot& s = slots_[index];
    s.owner.Reset();
    s.target.Reset();
    // Dropping the callbacks lets go of what they captured; their storage is not kept anyway.
    s.onStart = nullptr;
    s.onUpdate = nullptr;
    s.onComplete = nullptr;
    slots_.Release(index);
}

void TweenService::Sweep() {
    size_t keep = 0;
    // Compacts in place: `keep` never passes the read position, so survivors keep their order and
    // nothing is overwritten before it is read.
    for (uint32_t i : active_) {
        if (Alive(i)) active_[keep++] = i;
        else Release(i);
    }
    active_.resize(keep);
}

// A tween made while the count is 7 carries 7 as its birth frame, so AfterUpdate skips it until
// the count is 8.
void TweenService::SampleInput() { ++frame_; }

// One frame of one tween. Its callbacks run inside the exception boundary: a throw is logged and the
// frame goes on (an OnComplete that throws still ends its tween).
void TweenService::Advance(uint32_t index) {
    const Clock& clock = world().clock();
    Slot* s = &slots_[index];
    float dt = s->realTime ? clock.unscaledDeltaTime : clock.deltaTime;
    if (!s->started) {
        s->delay -= dt;
        if (s->delay > 0) return;
        // With a delay of 0.05 and frames of 0.02, the third frame leaves -0.01, so the tween
        // starts 0.01 in and loses no time to frame boundaries.
        dt = -s->delay;  // the part of the frame after the delay ran out
        s->delay = 0;
        s->started = true;
        // Read before OnStart runs, so a change that OnStart makes to the animated value does not
        // move the start point.
        s->from = Current(*s);
        if (s->onStart) GuardCallback("tween OnStart", s->owner.get(), [&] { slots_[index].onStart(); });
        // OnStart may have cancelled the tween or destroyed its owner, and Apply would then use a
        // null owner.
        if (!Alive(index)) return;
        s = &slots_[index];
    }
    s->elapsed += dt;
    if (s->pingPong && s->duration > 0) {
        // One long frame can cover several legs: with duration 0.5, an elapsed time of 1.2 flips
        // direction twice and leaves 0.2, so `t` is 0.4.
        while (s->elapsed >= s->duration) {
            s->elapsed -= s->duration;
            s->backward = !s->backward;
        }
        const float t = s->elapsed / s->duration;
        // The way back evaluates the curve at 1 - t, so it retraces the way out in reverse instead
        // of easing afresh.
        Apply(index, Evaluate(s->ease, s->backward ? 1 - t : t));
        return;
    }
    const bool done = s->elapsed >= s->duration;
    // The last step uses 1 instead of the curve, so the tween lands on its target. Testing `done`
    // first also avoids dividing by a zero duration.
    Apply(index, done ? 1.0f : Evaluate(s->ease, s->elapsed / s->duration));
    // OnUpdate may have ended the tween inside Apply; then it must not complete.
    if (!done || !Alive(index)) return;
    s = &slots_[index];
    // Moved out and marked as ended before the call, so OnComplete already sees IsTweening without
    // this tween and can start a follow-up.
    auto complete = std::move(s->onComplete);
    s->cancelled = true;  // finished: swept below, and no longer counts as tweening
    if (complete) GuardCallback("tween OnComplete", s->owner.get(), complete);
}

void TweenService::AfterUpdate() {
    updating_ = true;
    // Tweens started by callbacks during this pass are appended and first move next frame.
    const size_t count = active_.size();
    // Goes by index because a callback that starts a tween can make `active_` reallocate.
    for (size_t k = 0; k < count; ++k) {
        const uint32_t index = active_[k];
        if (Alive(index) && slots_[index].bornFrame != frame_) Advance(index);
    }
    updating_ = false;
    // Also frees tweens whose owner or target was destroyed since the last sweep, not only
    // finished and cancelled ones.
    Sweep();
}

}  // namespace bv

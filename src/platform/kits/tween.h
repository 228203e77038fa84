// The tween service: moves a number, an element's anchored position, an object's local position or
// scale, or an element's alpha from its value at the start to a target over a duration, with a delay,
// a named easing curve, game or real time, callbacks and endless ping-pong. The UI effect components
// (fly-ins, scale pops, fades, typed text) are built on it.
//
//   TweenService::Of(world()).LocalScale(gameObject(), Vec3(1), 0.3f)
//       .SetDelay(0.05f).SetEase(Ease::EaseOutBack).SetIgnoreTimeScale().OnComplete([...] { ... });
//
// Every tween belongs to an object: IsTweening and Cancel work per object, and a tween whose object
// (or target component) has been destroyed ends silently, without its complete callback. A tween
// begins moving on the frame after the one that created it; the start value is read when its delay
// has run out. Tweens live in a pool: once warmed up, running them allocates nothing.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/slot_table.h"
#include "platform/core/world.h"
#include "platform/kits/easing.h"

namespace bv {

// Fields of type Ease read and write the curve names ("easeOutBack") in scene data.

class CanvasGroup;
class Graphic;
class RectTransform;
class TweenService;

struct TweenId {
    uint32_t index = 0;
    uint32_t gen = 0;
    bool operator==(const TweenId&) const = default;
};

// A handle to one tween; setters return the handle so they chain. Once the tween has ended the
// handle is inert: setters do nothing and IsRunning is false.
class Tween {
public:
    Tween() = default;
    Tween(TweenService* service, TweenId id) : service_(service), id_(id) {}

    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    // By its name in scene data ("easeOutBack"); an unknown name warns and runs linearly.
    Tween& SetEase(std::string_view name);
    // Real time: runs on while the game is paused.
    Tween& SetIgnoreTimeScale(bool on = true);
    // Back and forth without end (never completes).
    Tween& SetPingPong(bool on = true);
    Tween& OnStart(std::function<void()> fn);
    // Value tweens get the current value, the others the eased progress.
    Tween& OnUpdate(std::function<void(float)> fn);
    Tween& OnComplete(std::function<void()> fn);

    bool IsRunning() const;
    void Cancel();
    TweenId id() const { return id_; }

private:
    TweenService* service_ = nullptr;
    TweenId id_;
};

class TweenService : public Service {
public:
    const char* ProfileName() const override { return "tweens"; }
    TweenService();
    ~TweenService() override;

    // The world's tween service, added on first use (add it when the world is set up: services must
    // not be added from inside another service's pass).
    static TweenService& Of(World& world);

    // A number from `from` to `to`; the update callback receives it.
    Tween Value(GameObject& owner, float from, float to, float duration);
    Tween AnchoredPosition(RectTransform& element, Vec2 to, float duration);
    Tween LocalPosition(GameObject& object, Vec3 to, float duration);
    Tween LocalScale(GameObject& object, Vec3 to, float duration);
    // The alpha of a canvas group, or of a graphic's colour (its red, green and blue stay).
    Tween Alpha(CanvasGroup& group, float to, float duration);
    Tween Alpha(Graphic& graphic, float to, float duration);
    // The object's element alpha: its canvas group when it has one, else its first graphic. Logs a
    // warning and returns an inert handle when it has neither.
    Tween Alpha(GameObject& object, float to, float duration);

    // Tweens of the object still to run or running (delayed ones included).
    bool IsTweening(const GameObject& object) const;
    // Ends every tween of the object without completing it; returns how many.
    int Cancel(const GameObject& object);
    void CancelAll();
    size_t activeCount() const;

    void SampleInput() override;
    void AfterUpdate() override;

private:
    friend class Tween;
    enum class Kind : uint8_t { Value, Anchored, LocalPosition, LocalScale, GroupAlpha, GraphicAlpha };
    struct Slot {
        bool cancelled = false;
        bool started = false;
        bool realTime = false;
        bool pingPong = false;
        bool backward = false;
        Kind kind = Kind::Value;
        Ease ease = Ease::Linear;
        uint64_t bornFrame = 0;
        float delay = 0, duration = 0, elapsed = 0;
        Vec3 from{0}, to{0};
        Ref<GameObject> owner;
        Ref<Component> target;
        std::function<void()> onStart, onComplete;
        std::function<void(float)> onUpdate;
    };

    Tween Make(Kind kind, GameObject& owner, Component* target, Vec3 from, Vec3 to, float duration);
    Slot* Find(TweenId id);
    const Slot* Find(TweenId id) const;
    bool Alive(uint32_t index) const;
    Vec3 Current(const Slot& s) const;
    void Apply(uint32_t index, float eased);
    void Advance(uint32_t index);
    void Release(uint32_t index);
    void Sweep();

    SlotTable<Slot, std::deque<Slot>> slots_;  // a deque: callbacks may start tweens while one of them runs
    std::vector<uint32_t> active_;
    uint64_t frame_ = 0;
    bool updating_ = false;
};

}  // namespace bv

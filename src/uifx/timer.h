// Timers that count up to a total time in game or real time: they report the elapsed time to their
// update actions, fire one-shot callbacks at given moments and a finish action at the end. A timer
// tied to an owner object stops silently once that object is gone. The one persistent
// TimersManager (object "~Timer", kept across scene loads) ticks every registered timer each frame.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace bv {

class TimedCallback {
public:
    float time = 0;  // seconds from the timer's start
    std::function<void()> action;
    bool isFired = false;

    TimedCallback(float t, std::function<void()> a) : time(t), action(std::move(a)) {}
    // Fires once, on the first offer at or after `time`; fired even when the action throws.
    void TryInvoke(float currentTime);
};

class Timer {
public:
    std::function<void()> onFinishAction;
    std::vector<std::function<void(float)>> onUpdateActions;
    std::vector<TimedCallback> timedCallbacks;
    float totalTime = 0;
    float passedTime = 0;
    bool isFinished = false;
    bool ownerIsSet = false;

    Timer(float time, std::function<void()> onFinish) : onFinishAction(std::move(onFinish)), totalTime(time) {}

    Timer& SetOwner(GameObject* owner);
    Timer& AddOnUpdateAction(std::function<void(float)> onUpdateAction);
    Timer& UseUnscaledTime(bool unscaledTime);
    TimedCallback& AddCallback(TimedCallback callback);

    bool IsFinished() const { return isFinished; }
    bool UsesUnscaledTime() const { return _useUnscaledTime; }
    void Stop() { isFinished = true; }
    // Called by the manager only.
    void Tick(float deltaTime);

private:
    bool _useUnscaledTime = false;
    Ref<GameObject> owner;
};

class TimersManager : public Behaviour {
public:
    std::vector<std::shared_ptr<Timer>> timers;

    // The manager, made with its "~Timer" object on first use.
    static TimersManager& Instance();
    static void Add(std::shared_ptr<Timer> timer);
    static int TimersCount();

    void Update() override;

    static void ResetForTests() { instance = nullptr; }
    static void Reflect(ClassInfo<TimersManager>& c);

private:
    static Ref<TimersManager> instance;
};

}  // namespace bv

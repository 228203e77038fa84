/*
 * Counts registered timers up and runs their actions as moments pass. A timer handed to Add joins
 * the manager's list, and each Update ticks it with scaled or unscaled frame time. A tick advances
 * the elapsed time, then runs the update actions, the due callbacks and, once the total is
 * reached, the finish action. Finished timers leave the list in that same pass.
 */
#include "uifx/timer.h"

#include "platform/core/boundary.h"

namespace bv {

void TimedCallback::TryInvoke(float currentTime) {
    if (isFired || currentTime < time) return;
    isFired = true;  // before the action: one that throws stays fired
    if (action) action();
}

Timer& Timer::SetOwner(GameObject* newOwner) {
    if (!newOwner) {
        LogError("Setting a null owner is not allowed.");
        return *this;
    }
    owner = newOwner;
    ownerIsSet = true;
    return *this;
}

Timer& Timer::AddOnUpdateAction(std::function<void(float)> onUpdateAction) {
    onUpdateActions.push_back(std::move(onUpdateAction));
    return *this;
}

Timer& Timer::UseUnscaledTime(bool unscaledTime) {
    _useUnscaledTime = unscaledTime;
    return *this;
}

// The reference points into the vector, so it holds only until another callback is added.
TimedCallback& Timer::AddCallback(TimedCallback callback) { return timedCallbacks.emplace_back(std::move(callback)); }

void Timer::Tick(float deltaTime) {
    if (isFinished) {
        LogWarning("Timer already finished, It shouldn't be ticked again");
        return;
    }
    // ownerIsSet tells a timer whose owner is gone from one that never had an owner, which keeps
    // running.
    if (ownerIsSet && !owner) {
        isFinished = true;
        return;
    }
    passedTime += deltaTime;
    // The elapsed time is not clamped: with a total of 1, going from 0.9 by a 0.2 step reports
    // 1.1.
    for (auto& update : onUpdateActions) update(passedTime);
    for (auto& callback : timedCallbacks) callback.TryInvoke(passedTime);
    if (passedTime < totalTime) return;
    // Whatever the action throws, the timer finishes: it must not run again next frame.
    if (onFinishAction) Guarded(onFinishAction, [] { return std::string("a timer's finish action"); });
    isFinished = true;
}

Ref<TimersManager> TimersManager::instance;

void TimersManager::Reflect(ClassInfo<TimersManager>&) {}
BV_REGISTER_COMPONENT(TimersManager);

TimersManager& TimersManager::Instance() {
    if (!instance) {
        World& world = *World::Current();
        GameObject* go = world.CreateObject("~Timer");
        instance = go->AddComponent<TimersManager>();
        world.KeepAcrossLoads(go);
    }
    return *instance.get();
}

void TimersManager::Add(std::shared_ptr<Timer> timer) { Instance().timers.push_back(std::move(timer)); }

int TimersManager::TimersCount() { return static_cast<int>(Instance().timers.size()); }

void TimersManager::Update() {
    // Backwards, so a finished timer is dropped in the same pass; timers added meanwhile go to the end.
    for (size_t i = timers.size(); i-- > 0;) {
        // The copied pointer keeps the timer alive while its actions grow the list.
        std::shared_ptr<Timer> timer = timers[i];
        timer->Tick(timer->UsesUnscaledTime() ? time().unscaledDeltaTime : time().deltaTime);
        // Actions may have changed the list, so the slot is checked again before erasing.
        if (timer->IsFinished() && i < timers.size() && timers[i] == timer)
            timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace bv

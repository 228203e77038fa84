// The main thread's "next update" executor. The ad SDK simulators, the consent API and the
// application-state notifications never call back inside the call that asked: they post the callback
// here, and the frame drains the queue once (MainThreadService, after the every-frame hooks). Posting is
// thread-safe, so background work (the analytics check) can hand results back the same way.
#pragma once
#include <cstddef>
#include <functional>

#include "platform/core/world.h"

namespace bv {

class MainThread {
public:
    using Task = std::function<void()>;

    // Runs `task` at the next drain (never inside this call). Callable from any thread.
    static void Post(Task task);
    // Runs `task` at the `frames`-th drain from now (at least 1), once `seconds` of real time have
    // also passed since the last drain. Tasks that fall due together run in posting order.
    static void PostAfter(int frames, double seconds, Task task);

    // Runs every task due at real time `now` (seconds, monotonic). Tasks posted while draining wait
    // for the next drain. An exception escaping a task is logged and the rest still run. Main thread.
    static void Drain(double now);

    static size_t pending();
    static size_t drains();  // drains so far: a frame counter for the services
    // Drops every pending task and restarts the counters (test fixtures).
    static void Clear();
};

// Drains the executor once per frame, on real (unscaled) time so that SDK answers also arrive while
// the game is paused.
class MainThreadService : public Service {
public:
    const char* ProfileName() const override { return "main-thread queue"; }
    void AfterUpdate() override;
};

}  // namespace bv

#include "platform/services/main_thread.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/boundary.h"

namespace bv {
namespace {

struct Entry {
    uint64_t dueDrain;
    double dueTime;
    MainThread::Task task;
};

struct Queue {
    std::mutex mutex;
    std::vector<Entry> waiting;  // guarded by mutex
    std::vector<Entry> work;     // main thread only: what the current drain runs
    uint64_t drains = 0;         // guarded by mutex
    bool draining = false;       // main thread only
    double lastNow = 0;          // guarded by mutex
};

Queue& Q() {
    static Queue q;
    return q;
}

void Enqueue(int frames, double seconds, MainThread::Task task) {
    if (!task) return;
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    q.waiting.push_back({q.drains + static_cast<uint64_t>(std::max(frames, 1)), q.lastNow + std::max(seconds, 0.0),
                         std::move(task)});
}

}  // namespace

void MainThread::Post(Task task) { Enqueue(1, 0, std::move(task)); }

void MainThread::PostAfter(int frames, double seconds, Task task) { Enqueue(frames, seconds, std::move(task)); }

void MainThread::Drain(double now) {
    Queue& q = Q();
    // A task that steps a frame itself must not run the queue inside the queue.
    if (q.draining) return;
    q.draining = true;
    {
        std::lock_guard lock(q.mutex);
        ++q.drains;
        q.lastNow = now;
        // Move the due tasks out, keeping the rest in place; the vectors keep their capacity, so a
        // steady stream of posts allocates nothing here.
        size_t keep = 0;
        for (size_t i = 0; i < q.waiting.size(); ++i) {
            Entry& e = q.waiting[i];
            if (e.dueDrain <= q.drains && e.dueTime <= now) q.work.push_back(std::move(e));
            else if (keep != i) q.waiting[keep++] = std::move(e);
            else ++keep;
        }
        q.waiting.erase(q.waiting.begin() + static_cast<long>(keep), q.waiting.end());
    }
    // `waiting` stays in posting order (appends, order-keeping compaction), so `work` is too: a
    // delayed task that falls due with younger ones still runs before them.
    for (Entry& e : q.work) GuardCallback("main-thread task", nullptr, e.task);
    q.work.clear();
    q.draining = false;
}

size_t MainThread::pending() {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    return q.waiting.size();
}

size_t MainThread::drains() {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    return q.drains;
}

void MainThread::Clear() {
    Queue& q = Q();
    std::vector<Entry> dropped;
    {
        std::lock_guard lock(q.mutex);
        dropped.swap(q.waiting);
        q.drains = 0;
        q.lastNow = 0;
    }
    // Tasks are destroyed outside the lock: their captures may post again.
}

void MainThreadService::AfterUpdate() { MainThread::Drain(world().clock().unscaledTime); }

}  // namespace bv

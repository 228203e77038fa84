// Delayed calls and delayed destruction: a binary heap of due times in scaled game time, over a pool
// of timer records, so a frame with nothing due costs O(1) however much is pending.
#include <algorithm>

#include "platform/core/world_internal.h"

namespace bv {

using detail::Later;

void World::PushTimer(std::vector<TimerKey>& heap, const Timer& t) {
    uint32_t index;
    if (!freeTimers_.empty()) {
        index = freeTimers_.back();
        freeTimers_.pop_back();
        timerPool_[index] = t;
    } else {
        index = static_cast<uint32_t>(timerPool_.size());
        timerPool_.push_back(t);
    }
    heap.push_back({t.due, (t.seq << 24) | index});
    std::push_heap(heap.begin(), heap.end(), Later{});
}

World::Timer World::PopTimer(std::vector<TimerKey>& heap) {
    std::pop_heap(heap.begin(), heap.end(), Later{});
    const uint32_t index = heap.back().index();
    heap.pop_back();
    freeTimers_.push_back(index);
    return timerPool_[index];
}

void World::ScheduleCall(Component& c, const Operation* op, float seconds) {
    seconds = detail::SaneDelay(seconds);
    AddCall(Timer{clock_.time + seconds, ++timerSeq_, c.handle(), op, Frame(), kCall}, seconds);
}

void World::Destroy(GameObject* object, float seconds) {
    seconds = detail::SaneDelay(seconds);
    if (seconds == 0) return Destroy(object);
    if (!object) return;
    AddCall(Timer{clock_.time + seconds, ++timerSeq_, object->handle(), nullptr, Frame(), kDestroyObject}, seconds);
}

// Nothing fires in the frame that set it. A call due at once, or one set while the due calls run,
// waits aside and joins the heap after this frame's calls, so the heap never holds one that is due
// but too young and its loop needs no such check.
void World::AddCall(const Timer& t, float seconds) {
    if (runningCalls_ || seconds <= 0) deferredCalls_.push_back(t);
    else PushTimer(calls_, t);
}

namespace {
bool IsCallOf(const World::Timer& t, const Component& c, std::string_view op, bool any) {
    return t.kind == kCall && t.target == c.handle() && (any || t.op->name == op);
}
}  // namespace

void World::CancelCalls(const Component& c, std::string_view op, bool all) {
    for (const TimerKey& k : calls_)
        if (IsCallOf(timerPool_[k.index()], c, op, all)) timerPool_[k.index()].kind = kCancelled;
    for (Timer& t : deferredCalls_)
        if (IsCallOf(t, c, op, all)) t.kind = kCancelled;
}

bool World::HasCalls(const Component& c, std::string_view op) const {
    for (const TimerKey& k : calls_)
        if (IsCallOf(timerPool_[k.index()], c, op, false)) return true;
    for (const Timer& t : deferredCalls_)
        if (IsCallOf(t, c, op, false)) return true;
    return false;
}

void World::RunCalls() {
    const uint32_t frame = Frame();
    // Calls set aside in an earlier frame (after its calls ran) are old enough now.
    size_t kept = 0;
    for (const Timer& t : deferredCalls_) {
        if (t.frame != frame) PushTimer(calls_, t);
        else deferredCalls_[kept++] = t;
    }
    deferredCalls_.resize(kept);
    runningCalls_ = true;
    while (!calls_.empty() && calls_.front().due <= clock_.time) {
        const Timer t = PopTimer(calls_);
        if (t.kind == kCall) {
            if (Component* c = detail::ResolveComponent(t.target)) Guard(*c, t.op->name.c_str(), [&] { t.op->call(*c, Value{}); });
        } else if (t.kind == kDestroyObject) {
            Destroy(detail::ResolveObject(t.target));
        }
    }
    runningCalls_ = false;
    for (const Timer& t : deferredCalls_) PushTimer(calls_, t);
    deferredCalls_.clear();
}

}  // namespace bv

// The World's pending-work records, shared by world.cpp, timers.cpp and sequences.cpp.
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>

#include "platform/core/world.h"

namespace bv {

enum TimerKind : uint8_t { kCall, kDestroyObject, kResume, kCancelled };

struct World::Timer {
    double due;
    uint64_t seq;    // scheduling order, breaks ties between equal due times
    Handle target;   // component (calls), object (destruction), or sequence slot and generation
    const Operation* op;
    uint32_t frame;  // the frame it was set in: nothing fires in the frame that set it
    TimerKind kind;
};

// A running sequence: its owner, its outermost coroutine and the one now waiting.
struct World::SeqSlot {
    Handle owner;
    std::coroutine_handle<> root, leaf;
    bool running = false, stop = false;
};

// What a heap holds: the order key of a timer and its place in the pool. Small, so heap moves are
// cheap; the scheduling order sits in the high bits of `order`, the pool index in the low 24.
struct World::TimerKey {
    double due;
    uint64_t order;
    uint32_t index() const { return static_cast<uint32_t>(order & 0xFFFFFF); }
};

struct World::ParkedSeq {
    uint32_t slot, gen;
    uint32_t frame;
    const std::function<bool()>* condition;
};

namespace detail {
struct Later {
    template <class T>
    bool operator()(const T& a, const T& b) const {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
};

inline Component* ResolveComponent(Handle h) { return static_cast<Component*>(HandleTable::Resolve(h)); }
inline GameObject* ResolveObject(Handle h) { return static_cast<GameObject*>(HandleTable::Resolve(h)); }

// Delays from game code: NaN and negative ones mean "as soon as possible" (at the earliest next frame).
inline float SaneDelay(float seconds) { return seconds > 0 ? seconds : 0.0f; }
}  // namespace detail

}  // namespace bv

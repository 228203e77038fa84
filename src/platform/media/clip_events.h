// Firing of clip events, shared by the animator and the clip player (internal to the media layer).
#pragma once
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/media/animator_controller.h"

namespace bv {

class Component;

// Calls the event's operation on every component of `self`'s object that offers it (inside the
// engine's exception boundary); warns once per clip and function when none does.
void CallClipEvent(Component& self, const AnimationEvent& event, std::string_view clip);

// Fires the events whose time t lies in [from, to), seconds into the clip. A looping clip wraps: `to`
// may run past the length into later loops (at most a few per step). A clip that plays once also fires
// events at its very end when `to` reaches it. Stops, returning false, as soon as `stillSame()` says
// a handler changed what plays.
template <class Pred>
bool FireClipEvents(Component& self, const std::vector<AnimationEvent>& events, float length, bool loop, float from,
                    float to, std::string_view clip, Pred&& stillSame) {
    if (events.empty() || !(to > from) || length <= 0) return true;
    if (!loop) {
        if (from >= length) return true;  // already at its end: the end's events have fired
        for (const AnimationEvent& e : events) {
            const bool due = e.time >= from && (e.time < to || (e.time == length && to >= length));
            if (!due) continue;
            CallClipEvent(self, e, clip);
            if (!stillSame()) return false;
        }
        return true;
    }
    constexpr int kMaxLoops = 4;  // a clip sped up absurdly fires its events a few times, not forever
    const float base = std::floor(from / length) * length;
    for (int k = 0; k < kMaxLoops; ++k) {
        const float start = base + static_cast<float>(k) * length;
        if (start >= to) break;
        for (const AnimationEvent& e : events) {
            const float t = start + e.time;
            if (t < from || t >= to) continue;
            CallClipEvent(self, e, clip);
            if (!stillSame()) return false;
        }
    }
    return true;
}

}  // namespace bv

// One feed of everything the platform services did (ads shown and hidden, consent answers, analytics
// events, links opened or refused, shares, quit), for the trace. Each service also keeps its own
// record for tests. Listeners run on the main thread, in the order they were added.
#pragma once
#include <functional>
#include <string_view>

#include "platform/core/ref.h"

namespace bv {

struct ServiceEvent {
    std::string_view service;  // "ads", "consent", "ads2", "analytics", "url", "share", "app", "ad_manager"
    std::string_view action;   // what happened: "loaded", "opened", "closed", "event", "refused", "request", ...
    std::string_view subject;  // the format, event name, URL, placement or operation
    std::string_view detail;   // the unit id, an error message, or empty
};

using ServiceListener = std::function<void(const ServiceEvent&)>;
int AddServiceListener(ServiceListener listener);
void RemoveServiceListener(int id);
void EmitServiceEvent(const ServiceEvent& event);

// A listener that the services call back later, held weakly when it is an engine object: once its
// component is destroyed the callbacks are dropped instead of reaching a dangling pointer. A listener
// that is not an engine object (tests, tools) is taken as alive.
template <class L>
class WeakListener {
public:
    WeakListener() = default;
    WeakListener(std::nullptr_t) {}
    template <class T, class = std::enable_if_t<std::is_convertible_v<T*, L*>>>
    WeakListener(T* target) : listener_(target) {
        if constexpr (std::is_base_of_v<Object, T>) owner_ = Ref<Object>(target);
    }
    L* get() const { return owner_.WasSet() && !owner_ ? nullptr : listener_; }

private:
    L* listener_ = nullptr;
    Ref<Object> owner_;
};

}  // namespace bv

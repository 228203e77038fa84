#include "platform/services/service_events.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/boundary.h"

namespace bv {
namespace {

struct Entry {
    int id;
    ServiceListener fn;
};

struct Listeners {
    // Entries live on the heap so that a listener which adds another mid-call is not moved under
    // its own feet.
    std::vector<std::unique_ptr<Entry>> list;
    int nextId = 1;
    int emitting = 0;  // depth of EmitServiceEvent calls in progress
    bool removed = false;
};

Listeners& L() {
    static Listeners l;
    return l;
}

}  // namespace

int AddServiceListener(ServiceListener listener) {
    Listeners& l = L();
    l.list.push_back(std::make_unique<Entry>(Entry{l.nextId, std::move(listener)}));
    return l.nextId++;
}

void RemoveServiceListener(int id) {
    Listeners& l = L();
    for (size_t i = 0; i < l.list.size(); ++i)
        if (l.list[i]->id == id) {
            // The listener may be running right now (it removes itself): mark it and sweep later.
            if (l.emitting > 0) {
                l.list[i]->id = 0;
                l.removed = true;
            } else {
                l.list.erase(l.list.begin() + static_cast<long>(i));
            }
            return;
        }
}

void EmitServiceEvent(const ServiceEvent& event) {
    Listeners& l = L();
    const size_t count = l.list.size();  // listeners added meanwhile hear the next event
    ++l.emitting;
    for (size_t i = 0; i < count; ++i) {
        Entry* e = l.list[i].get();
        if (e->id == 0) continue;
        GuardCallback("service listener", nullptr, [&] { e->fn(event); });
    }
    if (--l.emitting == 0 && l.removed) {
        std::erase_if(l.list, [](const std::unique_ptr<Entry>& e) { return e->id == 0; });
        l.removed = false;
    }
}

}  // namespace bv

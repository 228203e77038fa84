#include "platform/core/ref.h"

namespace bv {

std::vector<HandleTable::Slot>& HandleTable::slots() {
    static std::vector<Slot> s(1);  // slot 0 is the null handle
    return s;
}
uint32_t& HandleTable::freeHead() {
    static uint32_t head = 0;
    return head;
}
size_t& HandleTable::live() {
    static size_t n = 0;
    return n;
}

Handle HandleTable::Acquire(Object* object) {
    auto& s = slots();
    uint32_t index = freeHead();
    if (index != 0) {
        freeHead() = s[index].nextFree;
    } else {
        index = static_cast<uint32_t>(s.size());
        s.emplace_back();
    }
    s[index].object = object;
    ++live();
    return {index, s[index].gen};
}

void HandleTable::Release(Handle h) {
    auto& s = slots();
    if (h.index == 0 || h.index >= s.size() || s[h.index].gen != h.gen) return;
    Slot& slot = s[h.index];
    slot.object = nullptr;
    if (++slot.gen == 0) slot.gen = 1;
    slot.nextFree = freeHead();
    freeHead() = h.index;
    --live();
}

size_t HandleTable::LiveCount() { return live(); }

void ThrowMissingReference(const char* typeName) {
    throw MissingReference(std::string("reference to a destroyed or unset ") + typeName);
}

}  // namespace bv

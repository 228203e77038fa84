#include "platform/core/ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace bv {

SlotTable<Object*>& HandleTable::table() {
    static SlotTable<Object*> t;
    return t;
}

Handle HandleTable::Acquire(Object* object) {
    SlotTable<Object*>& t = table();
    const uint32_t index = t.Acquire();
    t[index] = object;
    return {index, t.gen(index)};
}

void HandleTable::Release(Handle h) {
    SlotTable<Object*>& t = table();
    if (!t.Valid(h.index, h.gen)) return;
    t[h.index] = nullptr;
    t.Release(h.index);
}

namespace {
// "bv::GameManager" for the mangled name, without the namespace.
std::string ClassName(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    if (name.rfind("bv::", 0) == 0) name.erase(0, 4);
    return name;
}
}  // namespace

void ThrowMissingReference(const char* typeName) {
    throw MissingReference("reference to a destroyed or unset " + ClassName(typeName));
}

}  // namespace bv

/*
 * Keeps the process-wide table behind Ref and builds the error for following a dead one. Object's
 * constructor calls Acquire and its destructor Release, and both reach the table through one
 * accessor.
 */
#include "platform/core/ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace bv {

SlotTable<Object*>& HandleTable::table() {
    // Built on first use, so objects created during static initialization can already register.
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
    // A stale handle must not free a slot that now belongs to another object.
    if (!t.Valid(h.index, h.gen)) return;
    t[h.index] = nullptr;
    t.Release(h.index);
}

namespace {
// "GameManager" for the mangled name of bv::GameManager: the class name, without namespaces.
std::string ClassName(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    size_t cut = 0;
    int depth = 0;
    // Only a :: outside angle brackets moves the cut: bv::Box<bv::Item> gives Box<bv::Item>.
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        else if (name[i] == '>') --depth;
        else if (depth == 0 && name[i] == ':' && name[i + 1] == ':') cut = i + 2;
    }
    return name.substr(cut);
}
}  // namespace

void ThrowMissingReference(const char* typeName) {
    throw MissingReference("reference to a destroyed or unset " + ClassName(typeName));
}

}  // namespace bv

// Weak references. Every engine object (game objects and components) owns a slot in one process-wide
// handle table; a Ref stores the slot's index and generation, so it tests false once its target is
// destroyed, even if the slot is reused. Stored references, listeners and class-wide instances all use
// Ref: a dangling pointer is never kept.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include "platform/core/slot_table.h"

namespace bv {

class Object;

struct Handle {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t gen = 0;
    bool operator==(const Handle&) const = default;
};

// The table behind every Ref. Slots are recycled with a bumped generation.
class HandleTable {
public:
    static Handle Acquire(Object* object);
    static void Release(Handle h);
    static Object* Resolve(Handle h) {
        Object* const* o = table().Find(h.index, h.gen);
        return o ? *o : nullptr;
    }

private:
    static SlotTable<Object*>& table();
};

// Thrown when code follows a reference whose target is gone; the engine's hook boundary logs it with
// the component and object that made the call.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

// Base of everything a Ref can point at.
class Object {
public:
    Object() : handle_(HandleTable::Acquire(this)) {}
    virtual ~Object() { HandleTable::Release(handle_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

// `typeName` as typeid gives it; the message names the class.
[[noreturn]] void ThrowMissingReference(const char* typeName);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* target) : h_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(HandleTable::Resolve(h_)); }
    explicit operator bool() const { return HandleTable::Resolve(h_) != nullptr; }
    T* operator->() const {
        T* t = get();
        if (!t) ThrowMissingReference(typeid(T).name());
        return t;
    }
    T& operator*() const { return *operator->(); }

    // Same target (both unset counts as the same); a dead ref keeps its identity.
    bool operator==(const Ref& o) const { return h_ == o.h_; }
    bool operator==(const T* p) const { return get() == p; }
    Handle handle() const { return h_; }
    void Reset() { h_ = {}; }
    // Was once set (even if dead now).
    bool WasSet() const { return h_.index != 0; }

private:
    Handle h_;
};

}  // namespace bv

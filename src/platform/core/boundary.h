// The exception boundary. Everything game code hands the runtime runs inside it: hooks, delayed
// calls, sequence steps and their conditions, bound calls, and the callbacks of tweens, buttons,
// services, listeners and loaders. An exception is logged as "exception in WHERE: message" and the
// caller goes on with the rest of the frame.
#pragma once
#include <exception>
#include <string>

#include "platform/core/object.h"

namespace bv {

namespace detail {
extern int g_boundaryDepth;
void LogBoundaryError(const std::string& where, const char* message);
}  // namespace detail

// Runs `f` inside the boundary; `where()` describes it, and is only asked when something is thrown.
// False when `f` threw.
template <class F, class Where>
bool Guarded(F&& f, Where&& where) {
    ++detail::g_boundaryDepth;
    bool ok = false;
    try {
        f();
        ok = true;
    } catch (const std::exception& e) {
        detail::LogBoundaryError(where(), e.what());
    } catch (...) {
        detail::LogBoundaryError(where(), "unknown exception");
    }
    --detail::g_boundaryDepth;
    return ok;
}

// Runs call(i) for each i below count() (read again after every call: the list may grow) inside
// one boundary: an exception from one call is logged as Guarded logs it, naming where(i), and the
// loop goes on with the next. Costs nothing per call, where a boundary per call costs a store or two.
template <class Count, class Call, class Where>
void GuardedEach(Count&& count, Call&& call, Where&& where) {
    ++detail::g_boundaryDepth;
    for (size_t i = 0; i < count();) {
        try {
            for (; i < count(); ++i) call(i);
        } catch (const std::exception& e) {
            detail::LogBoundaryError(where(i), e.what());
            ++i;
        } catch (...) {
            detail::LogBoundaryError(where(i), "unknown exception");
            ++i;
        }
    }
    --detail::g_boundaryDepth;
}

// A callback that game code handed the runtime; the error names it and the object it belongs to.
template <class F>
bool GuardCallback(const char* what, const GameObject* object, F&& f) {
    return Guarded(f, [&] { return object ? std::string(what) + " on '" + object->name + "'" : std::string(what); });
}

// Whether game code is running now, inside some boundary (a hook, a call, a callback).
inline bool InsideBoundary() { return detail::g_boundaryDepth > 0; }

}  // namespace bv

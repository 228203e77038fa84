// Timed sequences: C++20 coroutines that the engine resumes across frames.
//
//   Sequence GameManager::ImageFade() {
//       FadeImage->SetActive(true);
//       co_await WaitSeconds(1);
//       ...
//   }
//   StartSequence(ImageFade());
//
// A sequence belongs to the component it is started on (not to the caller), runs at once up to its
// first wait, stops when that component's object is deactivated or destroyed, and can be stopped by
// id or all together. Every timed wait lasts at least one frame. A sequence may co_await another
// Sequence, which then runs as part of it.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace bv {

class World;

struct SequenceId {
    uint32_t index = 0;
    uint32_t gen = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const SequenceId&) const = default;
};

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        World* world = nullptr;
        uint32_t slot = 0;  // the running sequence this coroutine belongs to
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                if (auto next = h.promise().continuation) return next;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Sequence() {
        if (h_) h_.destroy();
    }

    // Awaiting a sequence inside another runs it as part of the awaiting one.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            child.promise().world = parent.promise().world;
            child.promise().slot = parent.promise().slot;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    Awaiter operator co_await() const& noexcept { return {h_}; }

    Handle Release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

private:
    explicit Sequence(Handle h) : h_(h) {}
    Handle h_;
};

namespace detail {
// Park the sequence whose leaf coroutine is `leaf` until the wait is over.
void ParkScaled(Sequence::Handle leaf, float seconds);
void ParkReal(Sequence::Handle leaf, float seconds);
void ParkNextFrame(Sequence::Handle leaf);
void ParkEndOfFrame(Sequence::Handle leaf);
void ParkUntil(Sequence::Handle leaf, const std::function<bool()>* condition);
}  // namespace detail

// Waits this many seconds of scaled game time (held while the time scale is 0).
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::ParkScaled(h, seconds); }
    void await_resume() const noexcept {}
};

// Waits this many seconds of real time, also while the game is paused.
struct WaitRealSeconds {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::ParkReal(h, seconds); }
    void await_resume() const noexcept {}
};

// Resumes with the delayed calls of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::ParkNextFrame(h); }
    void await_resume() const noexcept {}
};

// Resumes after this frame's late hooks and drawing.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::ParkEndOfFrame(h); }
    void await_resume() const noexcept {}
};

// Resumes on the first frame on which the condition holds (at once if it holds already).
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Sequence::Handle h) const { detail::ParkUntil(h, &condition); }
    void await_resume() const noexcept {}
};

}  // namespace bv

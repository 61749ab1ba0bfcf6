/*
 * Wraps a C++20 coroutine in a move-only owner and lets its body say what it waits for. A co_await
 * on one of the wait types stores a kind and a number of seconds in the promise and suspends.
 * Whoever holds the handle reads them there and decides when to resume.
 */
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, RealSeconds };

// A resumable routine (a C++20 coroutine). Start it with Component::StartCoroutine; it runs
// at once up to its first wait and belongs to that component.
class Routine {
public:
    struct promise_type {
        promise_type() {}
        WaitKind wait = WaitKind::None;
        float seconds = 0.0f;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // The body does not start on creation; its first line runs at the first resume.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Stopping at the end keeps the frame alive, so done() can still be asked and the handle's
        // owner must destroy it.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // An exception that leaves the body ends the program.
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    // Hands the frame to the caller, who must destroy it; this Routine is left empty and its
    // destructor does nothing.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    float seconds;
    // Suspends even for a wait of 0 seconds.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct NextFrame : detail::WaitAwaiter {
    NextFrame() : WaitAwaiter{WaitKind::NextFrame, 0.0f} {}
};
struct EndOfFrame : detail::WaitAwaiter {
    EndOfFrame() : WaitAwaiter{WaitKind::EndOfFrame, 0.0f} {}
};
// Scaled time: stops while the time scale is 0.
struct WaitSeconds : detail::WaitAwaiter {
    explicit WaitSeconds(float s) : WaitAwaiter{WaitKind::Seconds, s} {}
};
struct WaitRealSeconds : detail::WaitAwaiter {
    explicit WaitRealSeconds(float s) : WaitAwaiter{WaitKind::RealSeconds, s} {}
};

}  // namespace engine

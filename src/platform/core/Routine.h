#pragma once
// Timed routines: C++20 coroutines owned by a behaviour and resumed once per frame.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

class Behaviour;
struct RoutineRecord;

/// Identifies a started routine; empty when the start failed.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

/// The return type of a timed routine (`platform::Routine IStartGame(bool)`). A routine does
/// nothing until it is started with Behaviour::StartRoutine or awaited by another routine.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine awaiting this one
        RoutineRecord* record = nullptr;       // the started routine this one runs under
        bool finished = false;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.promise().finished; }

    // Awaiting a routine runs it inside the awaiting one until it finishes.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept;
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

/// What a suspended routine waits for before its next step.
struct RoutineWait {
    enum class Kind { NextFrame, GameTime, RealTime, Until, While };
    Kind kind = Kind::NextFrame;
    double until = 0;  // clock reading (s) at which a timed wait ends
    std::function<bool()> predicate;
};

/// Suspends until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

/// Suspends for seconds of game time (stands still while time is scaled to zero).
struct Wait {
    explicit Wait(double seconds) : seconds(seconds) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

/// Suspends for seconds of real time (runs on while the game is paused).
struct WaitRealtime {
    explicit WaitRealtime(double seconds) : seconds(seconds) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

/// Suspends until the predicate holds (checked once per frame, from the next frame on).
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> predicate) : predicate(std::move(predicate)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

/// Suspends while the predicate holds (checked once per frame, from the next frame on).
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> predicate) : predicate(std::move(predicate)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

}  // namespace platform

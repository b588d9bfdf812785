#pragma once

#include "platform/core/Component.h"
#include "platform/routine/FramePool.h"
#include "platform/routine/Waits.h"

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace glyph {

class RoutineScheduler;

// The return type of a routine: a coroutine that the scheduler runs inside the frame loop.
//
//   Routine Conveyor::spawnLoop() {
//       WaitForSeconds w(0.45f);
//       for (;;) {
//           spawnToken();
//           co_await w;               // game time
//       }
//   }
//   Routine Building::puff() {
//       co_await WaitForFrame{};      // one frame
//       co_await WaitForSeconds(0.6);
//       co_await intro();             // another Routine, run to its end in place
//   }
//   handle_ = world().routines().start(this, spawnLoop());
//
// Parameters are copied into the frame but what they refer to is not: pass by value what the
// routine uses after its first wait. A routine does nothing until it is started
// (RoutineScheduler::start); an unstarted one is destroyed with its Routine object. A member
// routine of a component also belongs to that component, wherever it runs (started by
// another owner, or awaited by another routine): see RoutineScheduler. It may
// co_await only the waits of Waits.h and other Routines. Its frame comes from FramePool. An
// exception escaping a routine is logged as an error and ends that routine (and the routines
// awaiting it).
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind : std::uint8_t { Frame, GameSeconds, RealSeconds };

    // Suspends the routine until the scheduler resumes it.
    struct WaitAwaiter {
        promise_type* promise;
        WaitKind kind;
        double seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept;
        void await_resume() const noexcept {}
    };

    // Runs a nested routine in place; the awaiting routine resumes when it ends.
    struct ChildAwaiter {
        promise_type* promise;
        Handle child;
        bool await_ready() const noexcept { return !child; }
        std::coroutine_handle<> await_suspend(Handle self) noexcept;
        void await_resume() noexcept {
            if (child) {
                child.destroy();
            }
        }
    };

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) const noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        promise_type() noexcept = default;
        // A member routine of a component (or one whose first parameter is a component)
        // uses that component: it is stopped with it, whoever runs it.
        template <class First, class... Rest>
        explicit promise_type(First& first, Rest&...) noexcept : self(componentOf(first)) {}

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept;

        WaitAwaiter await_transform(const WaitForSeconds& w) noexcept {
            return {this, WaitKind::GameSeconds, w.seconds};
        }
        WaitAwaiter await_transform(const WaitForSecondsRealtime& w) noexcept {
            return {this, WaitKind::RealSeconds, w.seconds};
        }
        WaitAwaiter await_transform(WaitForFrame) noexcept { return {this, WaitKind::Frame, 0}; }
        ChildAwaiter await_transform(Routine&& child) noexcept { return {this, child.release()}; }

        static void* operator new(std::size_t size) { return FramePool::allocate(size); }
        static void operator delete(void* block, std::size_t size) noexcept {
            FramePool::deallocate(block, size);
        }

        RoutineScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;
        Handle parent; // the routine awaiting this one, if it is nested
        const Component* self = nullptr;

    private:
        template <class T> static const Component* componentOf(T& value) noexcept {
            using U = std::remove_cv_t<T>;
            if constexpr (std::is_pointer_v<U>) {
                if constexpr (std::is_convertible_v<U, const Component*>) {
                    return value;
                }
            } else if constexpr (std::is_convertible_v<U*, const Component*>) {
                return &value;
            }
            return nullptr;
        }
    };

    Routine() noexcept = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // False once started (or awaited) or when default-constructed.
    explicit operator bool() const noexcept { return static_cast<bool>(handle_); }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) noexcept : handle_(h) {}
    Handle release() noexcept { return std::exchange(handle_, {}); }
    void reset() noexcept {
        if (handle_) {
            std::exchange(handle_, {}).destroy();
        }
    }

    Handle handle_;
};

} // namespace glyph

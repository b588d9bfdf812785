/*
 * Stores a callable in a byte buffer within the object and reaches it through a table of four
 * functions made for its type. Construction places the target in the buffer and then points ops_
 * at the table; calling, copying, moving and destroying go through that pointer, which is the only
 * record of whether a target exists. Buffer and pointer therefore have to change together: a set
 * ops_ means a live object in storage_, a null one means raw bytes.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace glyph {

template <class Signature, std::size_t Capacity = 48> class InplaceFunction;

// A copyable type-erased callable, like std::function, that keeps its target inside the
// object and never touches the heap. A capture too big for `Capacity` bytes is refused at
// compile time, so a per-frame path that stores callbacks stays allocation-free.
//
//   InplaceFunction<void(int)> f = [&sum](int v) { sum += v; };
//   f(3);
//   InplaceFunction<void(), 16> small = [] {}; // a tighter budget where it matters
//
// The target must be copy constructible and nothrow move constructible. Calling an empty
// function throws std::bad_function_call.
template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    static constexpr std::size_t capacity = Capacity;

    InplaceFunction() noexcept = default;
    InplaceFunction(std::nullptr_t) noexcept {}

    // Excluding D equal to this type sends copies and moves to their own constructors instead of
    // wrapping one function inside another.
    template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, InplaceFunction> && std::is_invocable_r_v<R, D&, Args...>)
        InplaceFunction(F&& f) {
        static_assert(sizeof(D) <= Capacity, "capture too large for this InplaceFunction");
        static_assert(alignof(D) <= alignof(std::max_align_t), "capture over-aligned");
        static_assert(std::is_copy_constructible_v<D>, "target must be copyable");
        static_assert(std::is_nothrow_move_constructible_v<D>, "target must move without throwing");
        // A null function or member pointer leaves ops_ null, so the object tests as empty rather
        // than holding a target that cannot be called.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (f == nullptr) {
                return;
            }
        }
        ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
        ops_ = &kOps<D>;
    }

    InplaceFunction(const InplaceFunction& other) {
        if (other.ops_) {
            other.ops_->copy(storage_, other.storage_);
            ops_ = other.ops_;
        }
    }
    InplaceFunction(InplaceFunction&& other) noexcept {
        if (other.ops_) {
            other.ops_->move(storage_, other.storage_);
            ops_ = other.ops_;
            // Moving from the source's target leaves that object alive, so it is destroyed here
            // and the source ends up empty.
            other.reset();
        }
    }
    InplaceFunction& operator=(const InplaceFunction& other) {
        if (this != &other) {
            // Copying the target may throw, so it happens in a temporary first; the old target is
            // given up only in the noexcept move that follows.
            InplaceFunction copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        if (this != &other) {
            reset();
            if (other.ops_) {
                other.ops_->move(storage_, other.storage_);
                ops_ = other.ops_;
                other.reset();
            }
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, InplaceFunction> &&
             std::is_invocable_r_v<R, D&, Args...>) InplaceFunction&
    operator=(F&& f) {
        return *this = InplaceFunction(std::forward<F>(f));
    }
    ~InplaceFunction() { reset(); }

    void reset() noexcept {
        if (ops_) {
            ops_->destroy(storage_);
            ops_ = nullptr;
        }
    }
    explicit operator bool() const noexcept { return ops_ != nullptr; }
    bool operator==(std::nullptr_t) const noexcept { return ops_ == nullptr; }

    R operator()(Args... args) const {
        if (!ops_) {
            throw std::bad_function_call();
        }
        return ops_->invoke(storage_, std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*copy)(void* dst, const void* src);
        void (*move)(void* dst, void* src) noexcept;
        void (*destroy)(void*) noexcept;
    };

    template <class D>
    static constexpr Ops kOps{
        [](void* self, Args&&... args) -> R {
            // With R void the target's result is dropped, so a lambda returning int fits void().
            if constexpr (std::is_void_v<R>) {
                std::invoke(*static_cast<D*>(self), std::forward<Args>(args)...);
            } else {
                return std::invoke(*static_cast<D*>(self), std::forward<Args>(args)...);
            }
        },
        [](void* dst, const void* src) { ::new (dst) D(*static_cast<const D*>(src)); },
        [](void* dst, void* src) noexcept { ::new (dst) D(std::move(*static_cast<D*>(src))); },
        [](void* self) noexcept { static_cast<D*>(self)->~D(); },
    };

    // Mutable because operator() is const yet invokes the target as a non-const D; a mutable
    // lambda can thus change its captures between calls.
    alignas(std::max_align_t) mutable unsigned char storage_[Capacity];
    const Ops* ops_ = nullptr;
};

} // namespace glyph

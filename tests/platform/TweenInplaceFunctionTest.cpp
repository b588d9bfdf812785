/*
 * Exercises a callable wrapper whose capacity is a template parameter: calling, copying, moving,
 * emptying and destroying its target. Lambdas with a counter show whether copies share state. A
 * type that counts its living instances shows whether each assignment, move and reset releases
 * what the wrapper held.
 */
#include "platform/tween/InplaceFunction.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace glyph;

namespace {

// Counts live copies of itself, so every construction is matched by one destruction.
struct Tracker {
    static inline int live = 0;
    int value;
    explicit Tracker(int v) : value(v) { ++live; }
    Tracker(const Tracker& o) : value(o.value) { ++live; }
    // A moved-from object is still destroyed later, so a move has to count as one more living
    // instance.
    Tracker(Tracker&& o) noexcept : value(o.value) { ++live; }
    ~Tracker() { --live; }
};

int twice(int v) {
    return 2 * v;
}

} // namespace

TEST(TweenInplaceFunction, CallsWithArgumentsAndResult) {
    int sum = 0;
    InplaceFunction<int(int, int)> add = [&sum](int a, int b) {
        sum += a + b;
        return sum;
    };
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(add(1, 1), 7);
    InplaceFunction<int(int)> fn = &twice;
    EXPECT_EQ(fn(21), 42);
    // A null function pointer must make an empty wrapper, not one that holds a target and fails
    // when called.
    int (*none)(int) = nullptr;
    EXPECT_FALSE(InplaceFunction<int(int)>(none));
    // A move-only argument passes through.
    InplaceFunction<int(std::unique_ptr<int>)> take = [](std::unique_ptr<int> p) { return *p; };
    EXPECT_EQ(take(std::make_unique<int>(9)), 9);
}

TEST(TweenInplaceFunction, CopiesAreIndependentAndMovesEmptyTheSource) {
    InplaceFunction<int()> counter = [n = 0]() mutable { return ++n; };
    EXPECT_EQ(counter(), 1);
    // Copied while n is 1, so both wrappers reach 2 on their own; the later move carries the 2
    // along and returns 3.
    InplaceFunction<int()> copy = counter;
    EXPECT_EQ(copy(), 2);
    EXPECT_EQ(counter(), 2);
    InplaceFunction<int()> moved = std::move(counter);
    EXPECT_FALSE(counter);
    EXPECT_EQ(moved(), 3);
    moved = nullptr;
    EXPECT_TRUE(moved == nullptr);
    EXPECT_THROW(moved(), std::bad_function_call);
    moved = [] { return 7; };
    EXPECT_EQ(moved(), 7);
}

TEST(TweenInplaceFunction, EveryCaptureIsDestroyedExactlyOnce) {
    ASSERT_EQ(Tracker::live, 0);
    {
        InplaceFunction<int()> a = [t = Tracker(1)] { return t.value; };
        EXPECT_EQ(Tracker::live, 1);
        InplaceFunction<int()> b = a;
        InplaceFunction<int()> c = std::move(a);
        // Only b and c hold a capture now: the move has also destroyed the one left in a.
        EXPECT_EQ(Tracker::live, 2);
        b = c;            // replaces b's copy
        c = std::move(b); // replaces c's copy, empties b
        EXPECT_EQ(Tracker::live, 1);
        // Self-assignment must keep the target. Destroying the old one first would leave nothing
        // to copy or move from.
        c = c;
        c = std::move(c);
        EXPECT_EQ(c(), 1);
        EXPECT_EQ(Tracker::live, 1);
        InplaceFunction<int()> d = [t = Tracker(2)] { return t.value; };
        d = [] { return 3; }; // the old target goes
        EXPECT_EQ(Tracker::live, 1);
        c.reset();
        EXPECT_EQ(Tracker::live, 0);
        // Filled again so that leaving the scope, not a reset, must release the last capture.
        c = [t = Tracker(4)] { return t.value; };
    }
    EXPECT_EQ(Tracker::live, 0);
}

TEST(TweenInplaceFunction, CapacityIsAParameter) {
    struct Big {
        char bytes[100] = {};
        // Reads the last of the zeroed bytes, so the result 1 depends on the far end of the
        // capture being stored too.
        int operator()() const { return bytes[99] + 1; }
    };
    InplaceFunction<int(), sizeof(Big)> f = Big{};
    EXPECT_EQ(f(), 1);
    static_assert(sizeof(InplaceFunction<void()>) <= 64, "the default stays compact");
}

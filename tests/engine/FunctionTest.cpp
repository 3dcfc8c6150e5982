// Call-backs kept in place: what fits stays inside, what does not goes to
// the heap, and either way a call-back is called, copied, moved and
// destroyed as std::function would.
#include "engine/Function.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/Ref.h"

namespace {

using engine::Callback;
using engine::Function;

TEST(Function, ACallBackHoldingHandlesStaysInPlace) {
    // What the board's call-backs hold: a weak reference, a few handles, a
    // pointer and some numbers; not trivially copyable, so std::function
    // would put it on the heap.
    engine::RefPtr<engine::Node> node(engine::Node::create());
    engine::WeakRef<engine::Node> weak(node.get());
    struct Handle {
        void* piece;
        unsigned serial;
    };
    const Handle a{node.get(), 1};
    const Handle b{nullptr, 2};
    int calls = 0;
    int* counter = &calls;
    Callback call = [weak, a, b, counter] {
        if (weak.get() && a.serial == 1 && b.serial == 2) ++*counter;
    };
    EXPECT_TRUE(call.isInline()) << "a call-back of " << sizeof(weak) + 2 * sizeof(Handle) + 8
                                 << " bytes";
    call();
    Callback copy = call;
    copy();
    EXPECT_EQ(calls, 2);
    node = nullptr;
    engine::AutoreleasePool::getInstance()->clear();
    copy();
    EXPECT_EQ(calls, 2) << "the copy holds the same weak reference";
}

TEST(Function, ALargeCallBackGoesToTheHeapAndStillWorks) {
    std::array<int, Function<int(int)>::INLINE_SIZE / sizeof(int) + 1> big{};
    big.back() = 7;
    Function<int(int)> call = [big](int x) { return big.back() + x; };
    EXPECT_FALSE(call.isInline());
    EXPECT_EQ(call(1), 8);
    Function<int(int)> copy = call;
    Function<int(int)> moved = std::move(call);
    EXPECT_FALSE(static_cast<bool>(call)) << "moved from: empty";
    EXPECT_EQ(copy(2), 9);
    EXPECT_EQ(moved(3), 10);
}

TEST(Function, EmptyFromNothingFromNullAndFromAnEmptyStdFunction) {
    struct Case {
        const char* what;
        Callback call;
    };
    void (*none)() = nullptr;
    const Case cases[] = {{"default", Callback()},
                          {"nullptr", Callback(nullptr)},
                          {"null pointer", Callback(none)},
                          {"empty std::function", Callback(std::function<void()>())}};
    for (const Case& c : cases)
        EXPECT_FALSE(static_cast<bool>(c.call)) << c.what;
    int calls = 0;
    Callback set = [&calls] { ++calls; };
    set = nullptr;
    EXPECT_FALSE(static_cast<bool>(set));
    EXPECT_EQ(calls, 0);
}

TEST(Function, WhatACallBackHoldsIsDestroyedOnceWhenTheLastCopyGoes) {
    // Inline and on the heap alike: copies hold their own, moves hand over.
    auto held = std::make_shared<std::string>("kept");
    std::array<char, Callback::INLINE_SIZE> padding{};
    {
        Callback small = [held] {};
        Callback large = [held, padding] { (void)padding; };
        EXPECT_TRUE(small.isInline());
        EXPECT_FALSE(large.isInline());
        EXPECT_EQ(held.use_count(), 3);
        Callback copies[] = {small, large};
        EXPECT_EQ(held.use_count(), 5);
        Callback movedSmall = std::move(small);
        Callback movedLarge = std::move(large);
        EXPECT_EQ(held.use_count(), 5) << "a move takes no new share";
        copies[0] = movedLarge;  // assignment drops what was there first
        EXPECT_EQ(held.use_count(), 5);
        movedSmall = nullptr;
        EXPECT_EQ(held.use_count(), 4);
    }
    EXPECT_EQ(held.use_count(), 1);
}

TEST(Function, ArgumentsAndResultsPassThrough) {
    Function<std::string(const std::string&, int)> join = [](const std::string& s, int n) {
        return s + std::to_string(n);
    };
    EXPECT_EQ(join("level ", 7), "level 7");
    // A mutable call-back keeps its state between calls, as std::function's.
    Function<int()> next = [n = 0]() mutable { return ++n; };
    next();
    EXPECT_EQ(next(), 2);
}

}  // namespace

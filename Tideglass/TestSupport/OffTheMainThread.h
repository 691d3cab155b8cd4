#pragma once
// Death-test tables for what may only be used on the main thread. A case makes what it
// calls on the main thread (a control, a cell, a window), then calls one member from a
// thread of its own: the program must end with the member's name in the message, so a
// member that lost its own check is found even when something it calls checks too.
//
//     const MainThreadCase cases[] = {
//         {"a slider's size", madeThenCalled(slider, [](StyledSlider& s) {
//              s.intrinsicContentSize(); }), "StyledSlider.intrinsicContentSize"},
//     };
//     expectEachEndsOffTheMainThread(cases);
//
// The member is a regular expression: escape its parentheses. Tests that use it set
// GTEST_FLAG_SET(death_test_style, "threadsafe") first, as threads are involved.

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <thread>

namespace Tideglass::Testing {

// Runs `call` on a thread of its own and waits for it.
inline void offTheMainThread(const std::function<void()>& call) {
    std::thread(call).join();
}

// Makes the object with `made` on the main thread, then calls `call` with it off it.
template <class Made, class Call> std::function<void()> madeThenCalled(Made made, Call call) {
    return [made, call] {
        auto it = made();
        offTheMainThread([&] { call(*it); });
    };
}

struct MainThreadCase {
    const char* what;
    std::function<void()> call;
    // The member's name as it appears in the message, as a regular expression.
    const char* member;
};

inline void expectEachEndsOffTheMainThread(std::span<const MainThreadCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(c.call(), std::string(c.member) + ".* must be used from the main thread only");
    }
}

} // namespace Tideglass::Testing

#pragma once
// A table of setters of what a cell shows, each checked to store its value and to mark
// the control for redraw, once: the same value again asks for nothing.

#include <functional>

#include <gtest/gtest.h>

#include "AppKit/NSView.h"

struct RedrawCase {
    const char* what;
    std::function<void()> set;
    std::function<bool()> stored;
};

template <size_t N> void expectEachRedrawsOnChange(NSView& control, const RedrawCase (&cases)[N]) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        control.setNeedsDisplay(false);
        c.set();
        EXPECT_TRUE(c.stored());
        EXPECT_TRUE(control.needsDisplay());
        control.setNeedsDisplay(false);
        c.set();
        EXPECT_FALSE(control.needsDisplay());
    }
}

#pragma once
// Stands in for NSScreen: a screen's frame and the visible part of it that the menu
// bar and the Dock leave free, in global screen coordinates (origin bottom-left).
// A window is on a screen when one is given to it (the display layer, or a test).
// Thread: main thread.

#include <memory>

#include "CoreGraphics/CGGeometry.h"
#include "Runtime/Runtime.h"

class NSScreen : public NSObject {
  public:
    CGRect frame;
    CGRect visibleFrame;
    CGFloat backingScaleFactor = 1;

    // The main screen: the screen of the window that has the keyboard; none when no
    // window has it or that window is on no screen. Main thread.
    static std::shared_ptr<NSScreen> main();

  protected:
    NSScreen(CGRect frame, CGRect visibleFrame) : frame(frame), visibleFrame(visibleFrame) {}
};

/*
 * Positions windows from their screen's visible frame, or from a view's rectangle converted to
 * screen coordinates. It also reads the title bar's height and shakes a window with a keyframe
 * animation on its frame origin. The two view-relative placements share placeOver, which leaves
 * the window alone when the view has no window.
 */
#include "AppKitSupport/WindowPlacement.h"

#include "AppKit/CAKeyframeAnimation.h"
#include "AppKit/NSScreen.h"
#include "AppKitSupport/Geometry.h"

namespace Tideglass {

namespace {

// The view's area in screen coordinates; none when it is not in a window.
std::optional<CGRect> screenRect(const NSView& view) {
    auto window = view.window();
    if (!window)
        return std::nullopt;
    // The bounds in window coordinates: the view's own area wherever it is nested.
    return window->convertRectToScreen(view.convertToView(view.bounds(), nullptr));
}

} // namespace

void properlyCenter(NSWindow& window) {
    Runtime::assertMainThread("Tideglass/NSWindow+Centering");
    if (!window.screen)
        return;
    CGRect v = window.screen->visibleFrame, f = window.frame();
    // Example: a visible frame of {0, 25, 1440, 875} and a 600 × 400 window give an origin of {720
    // - 300, 462.5 - 200} = {420, 262.5}.
    window.setFrameOrigin({v.midX() - f.width() * 0.5, v.midY() - f.height() * 0.5});
}

void properlyCenterHorizontally(NSWindow& window, CGFloat topOffset) {
    Runtime::assertMainThread("Tideglass/NSWindow+Centering");
    if (!window.screen)
        return;
    CGRect v = window.screen->visibleFrame, f = window.frame();
    // With the same frames and a topOffset of 50, y = 900 - 400 - 50 = 450.
    window.setFrameOrigin({v.midX() - f.width() * 0.5, v.maxY() - f.height() - topOffset});
}

namespace {

// Centred across the view; over it, or with the bottom edge on its top edge.
void placeOver(NSWindow& window, const NSView& view, bool display, bool onTop) {
    Runtime::assertMainThread("Tideglass/NSWindow+Centering");
    auto r = screenRect(view);
    if (!r)
        return;
    CGRect frame = window.frame();
    CGRect offsets = center(frame, *r, 1.0);
    // The ternary takes the whole sum r->minY() + offsets.origin.y, so when onTop the bottom edge
    // sits exactly on the view's top edge, with no vertical offset.
    frame.origin = {r->minX() + offsets.origin.x, onTop ? r->maxY() : r->minY() + offsets.origin.y};
    window.setFrame(frame, display);
}

} // namespace

void centerFrame(NSWindow& window, const NSView& view, bool display) {
    placeOver(window, view, display, false);
}

void horizontallyCenterFrame(NSWindow& window, const NSView& view, bool display) {
    placeOver(window, view, display, true);
}

CGFloat titlebarHeight(const NSWindow& window) {
    // With full-size content the content view also covers the title bar, so the bar is the part of
    // its height outside the content layout rect.
    if ((window.styleMask & NSWindow::fullSizeContentView) && window.contentView())
        return window.contentView()->frame().height() - window.contentLayoutRect().height();
    CGRect frame = window.frame();
    return frame.height() - window.contentRectForFrameRect(frame).height();
}

void shake(NSWindow& window) {
    Runtime::assertMainThread("Tideglass/NSWindow+Shake");
    CGRect f = window.frame();
    // Each swing is 3 % of the width; a 400-point-wide window swings 12 points to each side.
    CGFloat swing = 0.03 * f.width();
    auto animation = make<CAKeyframeAnimation>();
    animation->path.move({f.minX(), f.minY()});
    for (int i = 0; i < 3; ++i) {
        animation->path.addLine({f.minX() - swing, f.minY()});
        animation->path.addLine({f.minX() + swing, f.minY()});
    }
    animation->path.closeSubpath();
    animation->duration = 0.4;
    // The animation is registered under the frameOrigin key so that the animator's call below runs
    // it; that call's target is the starting origin, so the window comes to rest where it began.
    window.animations = {{"frameOrigin", animation}};
    window.animator().setFrameOrigin({f.minX(), f.minY()});
}

} // namespace Tideglass

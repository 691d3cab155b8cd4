/*
 * Draws the library focus ring: fixed constants set its geometry, showsLibraryFocusRing decides
 * whether it shows, libraryFocusRingPath builds the path, and drawLibraryFocusRing fills and
 * strokes it.
 */
#include "Controls/FocusRing.h"

#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSWindow.h"
#include "Styles/StyleProtocols.h"

namespace Tideglass {

namespace {
constexpr CGFloat inset = 1, radius = 3, lineWidth = 2, fillAlpha = 0.3;
} // namespace

bool showsLibraryFocusRing(const NSControl& control) {
    Runtime::assertMainThread("Tideglass.focusRing");
    auto window = control.window();
    return window && window->isKeyWindow() && hasKeyboardFocus(control);
}

std::shared_ptr<NSBezierPath> libraryFocusRingPath(CGRect maskBounds) {
    // Mask (0, 0, 100, 24) becomes a rounded rectangle (1, 1, 98, 22). The 2-point line is centred
    // on it, so its outer edge meets the mask bounds exactly.
    auto path = NSBezierPath::roundedRect(maskBounds.insetBy(inset, inset), radius, radius);
    path->lineWidth = lineWidth;
    path->lineCapStyle = CGLineCap::round;
    path->lineJoinStyle = CGLineJoin::round;
    return path;
}

void drawLibraryFocusRing(const NSControl& control, CGRect maskBounds,
                          const std::shared_ptr<NSColor>& color) {
    // If any of the three checks fails, nothing is drawn.
    if (!color || !NSGraphicsContext::current() || !showsLibraryFocusRing(control))
        return;
    auto path = libraryFocusRingPath(maskBounds);
    // The fill goes first, so the opaque stroke lies over the translucent fill.
    color->withAlphaComponent(fillAlpha)->setFill();
    path->fill();
    color->setStroke();
    path->stroke();
}

} // namespace Tideglass

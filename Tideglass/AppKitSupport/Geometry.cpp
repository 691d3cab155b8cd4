/*
 * Implements the rectangle helpers by snapping to a pixel grid: the rectangle is scaled up by s,
 * the enclosing whole-number rectangle is taken and the result is scaled back. center works on
 * container-relative offsets and snaps at scale s, while centerX and centerY use the container's
 * absolute midpoints and snap to whole points. inset and outset share one path through inverted
 * insets. The path, flip and shake functions build drawing values from their arguments alone,
 * except verticallyFlip, which changes the current graphics context.
 */
#include "AppKitSupport/Geometry.h"

#include "AppKit/NSBezierPath.h"
#include "AppKit/NSGraphicsContext.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace Tideglass {

CGRect integral(const CGRect& r, CGFloat s) {
    // A scale of zero or below leaves the rectangle unsnapped. Example: x 0.3, width 1, s 2 scale
    // to 0.6 and 2, are enclosed as 0 to 3 and return as x 0, width 1.5.
    if (s <= 0)
        return r;
    return multiply(multiply(r, s).integral(), 1 / s);
}

CGRect center(const CGRect& r, const CGRect& container, CGFloat s) {
    CGRect c = r;
    // Offsets within the container: round(s × (W − w) × 0.5) / s.
    c.origin.x = std::round(s * (container.size.width - r.size.width) * 0.5) / s;
    c.origin.y = std::round(s * (container.size.height - r.size.height) * 0.5) / s;
    // Example: W 100, w 31, s 2 gives round(69) / 2 = 34.5, which is already on the half-point
    // grid, so snapping keeps it.
    return integral(c, s);
}

CGRect centerX(const CGRect& r, const CGRect& container, CGFloat s,
               std::optional<std::pair<CGFloat, CGFloat>> xRange) {
    CGRect c = r;
    c.origin.x = std::round(s * (container.midX() - 0.5 * r.size.width)) / s;
    // std::clamp needs first ≤ second. The clamp comes before snapping, and the whole-point snap
    // can widen the result: container 0–100, w 31, s 2 gives x 34.5, which is enclosed as x 34,
    // width 32.
    if (xRange)
        c.origin.x = std::clamp(c.origin.x, xRange->first, xRange->second);
    return c.integral();
}

CGRect centerY(const CGRect& r, const CGRect& container, CGFloat s) {
    CGRect c = r;
    c.origin.y = std::round(s * (container.midY() - 0.5 * r.size.height)) / s;
    return c.integral();
}

CGRect inset(const CGRect& r, const NSEdgeInsets& by, bool flipped) {
    // Example: (0, 0, 100, 50) with top 10, left 5, bottom 2, right 5 gives (5, 2, 90, 38), or y
    // 10 when flipped.
    return CGRect{r.origin.x + by.left, r.origin.y + (flipped ? by.top : by.bottom),
                  r.size.width - by.left - by.right, r.size.height - by.top - by.bottom}
        .integral();
}

CGRect outset(const CGRect& r, const NSEdgeInsets& by, bool flipped) {
    // Inverted insets are negative, so the same arithmetic grows the rectangle on each side.
    return inset(r, inverse(by), flipped);
}

CGRect fit(const CGRect& r, const CGRect& in) {
    CGRect f = r;
    // The max edge pulls back first and the min edge pushes after: with the container at 0–100, x
    // 90 and width 20 give 80, while width 150 gives max(0, −50) = 0, so the min edge wins.
    f.origin.x = std::max(in.minX(), std::min(in.maxX(), r.maxX()) - r.width());
    f.origin.y = std::max(in.minY(), std::min(in.maxY(), r.maxY()) - r.height());
    return f;
}

std::optional<std::vector<uint8_t>> pngP3Data(const CGImage& image) {
    auto data = image.pngData(CGColorSpace::displayP3, 16);
    // An empty encoding is reported as none.
    if (data.empty())
        return std::nullopt;
    return data;
}

std::string debugDescription(const CGColor& color) {
    std::ostringstream out;
    if (auto space = color.colorSpace())
        out << CGColorSpaceName(*space);
    out << ": [ ";
    const auto& components = color.components();
    for (size_t i = 0; i < components.size(); ++i)
        out << (i ? ", " : "") << components[i];
    out << " ]";
    return out.str();
}

std::shared_ptr<NSBezierPath> roundedRectPath(const CGRect& rect, const CornerRadii& k) {
    constexpr CGFloat pi = std::numbers::pi;
    // Described with y growing downwards ("top" at minY); arcs in that space sweep
    // with increasing angles, which is counter-clockwise in a y-up space's terms.
    CGPath path;
    CGFloat minX = rect.minX(), minY = rect.minY(), maxX = rect.maxX(), maxY = rect.maxY();
    // The path traces the top edge, right edge, bottom edge and left edge, and each corner's arc
    // joins one edge to the next. A radius of zero or below adds no arc, and radii are used as
    // given.
    path.move({minX + k.topLeft, minY});
    path.addLine({maxX - k.topRight, minY});
    if (k.topRight > 0)
        path.addArc({maxX - k.topRight, minY + k.topRight}, k.topRight, 3 * pi / 2, 0, false);
    path.addLine({maxX, maxY - k.bottomRight});
    if (k.bottomRight > 0)
        path.addArc({maxX - k.bottomRight, maxY - k.bottomRight}, k.bottomRight, 0, pi / 2, false);
    path.addLine({minX + k.bottomLeft, maxY});
    if (k.bottomLeft > 0)
        path.addArc({minX + k.bottomLeft, maxY - k.bottomLeft}, k.bottomLeft, pi / 2, pi, false);
    path.addLine({minX, minY + k.topLeft});
    if (k.topLeft > 0)
        path.addArc({minX + k.topLeft, minY + k.topLeft}, k.topLeft, pi, 3 * pi / 2, false);
    path.closeSubpath();
    return NSBezierPath::withCGPath(path);
}

void verticallyFlip(const CGRect& frame) {
    auto context = NSGraphicsContext::current();
    if (!context)
        return;
    // (x, y) → (x, h − y): translate by (0, h), then scale by (1, −1).
    context->cgContext().concatenate(
        CGAffineTransform::translation(0, frame.size.height).scaledBy(1, -1));
}

CGAffineTransform ShakeEffect::effectValue(CGSize) const {
    // dx = amount × sin(progress × π × shakes)
    return CGAffineTransform::translation(
        amount * std::sin(animatableData * std::numbers::pi * shakes), 0);
}

} // namespace Tideglass

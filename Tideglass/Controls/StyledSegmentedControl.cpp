/*
 * Implements the styled segmented cell and control. Each segment gets a state of its own
 * (disabled, pressed, selected). That state selects the bezel art, whose height and the style's
 * margins give the segment's rectangle. drawSegment records each segment's frame.
 * focusRingMaskBounds reads the recorded frame of the key segment, so the ring has no bounds until
 * that segment has been drawn once. The control exposes hideSelection through the cell and sizes
 * itself to at least the art.
 */
#include "Controls/StyledSegmentedControl.h"

#include <cmath>

#include "AppKit/NSColor.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKitSupport/AppKitExtensions.h"
#include "Controls/FocusRing.h"
#include "Runtime/Runtime.h"
#include "Styles/StyleProtocols.h"

namespace Tideglass {

namespace {
using State = StyledControlState;

// The platform's highlight states of a segment being pressed.
bool isPressedHighlight(int state) {
    // Only these three highlight values count as pressed; any other leaves the segment
    // unhighlighted.
    return state == 2 || state == 3 || state == 5;
}

std::shared_ptr<NSImage> tinted(const std::shared_ptr<NSImage>& image) {
    // A null image stays null, so callers skip the bezel.
    return image ? renderedIfTemplate(image, *NSColor::controlTextColor()) : nullptr;
}
} // namespace

// ---- The cell

StyledControlState StyledSegmentedCell::segmentState(int segment) const {
    Runtime::assertMainThread("StyledSegmentedCell.segmentState");
    State state = State::default_;
    // The flags accumulate, so a disabled segment can also report highlighted and selected.
    if (!isEnabled())
        state |= State::disabled;
    if (isPressedHighlight(segmentHighlightState(segment)))
        state |= State::highlighted;
    // hideSelection drops only the selected flag; the selected segment itself is unchanged.
    if (segment == selectedSegment() && !hideSelection)
        state |= State::selected;
    return state;
}

CGRect StyledSegmentedCell::segmentRect(int segment, CGRect f) const {
    Runtime::assertMainThread("StyledSegmentedCell.segmentRect");
    auto style = this->style();
    auto art = style->bezelImage(segmentState(segment));
    // The height comes from the art for this segment's state, not from the frame.
    const CGFloat h = art ? art->size().height : 0;
    const NSEdgeInsets m = style->segmentMargin();
    CGRect r = CGRect{f.minX() + m.left, f.minY() + m.bottom, f.width() - m.left - m.right,
                      h - m.top - m.bottom}
                   .integral();
    // Example: frame (0,0,80,30), margins of 2 and art 24 high give (2,2,76,20). The rect is then
    // centred vertically, so y = round(15 − 10) = 5.
    r.origin.y = std::round(f.midY() - r.height() / 2); // std::round: halves away from zero
    return r.integral();
}

CGRect StyledSegmentedCell::focusRingMaskBounds(CGRect, NSView&) const {
    Runtime::assertMainThread("StyledSegmentedCell.focusRingMaskBounds(forFrame:in:)");
    // The frame argument is ignored. Before the key segment has been drawn no frame is recorded,
    // and the result is the zero rect.
    auto frame = frames.find(keySegment());
    return frame == frames.end() ? CGRect{} : segmentRect(frame->first, frame->second);
}

NSBackgroundStyle StyledSegmentedCell::interiorBackgroundStyle() const {
    Runtime::assertMainThread("StyledSegmentedCell.interiorBackgroundStyle");
    return style()->interiorBackgroundStyle();
}

void StyledSegmentedCell::setWidth(CGFloat width, int segment) {
    Runtime::assertMainThread("StyledSegmentedCell.setWidth");
    auto text = label(segment);
    // With a label and a font, the requested width is replaced by the label's width in the cell's
    // font plus the padding. Example: 40 + 8 + 8 = 56.
    if (text && font()) {
        const NSEdgeInsets p = style()->segmentPadding();
        width = NSStringSize(*text, {.font = font()}).width + p.left + p.right;
    }
    NSSegmentedCell::setWidth(width, segment);
}

void StyledSegmentedCell::drawSegment(int segment, CGRect frame, NSView& view) {
    Runtime::assertMainThread("StyledSegmentedCell.drawSegment");
    // Recorded on every draw for focusRingMaskBounds.
    frames[segment] = frame;
    const State state = segmentState(segment);
    const CGRect r = segmentRect(segment, frame);
    auto style = this->style();
    auto context = NSGraphicsContext::current();
    // With no art or no graphics context, the bezel is skipped but the ring and label still draw.
    if (auto art = tinted(style->bezelImage(state)); art && context) {
        NSGraphicsContext::saveGraphicsState();
        if (view.isFlipped()) {
            // Upside down over the segment's frame, so the art stays upright.
            context->cgContext().translateBy(0, frame.height());
            context->cgContext().scaleBy(1, -1);
        }
        art->draw(r, NSCompositingOperation::sourceOver, 1.0);
        NSGraphicsContext::restoreGraphicsState();
    }
    // The ring is drawn before the label, so the text lies over the ring's fill.
    if (segment == keySegment())
        drawFocusRing(r, view);
    if (auto text = label(segment)) {
        NSStringAttributes attributes{.font = style->font(), .color = style->textColor(state)};
        attributes.alignment = NSTextAlignment::center;
        // The label is centred vertically: for r 20 high and text 14 high it starts 3 points up
        // from r's bottom.
        const CGFloat h = NSStringBoundingSize(*text, attributes, r.size).height;
        NSStringDraw(*text,
                     CGRect{r.minX(), r.minY() + (r.height() - h) * 0.5, r.width(), r.height()},
                     attributes);
    }
}

void StyledSegmentedCell::drawFocusRing(CGRect segmentRect, NSView& view) const {
    // Unlike the other controls' ring, this one shows in a window that is not key too.
    auto* control = dynamic_cast<NSControl*>(&view);
    // The view must be a control with keyboard focus, and a context must exist.
    if (!control || !hasKeyboardFocus(*control) || !NSGraphicsContext::current())
        return;
    auto colour = style()->focusRingColor(controlState());
    if (!colour)
        return;
    // The library's ring path insets by one point more: two in all.
    auto path = libraryFocusRingPath(focusRingMaskBounds(segmentRect, view).insetBy(1, 1));
    // Fill at 30% opacity, then a full-colour stroke.
    colour->withAlphaComponent(0.3)->setFill();
    path->fill();
    colour->setStroke();
    path->stroke();
}

// ---- The control

bool StyledSegmentedControl::hideSelection() const {
    Runtime::assertMainThread("StyledSegmentedControl.hideSelection");
    auto styled = cell();
    // False without a styled cell.
    return styled && styled->hideSelection;
}

void StyledSegmentedControl::setHideSelection(bool hide) {
    Runtime::assertMainThread("StyledSegmentedControl.setHideSelection");
    // Without a styled cell the value is dropped, though the view still redisplays.
    if (auto styled = cell())
        styled->hideSelection = hide;
    setNeedsDisplay();
}

CGSize StyledSegmentedControl::intrinsicContentSize() const {
    Runtime::assertMainThread("StyledSegmentedControl.intrinsicContentSize");
    CGSize size = NSSegmentedControl::intrinsicContentSize();
    auto styled = cell();
    // Uses the art for the control's own state, not for any one segment.
    if (auto art = styled ? styled->styleBezelImage() : nullptr) {
        size.width = std::max(size.width, art->size().width);
        size.height = std::max(size.height, art->size().height);
    }
    return size;
}

} // namespace Tideglass

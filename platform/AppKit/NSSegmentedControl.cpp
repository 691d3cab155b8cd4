/*
 * Implements a segmented control whose cell holds one Segment record per segment plus three
 * indices: selected, pressed and key. Every method that takes an index goes through at(), so an
 * out-of-range index is ignored by setters and reads as a default value in getters. Segment frames
 * are laid out left to right by adding up effective widths, which are either fixed or derived from
 * the label; drawing, hit-testing and cellSize all use these same frames. The control forwards
 * each call to the cell when it is a segmented cell, then invalidates size or display. Mouse
 * tracking moves the pressed index through down, drag and up and selects on release, while the
 * keyboard moves the key index with the arrows and selects it with space.
 */
#include <algorithm>
#include <cmath>

#include "AppKit/NSApplication.h"
#include "AppKit/NSBezierPath.h"
#include "AppKit/NSColor.h"
#include "AppKit/NSEventKeys.h"
#include "AppKit/NSSegmentedCell.h"
#include "AppKit/NSStringDrawing.h"

// ---- The cell

const NSSegmentedCell::Segment* NSSegmentedCell::at(int segment) const {
    // Checks the lower bound first, so a negative index is never converted to size_t.
    return segment >= 0 && segment < segmentCount() ? &segments[std::size_t(segment)] : nullptr;
}

void NSSegmentedCell::setSegmentCount(int count) {
    // Negative counts become 0. Existing segments keep their data, and added ones start as default
    // Segment values.
    segments.resize(std::size_t(std::max(count, 0)));
    // Selected and pressed indices beyond the new end become -1, meaning none.
    if (selected >= segmentCount())
        selected = -1;
    if (pressed >= segmentCount())
        pressed = -1;
    // The key index is clamped instead: key 4 with a new count of 3 becomes 2. With a count of 0
    // it becomes 0, which keySegment reports as -1.
    key = std::clamp(key, 0, std::max(segmentCount() - 1, 0));
}

std::optional<std::string> NSSegmentedCell::label(int segment) const {
    const Segment* s = at(segment);
    return s ? s->label : std::nullopt;
}

void NSSegmentedCell::setLabel(std::optional<std::string> label, int segment) {
    if (at(segment))
        segments[std::size_t(segment)].label = std::move(label);
}

CGFloat NSSegmentedCell::width(int segment) const {
    const Segment* s = at(segment);
    return s ? s->width : 0;
}

void NSSegmentedCell::setWidth(CGFloat width, int segment) {
    // Negative widths are stored as 0, which effectiveWidth treats as "size from the label".
    if (at(segment))
        segments[std::size_t(segment)].width = std::max<CGFloat>(width, 0);
}

CGFloat NSSegmentedCell::effectiveWidth(int segment) const {
    const Segment* s = at(segment);
    if (!s)
        return 0;
    if (s->width > 0)
        return s->width;
    // A label 41.3 points wide rounds up to 42 and adds 16 points of padding, giving 58. An
    // unlabelled segment is 16 points wide.
    const CGFloat text = s->label ? NSStringSize(*s->label, {.font = font()}).width : 0;
    return std::ceil(text) + 16;
}

bool NSSegmentedCell::isEnabledForSegment(int segment) const {
    const Segment* s = at(segment);
    return s && s->enabled;
}

void NSSegmentedCell::setEnabledForSegment(bool enabled, int segment) {
    if (at(segment))
        segments[std::size_t(segment)].enabled = enabled;
}

void NSSegmentedCell::setSelectedSegment(int segment) {
    // An invalid index deselects rather than keeping the old selection.
    selected = at(segment) ? segment : -1;
}

int NSSegmentedCell::segmentHighlightState(int segment) const {
    if (!at(segment))
        return 0;
    // Returns 2 for the pressed segment, 1 for any other valid segment, and 0 out of range.
    return segment == pressed ? 2 : 1;
}

int NSSegmentedCell::keySegment() const {
    // Needed because setSegmentCount clamps key to 0 even when there are no segments.
    return segments.empty() ? -1 : key;
}

void NSSegmentedCell::setKeySegment(int segment) {
    if (at(segment))
        key = segment;
}

CGRect NSSegmentedCell::frameOfSegment(int segment, CGRect cellFrame) const {
    if (!at(segment))
        return {};
    CGFloat x = cellFrame.minX();
    // x is the sum of the preceding widths: widths 50 and 60 place segment 2 at minX + 110. Each
    // call is linear, so segmentAt is quadratic in the count.
    for (int i = 0; i < segment; ++i)
        x += effectiveWidth(i);
    return {x, cellFrame.minY(), effectiveWidth(segment), cellFrame.height()};
}

int NSSegmentedCell::segmentAt(CGPoint point, CGRect cellFrame) const {
    // Widths ignore the cell frame's width, so segments can extend past it. A point right of the
    // last segment returns -1.
    for (int i = 0; i < segmentCount(); ++i)
        if (frameOfSegment(i, cellFrame).contains(point))
            return i;
    return -1;
}

void NSSegmentedCell::drawInteriorWithFrame(CGRect cellFrame, NSView& controlView) {
    for (int i = 0; i < segmentCount(); ++i)
        drawSegment(i, frameOfSegment(i, cellFrame), controlView);
}

void NSSegmentedCell::drawSegment(int segment, CGRect frame, NSView&) {
    // A disabled control or a disabled segment draws both its outline and its label in the
    // disabled colour.
    const auto& colour = isEnabled() && isEnabledForSegment(segment)
                             ? NSColor::controlTextColor()
                             : NSColor::disabledControlTextColor();
    colour->setStroke();
    // Inset by half a point so the outline's stroke is centred inside the segment frame.
    NSBezierPath::strokeRect(frame.insetBy(0.5, 0.5));
    if (auto text = label(segment)) {
        NSStringAttributes attributes{.font = font(), .color = colour};
        attributes.alignment = NSTextAlignment::center;
        const CGFloat h = NSStringSize(*text, attributes).height;
        // The label box is centred vertically: in a 24-point frame, a 16-point label starts 4
        // points below minY.
        NSStringDraw(*text, CGRect{frame.minX(), frame.midY() - h / 2, frame.width(), h},
                     attributes);
    }
}

CGSize NSSegmentedCell::cellSize() const {
    CGFloat w = 0;
    for (int i = 0; i < segmentCount(); ++i)
        w += effectiveWidth(i);
    // Height is set by control size alone, while width is the sum of the effective widths.
    const CGFloat h = controlSize() == NSControlSize::small  ? 20
                      : controlSize() == NSControlSize::mini ? 16
                                                             : 24;
    return {w, h};
}

// ---- The control

namespace {
class PlainSegmentedCell : public NSSegmentedCell {};
} // namespace

std::shared_ptr<NSCell> NSSegmentedControl::makeCell() {
    return make<PlainSegmentedCell>();
}

std::shared_ptr<NSSegmentedCell> NSSegmentedControl::segmentedCell() const {
    return std::dynamic_pointer_cast<NSSegmentedCell>(cell());
}

int NSSegmentedControl::segmentCount() const {
    // Without a segmented cell, the getters report 0, -1, nullopt or false.
    auto c = segmentedCell();
    return c ? c->segmentCount() : 0;
}

void NSSegmentedControl::setSegmentCount(int count) {
    if (auto c = segmentedCell())
        c->setSegmentCount(count);
    // Count, label and width can change cellSize, so the intrinsic size is invalidated. Enabling
    // and selecting only redraw.
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

std::optional<std::string> NSSegmentedControl::label(int segment) const {
    auto c = segmentedCell();
    return c ? c->label(segment) : std::nullopt;
}

void NSSegmentedControl::setLabel(std::optional<std::string> label, int segment) {
    if (auto c = segmentedCell())
        c->setLabel(std::move(label), segment);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

CGFloat NSSegmentedControl::width(int segment) const {
    auto c = segmentedCell();
    return c ? c->width(segment) : 0;
}

void NSSegmentedControl::setWidth(CGFloat width, int segment) {
    if (auto c = segmentedCell())
        c->setWidth(width, segment);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

bool NSSegmentedControl::isEnabledForSegment(int segment) const {
    auto c = segmentedCell();
    return c && c->isEnabledForSegment(segment);
}

void NSSegmentedControl::setEnabledForSegment(bool enabled, int segment) {
    if (auto c = segmentedCell())
        c->setEnabledForSegment(enabled, segment);
    setNeedsDisplay();
}

int NSSegmentedControl::selectedSegment() const {
    auto c = segmentedCell();
    return c ? c->selectedSegment() : -1;
}

void NSSegmentedControl::setSelectedSegment(int segment) {
    if (auto c = segmentedCell())
        c->setSelectedSegment(segment);
    setNeedsDisplay();
}

CGSize NSSegmentedControl::intrinsicContentSize() const {
    // Uses cell() unchecked and asks whatever cell is installed for its size.
    return cell()->cellSize();
}

bool NSSegmentedControl::acceptsFirstResponder() const {
    const auto& event = NSApplication::shared().currentEvent();
    // A mouse click does not give the control focus. Keyboard focus, for example from tabbing, is
    // accepted while the control is enabled.
    const bool clicked = event && (event->type() == NSEvent::Type::leftMouseDown ||
                                   event->type() == NSEvent::Type::rightMouseDown);
    return isEnabled() && !clicked;
}

bool NSSegmentedControl::becomeFirstResponder() {
    if (auto c = segmentedCell(); c && c->selectedSegment() >= 0)
        c->setKeySegment(c->selectedSegment());
    setNeedsDisplay();
    return true;
}

int NSSegmentedControl::pressAt(const NSEvent& event) {
    auto c = segmentedCell();
    if (!c)
        return -1;
    const CGPoint p = convertFromView(event.locationInWindow(), nullptr);
    int i = c->segmentAt(p, bounds());
    // A hit on a disabled segment counts as no hit, so it is never pressed or selected.
    if (i >= 0 && !c->isEnabledForSegment(i))
        i = -1;
    // Redraws only when the pressed segment changes, so drags within one segment draw nothing.
    if (i != c->pressedSegment()) {
        c->setPressedSegment(i);
        setNeedsDisplay();
    }
    return i;
}

void NSSegmentedControl::mouseDown(const NSEvent& event) {
    // Tracking starts only when the press lands on an enabled segment of an enabled control.
    tracking = isEnabled() && segmentedCell() && pressAt(event) >= 0;
}

void NSSegmentedControl::mouseDragged(const NSEvent& event) {
    if (tracking)
        pressAt(event);
}

void NSSegmentedControl::mouseUp(const NSEvent& event) {
    if (!tracking)
        return;
    tracking = false;
    // The hit test at release decides the result: letting go outside every segment, or on a
    // disabled one, selects nothing.
    const int i = pressAt(event);
    // The pressed state is cleared whatever the outcome.
    segmentedCell()->setPressedSegment(-1);
    setNeedsDisplay();
    if (i >= 0 && isEnabled()) {
        segmentedCell()->setSelectedSegment(i);
        sendAction();
    }
}

void NSSegmentedControl::keyDown(const NSEvent& event) {
    auto c = segmentedCell();
    const auto special = event.specialKey();
    if (!c || !isEnabled() || c->segmentCount() == 0) {
        NSControl::keyDown(event);
        return;
    }
    if (special == NSEventSpecialKey::leftArrow || special == NSEventSpecialKey::rightArrow) {
        const int step = special == NSEventSpecialKey::leftArrow ? -1 : 1;
        // The arrows clamp at the ends rather than wrapping. The key can stop on a disabled
        // segment, but space then does nothing there.
        c->setKeySegment(std::clamp(c->keySegment() + step, 0, c->segmentCount() - 1));
        setNeedsDisplay();
    } else if (event.characters() == " " && c->isEnabledForSegment(c->keySegment())) {
        c->setSelectedSegment(c->keySegment());
        setNeedsDisplay();
        sendAction();
    } else {
        NSControl::keyDown(event);
    }
}

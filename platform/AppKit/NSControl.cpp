/*
 * Implements the base cell's value conversions, state rules and default drawing, and the control
 * that owns a cell, forwards setters to it and tracks the mouse. A control gets its cell in
 * didInit from makeCell unless one was already set, and setCell replaces a null cell with
 * makeCell's, so the other methods use cell_ directly. Mouse handling runs mouseDown into
 * trackMouse, then mouseDragged while tracking, then mouseUp. mouseUp calls clicked for a release
 * inside an enabled control and finally runs the callback given to trackMouse.
 */
#include "AppKit/NSControl.h"

#include <charconv>
#include <cstdlib>
#include <utility>

#include "AppKit/NSBezierPath.h"
#include "AppKit/NSImage.h"
#include "AppKit/NSStringDrawing.h"
#include "AppKit/NSText.h"
#include "AppKit/NSWindow.h"

// A text value is read with strtod, so only a leading number counts: "12px" gives 12 and "abc"
// gives 0. A value of neither kind is 0.
double NSCell::doubleValue() const {
    if (auto* d = std::get_if<double>(&value))
        return *d;
    if (auto* s = std::get_if<std::string>(&value))
        return std::strtod(s->c_str(), nullptr);
    return 0;
}

// A number is written in to_chars' shortest form: 0.1 gives "0.1" and 42.0 gives "42".
std::string NSCell::stringValue() const {
    if (auto* s = std::get_if<std::string>(&value))
        return *s;
    if (auto* d = std::get_if<double>(&value)) {
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, *d);
        return std::string(buffer, result.ptr);
    }
    return {};
}

// Uses the attributes kept by setAttributedStringValue when there are any. Otherwise it builds
// them from the cell now, so later font or enabled changes show only in that case.
NSAttributedString NSCell::attributedStringValue() const {
    return NSAttributedString(stringValue(), valueAttributes ? *valueAttributes : textAttributes());
}

void NSCell::setAttributedStringValue(NSAttributedString value) {
    setStringValue(value.string());
    valueAttributes = value.attributes();
}

NSStringAttributes NSCell::textAttributes() const {
    NSStringAttributes attributes;
    attributes.font = font();
    attributes.color =
        isEnabled() ? NSColor::controlTextColor() : NSColor::disabledControlTextColor();
    attributes.alignment = alignment();
    attributes.lineBreakMode = lineBreakMode();
    return attributes;
}

// Any raw value is folded into the three states. 0 is off, and a negative value is mixed only when
// mixed state is allowed. Anything else is on, so raw −1 with mixed disallowed becomes on.
void NSCell::setState(StateValue value) {
    const int raw = int(value);
    store(state_, raw == 0                        ? StateValue::off
                  : raw < 0 && allowsMixedState() ? StateValue::mixed
                                                  : StateValue::on);
}

// Disallowing mixed moves a mixed cell to on, so a cell that disallows mixed is never left mixed.
void NSCell::setAllowsMixedState(bool allows) {
    allowsMixedState_ = allows;
    if (!allows && state_ == StateValue::mixed)
        setState(StateValue::on);
}

void NSCell::redrawControlView() {
    if (auto v = view.lock())
        v->setNeedsDisplay(true);
}

// The click cycle is off, then on, then mixed when allowed, then off. The final return covers a
// value outside the enum.
NSCell::StateValue NSCell::nextState() const {
    switch (state()) {
    case StateValue::off:
        return StateValue::on;
    case StateValue::on:
        return allowsMixedState() ? StateValue::mixed : StateValue::off;
    case StateValue::mixed:
        return StateValue::off;
    }
    return StateValue::off;
}

// Centres the image's own size, unscaled, in the drawing rectangle; a larger image reaches past
// it.
CGRect NSCell::imageRectForBounds(CGRect bounds) const {
    const auto image = this->image();
    if (!image)
        return {};
    const CGRect d = drawingRectForBounds(bounds);
    const CGSize s = image->size();
    return {d.midX() - s.width / 2, d.midY() - s.height / 2, s.width, s.height};
}

void NSCell::highlight(bool flag, CGRect, NSView& controlView) {
    setHighlighted(flag);
    controlView.setNeedsDisplay(true);
}

void NSCell::drawFocusRingMask(CGRect frame, NSView& controlView) {
    NSBezierPath::fillRect(focusRingMaskBounds(frame, controlView));
}

// Measures only the title: an empty title or no font gives a zero size, even with an image or a
// string value.
CGSize NSCell::cellSize() const {
    if (title().empty() || !font())
        return {};
    return CGTextMeasure(title(), font()->cgFont());
}

// The image is centred unscaled at half opacity when disabled. The title, or the string value when
// there is no title, is then drawn over it on one line of its measured height, centred vertically.
// The system 12-point font is used only for measuring when the cell has none.
void NSCell::drawInteriorWithFrame(CGRect frame, NSView&) {
    if (auto image = this->image()) {
        CGSize size = image->size();
        image->draw(CGRect{frame.midX() - size.width / 2, frame.midY() - size.height / 2,
                           size.width, size.height},
                    NSCompositingOperation::sourceOver, isEnabled() ? 1.0 : 0.5);
    }
    std::string text = title().empty() ? stringValue() : title();
    if (text.empty())
        return;
    const auto& font = this->font();
    NSStringAttributes attributes{
        font, isEnabled() ? NSColor::controlTextColor() : NSColor::disabledControlTextColor(),
        alignment(), lineBreakMode()};
    CGFloat height = CGTextMeasure(text, font ? font->cgFont() : CGFont::system(12)).height;
    NSStringDraw(text, CGRect{frame.minX(), frame.midY() - height / 2, frame.width(), height},
                 attributes);
}

// Runs once the view is set up, so the subclass's makeCell override supplies the cell; a cell set
// earlier is kept.
void NSControl::didInit() {
    NSView::didInit();
    if (!cell_)
        setCell(makeCell());
}

// The cell is pointed back at this control weakly and the control is marked for redraw.
void NSControl::setCell(std::shared_ptr<NSCell> cell) {
    cell_ = cell ? std::move(cell) : makeCell();
    cell_->setControlView(weakAs<NSView>());
    setNeedsDisplay(true);
}

// The value setters go through the cell, redraw and call didSetValue. The state, enabled and
// appearance setters below redraw without calling didSetValue.
void NSControl::setDoubleValue(double v) {
    cell_->setDoubleValue(v);
    setNeedsDisplay(true);
    didSetValue();
}

void NSControl::setFloatValue(float v) {
    cell_->setFloatValue(v);
    setNeedsDisplay(true);
    didSetValue();
}

void NSControl::setIntegerValue(long v) {
    cell_->setIntegerValue(v);
    setNeedsDisplay(true);
    didSetValue();
}

void NSControl::setStringValue(std::string v) {
    cell_->setStringValue(std::move(v));
    setNeedsDisplay(true);
    didSetValue();
}

void NSControl::setState(NSCell::StateValue state) {
    cell_->setState(state);
    setNeedsDisplay(true);
}

void NSControl::setEnabled(bool enabled) {
    cell_->setEnabled(enabled);
    setNeedsDisplay(true);
}

void NSControl::setHighlighted(bool highlighted) {
    cell_->setHighlighted(highlighted);
    setNeedsDisplay(true);
}

void NSControl::setFont(std::shared_ptr<NSFont> font) {
    cell_->setFont(std::move(font));
    setNeedsDisplay(true);
}

void NSControl::setControlSize(NSControlSize size) {
    cell_->setControlSize(size);
    setNeedsDisplay(true);
}

// The window's first responder counts as this control's editor only when it is an NSText whose
// delegate is this control. Otherwise, and with no window, the result is null.
std::shared_ptr<NSText> NSControl::currentEditor() const {
    auto window = this->window();
    auto editor = window ? std::dynamic_pointer_cast<NSText>(window->firstResponder()) : nullptr;
    if (editor && editor->delegate().get() == static_cast<const NSObject*>(this))
        return editor;
    return nullptr;
}

// A live target gets the action, and its answer is returned with no fallback. Without a target,
// the responder chain is walked from the window's first responder until one responder handles the
// action.
bool NSControl::sendAction(const NSAction& action, const std::weak_ptr<NSObject>& target) {
    Runtime::assertMainThread("NSControl.sendAction");
    if (!action)
        return false;
    if (auto t = target.lock())
        return action.sendTo(*t, this);
    // No target (or a released one): the first responder that understands the message.
    auto w = window();
    if (!w)
        return false;
    for (auto r = w->firstResponder(); r; r = r->nextResponder())
        if (action.sendTo(*r, this))
            return true;
    return false;
}

void NSControl::drawRect(CGRect) {
    cell_->drawWithFrame(bounds(), *this);
}

CGRect NSControl::focusRingMaskBounds() const {
    return cell_->focusRingMaskBounds(bounds(), const_cast<NSControl&>(*this));
}

void NSControl::drawFocusRingMask() {
    cell_->drawFocusRingMask(bounds(), *this);
}

void NSControl::mouseDown(const NSEvent& event) {
    trackMouse(event);
}

// A press during tracking first ends the earlier tracking, which runs its callback. A disabled
// control does not track but runs `then` at once. startTracking decides whether drags are
// followed; when it declines, endTracking runs the callback right away.
void NSControl::trackMouse(const NSEvent& event, std::function<void()> then) {
    if (tracking)
        endTracking();
    if (!isEnabled()) {
        if (then)
            then();
        return;
    }
    CGPoint p = convertFromView(event.locationInWindow(), nullptr);
    tracking = cell_->startTracking(p, *this);
    lastPoint = p;
    highlight(true);
    afterTracking = std::move(then);
    // A continuous cell sends the action on the press and again on each tracked drag.
    if (cell_->isContinuous())
        sendAction();
    if (!tracking)
        endTracking();
}

void NSControl::endTracking() {
    tracking = false;
    if (auto then = std::exchange(afterTracking, {}))
        then();
}

// The highlight follows whether the pointer is inside the bounds. The cell can stop tracking on
// any drag by returning false, and later drags are then ignored.
void NSControl::mouseDragged(const NSEvent& event) {
    if (!tracking)
        return;
    CGPoint p = convertFromView(event.locationInWindow(), nullptr);
    bool inside = bounds().contains(p);
    if (inside != isHighlighted())
        highlight(inside);
    tracking = cell_->continueTracking(lastPoint, p, *this);
    lastPoint = p;
    if (cell_->isContinuous())
        sendAction();
}

// stopTracking receives the last tracked point and the release point. The click counts only for a
// release inside the bounds while the control is still enabled. The callback runs last, after any
// action.
void NSControl::mouseUp(const NSEvent& event) {
    // Only the release of a press this control tracks ends anything.
    if (!tracking && !afterTracking)
        return;
    CGPoint p = convertFromView(event.locationInWindow(), nullptr);
    const bool wasTracking = tracking;
    if (wasTracking)
        cell_->stopTracking(lastPoint, p, *this, true);
    highlight(false);
    const bool inside = bounds().contains(p);
    if (wasTracking && inside && isEnabled())
        clicked(event);
    endTracking();
}

// mouseUp reaches this only for a tracked press released inside an enabled control.
void NSControl::clicked(const NSEvent&) {
    sendAction();
}

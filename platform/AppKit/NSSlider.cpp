/*
 * Implements the slider cell's value range, layout, drawing and drag tracking, and the slider
 * control that forwards its range and orientation to that cell and turns mouse events into
 * tracking calls. Every value passes through setDoubleValue, which clamps or wraps it. knobRect
 * and valueAt are inverses built on the same track rectangle, knob thickness and travel, so a drag
 * that calls valueAt and a redraw that calls knobRect keep the knob under the pointer. The control
 * keeps a tracking flag and the last point between mouseDown, mouseDragged and mouseUp.
 */
#include "AppKit/NSSlider.h"

#include <algorithm>
#include <cmath>

#include "AppKit/NSBezierPath.h"
#include "AppKit/NSColor.h"
#include "AppKit/NSGraphicsContext.h"

// ---- The cell

void NSSliderCell::setMinValue(double value) {
    minimum = value;
    // Re-setting the current value pushes it through the clamp or wrap for the new range: with
    // range 0…10 and value 2, setting the minimum to 4 leaves 4.
    setDoubleValue(doubleValue());
}

void NSSliderCell::setMaxValue(double value) {
    maximum = value;
    setDoubleValue(doubleValue());
}

void NSSliderCell::setDoubleValue(double value) {
    // A reversed range, with min above max, is treated as the same interval.
    const double lo = std::min(minimum, maximum), hi = std::max(minimum, maximum);
    if (std::isnan(value))
        value = lo;
    // Only a non-empty circular range wraps; an empty one falls through to the clamp, which yields
    // lo.
    if (type == NSSliderType::circular && hi > lo) {
        // Wrapped into [lo, hi): a full turn is hi − lo.
        value = lo + std::fmod(value - lo, hi - lo);
        // std::fmod keeps the sign of its first argument, so values below lo come back negative:
        // with range 0…360, −30 stays −30 and is moved to 330, while 400 becomes 40.
        if (value < lo)
            value += hi - lo;
    } else {
        value = std::clamp(value, lo, hi);
    }
    NSCell::setDoubleValue(value);
}

// Regular and any other control size get 20 points.
CGFloat NSSliderCell::knobThickness() const {
    switch (controlSize()) {
    case NSControlSize::small:
        return 16;
    case NSControlSize::mini:
        return 12;
    default:
        return 20;
    }
}

CGRect NSSliderCell::trackRect() const {
    auto view = controlView();
    return view ? drawingRectForBounds(view->bounds()) : CGRect{};
}

bool NSSliderCell::controlViewIsFlipped() const {
    auto view = controlView();
    return view && view->isFlipped();
}

double NSSliderCell::fraction() const {
    const double range = maxValue() - minValue();
    // An empty or reversed range gives 0, which puts the knob at the minimum end.
    return range > 0 ? std::clamp((doubleValue() - minValue()) / range, 0.0, 1.0) : 0;
}

// The flipping argument is not used: the bar is 4 points thick, centred on the track and as long
// as the track.
CGRect NSSliderCell::barRect(bool) const {
    CGRect t = trackRect();
    if (isVertical())
        return {t.midX() - 2, t.minY(), 4, t.height()};
    return {t.minX(), t.midY() - 2, t.width(), 4};
}

CGRect NSSliderCell::knobRect(bool flipped) const {
    CGRect t = trackRect();
    const CGFloat kt = knobThickness();
    const CGFloat f = CGFloat(fraction());
    if (isVertical()) {
        // The minimum is at the bottom of the screen: the larger y when flipped.
        CGFloat travel = std::max<CGFloat>(t.height() - kt, 0);
        CGFloat y = flipped ? t.maxY() - kt - f * travel : t.minY() + f * travel;
        return {t.midX() - kt / 2, y, kt, kt};
    }
    // With a track at x 0 that is 200 wide and kt 20, f 0.5 gives travel 180 and a knob at x 90,
    // centred at 100.
    CGFloat travel = std::max<CGFloat>(t.width() - kt, 0);
    return {t.minX() + f * travel, t.midY() - kt / 2, kt, kt};
}

double NSSliderCell::valueAt(CGPoint point, bool flipped) const {
    CGRect t = trackRect();
    const CGFloat kt = knobThickness();
    // f = (p − (start + kt/2)) / travel along the bar.
    double f = 0;
    if (isVertical()) {
        double travel = t.height() - kt;
        double from = point.y - t.minY() - kt / 2;
        // In a flipped view the distance from the top is turned into a distance from the bottom:
        // with a track at y 0 that is 100 tall, a point at y 10 gives from 0 and f 1.
        f = travel > 0 ? (flipped ? travel - from : from) / travel : 0;
    } else {
        double travel = t.width() - kt;
        // Inverse of knobRect: with the same 200-wide track, a point at x 100 gives (100 − 10) /
        // 180 = 0.5.
        f = travel > 0 ? (point.x - t.minX() - kt / 2) / travel : 0;
    }
    // f is clamped, so points beyond either end give the end values; the caller's setDoubleValue
    // then applies the slider's own clamp or wrap.
    return minValue() + std::clamp(f, 0.0, 1.0) * (maxValue() - minValue());
}

void NSSliderCell::drawWithFrame(CGRect, NSView& controlView) {
    const bool flipped = controlView.isFlipped();
    drawBar(barRect(flipped), flipped);
    drawTickMarks();
    drawKnob();
}

void NSSliderCell::drawBar(CGRect inside, bool flipped) {
    const CGFloat alpha = isEnabled() ? 1 : 0.5;
    NSColor::white(0.2, alpha)->setFill();
    NSBezierPath::roundedRect(inside, 2, 2)->fill();
    // The part of the bar below the value, filled in the accent colour.
    CGRect knob = knobRect(flipped);
    CGRect filled = inside;
    if (isVertical()) {
        // The filled part runs from the minimum end to the knob's centre; in a flipped vertical
        // slider that end is at the bottom, so the origin moves to the knob's centre and the
        // height runs down to the bar's maximum y.
        filled.size.height = flipped ? inside.maxY() - knob.midY() : knob.midY() - inside.minY();
        if (flipped)
            filled.origin.y = knob.midY();
    } else {
        filled.size.width = knob.midX() - inside.minX();
    }
    // At the minimum the fill can be empty or negative and is then skipped.
    if (filled.width() > 0 && filled.height() > 0) {
        NSColor::controlAccentColor()->withAlphaComponent(alpha)->setFill();
        NSBezierPath::roundedRect(filled, 2, 2)->fill();
    }
}

void NSSliderCell::drawKnob(CGRect knob) {
    const CGFloat alpha = isEnabled() ? 1 : 0.5;
    // Inset by one point so the stroked outline stays inside the knob square.
    auto disc = NSBezierPath::ovalIn(knob.insetBy(1, 1));
    NSColor::white(isHighlighted() ? 0.7 : 0.85, alpha)->setFill();
    disc->fill();
    NSColor::white(0, 0.5 * alpha)->setStroke();
    disc->stroke();
}

void NSSliderCell::drawKnob() {
    drawKnob(knobRect(controlViewIsFlipped()));
}

bool NSSliderCell::startTracking(CGPoint point, NSView& controlView) {
    const bool flipped = controlView.isFlipped();
    CGRect knob = knobRect(flipped);
    // Grabbed on the knob: it keeps its place under the pointer; elsewhere it jumps.
    grabOffset = 0;
    if (knob.contains(point))
        grabOffset = isVertical() ? point.y - knob.midY() : point.x - knob.midX();
    // The press is applied as the first tracking step, so a press off the knob moves the knob
    // there at once.
    continueTracking(point, point, controlView);
    return true;
}

bool NSSliderCell::continueTracking(CGPoint, CGPoint current, NSView& controlView) {
    CGPoint p = current;
    // Removing the grab offset turns the pointer position into the knob centre that valueAt
    // expects.
    if (isVertical())
        p.y -= grabOffset;
    else
        p.x -= grabOffset;
    setDoubleValue(valueAt(p, controlView.isFlipped()));
    return true;
}

// ---- The control

double NSSlider::minValue() const {
    auto* c = sliderCell();
    // Without a slider cell the range reads as 0…1.
    return c ? c->minValue() : 0;
}
void NSSlider::setMinValue(double value) {
    if (auto* c = sliderCell())
        c->setMinValue(value);
    // Redisplay is requested even when the cell ignored the change.
    setNeedsDisplay(true);
}
double NSSlider::maxValue() const {
    auto* c = sliderCell();
    return c ? c->maxValue() : 1;
}
void NSSlider::setMaxValue(double value) {
    if (auto* c = sliderCell())
        c->setMaxValue(value);
    setNeedsDisplay(true);
}
NSSliderType NSSlider::sliderType() const {
    auto* c = sliderCell();
    return c ? c->sliderType() : NSSliderType::linear;
}
void NSSlider::setSliderType(NSSliderType type) {
    if (auto* c = sliderCell())
        c->setSliderType(type);
    setNeedsDisplay(true);
}
bool NSSlider::isVertical() const {
    auto* c = sliderCell();
    return c && c->isVertical();
}
void NSSlider::setVertical(bool vertical) {
    if (auto* c = sliderCell())
        c->setVertical(vertical);
    setNeedsDisplay(true);
}
CGFloat NSSlider::knobThickness() const {
    auto* c = sliderCell();
    return c ? c->knobThickness() : 0;
}

CGSize NSSlider::intrinsicContentSize() const {
    // Heights for each control size; the other axis has no intrinsic length, so layout decides how
    // long the slider is.
    CGFloat height = controlSize() == NSControlSize::small  ? 16
                     : controlSize() == NSControlSize::mini ? 13
                                                            : 21;
    if (isVertical())
        return {height, noIntrinsicMetric};
    return {noIntrinsicMetric, height};
}

void NSSlider::mouseDown(const NSEvent& event) {
    if (!isEnabled())
        return;
    // The event location is in window coordinates; converting from a null view maps it into this
    // view's coordinates, which the cell's layout uses.
    CGPoint p = convertFromView(event.locationInWindow(), nullptr);
    // The flag gates later drags and the release, so a press ignored while disabled also has its
    // drag and release ignored.
    tracking = true;
    lastPoint = p;
    cell()->setHighlighted(true);
    cell()->startTracking(p, *this);
    setNeedsDisplay(true);
    if (cell()->isContinuous())
        sendAction();
}

void NSSlider::mouseDragged(const NSEvent& event) {
    if (!tracking)
        return;
    CGPoint p = convertFromView(event.locationInWindow(), nullptr);
    cell()->continueTracking(lastPoint, p, *this);
    lastPoint = p;
    setNeedsDisplay(true);
    if (cell()->isContinuous())
        sendAction();
}

void NSSlider::mouseUp(const NSEvent& event) {
    if (!tracking)
        return;
    // Cleared first, so a second release for the same press does nothing.
    tracking = false;
    CGPoint p = convertFromView(event.locationInWindow(), nullptr);
    cell()->stopTracking(lastPoint, p, *this, true);
    cell()->setHighlighted(false);
    setNeedsDisplay(true);
    // Sent on every release, continuous or not, after the highlight ends.
    sendAction();
}

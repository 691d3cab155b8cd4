/*
 * Lays out and draws a slider from style artwork and turns slider actions and scroll-wheel events
 * into value callbacks. The cell's geometry is chained: barRect centres the art on the control's
 * drawing rectangle, knobRect places the knob against that bar, and drawBar uses knobRect to end
 * the fill at the knob's centre. The slider makes itself its own target in didInit, so each action
 * reaches sliderValueChanged, which picks a callback by the current event's type. The scrollable
 * subclass turns wheel deltas into value steps and then sends the action.
 */
#include "Controls/StyledSlider.h"

#include <algorithm>
#include <cmath>

#include "AppKit/NSApplication.h"
#include "AppKit/NSColor.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKitSupport/AppKitExtensions.h"
#include "Controls/CellArt.h"
#include "Controls/FocusRing.h"

namespace Tideglass {

namespace {
using State = StyledControlState;

// Artwork as drawn: template images take the control-text colour.
std::shared_ptr<NSImage> tinted(const std::shared_ptr<NSImage>& image) {
    // A null image stays null, so callers can test the result to fall back to the base geometry or
    // skip drawing.
    return image ? renderedIfTemplate(image, *NSColor::controlTextColor()) : nullptr;
}
} // namespace

// ---- The cell

std::shared_ptr<SliderCellStyle> StyledSliderCell::makeStyle() {
    auto style = std::make_shared<SliderCellStyle>();
    style->setBackgroundColor(NSColor::clear());
    return style;
}

StyledControlState StyledSliderCell::controlState() const {
    Runtime::assertMainThread("StyledSliderCell.controlState");
    // Disabled takes precedence: a disabled cell that is also highlighted reports only default
    // plus disabled.
    State state = State::default_;
    if (!isEnabled())
        state |= State::disabled;
    else if (isHighlighted())
        state |= State::highlighted;
    return state;
}

CGRect StyledSliderCell::focusRingMaskBounds(CGRect frame, NSView&) const {
    Runtime::assertMainThread("StyledSliderCell.focusRingMaskBounds(forFrame:in:)");
    // A bezel or border owns the whole frame, so the ring goes round it; otherwise the ring
    // follows the inner drawing rectangle.
    return isBezeled() || isBordered() ? frame : drawingRectForBounds(frame);
}

CGFloat StyledSliderCell::knobThickness() const {
    Runtime::assertMainThread("StyledSliderCell.knobThickness");
    // The bar art's width stands in for the knob thickness only when the slider is horizontal; a
    // vertical slider, or one without bar art, keeps the platform's value.
    auto bar = styleBarImage();
    if (bar && !isVertical())
        return bar->size().width;
    return NSSliderCell::knobThickness();
}

CGRect StyledSliderCell::barRect(bool flipped) const {
    Runtime::assertMainThread("StyledSliderCell.barRect(flipped:)");
    const CGRect s = NSSliderCell::barRect(flipped);
    auto view = controlView();
    auto bar = styleBarImage();
    if (!view || !bar)
        return s;
    // Example: d.midY 10 and art height 5 give y = round(7.5) = 8; with s at x 0 and width 100
    // that is (0, 8, 100, 5), and after the inset it is (2, 8, 96, 5).
    const CGRect d = drawingRectForBounds(view->bounds());
    const CGFloat h = bar->size().height;
    const CGFloat y = std::round(d.midY() - 0.5 * h); // std::round: halves away from zero
    CGRect r = CGRect{s.minX(), y, s.width(), h}.integral();
    return CGRect{r.minX() + 2, r.minY(), r.width() - 4, r.height()}.integral();
}

CGRect StyledSliderCell::knobRect(bool flipped) const {
    Runtime::assertMainThread("StyledSliderCell.knobRect(flipped:)");
    const CGRect s = NSSliderCell::knobRect(flipped);
    auto knob = tinted(styleKnobImage());
    if (!knob)
        return s;
    const CGSize k = knob->size();
    const CGRect b = barRect(flipped);
    // Example: s.midX 50 and a 21-point-wide knob give round(39.5) = 40; on a 96-point bar x is
    // capped at 84, and max(…, 1) keeps the cap positive for bars 12 points wide or less.
    CGFloat x = std::round(s.midX() - 0.5 * k.width);
    x = std::min(std::max<CGFloat>(x, 0), std::max<CGFloat>(b.width() - 12, 1));
    CGRect r = CGRect{x, 0, k.width, k.height}.integral();
    // Centred vertically on the bar, so the knob follows barRect's art-based y: a 21-high knob on
    // a bar with midY 10.5 lands at y 0.
    r.origin.y = std::round(b.midY() - 0.5 * r.height());
    return r.integral().integral();
}

void StyledSliderCell::drawBar(CGRect r, bool flipped) {
    Runtime::assertMainThread("StyledSliderCell.drawBar(inside:flipped:)");
    auto style = styleAs<SliderCellStyle>();
    auto bar = style ? tinted(style->barImage(State::default_)) : nullptr;
    // Without the default bar art or a current context nothing is drawn, not even the fill.
    auto context = NSGraphicsContext::current();
    if (!bar || !context)
        return;
    auto view = controlView();
    // Saved here and restored at the end, so the flip transform covers both the bar and the fill
    // and does not reach later drawing.
    NSGraphicsContext::saveGraphicsState();
    if (flipped && view) {
        // Upside down over the drawing rectangle, so the art is not drawn mirrored.
        CGContext& cg = context->cgContext();
        cg.translateBy(0, drawingRectForBounds(view->bounds()).height());
        cg.scaleBy(1, -1);
    }
    bar->draw(r, NSCompositingOperation::sourceOver, artFraction());
    if (auto fill = tinted(style->barImage(State::highlighted))) {
        // The filled part: from the bar's left edge to the knob's centre.
        CGRect part =
            CGRect{r.minX(), r.minY(), knobRect(flipped).midX() - r.minX(), r.height()}.integral();
        // Example: a bar starting at x 2 and a knob centre at 50 give a 48-point fill; a knob at
        // or left of the bar's start gives zero or less, and then no fill is drawn.
        if (part.width() > 0)
            fill->draw(part, NSCompositingOperation::sourceOver, artFraction());
    }
    NSGraphicsContext::restoreGraphicsState();
}

void StyledSliderCell::drawKnob(CGRect knobRect) {
    Runtime::assertMainThread("StyledSliderCell.drawKnob(_:)");
    // This is the same tinted art knobRect was sized from, so the rectangle and the art agree;
    // with no art the cell draws no knob at all.
    auto knob = tinted(styleKnobImage());
    if (!knob)
        return;
    // Upright in a flipped slider too: the knob's light falls from above either way.
    if (auto view = controlView())
        drawArtRespectingFlip(knob, knobRect, *view, artFraction());
    else
        knob->draw(knobRect, NSCompositingOperation::sourceOver, artFraction());
}

NSBackgroundStyle StyledSliderCell::interiorBackgroundStyle() const {
    Runtime::assertMainThread("StyledSliderCell.interiorBackgroundStyle");
    // Whatever the style returns, regardless of the cell's enabled or highlighted state.
    return style()->interiorBackgroundStyle();
}

// ---- The slider

void StyledSlider::didInit() {
    Runtime::assertMainThread("StyledSlider.init(frame:)");
    NSSlider::didInit();
    // The slider is its own target, so every action the platform sends comes back to
    // sliderValueChanged below.
    setTarget(weakAs<NSObject>());
    setAction(&StyledSlider::sliderValueChanged);
}

void StyledSlider::sliderValueChanged(NSObject*) {
    Runtime::assertMainThread("StyledSlider.sliderValueChanged(_:)");
    // Callbacks are keyed on the event being dispatched, not on the sender: an action sent while a
    // scroll-wheel or key event is current falls into the default case and calls nothing.
    const auto& event = NSApplication::shared().currentEvent();
    if (!event)
        return;
    const std::function<void(double)>* callback = nullptr;
    switch (event->type()) {
    case NSEvent::Type::leftMouseDown:
        callback = &onSlideStarted;
        break;
    case NSEvent::Type::leftMouseDragged:
        callback = &onSlideOngoing;
        break;
    case NSEvent::Type::leftMouseUp:
        callback = &onSlideComplete;
        break;
    default:
        return;
    }
    // An empty std::function is skipped rather than called.
    if (*callback)
        (*callback)(doubleValue());
}

CGSize StyledSlider::intrinsicContentSize() const {
    Runtime::assertMainThread("StyledSlider.intrinsicContentSize");
    CGSize size = NSSlider::intrinsicContentSize();
    if (!fixedWidth)
        return size;
    // Example: fixedWidth 80 with bar art 120 wide gives width 120; with a 21-high knob and a
    // 5-high bar the height is 21, otherwise the platform's height stays.
    size.width = *fixedWidth;
    // Art sizes are read only from a styled cell; with another cell the fixed width is used as it
    // is.
    if (auto* styled = dynamic_cast<StyledSliderCell*>(cell().get())) {
        auto bar = styled->styleBarImage();
        auto knob = styled->styleKnobImage();
        if (bar)
            size.width = std::max(*fixedWidth, bar->size().width);
        if (bar && knob)
            size.height = std::max(knob->size().height, bar->size().height);
    }
    return size;
}

void StyledSlider::drawRect(CGRect dirtyRect) {
    Runtime::assertMainThread("StyledSlider.draw(_:)");
    NSSlider::drawRect(dirtyRect);
    // The ring is drawn after the base drawing so it lies on top; a cell of another kind gets no
    // library ring.
    if (auto* styled = dynamic_cast<StyledSliderCell*>(cell().get()))
        drawLibraryFocusRing(*this, styled->focusRingMaskBounds(bounds(), *this),
                             styled->styleFocusRingColor());
}

void StyledScrollableSlider::scrollWheel(const NSEvent& event) {
    Runtime::assertMainThread("StyledScrollableSlider.scrollWheel(with:)");
    // A disabled slider returns here, before any change to the value or the action.
    if (!isEnabled())
        return;
    const double range = maxValue() - minValue();
    double delta;
    // Example: a horizontal left-to-right slider scrolled with deltaY 2 and deltaX −2 gets delta 2
    // − (−2) = 4.
    if (isVertical() && sliderType() == NSSliderType::linear)
        delta = event.scrollingDeltaY();
    else if (userInterfaceLayoutDirection() == NSUserInterfaceLayoutDirection::leftToRight)
        delta = event.scrollingDeltaY() - event.scrollingDeltaX();
    else
        delta = event.scrollingDeltaY() + event.scrollingDeltaX();
    if (event.isDirectionInvertedFromDevice())
        delta = -delta;
    // Example: a range of 0…100 and a delta of 4 give step 100 × 4 / 100 × 0.25 = 1, one unit for
    // every four points of scroll.
    const double step = range * delta / 100 * 0.25;
    double value = doubleValue() + step;
    if (sliderType() == NSSliderType::circular) {
        // Example: min 0, max 100, value 0.5 and step −1 give −0.5, which wraps to 99; a linear
        // slider hands its value to setDoubleValue with no check here.
        if (value < minValue())
            value = maxValue() - std::abs(step);
        else if (value > maxValue())
            value = minValue() + std::abs(step);
    }
    setDoubleValue(value);
    sendAction();
}

} // namespace Tideglass

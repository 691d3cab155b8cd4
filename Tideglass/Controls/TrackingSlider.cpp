/*
 * Implements the tracking slider's value, input handling and cursor. Drags reach handlePanGesture
 * through a recogniser created lazily and added in didInit. Both drags and scroll-wheel events go
 * through step, which moves the value by one increment in the direction of the movement's sign.
 * Every stored value is clamped by setDoubleValue. The action, when set, goes through the shared
 * application. A tracking area rebuilt in updateTrackingAreas pushes the custom cursor on entry
 * and pops it on exit.
 */
#include "Controls/TrackingSlider.h"

#include <cmath>
#include <limits>

#include "AppKit/NSApplication.h"
#include "AppKitSupport/NSControlActions.h"
#include "Styles/TideglassResources.h"

namespace Tideglass {

namespace {
// v truncated toward zero into I, saturating at I's limits; NaN gives 0.
template <class I> I saturated(double v) {
    if (std::isnan(v))
        return 0;
    // For long, the maximum converts up to 2^63, which is above the real maximum. The >= test
    // catches that value before I(v), where the conversion would be undefined.
    constexpr double lo = double(std::numeric_limits<I>::min());
    constexpr double hi = double(std::numeric_limits<I>::max());
    if (v <= lo)
        return std::numeric_limits<I>::min();
    if (v >= hi)
        return std::numeric_limits<I>::max();
    // For example, 3.9 gives 3, −3.9 gives −3, and 1e20 gives the maximum.
    return I(v);
}
} // namespace

std::optional<TrackingSlider::MovementDirection> TrackingSlider::directionFromRawValue(int raw) {
    if (raw == int(MovementDirection::horizontal) || raw == int(MovementDirection::vertical))
        return MovementDirection(raw);
    return std::nullopt;
}

void TrackingSlider::didInit() {
    Runtime::assertMainThread("TrackingSlider.init(frame:)");
    // The hot spot (3, 4) is the point of the cursor image that the pointer location maps to.
    cursor = NSCursor::withImage(TideglassResources::nsImage("cursor-trackingslider"), {3, 4});
    ClickableImageView::didInit();
    addGestureRecognizer(panGestureRecognizer());
}

const std::shared_ptr<NSPanGestureRecognizer>& TrackingSlider::panGestureRecognizer() {
    Runtime::assertMainThread("TrackingSlider.panGestureRecognizer");
    if (!panRecognizer) {
        panRecognizer =
            make<NSPanGestureRecognizer>(weakAs<NSObject>(), &TrackingSlider::handlePanGesture);
        // The recogniser does not hold back mouse-downs, so the base view still sees presses and
        // can dim and publish clicks.
        panRecognizer->delaysPrimaryMouseButtonEvents = false;
    }
    return panRecognizer;
}

int TrackingSlider::intValue() const {
    Runtime::assertMainThread("TrackingSlider.intValue");
    return saturated<int>(currentValue);
}

long TrackingSlider::integerValue() const {
    Runtime::assertMainThread("TrackingSlider.integerValue");
    return saturated<long>(currentValue);
}

void TrackingSlider::setDoubleValue(double value) {
    Runtime::assertMainThread("TrackingSlider.doubleValue");
    if (std::isnan(value))
        return;
    // Within [minimumValue, maximumValue]: the upper bound first, so a minimum set above
    // the maximum wins; fmin/fmax pass over a NaN bound.
    currentValue = std::fmax(std::fmin(value, maximumValue), minimumValue);
    setNeedsDisplay(true);
}

void TrackingSlider::sendOwnAction() {
    if (action())
        NSApplication::shared().sendAction(action(), target(), this);
}

void TrackingSlider::step(double amount, bool send) {
    Runtime::assertMainThread("TrackingSlider.step");
    // A zero amount returns before valueWasEdited is set, so it counts as no edit.
    if (amount == 0)
        return;
    valueWasEdited = true;
    // Only the sign is used: with value 0.5 and incrementBy 0.01, an amount of 37 or of 0.2 both
    // give 0.51. The result is then clamped.
    setDoubleValue(amount > 0 ? doubleValue() + incrementBy : doubleValue() - incrementBy);
    if (send)
        sendOwnAction();
}

void TrackingSlider::handlePanGesture(NSObject* sender) {
    Runtime::assertMainThread("TrackingSlider.handlePanGesture(_:)");
    auto* pan = dynamic_cast<NSPanGestureRecognizer*>(sender);
    if (!pan || !isEnabled())
        return;
    using State = NSGestureRecognizer::State;
    switch (pan->state()) {
    case State::began:
    case State::cancelled:
    case State::failed: {
        valueWasEdited = false;
        const CGRect b = bounds();
        // The translation is reset to the bounds' centre at every begin, cancel and fail; only
        // velocity is read afterwards.
        pan->setTranslation({b.midX(), b.midY()}, this);
        // Clicked is published at each of these states, not only when a drag begins.
        clicked.send(std::monostate{});
        if (pan->state() == State::began) {
            sliding = true;
            if (onSlideStarted)
                onSlideStarted(doubleValue());
        } else if (sliding) {
            // A drag that began ends here: its start gets its completion, without the action.
            sliding = false;
            if (onSlideComplete)
                onSlideComplete(doubleValue());
        }
        break;
    }
    case State::changed: {
        const CGPoint v = pan->velocity(this);
        const double along = horizontalDirection() ? v.x : v.y;
        // Along the movement direction, a speed of 3 pt/s is ignored, while −40 steps the value
        // down by one increment.
        if (std::abs(along) > minimumPanVelocity)
            step(along, isContinuous());
        break;
    }
    case State::ended:
        sliding = false;
        sendOwnAction();
        if (onSlideComplete)
            onSlideComplete(doubleValue());
        break;
    // Any other recogniser state is ignored.
    default:
        break;
    }
}

void TrackingSlider::scrollWheel(const NSEvent& event) {
    Runtime::assertMainThread("TrackingSlider.scrollWheel(with:)");
    // The base handler runs first, even when the control is disabled.
    ClickableImageView::scrollWheel(event);
    if (!isEnabled())
        return;
    double amount;
    if (horizontalDirection()) {
        amount = event.scrollingDeltaX();
    } else {
        amount = event.scrollingDeltaY();
        // The vertical delta is negated for inverted ("natural") scrolling; horizontal deltas are
        // used as they arrive.
        if (event.isDirectionInvertedFromDevice())
            amount = -amount;
    }
    step(amount, true);
}

void TrackingSlider::updateTrackingAreas() {
    Runtime::assertMainThread("TrackingSlider.updateTrackingAreas");
    ClickableImageView::updateTrackingAreas();
    // The previous area is removed first, so there is never more than one area or one source of
    // enter and exit events.
    if (trackingArea)
        removeTrackingArea(trackingArea);
    trackingArea = NSTrackingArea::make(
        bounds(), NSTrackingArea::mouseEnteredAndExited | NSTrackingArea::activeAlways,
        weakAs<NSResponder>());
    addTrackingArea(trackingArea);
}

void TrackingSlider::mouseEntered(const NSEvent& event) {
    Runtime::assertMainThread("TrackingSlider.mouseEntered(with:)");
    ClickableImageView::mouseEntered(event);
    cursor->push();
}

void TrackingSlider::mouseExited(const NSEvent& event) {
    Runtime::assertMainThread("TrackingSlider.mouseExited(with:)");
    ClickableImageView::mouseExited(event);
    // Each exit pops what the matching entry pushed, keeping the cursor stack balanced.
    NSCursor::pop();
}

AnyPublisher<double> doubleValuePublisher(const std::shared_ptr<TrackingSlider>& slider) {
    // Each control event becomes the slider's value at that moment.
    return controlEventPublisher(slider)->map(&TrackingSlider::doubleValue);
}

} // namespace Tideglass

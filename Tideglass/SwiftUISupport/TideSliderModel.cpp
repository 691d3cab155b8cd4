/*
 * Implements the slider model's range arithmetic, NaN-rejecting setters and the actions of the end
 * icons and the reset. The constructor derives the common value from the starting values and
 * replaces NaN bounds before anything reads them. The helpers `clamped`, `fraction` and `snapped`
 * read the range through `peek()`, and `setPercent`, `iconClicked` and `resetToDefault` build on
 * them. Each action then passes the resulting value to `onSlideComplete`, but only when the model
 * holds a value.
 */
#include "SwiftUISupport/TideSliderModel.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Runtime.h"

namespace Tideglass {

namespace {
// The one value all of `values` share; none for no values, differing ones or NaN.
std::optional<CGFloat> commonValue(const std::vector<CGFloat>& values) {
    // Examples: {3, 3} gives 3, {3, 4} gives none, and {} gives none. A NaN anywhere gives none,
    // because NaN never compares equal.
    if (values.empty() || std::isnan(values.front()))
        return std::nullopt;
    for (CGFloat v : values)
        if (v != values.front())
            return std::nullopt;
    return values.front();
}
} // namespace

// Member order matters here. `maximum_` falls back to `minimum_.peek()`, which works only because
// `minimum_` is declared and built first. `value_` reads `startingValues` before the vector is
// moved into `starting_`, declared after it. Example: min NaN and max NaN give the range 0…0.
TideSliderModel::TideSliderModel(std::vector<CGFloat> startingValues, CGFloat defaultValue,
                                 CGFloat minimumValue, CGFloat maximumValue, CGFloat incrementBy,
                                 bool snap, SliderIconClickBehaviour iconClickBehaviour)
    : increment_(incrementBy), minimum_(std::isnan(minimumValue) ? 0 : minimumValue),
      maximum_(std::isnan(maximumValue) ? minimum_.peek() : maximumValue), snap_(snap),
      value_(commonValue(startingValues)), starting_(std::move(startingValues)),
      default_(defaultValue), behaviour_(iconClickBehaviour) {}

// A NaN increment is dropped. Zero and negative values are stored, and `snapped` then only clamps.
void TideSliderModel::setIncrementBy(CGFloat increment) {
    if (!std::isnan(increment))
        increment_.set(increment);
}

// Only NaN is rejected. A minimum above the maximum is stored, and `clamped` then answers the
// minimum.
void TideSliderModel::setMinimumValue(CGFloat minimum) {
    if (!std::isnan(minimum))
        minimum_.set(minimum);
}

void TideSliderModel::setMaximumValue(CGFloat maximum) {
    if (!std::isnan(maximum))
        maximum_.set(maximum);
}

// None is accepted and marks the model as mixed. A NaN value is dropped, so the stored value is
// never NaN.
void TideSliderModel::setValue(std::optional<CGFloat> value) {
    if (value && std::isnan(*value))
        return;
    value_.set(value);
}

// `std::clamp` needs lo ≤ hi, so an inverted range is handled first. Example: min 10, max 0, any v
// gives 10.
CGFloat TideSliderModel::clamped(CGFloat v) const {
    const CGFloat lo = minimum_.peek(), hi = maximum_.peek();
    return hi < lo ? lo : std::clamp(v, lo, hi);
}

std::optional<CGFloat> TideSliderModel::percent() const {
    auto v = value();
    return v ? std::optional(fraction(*v)) : std::nullopt;
}

// None makes the model mixed. A NaN percent leaves the value as it was. Example: range 0…10, p
// 0.25 gives 2.5, and p 1.5 gives 15, clamped to 10 (never snapped).
void TideSliderModel::setPercent(std::optional<CGFloat> percent) {
    if (!percent) {
        setValue(std::nullopt);
        return;
    }
    const CGFloat lo = minimum_.peek(), hi = maximum_.peek();
    if (!std::isnan(*percent))
        setValue(clamped(lo + (hi - lo) * *percent));
}

// Example: range 0…10 with v 2.5 gives 0.25. In an empty range 5…5, v 5 gives 0/0 = NaN, which
// becomes 0, and v 6 gives +inf, clamped to 1.
CGFloat TideSliderModel::fraction(CGFloat v) const {
    const CGFloat f = (v - minimum_.peek()) / (maximum_.peek() - minimum_.peek());
    return std::isnan(f) ? 0 : std::clamp<CGFloat>(f, 0, 1);
}

CGFloat TideSliderModel::snapped(CGFloat v) const {
    const CGFloat step = increment_.peek(), lo = minimum_.peek();
    // The negated test also catches a NaN step, since NaN > 0 is false.
    if (!(step > 0))
        return clamped(v);
    // Example: min 1, step 2, v 4 gives (4 − 1) / 2 = 1.5. That rounds to 2, times 2 plus 1 gives
    // 5.
    return clamped(std::round((v - lo) / step) * step + lo); // std::round: halves away from zero
}

// `direction` is −1 (left) or +1 (right). In maxMin mode the bound is set directly. In increment
// mode a value of 5 with step 1 goes to 6 or 4. When mixed, a default of 3 gives 4 or 2, clamped
// but not snapped.
void TideSliderModel::iconClicked(int direction) {
    Runtime::assertMainThread("TideSliderModel.iconClicked");
    if (behaviour_ == SliderIconClickBehaviour::maxMin) {
        setValue(direction < 0 ? minimum_.peek() : maximum_.peek());
    } else {
        const CGFloat base = value_.peek().value_or(default_);
        setValue(clamped(base + direction * increment_.peek()));
    }
    // The callback also fires when the value did not move, for example when it already sat at the
    // bound. It is skipped if the value is still none, as happens for a mixed model whose NaN
    // default made `setValue` ignore the step.
    if (onSlideComplete && value_.peek())
        onSlideComplete(*value_.peek());
}

void TideSliderModel::leftIconClicked() {
    iconClicked(-1);
}

void TideSliderModel::rightIconClicked() {
    iconClicked(+1);
}

void TideSliderModel::resetToDefault() {
    Runtime::assertMainThread("TideSliderModel.resetToDefault");
    // A NaN default is ignored by `setValue`, so a mixed model stays mixed and the guard below
    // skips the callback.
    setValue(default_);
    if (onSlideComplete && value_.peek())
        onSlideComplete(*value_.peek());
}

} // namespace Tideglass

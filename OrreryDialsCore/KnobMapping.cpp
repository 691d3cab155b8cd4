/*
 * Maps values to knob positions and back. normalise and denormalise both pass through
 * isLogarithmic and midpointExponent, so they bend the curve by the same exponent in opposite
 * directions. frame builds on normalise.
 */
#include "KnobMapping.h"

#include "Parameters/AudioParameter.h"

#include <algorithm>
#include <cmath>

using namespace Orrery;

namespace OrreryDials {

KnobMapping::KnobMapping(const AudioParameter& param)
    : KnobMapping(param.valueRange, param.valueIncrement) {}

bool KnobMapping::isLogarithmic() const {
    // The logarithm of min/max needs both bounds positive; any other range is mapped linearly.
    return increment.kind == ValueIncrement::Kind::logarithmic && range.lowerBound > 0 &&
           range.upperBound > 0;
}

std::optional<float> KnobMapping::midpointExponent() const {
    if (!isLogarithmic() || !increment.midpoint)
        return std::nullopt;
    const float lo = range.lowerBound, hi = range.upperBound, m = *increment.midpoint;
    // Written negated, so a midpoint that is NaN also gives no exponent.
    if (!(lo < m && m < hi))
        return std::nullopt;
    // Example: range 20...20000, midpoint 1000: x = ln 50 / ln 1000 ≈ 0.566, k ≈ 1.22, and
    // 0.566^1.22 ≈ 0.5.
    const float x = std::log(m / lo) / std::log(hi / lo);
    if (!(x > 0 && x < 1))
        return std::nullopt;
    return -0.6931472f / std::log(x); // -ln 2 / ln x
}

float KnobMapping::normalise(float value) const {
    const float lo = range.lowerBound, hi = range.upperBound;
    // Negated, so NaN bounds also give 0 instead of dividing by them.
    if (!(hi > lo))
        return 0; // an empty range has no travel
    if (!isLogarithmic())
        return (value - lo) / (hi - lo);
    float t = std::log(value / lo) / std::log(hi / lo);
    if (auto k = midpointExponent())
        t = std::pow(t, *k);
    return t;
}

float KnobMapping::denormalise(float position) const {
    const float lo = range.lowerBound, hi = range.upperBound;
    if (!isLogarithmic())
        return lo + position * (hi - lo);
    float t = position;
    if (auto k = midpointExponent())
        t = std::pow(t, 1 / *k);
    return lo * std::pow(hi / lo, t);
}

int KnobMapping::frame(float value, int imageCount) const {
    const float t = normalise(value);
    if (!std::isfinite(t) || imageCount < 1)
        return 1;
    // Example: 51 frames, t 0.5 gives round(26.0) = 26; t 1 gives 51.
    const float frame = std::round(t * float(imageCount - 1) + 1);
    return int(std::clamp(frame, 1.0f, float(imageCount)));
}

} // namespace OrreryDials

/*
 * Checks KnobMapping, which turns a value into a position from 0 to 1 (normalise), turns a
 * position back into a value (denormalise), and picks a frame from 1 to n of a strip (frame). The
 * mapping is logarithmic only when both bounds are positive, and it bends around a midpoint only
 * when the midpoint lies strictly inside the range. An empty range maps to its start, and frames
 * round half away from zero and are clamped to the strip.
 */
#include "KnobMapping.h"

#include "Parameters/AudioParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Orrery;
using namespace OrreryDials;

namespace {

// The geometric mean of 20 and 20000 is about 632.456, which normalises to 0.5. That gives frame
// round(0.5 × 50 + 1) = 26, and the bounds give frames 1 and 51.
TEST(KnobMapping, LogarithmicWithoutMidpointPutsTheGeometricMeanAtTheCentre) {
    KnobMapping knob({20, 20000}, ValueIncrement::logarithmic());
    EXPECT_TRUE(knob.isLogarithmic());
    EXPECT_FALSE(knob.midpointExponent());
    EXPECT_NEAR(knob.normalise(632.456f), 0.5f, 1e-5f);
    EXPECT_EQ(knob.frame(632.456f, 51), 26);
    EXPECT_EQ(knob.frame(20, 51), 1);
    EXPECT_EQ(knob.frame(20000, 51), 51);
    EXPECT_NEAR(knob.denormalise(0.5f), 632.456f, 0.01f);
}

// The midpoint's unbent place is ln(100)/ln(5000) ≈ 0.541 for the first case and ln(50)/ln(1000) ≈
// 0.566 for the second. The mapping must carry each of these to exactly 0.5.
TEST(KnobMapping, AMidpointLandsOnTheCentreAndTheEndsStay) {
    // The second range starts above 1, so the midpoint's place is measured from the
    // minimum: ln(m/min) / ln(max/min), not ln m / ln max.
    struct Case {
        float min, max, midpoint;
        float midpointTolerance; // of the value at the centre
        std::vector<float> values;
    };
    const Case cases[] = {
        {1, 5000, 100, 1e-3f, {1.5f, 37.0f, 375.0f, 4999.0f}},
        {20, 20000, 1000, 1e-2f, {25.0f, 300.0f, 7000.0f, 19999.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.min);
        KnobMapping knob({c.min, c.max}, ValueIncrement::logarithmic(c.midpoint));
        ASSERT_TRUE(knob.midpointExponent());
        EXPECT_NEAR(knob.normalise(c.midpoint), 0.5f, 1e-6f);
        EXPECT_NEAR(knob.normalise(c.min), 0.0f, 1e-7f);
        EXPECT_NEAR(knob.normalise(c.max), 1.0f, 1e-6f);
        EXPECT_NEAR(knob.denormalise(0.5f), c.midpoint, c.midpointTolerance);
        // Values across each range must survive a round trip to within 1 part in 10 000.
        for (float v : c.values)
            EXPECT_NEAR(knob.denormalise(knob.normalise(v)), v, v * 1e-4f) << v;
    }
}

// Midpoints on a bound (1 and 5000) or outside it give no exponent, so the centre stays at √5000.
TEST(KnobMapping, MidpointsOutsideTheOpenRangeGiveThePlainCurve) {
    for (float midpoint : {1.0f, 5000.0f, 0.5f, 9000.0f}) {
        KnobMapping knob({1, 5000}, ValueIncrement::logarithmic(midpoint));
        EXPECT_FALSE(knob.midpointExponent()) << midpoint;
        EXPECT_NEAR(knob.normalise(std::sqrt(5000.0f)), 0.5f, 1e-5f) << midpoint;
    }
}

TEST(KnobMapping, AMidpointAHairBelowTheTopGivesThePlainCurve) {
    // Inside the open range, yet ln(m / 1) / ln(5000) rounds to exactly 1 in single
    // precision: no exponent (−ln 2 / ln 1 would be infinite), the plain curve.
    KnobMapping knob({1, 5000}, ValueIncrement::logarithmic(std::nextafter(5000.0f, 0.0f)));
    EXPECT_FALSE(knob.midpointExponent());
    EXPECT_NEAR(knob.normalise(std::sqrt(5000.0f)), 0.5f, 1e-5f);
}

// Each case falls back to linear. The last one has its bounds reversed: 5 maps to 0 and back.
TEST(KnobMapping, LinearUnlessLogarithmicWithPositiveBounds) {
    struct Case {
        ValueRange range;
        ValueIncrement increment;
        float value, position;
    } cases[] = {
        {{0, 100}, ValueIncrement::linear(), 25, 0.25f},
        {{0, 100}, ValueIncrement::logarithmic(), 25, 0.25f},  // min 0: linear
        {{-10, 10}, ValueIncrement::logarithmic(2), 5, 0.75f}, // negative min: linear
        {{-60, 0}, ValueIncrement::logarithmic(), -30, 0.5f},  // max 0: linear
        {{5, 0}, ValueIncrement::logarithmic(), 5, 0.0f},      // max 0 under a positive min
    };
    for (const auto& c : cases) {
        KnobMapping knob(c.range, c.increment);
        EXPECT_FALSE(knob.isLogarithmic());
        EXPECT_FLOAT_EQ(knob.normalise(c.value), c.position);
        EXPECT_FLOAT_EQ(knob.denormalise(c.position), c.value);
    }
}

// A zero-width range would divide by zero. Instead every value normalises to 0, every position
// maps back to 5, and the frame is 1.
TEST(KnobMapping, AnEmptyRangeMapsToTheStartNotNaN) {
    for (auto increment : {ValueIncrement::linear(), ValueIncrement::logarithmic()}) {
        KnobMapping knob({5, 5}, increment);
        EXPECT_EQ(knob.normalise(5), 0.0f);
        EXPECT_EQ(knob.denormalise(0.7f), 5.0f);
        EXPECT_EQ(knob.frame(5, 51), 1);
    }
    // The placeholder parameter has the range 0...0.
    EXPECT_EQ(KnobMapping(*AudioParameter::dummyParam()).frame(0, 51), 1);
}

TEST(KnobMapping, FramesRoundHalfAwayFromZeroAndStayInTheStrip) {
    KnobMapping knob({0, 50}, ValueIncrement::linear());
    struct Case {
        float value;
        int frame;
    } cases[] = {{0, 1}, {0.49f, 1}, {0.5f, 2}, {24.5f, 26}, {50, 51}, {-10, 1}, {80, 51}};
    for (const auto& c : cases)
        EXPECT_EQ(knob.frame(c.value, 51), c.frame) << c.value;
    EXPECT_EQ(KnobMapping({20, 20000}, ValueIncrement::logarithmic()).frame(-1, 51), 1);
    // 2.5 goes to 3, not to the even 2.
    EXPECT_EQ(KnobMapping({0, 4}, ValueIncrement::linear()).frame(1.5f, 5), 3);
}

} // namespace

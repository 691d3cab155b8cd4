/*
 * Tests DegreeUtil's range folding and radian conversion against listed cases, and DateUtil's two
 * comparisons against past, future and absent dates at a fixed test-clock time.
 */
#include "Utilities/DateUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Foundation/RunLoop.h"

using namespace Tideglass;

namespace {

TEST(DegreeUtil, NormalisesIntoTheHalfOpenRangeAboveMinus180) {
    struct Case {
        double degrees, normalised;
    } cases[] = {{540, 180}, {-180, 180}, {190, -170}, {180, 180},   {-179, -179},
                 {720, 0},   {-540, 180}, {-190, 170}, {359.5, -0.5}};
    // {-180, 180} shows that −180 itself folds to 180, and {359.5, -0.5} shows that values past
    // 180 wrap to negative.
    for (auto c : cases)
        EXPECT_DOUBLE_EQ(DegreeUtil::normalise(c.degrees), c.normalised) << c.degrees;
    EXPECT_DOUBLE_EQ(DegreeUtil::degreesToRadians(180), std::numbers::pi);
    EXPECT_DOUBLE_EQ(DegreeUtil::degreesToRadians(-90), -std::numbers::pi / 2);
    // Multiplied before dividing: through a precomputed pi / 180, or divided first, it rounds
    // differently, and an angle saved in radians would then not compare equal.
    for (double degrees : {3.0, 33.0, 57.0, 90.5, 359.0, 1000.0})
        EXPECT_EQ(DegreeUtil::degreesToRadians(degrees), degrees * std::numbers::pi / 180)
            << degrees;
}

TEST(DateUtil, ComparesTheAbsoluteTimeSinceADate) {
    RunLoopTestScope scope;
    scope.clock().advance(100);
    // Both dates sit 10 s either side of now, and the exact-10 s case relies on now() not moving
    // before the checks: then neither comparison is strictly true.
    Date past = Date::now().addingTimeInterval(-10);
    Date future = Date::now().addingTimeInterval(10); // counts as 10 s passed
    struct Case {
        double seconds;
        std::optional<Date> date;
        bool ifNil, more, less;
    } cases[] = {
        {5, past, false, true, false},         {5, future, false, true, false},
        {10, past, false, false, false},       {15, future, false, false, true},
        {1e9, std::nullopt, true, true, true}, {0, std::nullopt, false, false, false},
    };
    // For {15, future}, the future date still counts as 10 s, which is below 15, so hasLessThan is
    // true although the date lies ahead.
    for (const auto& c : cases) {
        EXPECT_EQ(DateUtil::hasMoreThan(c.seconds, c.date, c.ifNil), c.more) << c.seconds;
        EXPECT_EQ(DateUtil::hasLessThan(c.seconds, c.date, c.ifNil), c.less) << c.seconds;
    }
}

} // namespace

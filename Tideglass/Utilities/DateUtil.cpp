/*
 * Answers whether the absolute time between now and an optional date is above or below a bound,
 * and folds angles into (−180, 180] or converts them to radians.
 */
#include "Utilities/DateUtil.h"

#include <cmath>
#include <numbers>

namespace Tideglass {

bool DateUtil::hasMoreThan(double seconds, std::optional<Date> passedSince, bool ifDateNil) {
    if (!passedSince)
        return ifDateNil;
    return std::abs(Date::now().timeIntervalSince(*passedSince)) > seconds;
}

bool DateUtil::hasLessThan(double seconds, std::optional<Date> passedSince, bool ifDateNil) {
    if (!passedSince)
        return ifDateNil;
    return std::abs(Date::now().timeIntervalSince(*passedSince)) < seconds;
}

double DegreeUtil::normalise(double degrees) {
    // Example: −540 gives an fmod of −180, which is ≤ −180, so 180 is returned.
    double r = std::fmod(degrees, 360.0); // remainder with the dividend's sign
    if (r > 180)
        return r - 360;
    if (r <= -180)
        return r + 360;
    return r;
}

double DegreeUtil::degreesToRadians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

} // namespace Tideglass

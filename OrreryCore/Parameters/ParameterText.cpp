/*
 * Turns a parameter's value into the text a host shows and reads typed text back into a value;
 * parameterValue is finiteValue with 0 in place of a refusal.
 */
#include "Parameters/ParameterText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Orrery {

std::string parameterText(const std::optional<std::vector<std::string>>& valueStrings,
                          const AUValue* valueOrNull) {
    if (valueOrNull == nullptr || std::isnan(*valueOrNull))
        return "-";
    const double value = *valueOrNull;
    if (valueStrings && std::isfinite(value)) {
        // Truncate, then check the bounds: 1.7 picks index 1 and 3.99 picks 3, while 7 or -1 fall
        // through to the number text.
        const double index = std::trunc(value); // toward zero: -0.5 gives 0
        if (index >= 0 && index < static_cast<double>(valueStrings->size()))
            return (*valueStrings)[static_cast<std::size_t>(index)];
    }
    // No decimals, so the user's locale changes nothing in the text.
    char text[64];
    std::snprintf(text, sizeof text, "%.f", value);
    return text;
}

std::optional<AUValue> finiteValue(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes no leading '+', so one is skipped here, and text such as "+-1" is then
    // refused.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && (*first == '-' || *first == '+'))
            return std::nullopt; // one sign at most
    }
    float value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // Refuses a parse error, trailing text, empty text, a float overflow such as "1e40", and the
    // non-finite results of "nan" or "inf".
    if (ec != std::errc() || ptr != last || first == last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

AUValue parameterValue(const std::string& text) {
    return finiteValue(text).value_or(0);
}

} // namespace Orrery

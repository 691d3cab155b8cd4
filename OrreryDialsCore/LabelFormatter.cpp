/*
 * Implements the two label formatters. The numeric one multiplies by the save scale factor copied
 * from the parameter and prints with snprintf; it reads text back through finiteValue. The name
 * formatter shows the value string at the rounded index, and reads text by a case-insensitive
 * search of the same strings. Formatting a value that has no string stops the program.
 */
#include "LabelFormatter.h"

#include "Parameters/AudioParameter.h"
#include "Parameters/ParameterText.h"
#include "Runtime/Runtime.h"
#include "Utilities/Utilities.h"

#include <charconv>
#include <cmath>
#include <cstdio>

using namespace Orrery;

namespace OrreryDials {

DefaultLabelFormatter::DefaultLabelFormatter(const AudioParameter& param, int decimalPlaces)
    : decimalPlaces(decimalPlaces), saveScaleFactor(param.saveScaleFactor()) {}

std::string DefaultLabelFormatter::format(float value) const {
    const int places = std::max(decimalPlaces, 0);
    // Example: 2 places gives the pattern "%0.2lf", and 42.5 prints as "42.50".
    const std::string pattern = places == 0 ? "%.0f" : "%0." + std::to_string(places) + "lf";
    const double scaled = value * saveScaleFactor; // single-precision product
    // A first pass with no buffer measures the text. The second writes it into a string of exactly
    // that length; the + 1 lets snprintf place its terminating zero in the slot that std::string
    // keeps after its last character.
    const int length = std::snprintf(nullptr, 0, pattern.c_str(), scaled);
    // A negative length (an encoding error) leaves the text empty.
    std::string text(std::size_t(std::max(length, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern.c_str(), scaled);
    return text;
}

std::optional<float> DefaultLabelFormatter::value(const std::string& text) const {
    return finiteValue(text);
}

LabelNameFormatter::LabelNameFormatter(const AudioParameter& param)
    : valueStrings(param.valueStrings.value_or(std::vector<std::string>{})) {}

namespace {
// The shortest decimal text that reads back as the same float, with ".0" for whole
// numbers (7.0, 0.4, 1e+20, nan).
std::string shortestText(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // If to_chars fails, the text is empty.
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // Example: 7 prints as "7", which becomes "7.0"; 1e+20 already has an "e" and stays as it is.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}
} // namespace

std::string LabelNameFormatter::format(float value) const {
    const float index = std::round(value);
    // The magnitude check keeps the conversion to ptrdiff_t within range; a larger value goes
    // straight to the fatal error. Example: 0.5 rounds to 1, and -0.5 to -1.
    if (auto string =
            std::fabs(index) < 1e9f ? safe(valueStrings, std::ptrdiff_t(index)) : std::nullopt)
        return *string;
    fatalError("Unable to format value " + shortestText(value) + ", no value string found");
}

std::optional<float> LabelNameFormatter::value(const std::string& text) const {
    const std::string wanted = lowercased(text);
    // With duplicate strings the first index wins; text matching no string gives none.
    for (std::size_t i = 0; i < valueStrings.size(); ++i)
        if (lowercased(valueStrings[i]) == wanted)
            return float(i);
    return std::nullopt;
}

} // namespace OrreryDials

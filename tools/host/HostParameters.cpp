/*
 * Turns the text of a --set option into a checked parameter setting, and turns a parameter value
 * back into the text the editor's dial shows. parseSetting splits at the first equals sign and
 * looks up the identifier in the unit's tree. It then accepts a value string or a whole index for
 * an indexed parameter, or a range-checked decimal from parseNumber for any other. Every failure
 * leaves one line in the caller's error string.
 */
#include "HostParameters.h"

#include "ParameterDefinitions.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace EmberfallHost {

using namespace EmberfallExtension;

namespace {

// Lower case without spaces: "PT 2", "pt2" and "Pt 2" are the same word.
std::string squeezed(const std::string& text) {
    // Each character goes through unsigned char so isspace and tolower never see a negative value;
    // spaces anywhere are dropped, not only at the ends.
    std::string out;
    for (unsigned char c : text)
        if (!std::isspace(c))
            out += char(std::tolower(c));
    return out;
}

std::string number(double value) {
    // Default stream formatting keeps at most six significant digits, so 0.3 prints as 0.3 and not
    // 0.300000.
    std::ostringstream text;
    text << value;
    return text.str();
}

// "BBD 1, BBD 2, PT 1 or PT 2".
std::string alternatives(const std::vector<std::string>& words) {
    std::string text;
    // The first word gets no separator, the last " or ", the rest ", "; a single word stands alone
    // and an empty list gives an empty string.
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return text;
}

} // namespace

bool parseNumber(const std::string& text, double& value) {
    // Decimal only: [+-] digits [. digits] [e [+-] digits], with a digit on one side
    // of the point. strtod alone would also read hexadecimal ("0x40" as 64).
    std::size_t i = 0, digits = 0;
    auto isDigit = [&](std::size_t k) {
        return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]));
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    for (; isDigit(i); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; isDigit(i); ++i)
            ++digits;
    // A lone sign, a lone point or an empty string has no digit and fails here.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        // An exponent needs at least one digit, so "1e" and "1e+" fail.
        if (!isDigit(i))
            return false;
        while (isDigit(i))
            ++i;
    }
    if (i != text.size())
        return false;
    // Only text that passed the scan reaches strtod; errno catches a range error and isfinite
    // rejects an infinite result.
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && errno == 0 && std::isfinite(value);
}

std::optional<ParameterSetting> parseSetting(const AUParameterTree& tree, const std::string& text,
                                             std::string& error) {
    const std::size_t equals = text.find('=');
    // Only the first equals sign splits, so the value may contain another; an empty value fails
    // later as neither a word nor a number.
    if (equals == std::string::npos || equals == 0) {
        error = "--set takes IDENTIFIER=VALUE, not '" + text + "'";
        return std::nullopt;
    }
    const std::string identifier = text.substr(0, equals);
    const std::string value = text.substr(equals + 1);
    auto parameter = tree.parameter(identifier);
    if (!parameter) {
        error = "unknown parameter '" + identifier + "'; the parameters are";
        // Lists the identifiers of the tree's direct children, in tree order.
        for (const auto& p : tree.children())
            error += " " + p->identifier();
        return std::nullopt;
    }
    const std::string range =
        number(parameter->minValue()) + " to " + number(parameter->maxValue());
    if (const auto& strings = parameter->valueStrings()) {
        // A word is tried before a number: with the words BBD 1, BBD 2, PT 1 and PT 2, "pt2"
        // squeezes to match "PT 2" and gives index 3.
        for (std::size_t k = 0; k < strings->size(); ++k)
            if (squeezed((*strings)[k]) == squeezed(value))
                return ParameterSetting{identifier, AUValue(k)};
        double index = 0;
        // A whole index within the inclusive limits is also taken, so there "3" equals "PT 2",
        // while "2.5" fails.
        if (parseNumber(value, index) && index == std::round(index) &&
            index >= parameter->minValue() && index <= parameter->maxValue())
            return ParameterSetting{identifier, AUValue(index)};
        error = "'" + value + "' is not a value of " + identifier + "; it takes " +
                alternatives(*strings) + " (or " + range + ")";
        return std::nullopt;
    }
    double amount = 0;
    if (!parseNumber(value, amount)) {
        error = "'" + value + "' is not a value of " + identifier + "; it takes a number from " +
                range + (parameter->unitName().empty() ? "" : " " + parameter->unitName());
        return std::nullopt;
    }
    if (amount < parameter->minValue() || amount > parameter->maxValue()) {
        error = identifier + "=" + value + " is out of range " + range;
        return std::nullopt;
    }
    return ParameterSetting{identifier, AUValue(amount)};
}

std::string editorText(const AUParameter& parameter, AUValue value) {
    if (const auto& strings = parameter.valueStrings()) {
        // The editor names an indexed value by its integer part (the effect reports the
        // whole index it plays).
        const double index = std::trunc(double(value));
        // An index outside the word list falls through to the numeric format below.
        if (index >= 0 && index < double(strings->size()))
            return (*strings)[std::size_t(index)];
    }
    const ParameterDefinition* definition = parameterDefinition(parameter.identifier());
    // Without a definition one decimal place is used; the max below treats a negative count as
    // zero.
    const int places = definition ? editorDecimalPlaces(*definition) : 1;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::max(places, 0), double(value));
    return parameter.unitName().empty() ? text : std::string(text) + " " + parameter.unitName();
}

} // namespace EmberfallHost

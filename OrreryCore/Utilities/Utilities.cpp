/*
 * Implements the text helpers: two-digit frame numbers, and case mapping through glib applied to
 * valid UTF-8 only.
 */
#include "Utilities/Utilities.h"

#include <glib.h>

#include <memory>

namespace Orrery {

std::string paddedIndexString(long value) {
    return value > 9 ? std::to_string(value) : "0" + std::to_string(value);
}

namespace {
// glib returns a new string that must be released with g_free, hence the unique_ptr; a null result
// leaves the text unchanged.
std::string converted(const std::string& text, gchar* (*convert)(const gchar*, gssize)) {
    if (!g_utf8_validate(text.data(), gssize(text.size()), nullptr))
        return text; // not text glib can map; left as it is
    std::unique_ptr<gchar, decltype(&g_free)> result(convert(text.data(), gssize(text.size())),
                                                     &g_free);
    return result ? std::string(result.get()) : text;
}
} // namespace

std::string uppercased(const std::string& text) {
    return converted(text, &g_utf8_strup);
}

std::string lowercased(const std::string& text) {
    return converted(text, &g_utf8_strdown);
}

const URL& companySite() {
    // A function-local static built on the first call; every call returns the same object.
    static const URL site = *URL::string("https://www.korvane.audio/");
    return site;
}

} // namespace Orrery

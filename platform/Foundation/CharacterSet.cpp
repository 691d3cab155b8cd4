/*
 * Tests Unicode characters against a set made of two predefined classes, read from GLib's general
 * categories, and a list of explicit characters. Every operation on text validates it as UTF-8
 * first and then walks it one character at a time. contains is the single test behind
 * containsEveryCharacter and trimming. united copies the left set and merges the flags and lists.
 */
#include "Foundation/CharacterSet.h"

#include <glib.h>

namespace {

// True for every letter, mark and number category; U+00B2 (superscript two), an other number,
// counts, while punctuation and symbols reach default.
bool isAlphanumeric(char32_t c) {
    switch (g_unichar_type(gunichar(c))) {
    case G_UNICODE_LOWERCASE_LETTER:
    case G_UNICODE_MODIFIER_LETTER:
    case G_UNICODE_OTHER_LETTER:
    case G_UNICODE_TITLECASE_LETTER:
    case G_UNICODE_UPPERCASE_LETTER:
    case G_UNICODE_SPACING_MARK:
    case G_UNICODE_ENCLOSING_MARK:
    case G_UNICODE_NON_SPACING_MARK:
    case G_UNICODE_DECIMAL_NUMBER:
    case G_UNICODE_LETTER_NUMBER:
    case G_UNICODE_OTHER_NUMBER:
        return true;
    default:
        return false;
    }
}

bool isWhitespaceOrNewline(char32_t c) {
    // Tab through carriage return and NEL are controls, not separators, so they are tested by
    // value before the category switch.
    if ((c >= 0x09 && c <= 0x0d) || c == 0x85)
        return true;
    switch (g_unichar_type(gunichar(c))) {
    case G_UNICODE_SPACE_SEPARATOR:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
        return true;
    default:
        return false;
    }
}

// Calls `each` with every character of well-formed UTF-8; false when it is not.
template <class Each> bool forEachCharacter(std::string_view utf8, Each each) {
    if (!g_utf8_validate(utf8.data(), gssize(utf8.size()), nullptr))
        return false;
    // Validation guarantees each step lands on a character start; a false from `each` stops the
    // walk and reports false, as malformed text does.
    for (const char* p = utf8.data(); p < utf8.data() + utf8.size(); p = g_utf8_next_char(p))
        if (!each(char32_t(g_utf8_get_char(p))))
            return false;
    return true;
}

} // namespace

CharacterSet CharacterSet::alphanumerics() {
    CharacterSet set;
    set.alphanumeric = true;
    return set;
}

CharacterSet CharacterSet::whitespacesAndNewlines() {
    CharacterSet set;
    set.whitespace = true;
    return set;
}

CharacterSet CharacterSet::characters(std::string_view utf8) {
    CharacterSet set;
    forEachCharacter(utf8, [&](char32_t c) {
        set.listed.push_back(c);
        return true;
    });
    return set;
}

CharacterSet CharacterSet::united(const CharacterSet& other) const {
    CharacterSet set = *this;
    set.alphanumeric = alphanumeric || other.alphanumeric;
    set.whitespace = whitespace || other.whitespace;
    set.listed += other.listed;
    return set;
}

bool CharacterSet::contains(char32_t character) const {
    return (alphanumeric && isAlphanumeric(character)) ||
           (whitespace && isWhitespaceOrNewline(character)) ||
           listed.find(character) != std::u32string::npos;
}

bool CharacterSet::containsEveryCharacter(std::string_view utf8) const {
    return forEachCharacter(utf8, [this](char32_t c) { return contains(c); });
}

std::string CharacterSet::trimming(std::string_view utf8) const {
    if (!g_utf8_validate(utf8.data(), gssize(utf8.size()), nullptr))
        return std::string(utf8);
    const char* const end = utf8.data() + utf8.size();
    const char* first = utf8.data();
    while (first < end && contains(char32_t(g_utf8_get_char(first))))
        first = g_utf8_next_char(first);
    const char* last = end; // one past the last character kept
    // Walks back from the end but never past `first`: for "  a  " with whitespace, first stops at
    // 'a' and last one past it, giving "a".
    while (last > first) {
        const char* previous = g_utf8_prev_char(last);
        if (!contains(char32_t(g_utf8_get_char(previous))))
            break;
        last = previous;
    }
    return std::string(first, last);
}

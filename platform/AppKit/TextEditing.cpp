/*
 * Edits one line of UTF-8 text in byte offsets that are kept on character starts. A character
 * boundary is found by skipping continuation bytes (10xxxxxx), and forEachCodePoint decodes code
 * points for the key checks. interpretKey maps a key's characters and modifiers to nothing, text
 * to insert, or a selector. perform, insert and selectWord then apply the result to a Line, and
 * each clamps the line first so that offsets are in range and never split a character.
 */
#include "AppKit/TextEditing.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace TextEditing {

namespace {

bool isContinuation(char c) {
    // For example, 0xA9 & 0xC0 = 0x80 is a continuation byte, while 0xC3 & 0xC0 = 0xC0 is a lead
    // byte.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool isWordByte(char c) {
    // Any byte that is not white space counts, so punctuation and every byte of a multi-byte
    // character belong to a word.
    return !std::isspace(static_cast<unsigned char>(c));
}

// The code points of a UTF-8 text (a malformed or cut-off byte counts as one of its own).
template <class Visit> void forEachCodePoint(const std::string& text, Visit&& visit) {
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        // The length comes only from the lead byte. A stray continuation byte (0x80–0xBF) gets
        // length 1.
        const std::size_t length = b[i] >= 0xF0 ? 4 : b[i] >= 0xE0 ? 3 : b[i] >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the text is given out one byte at a time.
        if (length == 1 || i + length > n) {
            visit(char32_t(b[i]));
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits (length 2: 0x1F, 3: 0x0F, 4: 0x07). For "é"
        // = C3 A9: 0x03 << 6 | 0x29 = 0xE9.
        char32_t c = b[i] & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            c = c << 6 | (b[i + k] & 0x3F);
        visit(c);
        i += length;
    }
}

// The one code point of a key's characters, or none.
std::optional<char32_t> onlyCodePoint(const std::string& characters) {
    std::optional<char32_t> only;
    int count = 0;
    forEachCodePoint(characters, [&](char32_t c) {
        only = c;
        ++count;
    });
    // Empty text or several code points give nullopt, so such keys skip the switch and are judged
    // only as typed text.
    return count == 1 ? only : std::nullopt;
}

bool isFunctionKey(char32_t c) {
    return c >= 0xF700 && c <= 0xF8FF;
}

// The platform's characters of the keys that edit.
enum : char32_t {
    enterKey = 0x03,
    backspaceKey = 0x08,
    tabKey = 0x09,
    newlineKey = 0x0A,
    returnKey = 0x0D,
    backTabKey = 0x19,
    escapeKey = 0x1B,
    deleteKey = 0x7F,
    upArrow = 0xF700,
    downArrow = 0xF701,
    leftArrow = 0xF702,
    rightArrow = 0xF703,
    forwardDeleteKey = 0xF728,
    homeKey = 0xF729,
    endKey = 0xF72B,
};

KeyAction command(const char* selector) {
    return {KeyAction::Kind::command, selector};
}

} // namespace

// Steps back at least one byte, then past continuation bytes. In "aé" (61 C3 A9), offset 3 goes to
// 2, which is a continuation byte, and then to 1.
std::size_t previousBoundary(const std::string& text, std::size_t i) {
    i = std::min(i, text.size());
    if (i == 0)
        return 0;
    do
        --i;
    while (i > 0 && isContinuation(text[i]));
    return i;
}

// Offsets at or past the end give the size. From 1 in "aé", the index moves past 2 to 3.
std::size_t nextBoundary(const std::string& text, std::size_t i) {
    if (i >= text.size())
        return text.size();
    do
        ++i;
    while (i < text.size() && isContinuation(text[i]));
    return i;
}

// Counts the lead bytes before the offset, so offset 3 in "aé" gives 2.
std::size_t characterIndex(const std::string& text, std::size_t offset) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < std::min(offset, text.size()); ++i)
        if (!isContinuation(text[i]))
            ++index;
    return index;
}

Line clamped(Line line) {
    auto snap = [&](std::size_t i) {
        i = std::min(i, line.text.size());
        // Moves back to the start of the character holding the offset. An offset past the end
        // becomes the size, which is already a boundary.
        while (i > 0 && i < line.text.size() && isContinuation(line.text[i]))
            --i;
        return i;
    };
    line.anchor = snap(line.anchor);
    line.caret = snap(line.caret);
    return line;
}

bool isTypedText(const std::string& characters) {
    if (characters.empty())
        return false;
    bool typed = true;
    forEachCodePoint(characters, [&](char32_t c) {
        // One control or function-key character anywhere rejects the whole string.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || isFunctionKey(c))
            typed = false;
    });
    return typed;
}

KeyAction interpretKey(const std::string& characters, bool shift, bool control, bool command_) {
    const std::optional<char32_t> key = onlyCodePoint(characters);
    // Select-all is checked before the Command/Control bail-out below, which would otherwise
    // swallow it. 'A' covers the case when Shift is held.
    if ((command_ || control) && key && (*key == 'a' || *key == 'A'))
        return command("selectAll:");
    if (command_ && key == char32_t(leftArrow))
        return command(shift ? "moveToBeginningOfLineAndModifySelection:"
                             : "moveToBeginningOfLine:");
    if (command_ && key == char32_t(rightArrow))
        return command(shift ? "moveToEndOfLineAndModifySelection:" : "moveToEndOfLine:");
    // Any other key with Command or Control, including a printable one, gives Kind::none.
    if (command_ || control)
        return {}; // a shortcut for someone else
    if (key) {
        switch (*key) {
        case returnKey:
        case enterKey:
        case newlineKey:
            return command("insertNewline:");
        case tabKey:
            return command(shift ? "insertBacktab:" : "insertTab:");
        case backTabKey:
            return command("insertBacktab:");
        case escapeKey:
            return command("cancelOperation:");
        case deleteKey:
        case backspaceKey:
            return command("deleteBackward:");
        case forwardDeleteKey:
            return command("deleteForward:");
        case leftArrow:
            return command(shift ? "moveLeftAndModifySelection:" : "moveLeft:");
        case rightArrow:
            return command(shift ? "moveRightAndModifySelection:" : "moveRight:");
        case upArrow:
            return command(shift ? "moveUpAndModifySelection:" : "moveUp:");
        case downArrow:
            return command(shift ? "moveDownAndModifySelection:" : "moveDown:");
        case homeKey:
            return command(shift ? "moveToBeginningOfLineAndModifySelection:"
                                 : "moveToBeginningOfLine:");
        case endKey:
            return command(shift ? "moveToEndOfLineAndModifySelection:" : "moveToEndOfLine:");
        default:
            break;
        }
    }
    if (!isTypedText(characters))
        return {};
    return {KeyAction::Kind::insert, characters};
}

void insert(Line& line, const std::string& text) {
    // After clamping, from() and to() lie in the text. For example, "abc" with anchor 1 and caret
    // 2, given "xy", becomes "axyc" with the caret at 3.
    line = clamped(std::move(line));
    const std::size_t from = line.from();
    line.text.replace(from, line.to() - from, text);
    line.anchor = line.caret = from + text.size();
}

bool perform(Line& line, const std::string& selector) {
    // The work is done on a copy, so an unknown selector returns false at the else branch before
    // the line is written back.
    Line l = clamped(line);
    const std::size_t from = l.from(), to = l.to(), end = l.text.size();
    auto moveTo = [&](std::size_t at) { l.anchor = l.caret = at; };
    if (selector == "deleteBackward:" || selector == "deleteForward:") {
        // An empty selection is first widened by one character in the direction of deletion. At
        // the start or end, the widening finds nothing, so nothing is removed, yet true is still
        // returned.
        if (from == to) {
            if (selector == "deleteBackward:")
                l.anchor = previousBoundary(l.text, from);
            else
                l.caret = nextBoundary(l.text, to);
        }
        insert(l, "");
    } else if (selector == "moveLeft:") {
        // With a selection, moveLeft collapses it to its left edge instead of moving further.
        moveTo(from != to ? from : previousBoundary(l.text, from));
    } else if (selector == "moveRight:") {
        moveTo(from != to ? to : nextBoundary(l.text, to));
    } else if (selector == "moveLeftAndModifySelection:") {
        // Only the caret moves; the anchor stays where the selection began.
        l.caret = previousBoundary(l.text, l.caret);
    } else if (selector == "moveRightAndModifySelection:") {
        l.caret = nextBoundary(l.text, l.caret);
    } else if (selector == "moveToBeginningOfLine:" || selector == "moveUp:") {
        moveTo(0);
    } else if (selector == "moveToEndOfLine:" || selector == "moveDown:") {
        moveTo(end);
    } else if (selector == "moveToBeginningOfLineAndModifySelection:" ||
               selector == "moveUpAndModifySelection:") {
        l.caret = 0;
    } else if (selector == "moveToEndOfLineAndModifySelection:" ||
               selector == "moveDownAndModifySelection:") {
        l.caret = end;
    } else if (selector == "selectAll:") {
        l.anchor = 0;
        l.caret = end;
    } else {
        return false;
    }
    line = std::move(l);
    return true;
}

void selectWord(Line& line, std::size_t at) {
    line = clamped(std::move(line));
    // Snaps the offset to a character start through a temporary Line, then widens outward while
    // the next byte is a word byte. Between two spaces from == to, which leaves an empty selection
    // there.
    std::size_t from = clamped({line.text, at, at}).anchor, to = from;
    while (from > 0 && isWordByte(line.text[from - 1]))
        from = previousBoundary(line.text, from);
    while (to < line.text.size() && isWordByte(line.text[to]))
        to = nextBoundary(line.text, to);
    line.anchor = from;
    line.caret = to;
}

} // namespace TextEditing

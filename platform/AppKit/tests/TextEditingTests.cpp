// The editing of a line of text that the layer's text fields share: what each key asks
// for, and what each command does to the text, its caret and its selection.

#include "AppKit/TextEditing.h"

#include <gtest/gtest.h>

namespace {

using TextEditing::KeyAction;
using TextEditing::Line;
using Kind = KeyAction::Kind;

// The platform's character of a function key, in UTF-8.
std::string functionKey(char32_t c) {
    // Writes the code point as three UTF-8 bytes, 1110xxxx 10xxxxxx 10xxxxxx, which fits only
    // values from U+0800 to U+FFFF; for 0xF702 it gives EF 9C 82.
    return {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
}

// interpretKey turns a key's characters and modifier flags into text to insert, a selector to run,
// or nothing. Shift turns Tab into backtab and each arrow, Home and End into its
// AndModifySelection form. Command with a horizontal arrow jumps to the line's end, and Command or
// Control with A selects all. Other Command or Control keys, unhandled function keys, control
// characters, empty input and mixed input pass on.
TEST(TextEditing, EachKeyTypesEditsOrPassesOn) {
    // Bit flags, so a case can combine them, as command | shift does.
    enum Mod { none = 0, shift = 1, control = 2, command = 4 };
    struct Case {
        const char* name;
        std::string characters;
        int modifiers;
        KeyAction expected;
    };
    // A default KeyAction is the result for a key the editor leaves to others.
    const KeyAction passes{};
    auto run = [](const char* selector) { return KeyAction{Kind::command, selector}; };
    const Case cases[] = {
        {"a letter", "a", none, {Kind::insert, "a"}},
        {"a capital", "A", shift, {Kind::insert, "A"}},
        {"a digit", "5", none, {Kind::insert, "5"}},
        {"a space", " ", none, {Kind::insert, " "}},
        {"an accented letter", "\xC3\xA9", none, {Kind::insert, "\xC3\xA9"}},
        {"Return", "\r", none, run("insertNewline:")},
        {"Enter", "\x03", none, run("insertNewline:")},
        {"Tab", "\t", none, run("insertTab:")},
        {"Shift-Tab", "\t", shift, run("insertBacktab:")},
        {"Back-Tab", "\x19", shift, run("insertBacktab:")},
        {"Escape", "\x1b", none, run("cancelOperation:")},
        {"Backspace", "\x7f", none, run("deleteBackward:")},
        {"Backspace as BS", "\x08", none, run("deleteBackward:")},
        {"Delete", functionKey(0xF728), none, run("deleteForward:")},
        {"Left", functionKey(0xF702), none, run("moveLeft:")},
        {"Right", functionKey(0xF703), none, run("moveRight:")},
        {"Shift-Left", functionKey(0xF702), shift, run("moveLeftAndModifySelection:")},
        {"Shift-Right", functionKey(0xF703), shift, run("moveRightAndModifySelection:")},
        {"Up", functionKey(0xF700), none, run("moveUp:")},
        {"Down", functionKey(0xF701), none, run("moveDown:")},
        {"Shift-Up", functionKey(0xF700), shift, run("moveUpAndModifySelection:")},
        {"Shift-Down", functionKey(0xF701), shift, run("moveDownAndModifySelection:")},
        {"Home", functionKey(0xF729), none, run("moveToBeginningOfLine:")},
        {"End", functionKey(0xF72B), none, run("moveToEndOfLine:")},
        {"Shift-Home", functionKey(0xF729), shift, run("moveToBeginningOfLineAndModifySelection:")},
        {"Shift-End", functionKey(0xF72B), shift, run("moveToEndOfLineAndModifySelection:")},
        {"Command-Left", functionKey(0xF702), command, run("moveToBeginningOfLine:")},
        {"Command-Shift-Right", functionKey(0xF703), command | shift,
         run("moveToEndOfLineAndModifySelection:")},
        {"Command-A", "a", command, run("selectAll:")},
        {"Control-A", "a", control, run("selectAll:")},
        {"Control-Shift-A", "A", control | shift, run("selectAll:")},
        {"Command-C", "c", command, passes},
        {"Control-B", "b", control, passes},
        {"Page Up", functionKey(0xF72C), none, passes},
        {"Page Down", functionKey(0xF72D), none, passes},
        {"F1", functionKey(0xF704), none, passes},
        {"F12", functionKey(0xF70F), none, passes},
        {"Insert", functionKey(0xF727), none, passes},
        {"Shift-Page Up", functionKey(0xF72C), shift, passes},
        {"a control character", "\x01", none, passes},
        {"nothing", "", none, passes},
        {"a letter and a function key", "a" + functionKey(0xF702), none, passes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each mask test yields a bool; for command | shift, which is 5, shift and command are
        // true and control is false.
        const KeyAction a = TextEditing::interpretKey(c.characters, c.modifiers & shift,
                                                      c.modifiers & control, c.modifiers & command);
        // The kinds are compared as ints, which gtest can print on failure.
        EXPECT_EQ(int(a.kind), int(c.expected.kind));
        EXPECT_EQ(a.value, c.expected.value);
    }
}

// perform applies a selector to a Line of text, anchor and caret, counted in bytes. A plain move
// collapses a selection to the side it moves toward, and moves stop at either end. Up and Down act
// as line start and end, and a modifying move shifts only the caret. A delete removes a whole
// selection or one whole character.
TEST(TextEditing, CommandsMoveTheCaretAndEditAtIt) {
    struct Case {
        const char* selector;
        Line before, after;
    };
    // "30.5" with the caret after "30" (offset 2) unless a case says otherwise.
    const std::string t = "30.5";
    // Worked cases: deleteForward from anchor 3, caret 1 removes bytes 1 to 3, "0.", leaving "35"
    // with the caret at 1. moveLeft from 9, 9 first clamps both offsets to the length 4, then
    // steps back to 3. selectAll from offset 2, inside the two-byte character, still selects 0 to
    // 3.
    const Case cases[] = {
        {"moveLeft:", {t, 2, 2}, {t, 1, 1}},
        {"moveLeft:", {t, 0, 0}, {t, 0, 0}},
        {"moveLeft:", {t, 1, 3}, {t, 1, 1}}, // a selection collapses to its start
        {"moveRight:", {t, 2, 2}, {t, 3, 3}},
        {"moveRight:", {t, 4, 4}, {t, 4, 4}},
        {"moveRight:", {t, 3, 1}, {t, 3, 3}}, // ... or to its end
        {"moveLeftAndModifySelection:", {t, 2, 2}, {t, 2, 1}},
        {"moveRightAndModifySelection:", {t, 2, 1}, {t, 2, 2}},
        {"moveToBeginningOfLine:", {t, 2, 2}, {t, 0, 0}},
        {"moveToEndOfLine:", {t, 0, 4}, {t, 4, 4}},
        {"moveUp:", {t, 2, 2}, {t, 0, 0}},
        {"moveDown:", {t, 2, 2}, {t, 4, 4}},
        {"moveToBeginningOfLineAndModifySelection:", {t, 2, 2}, {t, 2, 0}},
        {"moveToEndOfLineAndModifySelection:", {t, 2, 2}, {t, 2, 4}},
        {"moveUpAndModifySelection:", {t, 3, 3}, {t, 3, 0}},
        {"moveDownAndModifySelection:", {t, 1, 1}, {t, 1, 4}},
        {"selectAll:", {t, 2, 2}, {t, 0, 4}},
        {"deleteBackward:", {t, 2, 2}, {"3.5", 1, 1}},
        {"deleteBackward:", {t, 0, 0}, {t, 0, 0}},
        {"deleteForward:", {t, 2, 2}, {"305", 2, 2}},
        {"deleteForward:", {t, 4, 4}, {t, 4, 4}},
        {"deleteBackward:", {t, 1, 3}, {"35", 1, 1}}, // a selection goes whole
        {"deleteForward:", {t, 3, 1}, {"35", 1, 1}},
        // A character of several bytes goes whole, and the caret steps over it.
        {"deleteBackward:", {"a\xC3\xA9", 3, 3}, {"a", 1, 1}},
        {"moveLeft:", {"a\xC3\xA9", 3, 3}, {"a\xC3\xA9", 1, 1}},
        {"moveRight:", {"a\xC3\xA9", 1, 1}, {"a\xC3\xA9", 3, 3}},
        // Offsets past the end or inside a character are taken in first.
        {"moveLeft:", {t, 9, 9}, {t, 3, 3}},
        {"selectAll:", {"a\xC3\xA9", 2, 2}, {"a\xC3\xA9", 0, 3}},
    };
    for (const Case& c : cases) {
        // The trace names the starting anchor and caret, since several cases share a selector.
        SCOPED_TRACE(std::string(c.selector) + " from " + std::to_string(c.before.anchor) + "," +
                     std::to_string(c.before.caret));
        Line line = c.before;
        // perform returns true for a selector it handles.
        EXPECT_TRUE(TextEditing::perform(line, c.selector));
        EXPECT_EQ(line, c.after);
    }
    Line line{t, 2, 2};
    // insertNewline: is not handled here: perform returns false and the line stays as it was.
    EXPECT_FALSE(TextEditing::perform(line, "insertNewline:"));
    EXPECT_EQ(line, (Line{t, 2, 2}));
}

// insert replaces the selection and leaves the caret after the inserted bytes. selectWord selects
// the word around a byte offset, taking the word before when the offset sits just after it, and
// clamping an offset past the end.
TEST(TextEditing, TypingReplacesTheSelectionAndAWordIsSelectedWhole) {
    Line line{"30.5", 0, 4};
    TextEditing::insert(line, "7");
    EXPECT_EQ(line, (Line{"7", 1, 1}));
    TextEditing::insert(line, "5");
    EXPECT_EQ(line, (Line{"75", 2, 2}));
    // Caret between 7 and 5: inserting the two-byte character leaves it at 1 + 2 = 3.
    line = {"75", 1, 1};
    TextEditing::insert(line, "\xC3\xA9");
    // The literal is split because a hex escape takes in every following hex digit, so an unsplit
    // 5 would become part of the escape.
    EXPECT_EQ(line, (Line{"7\xC3\xA9"
                          "5",
                          3, 3}));

    struct Case {
        // at is the byte offset given to selectWord; from and to are the expected bounds of the
        // selection.
        std::size_t at, from, to;
    };
    // Words "tape" at 0 to 4, "echo" at 5 to 9, and "2" at 10 to 11, so offset 40 clamps to 11 and
    // selects "2".
    const std::string text = "tape echo 2";
    for (const Case& c : {Case{0, 0, 4}, Case{2, 0, 4}, Case{4, 0, 4}, Case{7, 5, 9},
                          Case{11, 10, 11}, Case{40, 10, 11}}) {
        SCOPED_TRACE(c.at);
        Line word{text, 0, 0};
        TextEditing::selectWord(word, c.at);
        EXPECT_EQ(word.from(), c.from);
        EXPECT_EQ(word.to(), c.to);
    }
}

} // namespace

#pragma once
// The editing of one line of text that every text field of the layer shares (the
// field editor, NSTextView, and the declarative TextField): what a key does, and the
// editing commands as pure functions of the text, its caret and its selection.
//
// Keys: printable characters replace the selection; Delete (Backspace) and Forward
// Delete remove the selection or one character; the left and right arrows move the
// caret (with Shift: extending the selection; with Command: to the ends); Home, End,
// and the up and down arrows move it to the start or the end (with Shift: extending);
// Command-A and Control-A select everything; Return and Enter, Tab, Back-Tab and
// Escape become "insertNewline:", "insertTab:", "insertBacktab:" and
// "cancelOperation:" for the field to act on. Every other key (Page Up and Down, the
// function keys, shortcuts with Command or Control) types nothing.
// Thread: any (pure).

#include <cstddef>
#include <string>

namespace TextEditing {

// A line of text with its selection, in UTF-8 byte offsets at character starts: the
// anchor stays put while the caret moves when a selection is extended; an empty
// selection (anchor == caret) is the insertion point.
struct Line {
    std::string text;
    std::size_t anchor = 0;
    std::size_t caret = 0;

    std::size_t from() const { return anchor < caret ? anchor : caret; }
    std::size_t to() const { return anchor < caret ? caret : anchor; }
    bool hasSelection() const { return anchor != caret; }
    friend bool operator==(const Line&, const Line&) = default;
};

// The line with anchor and caret inside the text, each at the start of its character.
Line clamped(Line line);

// What a key press asks of a line being edited.
struct KeyAction {
    enum class Kind { none, insert, command };
    Kind kind = Kind::none;
    std::string value; // the text to insert, or the command's selector
    friend bool operator==(const KeyAction&, const KeyAction&) = default;
};
// `characters`: what the key types (the platform's function-key characters for the
// arrows, Home, End and the like).
KeyAction interpretKey(const std::string& characters, bool shift, bool control, bool command);

// Whether `characters` is text a key types: no control characters and none of the
// platform's function-key characters.
bool isTypedText(const std::string& characters);

// Runs an editing command ("deleteBackward:", "deleteForward:", "moveLeft:",
// "moveRight:", the same "AndModifySelection:", "moveToBeginningOfLine:",
// "moveToEndOfLine:", "moveUp:", "moveDown:", their "AndModifySelection:" forms,
// "selectAll:"); false, and the line unchanged, for any other selector.
bool perform(Line& line, const std::string& selector);

// Replaces the selection with `text`; the caret follows it.
void insert(Line& line, const std::string& text);

// Selects the word at a byte offset: the run of characters other than white space
// that the offset touches (nothing when it touches none).
void selectWord(Line& line, std::size_t at);

// The character boundaries before and after a byte offset.
std::size_t previousBoundary(const std::string& text, std::size_t offset);
std::size_t nextBoundary(const std::string& text, std::size_t offset);
// The number of characters (code points) before a byte offset.
std::size_t characterIndex(const std::string& text, std::size_t offset);

} // namespace TextEditing

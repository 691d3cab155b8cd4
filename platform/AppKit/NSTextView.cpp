/*
 * Edits and draws one line of text held as UTF-8, with anchor and caret as byte offsets plus a
 * horizontal scroll. Key and mouse events become commands, insertions or caret moves. Edits go
 * through replaceSelection or doCommandBySelector into changed, which sends the begin notification
 * once per session, then a change notification, then scrolls and redraws. As a field editor,
 * Return, Tab, Back-Tab or losing first responder end the session through tellEnd, whose ending
 * flag blocks re-entry. offsetOf maps byte offsets to x positions for hit-testing, scrolling and
 * drawing.
 */
#include "AppKit/NSTextView.h"

#include <algorithm>
#include <cmath>

#include "AppKit/NSBezierPath.h"
#include "AppKit/NSEventKeys.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSWindow.h"
#include "AppKit/TextEditing.h"

namespace {
bool isContinuation(char c) {
    // A UTF-8 continuation byte has the top bits 10 and starts no character.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
using TextEditing::nextBoundary;
} // namespace

NSTextView::NSTextView(CGRect frame) : NSText(frame) {
    // Defaults for the selection colours that drawRect applies.
    selectedTextAttributes.color = NSColor::selectedTextColor();
    selectedTextAttributes.backgroundColor = NSColor::selectedTextBackgroundColor();
    // Keeps scrolled text from drawing outside the view's bounds.
    setClipsToBounds(true);
}

void NSTextView::setString(std::string string) {
    NSText::setString(std::move(string));
    // A new string can leave the caret outside the visible part, so the scroll is recomputed.
    scrollToCaret();
}

NSStringAttributes NSTextView::attributes() const {
    NSStringAttributes a;
    a.font = font;
    a.color = textColor;
    // Clipping, since the view scrolls instead of wrapping or truncating.
    a.lineBreakMode = NSLineBreakMode::byClipping;
    return a;
}

CGFloat NSTextView::offsetOf(std::size_t utf8) const {
    // Without a font the 12-point system font is used, as in scrollToCaret and drawRect, so all
    // three measure alike.
    const CGFont cgFont = font ? font->cgFont() : CGFont::system(12);
    const auto offsets = CGTextCaretOffsets(text, cgFont);
    // The index of the character that starts at `utf8`: the character starts before it.
    std::size_t index = 0;
    // Counts character starts before utf8: for "é" (two bytes) followed by "a", byte 2 gives index
    // 1 and byte 3 gives 2.
    for (std::size_t i = 0; i < std::min(utf8, text.size()); ++i)
        if (!isContinuation(text[i]))
            ++index;
    const CGFloat width = offsets.back();
    const CGFloat room = bounds().width() - 2 * linePadding;
    CGFloat start = linePadding - scroll;
    // Alignment applies only when the text fits; wider text starts at the left, shifted by scroll.
    // For example room 100 and width 40, centred, give start = padding + 30.
    if (width <= room && alignment == NSTextAlignment::center)
        start = linePadding + (room - width) / 2;
    else if (width <= room && alignment == NSTextAlignment::right)
        start = linePadding + room - width;
    // Clamped so an index past the last offset maps to the end.
    return start + offsets[std::min(index, offsets.size() - 1)];
}

std::size_t NSTextView::nearestBoundary(CGFloat x) const {
    // Starts at position 0 and keeps the boundary whose x is closest; on a tie the earlier one
    // stays.
    std::size_t best = 0;
    CGFloat distance = std::abs(offsetOf(0) - x);
    for (std::size_t i = nextBoundary(text, 0); i <= text.size(); i = nextBoundary(text, i)) {
        const CGFloat d = std::abs(offsetOf(i) - x);
        if (d < distance) {
            distance = d;
            best = i;
        }
        // Stops after testing the end, the last valid position.
        if (i == text.size())
            break;
    }
    return best;
}

std::size_t NSTextView::characterIndexForPoint(CGPoint point) const {
    // Only x matters on a single line; the result is converted to UTF-16 units for callers such as
    // the field cell.
    return utf16Position(text, nearestBoundary(point.x));
}

CGFloat NSTextView::caretOffset(std::size_t position) const {
    // Takes a UTF-16 position, the same units characterIndexForPoint returns.
    return offsetOf(utf8Offset(text, position));
}

void NSTextView::select(std::size_t from, std::size_t to) {
    anchor = from;
    caret = to;
    scrollToCaret();
    setNeedsDisplay(true);
}

void NSTextView::scrollToCaret() {
    const CGFont cgFont = font ? font->cgFont() : CGFont::system(12);
    const auto offsets = CGTextCaretOffsets(text, cgFont);
    std::size_t index = 0;
    for (std::size_t i = 0; i < caret; ++i)
        if (!isContinuation(text[i]))
            ++index;
    const CGFloat x = offsets[std::min(index, offsets.size() - 1)];
    // Never negative, even for a view narrower than twice the padding.
    const CGFloat room = std::max<CGFloat>(0, bounds().width() - 2 * linePadding);
    // Scrolls just far enough to bring the caret inside the visible span: x 250, room 200 and
    // scroll 0 give scroll 50.
    if (x - scroll > room)
        scroll = x - room;
    if (x - scroll < 0)
        scroll = x;
    // No empty room at the end while the text is scrolled.
    scroll = std::max<CGFloat>(0, std::min(scroll, offsets.back() - room));
}

void NSTextView::insertText(const std::string& inserted) {
    Runtime::assertMainThread("NSTextView.insertText");
    if (!isEditable)
        return;
    // The delegate may veto only the first edit of a session; changed sets began.
    if (!began)
        if (auto d = textDelegate(); d && !d->textShouldBeginEditing(*this))
            return;
    replaceSelection(inserted);
}

void NSTextView::replaceSelection(const std::string& with) {
    // The ends may be in either order, so the range is normalised first.
    const std::size_t from = std::min(anchor, caret), to = std::max(anchor, caret);
    text.replace(from, to - from, with);
    // The selection collapses to a caret after the inserted bytes.
    anchor = caret = from + with.size();
    changed();
}

void NSTextView::changed() {
    auto self = sharedAs<NSObject>();
    auto d = textDelegate();
    // Sends the begin notification once per session; tellEnd clears began again.
    if (!began) {
        began = true;
        Notification n{didBeginEditingNotification, self, {}};
        if (d)
            d->textDidBeginEditing(n);
        NotificationCenter::defaultCenter().post(n);
    }
    Notification n{didChangeNotification, self, {}};
    if (d)
        d->textDidChange(n);
    NotificationCenter::defaultCenter().post(n);
    scrollToCaret();
    setNeedsDisplay(true);
}

void NSTextView::endEditing(NSTextMovement movement) {
    // ending is true while tellEnd runs, so an end set off from inside it is ignored;
    // resignFirstResponder checks the same flag.
    if (ending)
        return;
    // The delegate can keep the session going by refusing.
    if (auto d = textDelegate(); d && !d->textShouldEndEditing(*this))
        return;
    tellEnd(movement);
}

void NSTextView::tellEnd(NSTextMovement movement) {
    ending = true;
    // Cleared here so the next edit sends a fresh begin notification.
    began = false;
    Notification n{didEndEditingNotification, sharedAs<NSObject>(), {}};
    // NSTextField::textDidEndEditing reads the movement back from here.
    n.userInfo[movementUserInfoKey] = movement;
    if (auto d = textDelegate())
        d->textDidEndEditing(n);
    NotificationCenter::defaultCenter().post(n);
    ending = false;
}

bool NSTextView::resignFirstResponder() {
    // Losing focus ends a field editor's session with the movement other; a delegate's refusal
    // keeps this view first responder.
    if (isFieldEditor && !ending) {
        if (auto d = textDelegate(); d && !d->textShouldEndEditing(*this))
            return false;
        tellEnd(NSTextMovement::other);
    }
    setNeedsDisplay(true);
    return true;
}

void NSTextView::doCommandBySelector(const std::string& selector) {
    Runtime::assertMainThread("NSTextView.doCommandBySelector");
    auto object = delegate();
    // The delegate sees every command first and can claim it.
    if (auto* d = dynamic_cast<NSTextViewDelegate*>(object.get()))
        if (d->textViewDoCommandBySelector(*this, selector))
            return;
    if (selector == "insertNewline:") {
        if (isFieldEditor)
            endEditing(NSTextMovement::return_);
        else
            insertText("\n");
    } else if (selector == "insertTab:") {
        if (isFieldEditor)
            endEditing(NSTextMovement::tab);
        else
            insertText("\t");
    } else if (selector == "insertBacktab:") {
        if (isFieldEditor)
            endEditing(NSTextMovement::backtab);
    } else if (selector == "cancelOperation:") {
        // Cancel is passed on to the next responder rather than handled here.
        if (auto next = nextResponder())
            next->cancelOperation(this);
    } else {
        // Other commands run on a copy of the line; if only the selection changed it is applied
        // even when the view is not editable.
        TextEditing::Line line{text, anchor, caret};
        if (!TextEditing::perform(line, selector))
            return;
        if (line.text == text)
            return select(line.anchor, line.caret);
        // Text changes need editability and, for the first edit of a session, the delegate's
        // consent, as in insertText.
        if (!isEditable)
            return;
        if (!began)
            if (auto d = textDelegate(); d && !d->textShouldBeginEditing(*this))
                return;
        text = std::move(line.text);
        anchor = line.anchor;
        caret = line.caret;
        changed();
    }
}

void NSTextView::keyDown(const NSEvent& event) {
    const uint64_t flags = event.modifierFlags();
    const TextEditing::KeyAction action =
        TextEditing::interpretKey(event.characters(), flags & NSEvent::shift,
                                  flags & NSEvent::control, flags & NSEvent::command);
    switch (action.kind) {
    case TextEditing::KeyAction::Kind::command:
        return doCommandBySelector(action.value);
    case TextEditing::KeyAction::Kind::insert:
        return insertText(action.value);
    case TextEditing::KeyAction::Kind::none:
        return NSText::keyDown(event); // a shortcut for someone further up
    }
}

void NSTextView::mouseDown(const NSEvent& event) {
    if (!isSelectable)
        return;
    const CGPoint p = convertFromView(event.locationInWindow(), nullptr);
    const std::size_t at = nearestBoundary(p.x);
    // Two or more clicks select the word under the pointer; shift-click extends from the anchor; a
    // plain click places the caret.
    if (event.clickCount() >= 2) {
        TextEditing::Line line{text, anchor, caret};
        TextEditing::selectWord(line, at);
        select(line.anchor, line.caret);
    } else if (event.modifierFlags() & NSEvent::shift) {
        select(anchor, at);
    } else {
        select(at, at);
    }
}

void NSTextView::mouseDragged(const NSEvent& event) {
    if (!isSelectable)
        return;
    const CGPoint p = convertFromView(event.locationInWindow(), nullptr);
    // The anchor stays where the mouse went down; only the caret follows the drag.
    select(anchor, nearestBoundary(p.x));
}

void NSTextView::drawRect(CGRect) {
    if (!NSGraphicsContext::current())
        return;
    if (drawsBackground && backgroundColor) {
        backgroundColor->setFill();
        NSBezierPath::fillRect(bounds());
    }
    const NSStringAttributes plain = attributes();
    const CGFloat lineHeight = font ? font->cgFont().lineHeight() : CGFont::system(12).lineHeight();
    const std::size_t from = std::min(anchor, caret), to = std::max(anchor, caret);
    // Without a selection the text is drawn in one piece from its scrolled start.
    if (from == to) {
        if (!text.empty())
            NSStringDraw(text, CGPoint{offsetOf(0), 0}, plain);
    } else {
        if (selectedTextAttributes.backgroundColor) {
            selectedTextAttributes.backgroundColor->setFill();
            // The highlight spans the selection's x range, one line high.
            NSBezierPath::fillRect({offsetOf(from), 0, offsetOf(to) - offsetOf(from), lineHeight});
        }
        NSStringAttributes selected = plain;
        if (selectedTextAttributes.color)
            selected.color = selectedTextAttributes.color;
        const struct {
            std::size_t start, end;
            const NSStringAttributes& attributes;
        } parts[] = {{0, from, plain}, {from, to, selected}, {to, text.size(), plain}};
        for (const auto& part : parts)
            if (part.end > part.start)
                NSStringDraw(text.substr(part.start, part.end - part.start),
                             CGPoint{offsetOf(part.start), 0}, part.attributes);
    }
    auto w = window();
    // The caret shows only in the key window, while this view is first responder and nothing is
    // selected.
    const bool focused = w && w->isKeyWindow() && w->firstResponder().get() == this;
    if (from == to && focused && isEditable && insertionPointColor) {
        insertionPointColor->setFill();
        // Floor puts the one-point caret on a whole x.
        NSBezierPath::fillRect({std::floor(offsetOf(caret)), 0, 1, lineHeight});
    }
}

/*
 * Lays out a search field's cell as a search button, a text area and a cancel button in one frame,
 * and sends the field's action in step with typing. The cell builds both buttons at init from
 * images it draws itself; its three rectangle methods define the geometry that both drawing and
 * hit-testing use. On each text change the field either sends at once, restarts a single delayed
 * timer held in pending, or waits, depending on two flags in the cell. sendSearch and the Return
 * path both invalidate pending, so a queued search never fires after the action has already been
 * sent.
 */
#include "AppKit/NSSearchField.h"

#include <cmath>

#include "AppKit/NSBezierPath.h"
#include "AppKit/NSColor.h"
#include "AppKit/NSImage.h"

namespace {

// The platform's button art, drawn here: a magnifier, and a grey disc with a cross.
std::shared_ptr<NSImage> magnifierImage() {
    // A 14×14 image: the lens is an 8-point circle stroked 1.5 wide, and the handle runs
    // diagonally from the lens edge to (12.5, 12.5).
    auto image = NSImage::withSize({14, 14}, true, [](CGRect) {
        NSColor::secondaryLabelColor()->setStroke();
        auto lens = NSBezierPath::ovalIn({1.5, 1.5, 8, 8});
        lens->lineWidth = 1.5;
        lens->stroke();
        auto handle = NSBezierPath::make();
        handle->move({8.5, 8.5});
        handle->line({12.5, 12.5});
        handle->lineWidth = 1.5;
        handle->stroke();
        return true;
    });
    image->setName("NSSearchFieldSearch");
    return image;
}

std::shared_ptr<NSImage> cancelImage() {
    // The disc fills the whole image, and the cross is stroked in the background colour so it
    // reads as a cut-out.
    auto image = NSImage::withSize({14, 14}, true, [](CGRect) {
        NSColor::secondaryLabelColor()->setFill();
        NSBezierPath::ovalIn({0, 0, 14, 14})->fill();
        NSColor::controlBackgroundColor()->setStroke();
        auto cross = NSBezierPath::make();
        cross->move({4.5, 4.5});
        cross->line({9.5, 9.5});
        cross->move({9.5, 4.5});
        cross->line({4.5, 9.5});
        cross->lineWidth = 1.5;
        cross->stroke();
        return true;
    });
    image->setName("NSSearchFieldCancel");
    return image;
}

std::shared_ptr<NSButtonCell> buttonCell(std::shared_ptr<NSImage> image) {
    auto cell = make<NSButtonCell>();
    cell->setImage(std::move(image));
    // Image only and no border, so only the drawn art appears inside each button rectangle.
    cell->setImagePosition(NSCellImagePosition::imageOnly);
    cell->setBordered(false);
    return cell;
}

} // namespace

// ---- The cell

void NSSearchFieldCell::didInit() {
    NSTextFieldCell::didInit();
    setEditable(true);
    setSelectable(true);
    setBezeled(true);
    // Both buttons exist from the start, so a new cell reports non-zero button rectangles.
    resetSearchButtonCell();
    resetCancelButtonCell();
}

void NSSearchFieldCell::resetSearchButtonCell() {
    setSearchButtonCell(buttonCell(magnifierImage()));
}

void NSSearchFieldCell::resetCancelButtonCell() {
    setCancelButtonCell(buttonCell(cancelImage()));
}

CGRect NSSearchFieldCell::searchButtonRectForBounds(CGRect b) const {
    return searchButtonCell() ? CGRect{b.minX(), b.minY(), 26, b.height()} : CGRect{};
}

CGRect NSSearchFieldCell::cancelButtonRectForBounds(CGRect b) const {
    // Bounds (0, 0, 200, 22) put the cancel button at (178, 0, 22, 22).
    return cancelButtonCell() ? CGRect{b.maxX() - 22, b.minY(), 22, b.height()} : CGRect{};
}

CGRect NSSearchFieldCell::searchTextRectForBounds(CGRect b) const {
    const CGFloat from = searchButtonCell() ? searchButtonRectForBounds(b).maxX() : b.minX();
    const CGFloat to = cancelButtonCell() ? cancelButtonRectForBounds(b).minX() : b.maxX();
    // A line is at most the bounds' height. With no font, the line fills the whole height.
    const CGFloat line = std::min(b.height(), font() ? font()->cgFont().lineHeight() : b.height());
    // Bounds (0, 0, 200, 22) with a 16-point line give (26, 3, 152, 16), since floor((22 − 16) /
    // 2) = 3. The width clamps to 0 when the buttons overlap.
    return {from, b.minY() + std::floor((b.height() - line) / 2), std::max<CGFloat>(to - from, 0),
            line};
}

void NSSearchFieldCell::drawInteriorWithFrame(CGRect frame, NSView& view) {
    if (searchButtonCell())
        searchButtonCell()->drawInteriorWithFrame(searchButtonRectForBounds(frame), view);
    NSTextFieldCell::drawInteriorWithFrame(searchTextRectForBounds(frame), view);
    // The cancel button is drawn only while there is text, matching mouseDown, which ignores it
    // otherwise.
    if (cancelButtonCell() && !stringValue().empty())
        cancelButtonCell()->drawInteriorWithFrame(cancelButtonRectForBounds(frame), view);
}

// ---- The field

namespace {
class PlainSearchFieldCell : public NSSearchFieldCell {};
} // namespace

std::shared_ptr<NSCell> NSSearchField::makeCell() {
    return make<PlainSearchFieldCell>();
}

NSSearchField::~NSSearchField() {
    // The timer is invalidated so it cannot fire after the field is gone.
    if (pending)
        pending->invalidate();
}

std::shared_ptr<NSSearchFieldCell> NSSearchField::searchFieldCell() const {
    return std::dynamic_pointer_cast<NSSearchFieldCell>(cell());
}

void NSSearchField::sendSearch() {
    if (pending)
        pending->invalidate();
    pending = nullptr;
    sendAction();
}

void NSSearchField::mouseDown(const NSEvent& event) {
    auto c = searchFieldCell();
    // The point is converted into the field's own coordinates, the same space as the bounds used
    // for the cancel rectangle.
    const CGPoint p = convertFromView(event.locationInWindow(), nullptr);
    if (c && isEnabled() && !stringValue().empty() &&
        c->cancelButtonRectForBounds(bounds()).contains(p)) {
        // Changing the text in code sends nothing, so sendSearch is called explicitly after
        // clearing.
        setStringValue("");
        sendSearch();
        return;
    }
    NSTextField::mouseDown(event);
}

void NSSearchField::textDidChange(const Notification& notification) {
    NSTextField::textDidChange(notification);
    auto c = searchFieldCell();
    // Without a search-field cell, the field behaves as a plain text field. In whole-string mode,
    // only Return sends the action.
    if (!c || c->sendsWholeSearchString())
        return;
    if (c->sendsSearchStringImmediately()) {
        sendSearch();
        return;
    }
    // Each change cancels the previous timer, so only the last keystroke's timer fires, 0.25 s
    // later.
    if (pending)
        pending->invalidate();
    std::weak_ptr<NSSearchField> weak = sharedAs<NSSearchField>();
    // A weak capture, so a timer that outlives the field does nothing.
    pending = Timer::scheduled(searchDelay, false, [weak](Timer&) {
        if (auto field = weak.lock())
            field->sendSearch();
    });
}

void NSSearchField::textDidEndEditing(const Notification& notification) {
    auto movement = NSTextMovement::other;
    // A missing movement key counts as other. A stored value of any type other than NSTextMovement
    // makes std::any_cast throw std::bad_any_cast.
    if (auto it = notification.userInfo.find(NSText::movementUserInfoKey);
        it != notification.userInfo.end())
        movement = std::any_cast<NSTextMovement>(it->second);
    // Return sends the action itself: what was waiting goes with it.
    if (movement == NSTextMovement::return_ && pending) {
        pending->invalidate();
        pending = nullptr;
    }
    // Called after dropping the timer: the base class then ends editing and, on Return, sends the
    // action.
    NSTextField::textDidEndEditing(notification);
}

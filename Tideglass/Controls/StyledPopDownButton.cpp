/*
 * Draws a pull-down button from the style's bezel art and a composed title, and handles a click as
 * a simple press and release that sends the action. The button stores its label and pushes it into
 * the cell whenever it is set. Its title is the cell's own menu item, not the menu's selection.
 * mouseDown only marks the press and highlights, and mouseUp clears the mark and sends the action;
 * neither calls the base's mouse handling.
 */
#include "Controls/StyledPopDownButton.h"

#include <algorithm>
#include <cmath>

#include "AppKit/NSColor.h"
#include "AppKit/NSFont.h"
#include "Controls/CellArt.h"
#include "Controls/FocusRing.h"

namespace Tideglass {

NSBackgroundStyle StyledPopDownButtonCell::interiorBackgroundStyle() const {
    Runtime::assertMainThread("StyledPopDownButtonCell.interiorBackgroundStyle");
    return style()->interiorBackgroundStyle();
}

CGRect StyledPopDownButtonCell::titleRectForBounds(CGRect bounds) const {
    Runtime::assertMainThread("StyledPopDownButtonCell.titleRect(forBounds:)");
    const CGRect t = NSPopUpButtonCell::titleRectForBounds(bounds);
    const NSEdgeInsets e = style()->titleEdgeInsets();
    // The insets move x by left and y by bottom. A base rect of (10, 2, 80, 18) with top 1, left
    // 4, bottom 1 and right 4 becomes (14, 3, 72, 16).
    CGRect r = CGRect{t.minX() + e.left, t.minY() + e.bottom, t.width() - e.left - e.right,
                      t.height() - e.top - e.bottom}
                   .integral();
    // y is recomputed here, so the bottom inset's shift is dropped. For a bounds midY of 11 and a
    // height of 16, y = round(3) = 3.
    r.origin.y = std::round(bounds.midY() - r.height() * 0.5);
    return r.integral();
}

void StyledPopDownButtonCell::drawBezel(CGRect frame, NSView& controlView) {
    Runtime::assertMainThread("StyledPopDownButtonCell.drawBezel(withFrame:in:)");
    // The style's cap insets go along with the frame's height, which lets the art stand upright in
    // a flipped view.
    drawUprightArt(styleBezelImage(), frame, controlView, frame.height(), artFraction(isEnabled()),
                   style()->bezelImageCapInsets());
}

CGRect StyledPopDownButtonCell::drawTitle(const NSAttributedString& title, CGRect frame,
                                          NSView& controlView) {
    Runtime::assertMainThread("StyledPopDownButtonCell.drawTitle(_:withFrame:in:)");
    // Only the incoming string is kept; its attributes are replaced. The title is drawn in the
    // style's text colour and the label in the secondary label colour.
    return NSPopUpButtonCell::drawTitle(
        menuButtonTitle(title.string(), styleTextColor(), label, NSColor::secondaryLabelColor()),
        frame, controlView);
}

// ---- The button

StyledPopDownButton::StyledPopDownButton(CGRect, bool) {
    unimplementedInitializer("Tideglass.StyledPopDownButton", "init(frame:pullsDown:)");
}

std::shared_ptr<NSCell> StyledPopDownButton::makeCell() {
    Runtime::assertMainThread("StyledPopDownButton.cellClass");
    auto c = make<StyledPopDownButtonCell>();
    // Every new cell starts with the 11-point system font.
    c->setFont(NSFont::systemFont(11));
    return c;
}

void StyledPopDownButton::setLabel(std::optional<std::string> label) {
    Runtime::assertMainThread("StyledPopDownButton.label");
    // The label is stored even when there is no cell yet. It is pushed to the cell and redrawn
    // only when one exists.
    label_ = std::move(label);
    if (auto c = cell()) {
        c->label = label_;
        setNeedsDisplay();
    }
}

std::string StyledPopDownButton::title() const {
    Runtime::assertMainThread("StyledPopDownButton.title");
    auto c = cell();
    // With no cell, or a cell with no item, the title is empty.
    return c && c->menuItem() ? c->menuItem()->title : std::string();
}

void StyledPopDownButton::setTitle(std::string title) {
    Runtime::assertMainThread("StyledPopDownButton.title");
    if (auto c = cell()) {
        // With usesItemFromMenu off, the cell shows this item rather than the menu's selected one.
        c->setUsesItemFromMenu(false);
        c->setMenuItem(NSMenuItem::make(std::move(title)));
        // A new title can change the width, so the intrinsic size is recalculated.
        invalidateIntrinsicContentSize();
        setNeedsDisplay();
    }
}

NSEdgeInsets StyledPopDownButton::alignmentRectInsets() const {
    Runtime::assertMainThread("StyledPopDownButton.alignmentRectInsets");
    if (auto c = cell())
        return c->style()->alignmentRectInsets();
    return NSPopUpButton::alignmentRectInsets();
}

CGSize StyledPopDownButton::intrinsicContentSize() const {
    Runtime::assertMainThread("StyledPopDownButton.intrinsicContentSize");
    const CGSize size = NSPopUpButton::intrinsicContentSize();
    return sizedByArt(size, alignmentRectInsets());
}

void StyledPopDownButton::mouseDown(const NSEvent&) {
    Runtime::assertMainThread("StyledPopDownButton.mouseDown(with:)");
    // A disabled button acts on nothing.
    if (!isEnabled())
        return;
    // The pressed flag pairs this press with the next mouseUp.
    pressed = true;
    highlight(true);
}

void StyledPopDownButton::mouseUp(const NSEvent& event) {
    Runtime::assertMainThread("StyledPopDownButton.mouseUp(with:)");
    // exchange clears the flag and returns its old value. An up without an enabled press before it
    // does nothing, and a second up sends nothing.
    if (!std::exchange(pressed, false))
        return;
    highlight(false);
    const CGPoint p = convertFromView(event.locationInWindow(), nullptr);
    // Releasing outside the bounds cancels the click. Enabled and the action are checked again
    // because either can change during the press.
    if (bounds().contains(p) && isEnabled() && action())
        sendAction();
}

} // namespace Tideglass

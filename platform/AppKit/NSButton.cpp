/*
 * Implements the button control mostly by forwarding to its cell. Setters that can change the
 * button's size invalidate its intrinsic size before asking for a redraw, and the rest only
 * redraw. Accessors for button-cell features go through buttonCell(), which is null when another
 * kind of cell is installed. In that case getters report fixed defaults and setters only redraw.
 * Every click path ends in the same two steps: advance the state if the cell shows it, then send
 * the action.
 */
#include "AppKit/NSButton.h"

std::shared_ptr<NSCell> NSButton::makeCell() {
    return make<NSButtonCell>();
}

void NSButton::setTitle(std::string title) {
    Runtime::assertMainThread("NSButton.setTitle");
    cell()->setTitle(std::move(title));
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

NSAttributedString NSButton::attributedTitle() const {
    // A plain cell gives a string styled only by its text attributes.
    if (auto c = buttonCell())
        return c->attributedTitle();
    return NSAttributedString(cell()->title(), cell()->textAttributes());
}

void NSButton::setAttributedTitle(NSAttributedString title) {
    Runtime::assertMainThread("NSButton.setAttributedTitle");
    if (auto c = buttonCell())
        c->setAttributedTitle(std::move(title));
    else
        cell()->setTitle(title.string());
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void NSButton::setImage(std::shared_ptr<NSImage> image) {
    Runtime::assertMainThread("NSButton.setImage");
    cell()->setImage(std::move(image));
    // Only a position still at noImage is changed: with an empty title it becomes imageOnly, and
    // with a title such as OK it becomes imageLeading. A position chosen earlier is kept.
    if (auto c = buttonCell();
        c && c->image() && c->imagePosition() == NSCellImagePosition::noImage)
        c->setImagePosition(c->title().empty() ? NSCellImagePosition::imageOnly
                                               : NSCellImagePosition::imageLeading);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

std::shared_ptr<NSImage> NSButton::alternateImage() const {
    auto c = buttonCell();
    return c ? c->alternateImage() : nullptr;
}

void NSButton::setAlternateImage(std::shared_ptr<NSImage> image) {
    if (auto c = buttonCell())
        c->setAlternateImage(std::move(image));
    setNeedsDisplay();
}

NSButtonType NSButton::buttonType() const {
    auto c = buttonCell();
    // This and the other fixed values below are what a button reports when its cell is not an
    // NSButtonCell.
    return c ? c->buttonType() : NSButtonType::momentaryPushIn;
}

void NSButton::setButtonType(NSButtonType type) {
    if (auto c = buttonCell())
        c->setButtonType(type);
    setNeedsDisplay();
}

NSBezelStyle NSButton::bezelStyle() const {
    auto c = buttonCell();
    return c ? c->bezelStyle() : NSBezelStyle::rounded;
}

void NSButton::setBezelStyle(NSBezelStyle style) {
    if (auto c = buttonCell())
        c->setBezelStyle(style);
    setNeedsDisplay();
}

NSCellImagePosition NSButton::imagePosition() const {
    auto c = buttonCell();
    return c ? c->imagePosition() : NSCellImagePosition::imageOverlaps;
}

void NSButton::setImagePosition(NSCellImagePosition position) {
    if (auto c = buttonCell())
        c->setImagePosition(position);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

NSImageScaling NSButton::imageScaling() const {
    auto c = buttonCell();
    return c ? c->imageScaling() : NSImageScaling::scaleProportionallyDown;
}

void NSButton::setImageScaling(NSImageScaling scaling) {
    if (auto c = buttonCell())
        c->setImageScaling(scaling);
    setNeedsDisplay();
}

void NSButton::setBordered(bool bordered) {
    cell()->setBordered(bordered);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

bool NSButton::showsState() const {
    auto c = buttonCell();
    return c && c->showsState();
}

void NSButton::performClick(NSObject*) {
    Runtime::assertMainThread("NSButton.performClick");
    // A disabled button ignores the call. Otherwise the state moves first, so the action's target
    // reads the new state.
    if (!isEnabled())
        return;
    if (showsState())
        setState(cell()->nextState());
    sendAction();
}

void NSButton::clicked(const NSEvent&) {
    if (showsState())
        setState(cell()->nextState());
    sendAction();
}

bool NSButton::performKeyEquivalent(const NSEvent& event) {
    // Only these four modifiers are compared, so other flags do not block a match. With the
    // default mask of zero, Shift-Return does not click a Return button.
    constexpr uint64_t significant =
        NSEvent::shift | NSEvent::control | NSEvent::option | NSEvent::command;
    const std::string& typed = event.charactersIgnoringModifiers();
    // The keypad's Enter counts as Return, as for the platform's default button.
    const bool matches = typed == keyEquivalent || (keyEquivalent == "\r" && typed == "\x03");
    // Any mismatch, an empty key equivalent included, passes the event on to NSControl so another
    // view can claim it.
    if (keyEquivalent.empty() || event.type() != NSEvent::Type::keyDown || !matches ||
        (event.modifierFlags() & significant) != keyEquivalentModifierMask ||
        isHiddenOrHasHiddenAncestor() || !isEnabled())
        return NSControl::performKeyEquivalent(event);
    performClick(this);
    return true;
}

void NSButton::keyDown(const NSEvent& event) {
    // Only a lone space clicks; every other key goes on to NSControl.
    if (event.characters() == " ")
        performClick(this);
    else
        NSControl::keyDown(event);
}

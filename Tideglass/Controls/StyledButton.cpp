/*
 * Implements the shared push-button rules and the styled push button. PushButtonRules turns a
 * button cell's flags into a state key, insets and centres rectangles, and places and draws
 * images; both push-button cells call into it. StyledButtonCell reads its margins, font and
 * colours from its class style on every call, so a style change shows at the next layout or draw.
 * The button takes its alignment insets from the push-button style and passes its intrinsic size,
 * with any fixed width, through sizedByArt.
 */
#include "Controls/StyledButton.h"

#include <algorithm>
#include <cmath>

#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSParagraphStyle.h"
#include "AppKitSupport/Geometry.h"
#include "Controls/CellArt.h"
#include "Controls/FocusRing.h"

namespace Tideglass {

namespace {
using State = StyledControlState;

// y = round(midY(bounds) − height / 2), halves away from zero, snapped.
CGRect centredOn(CGRect r, CGRect bounds) {
    // Only y changes; x, width and height keep the values passed in. Example: bounds at y 0 with
    // height 25 (midY 12.5) and a rectangle 16 high give y = round(4.5) = 5.
    r.origin.y = std::round(bounds.midY() - r.height() / 2);
    return r.integral();
}
} // namespace

namespace PushButtonRules {

StyledControlState controlState(const NSButtonCell& cell, bool selected) {
    using StateValue = NSCell::StateValue;
    State s = State::default_;
    // On and mixed count only when the cell shows state, so a push button that is on but shows no
    // state keeps the default key.
    if (cell.showsStateBy() != NSCellStyleMask::none) {
        if (cell.state() == StateValue::mixed)
            s |= State::mixed;
        else if (cell.state() == StateValue::on)
            s |= State::on;
    }
    // Disabled takes precedence, so a disabled cell never reports highlighted, even during a
    // press.
    if (!cell.isEnabled())
        s |= State::disabled;
    else if (cell.isHighlighted())
        s |= State::highlighted;
    if (selected)
        s |= State::selected;
    // A cell that does not implement Validating is never marked invalid.
    if (auto validating = dynamic_cast<const Validating*>(&cell);
        validating && !validating->isValid())
        s |= State::invalid;
    return s;
}

CGRect insetBy(CGRect r, const NSEdgeInsets& e) {
    // Bottom moves y up, as in unflipped coordinates. Example: 0,0,100,30 with top 3, left 4,
    // bottom 5, right 4 gives 4,5,92,22, which integral then snaps outward.
    return CGRect{r.minX() + e.left, r.minY() + e.bottom, r.width() - e.left - e.right,
                  r.height() - e.top - e.bottom}
        .integral();
}

CGRect imageRect(const NSButtonCell& cell, CGRect bounds, const NSEdgeInsets& imageInsets) {
    const CGRect inset = insetBy(bounds, imageInsets);
    // Image-only keeps the whole inset rectangle. Other positions take the inherited placement
    // inside it, then re-centre vertically on the full bounds rather than the inset ones.
    if (cell.imagePosition() == NSCellImagePosition::imageOnly)
        return inset;
    // The qualified call reaches the platform's rectangle; a virtual call would land in the cell's
    // own imageRectForBounds, which calls this rule again.
    return centredOn(cell.NSButtonCell::imageRectForBounds(inset), bounds);
}

void drawImage(const NSButtonCell& cell, const std::shared_ptr<NSImage>& shown, CGRect frame,
               NSView& controlView) {
    // Nothing is drawn without an image or a current graphics context.
    if (!shown || !NSGraphicsContext::current())
        return;
    const CGSize s = shown->size();
    CGRect r;
    switch (cell.imageScaling()) {
    case NSImageScaling::scaleAxesIndependently:
        r = frame;
        break;
    case NSImageScaling::scaleNone:
        r = center(CGRect{0, 0, s.width, s.height}, frame, 1);
        r.origin.x += frame.minX();
        r.origin.y += frame.minY();
        break;
    case NSImageScaling::scaleProportionallyDown:
    case NSImageScaling::scaleProportionallyUpOrDown:
        // Its own size, no scaling, kept inside the frame's min edges.
        r = {std::max(frame.minX(), std::min(frame.maxX(), s.width) - s.width),
             std::max(frame.minY(), std::min(frame.maxY(), s.height) - s.height), s.width,
             s.height};
        break;
    default:
        fatalError("Unhandled image scaling value");
    }
    // A highlight overrides enablement: 0.5 while pressed, otherwise artFraction of isEnabled.
    const CGFloat fraction = cell.isHighlighted() ? 0.5 : artFraction(cell.isEnabled());
    drawUprightArt(shown, r, controlView, frame.height(), fraction);
}

} // namespace PushButtonRules

using PushButtonRules::insetBy;

StyledButtonCell::StyledButtonCell(TextCell content) : StyledControl(std::move(content)) {
    setHighlightsBy(NSCellStyleMask::none);
}

StyledButtonCell::StyledButtonCell(ImageCell content) : StyledControl(std::move(content)) {
    setHighlightsBy(NSCellStyleMask::none);
}

StyledControlState StyledButtonCell::controlState() const {
    Runtime::assertMainThread("StyledButtonCell.controlState");
    // isSelected is virtual, so a subclass's own mark feeds the state key.
    return PushButtonRules::controlState(*this, isSelected());
}

NSAttributedString StyledButtonCell::attributedTitleString(const std::string& text, NSControlSize,
                                                           std::shared_ptr<NSColor> color) const {
    Runtime::assertMainThread("StyledButtonCell.attributedTitleString");
    auto s = style();
    // A null `color` falls back to the style's text colour. The control size is ignored, so one
    // font serves every size.
    return NSAttributedString(text, {s->font(), color ? color : s->textColor(),
                                     NSTextAlignment::center, NSLineBreakMode::byTruncatingTail});
}

CGRect StyledButtonCell::focusRingMaskBounds(CGRect frame, NSView&) const {
    Runtime::assertMainThread("StyledButtonCell.focusRingMaskBounds(forFrame:in:)");
    // Unbordered cells use drawingRectForBounds, which a subclass may override.
    return isBordered() || isBezeled() ? frame : drawingRectForBounds(frame);
}

CGRect StyledButtonCell::drawingRectForBounds(CGRect bounds) const {
    Runtime::assertMainThread("StyledButtonCell.drawingRect(forBounds:)");
    return isBordered() || isBezeled() ? insetBy(bounds, style()->edgeInsets()) : bounds;
}

CGRect StyledButtonCell::imageRectForBounds(CGRect bounds) const {
    Runtime::assertMainThread("StyledButtonCell.imageRect(forBounds:)");
    return PushButtonRules::imageRect(*this, bounds, style()->imageEdgeInsets());
}

CGRect StyledButtonCell::titleRectForBounds(CGRect bounds) const {
    Runtime::assertMainThread("StyledButtonCell.titleRect(forBounds:)");
    const CGRect inherited =
        NSButtonCell::titleRectForBounds(insetBy(bounds, style()->titleEdgeInsets()));
    // The margins are applied before the inherited rectangle is taken, so the platform lays the
    // title inside them. Centring then uses the full bounds.
    return verticallyCenterTitle ? centredOn(inherited, bounds) : inherited;
}

void StyledButtonCell::drawBezel(CGRect frame, NSView& controlView) {
    Runtime::assertMainThread("StyledButtonCell.drawBezel(withFrame:in:)");
    drawUprightArt(styleBezelImage(), frame, controlView, frame.height(), artFraction(isEnabled()));
}

CGRect StyledButtonCell::drawTitle(const NSAttributedString& title, CGRect frame,
                                   NSView& controlView) {
    Runtime::assertMainThread("StyledButtonCell.drawTitle(_:withFrame:in:)");
    return NSButtonCell::drawTitle(
        attributedTitleString(title.string(), controlSize(), styleTextColor()), frame, controlView);
}

void StyledButtonCell::drawImage(const std::shared_ptr<NSImage>& shown, CGRect frame,
                                 NSView& controlView) {
    Runtime::assertMainThread("StyledButtonCell.drawImage(_:withFrame:in:)");
    PushButtonRules::drawImage(*this, shown, frame, controlView);
}

void StyledButtonCell::drawWithFrame(CGRect frame, NSView& controlView) {
    Runtime::assertMainThread("StyledButtonCell.draw(withFrame:in:)");
    if (isBordered() || isBezeled())
        drawBezel(frame, controlView);
    drawInteriorWithFrame(frame, controlView);
}

// ---- The button

bool isSecondaryClick(const NSEvent& event) {
    using T = NSEvent::Type;
    const bool control = event.modifierFlags() & NSEvent::control;
    // Control makes only a left press secondary; any other event type is never secondary.
    return event.type() == T::rightMouseDown || (event.type() == T::leftMouseDown && control);
}

NSEdgeInsets StyledButton::alignmentRectInsets() const {
    Runtime::assertMainThread("StyledButton.alignmentRectInsets");
    // The insets come from StyledButtonCell's class style whatever the actual cell's class, and
    // only the cell's presence is checked.
    if (cell())
        return StyledButtonCell::classStyle()->alignmentRectInsets();
    return NSButton::alignmentRectInsets();
}

CGSize StyledButton::intrinsicContentSize() const {
    Runtime::assertMainThread("StyledButton.intrinsicContentSize");
    CGSize size = NSButton::intrinsicContentSize();
    if (fixedWidth)
        size.width = *fixedWidth;
    // The art bounds the width from below also when a fixed width is set.
    return sizedByArt(size, alignmentRectInsets());
}

} // namespace Tideglass

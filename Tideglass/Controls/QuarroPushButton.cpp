/*
 * Implements the second push-button cell and its button. Most queries go to PushButtonRules, the
 * same rules StyledButtonCell uses, passing this cell's own `selected` flag and its zero image
 * margins. The cell adds fixed title and bezel margins and rebuilds every title in the library's
 * control font. Drawing runs drawWithFrame, then drawBezel only when bordered or bezeled, then
 * drawInteriorWithFrame. The button replaces each intrinsic dimension that has a fixed value.
 */
#include "Controls/QuarroPushButton.h"

#include "AppKit/NSImage.h"
#include "Controls/CellArt.h"
#include "Controls/FocusRing.h"
#include "Controls/StyledButton.h"
#include "Styles/Styles.h"

namespace Tideglass {

using PushButtonRules::insetBy;

QuarroPushButtonCell::QuarroPushButtonCell(TextCell content) : StyledControl(std::move(content)) {
    Runtime::assertMainThread("QuarroPushButtonCell.init(textCell:)");
    // An empty highlightsBy stops the platform from adding its own press highlight, so a press
    // shows only the state's art and text colour.
    setHighlightsBy(NSCellStyleMask::none);
}

QuarroPushButtonCell::QuarroPushButtonCell(ImageCell content) : StyledControl(std::move(content)) {
    Runtime::assertMainThread("QuarroPushButtonCell.init(imageCell:)");
    setHighlightsBy(NSCellStyleMask::none);
}

StyledControlState QuarroPushButtonCell::controlState() const {
    Runtime::assertMainThread("QuarroPushButtonCell.controlState");
    return PushButtonRules::controlState(*this, selected);
}

CGRect QuarroPushButtonCell::drawingRectForBounds(CGRect bounds) const {
    Runtime::assertMainThread("QuarroPushButtonCell.drawingRect(forBounds:)");
    // Neither margin set applies here; the title and bezel margins act only in their own
    // rectangles.
    return isBordered() || isBezeled() ? NSButtonCell::drawingRectForBounds(bounds) : bounds;
}

CGRect QuarroPushButtonCell::imageRectForBounds(CGRect bounds) const {
    Runtime::assertMainThread("QuarroPushButtonCell.imageRect(forBounds:)");
    return PushButtonRules::imageRect(*this, bounds, imageEdgeInsets);
}

CGRect QuarroPushButtonCell::titleRectForBounds(CGRect bounds) const {
    Runtime::assertMainThread("QuarroPushButtonCell.titleRect(forBounds:)");
    // Example: an inherited title rectangle of 0,0,80,30 becomes 0,6,80,20 (y + bottom 6, height −
    // 4 − 6).
    return insetBy(NSButtonCell::titleRectForBounds(bounds), titleEdgeInsets);
}

void QuarroPushButtonCell::drawBezel(CGRect frame, NSView& controlView) {
    Runtime::assertMainThread("QuarroPushButtonCell.drawBezel(withFrame:in:)");
    // Only rounded bezels shrink: a 100×30 frame at the origin gives 4,5,92,22. Any other bezel
    // style fills the whole frame.
    const CGRect rect = bezelStyle() == NSBezelStyle::rounded ? insetBy(frame, edgeInsets) : frame;
    drawUprightArt(styleBezelImage(), rect, controlView, frame.height(), artFraction(isEnabled()));
}

CGRect QuarroPushButtonCell::drawTitle(const NSAttributedString& title, CGRect frame,
                                       NSView& controlView) {
    Runtime::assertMainThread("QuarroPushButtonCell.drawTitle(_:withFrame:in:)");
    // Only the string is kept. The incoming attributes are replaced, so any font or colour the
    // caller set has no effect.
    const NSAttributedString styled(title.string(),
                                    {.font = Styles::Control::font(),
                                     .color = styleTextColor(),
                                     .alignment = NSTextAlignment::center,
                                     .lineBreakMode = NSLineBreakMode::byTruncatingTail,
                                     .backgroundColor = nullptr});
    return NSButtonCell::drawTitle(styled, frame, controlView);
}

void QuarroPushButtonCell::drawImage(const std::shared_ptr<NSImage>& shown, CGRect frame,
                                     NSView& controlView) {
    Runtime::assertMainThread("QuarroPushButtonCell.drawImage(_:withFrame:in:)");
    PushButtonRules::drawImage(*this, shown, frame, controlView);
}

void QuarroPushButtonCell::drawWithFrame(CGRect frame, NSView& controlView) {
    Runtime::assertMainThread("QuarroPushButtonCell.draw(withFrame:in:)");
    if (isBordered() || isBezeled())
        drawBezel(frame, controlView);
    drawInteriorWithFrame(frame, controlView);
}

// ---- The button

CGSize QuarroPushButton::intrinsicContentSize() const {
    Runtime::assertMainThread("QuarroPushButton.intrinsicContentSize");
    CGSize size = NSButton::intrinsicContentSize();
    // No art minimum is applied, unlike StyledButton: a fixed value is used as given, and an unset
    // dimension keeps the inherited size.
    if (fixedWidth)
        size.width = *fixedWidth;
    if (fixedHeight)
        size.height = *fixedHeight;
    return size;
}

} // namespace Tideglass

/*
 * Implements the cursor, pop-up cycling and dark-highlight buttons. A cursor button loads its art
 * in the constructor and builds its cursor in didInit. It keeps one tracking area over its bounds,
 * pushes the cursor on entry and pops it on exit, and its cell shows a press by dimming the layer.
 * The cycling button replaces any action with select-next or select-previous, depending on Shift.
 */
#include "Controls/CursorButton.h"

#include "AppKit/CALayer.h"
#include "AppKit/NSEvent.h"
#include "AppKit/NSImage.h"
#include "AppKit/NSPopUpButton.h"
#include "AppKitSupport/PopUpButtonPresentation.h"
#include "Controls/CellArt.h"
#include "Runtime/Runtime.h"

namespace Tideglass {

void CursorButtonCell::highlight(bool flag, CGRect, NSView& controlView) {
    Runtime::assertMainThread("CursorButtonCell.highlight(_:withFrame:in:)");
    // Without a layer, a press shows no change.
    if (auto layer = controlView.layer())
        layer->setOpacity(flag ? 0.5f : 1.0f);
}

CursorButton::CursorButton(CGRect frame) : NSButton(frame), image_(NSImage::named("cursor-cycle")) {
    // Stops before didInit, so the cursor is never built from a null image.
    if (!image_)
        fatalError("the main bundle has no image named cursor-cycle");
}

void CursorButton::didInit() {
    Runtime::assertMainThread("CursorButton.init(frame:)");
    NSButton::didInit();
    setWantsLayer(true);
    // Built from the hot spot at this moment; a later change to cursorHotSpot waits for
    // setCursorImage.
    cursor_ = NSCursor::withImage(image_, cursorHotSpot);
}

void CursorButton::setCursorImage(std::shared_ptr<NSImage> image) {
    Runtime::assertMainThread("CursorButton.cursorImage");
    image_ = std::move(image);
    cursor_ = NSCursor::withImage(image_, cursorHotSpot);
}

void CursorButton::updateTrackingAreas() {
    Runtime::assertMainThread("CursorButton.updateTrackingAreas");
    NSButton::updateTrackingAreas();
    // Removing the previous area first keeps exactly one area. Without this, every bounds change
    // would add another, and one entry would push the cursor several times.
    if (area)
        removeTrackingArea(area);
    area = NSTrackingArea::make(
        bounds(), NSTrackingArea::mouseEnteredAndExited | NSTrackingArea::activeAlways,
        weakAs<NSResponder>());
    addTrackingArea(area);
}

void CursorButton::mouseEntered(const NSEvent& event) {
    Runtime::assertMainThread("CursorButton.mouseEntered(with:)");
    NSButton::mouseEntered(event);
    // Each entry pushes once and each exit pops once, so the cursor stack stays balanced as long
    // as entries and exits pair up.
    cursor_->push();
}

void CursorButton::mouseExited(const NSEvent& event) {
    Runtime::assertMainThread("CursorButton.mouseExited(with:)");
    NSButton::mouseExited(event);
    NSCursor::pop();
}

void PopUpCyclingButtonCell::drawImage(const std::shared_ptr<NSImage>& image, CGRect frame,
                                       NSView& controlView) {
    Runtime::assertMainThread("PopUpCyclingButtonCell.drawImage(_:withFrame:in:)");
    // Only the highlight decides the strength; a disabled button still draws at 1.
    drawArtRespectingFlip(image, imageRectForBounds(frame), controlView, isHighlighted() ? 0.5 : 1);
}

void PopUpCyclingButton::didInit() {
    Runtime::assertMainThread("PopUpCyclingButton.init(frame:)");
    CursorButton::didInit();
    // Runs after CursorButton's setup, so layer backing and the cursor are already in place.
    setImagePosition(NSCellImagePosition::imageTrailing);
}

bool PopUpCyclingButton::sendAction(const NSAction&, const std::weak_ptr<NSObject>& target) {
    Runtime::assertMainThread("PopUpCyclingButton.sendAction(_:to:)");
    // Shift is read from the modifier flags at the moment of sending, not from the click event.
    const bool back = NSEvent::currentModifierFlags() & NSEvent::shift;
    return CursorButton::sendAction(back ? selectPreviousItemAction() : selectNextItemAction(),
                                    target);
}

void DarkHighlightButtonCell::drawImage(const std::shared_ptr<NSImage>& image, CGRect frame,
                                        NSView& controlView) {
    Runtime::assertMainThread("DarkHighlightButtonCell.drawImage(_:withFrame:in:)");
    const CGFloat fraction = isHighlighted() ? 0.5 : artFraction(isEnabled());
    drawArtRespectingFlip(image, imageRectForBounds(frame), controlView, fraction);
}

void DarkHighlightButton::resetCursorRects() {
    Runtime::assertMainThread("DarkHighlightButton.resetCursorRects");
    NSButton::resetCursorRects();
    // Added after the base's rectangles, covering the whole bounds with customCursor.
    addCursorRect(bounds(), customCursor);
}

} // namespace Tideglass

/*
 * Draws and drives the tool button. The cell paints the inherited bezel and optionally the "more"
 * mark over it. The button adds a secondary action, reached by holding the press past the
 * double-click interval, by a right click, or by a Control-click. mouseDown tries the hold, then
 * the secondary click, and otherwise falls back to ordinary tracking. The showMoreIcon flag is
 * kept on the button and copied into its cell.
 */
#include "Controls/ToolButton.h"

#include <algorithm>

#include "AppKit/NSWindow.h"
#include "Controls/CellArt.h"
#include "Styles/TideglassResources.h"

namespace Tideglass {

void ToolButtonCell::drawBezel(CGRect frame, NSView& controlView) {
    Runtime::assertMainThread("ToolButtonCell.drawBezel(withFrame:in:)");
    StyledButtonCell::drawBezel(frame, controlView);
    // The mark is drawn after the bezel, so it sits on top of it.
    if (showMoreIcon)
        drawArtRespectingFlip(TideglassResources::nsImage("corner-tool-more"), frame, controlView,
                              1.0);
}

// Both arguments are ignored; the call only reports the initialiser as unimplemented.
ToolButton::ToolButton(CGRect, std::optional<CGFloat>) {
    unimplementedInitializer("Tideglass.ToolButton", "init(frame:fixedWidth:)");
}

void ToolButton::setShowMoreIcon(bool show) {
    Runtime::assertMainThread("ToolButton.showMoreIcon");
    moreIcon = show;
    // The flag is stored even without a cell; the redraw happens only when a cell exists.
    if (auto c = cell()) {
        c->showMoreIcon = show;
        setNeedsDisplay();
    }
}

void ToolButton::setupButton() {
    Runtime::assertMainThread("ToolButton.setupButton");
    setBezelStyle(NSBezelStyle::regularSquare);
    setButtonType(NSButtonType::toggle);
    setImagePosition(NSCellImagePosition::imageOnly);
    setImageScaling(NSImageScaling::scaleNone);
    // After the type, which sets the masks: the art alone shows a press.
    StyledButton::setupButton();
}

CGSize ToolButton::intrinsicContentSize() const {
    Runtime::assertMainThread("ToolButton.intrinsicContentSize");
    CGSize size = StyledButton::intrinsicContentSize();
    auto c = cell();
    auto art =
        c && isBordered() ? ToolButtonCell::classStyle()->bezelImage(c->controlState()) : nullptr;
    return sizeBoundedByArt(size, art, {});
}

void ToolButton::sendSecondaryAction() {
    if (secondaryAction)
        sendAction(secondaryAction, secondaryTarget);
}

bool ToolButton::secondaryClick(const NSEvent& event) {
    if (!isSecondaryClick(event))
        return false;
    highlight(true);
    sendSecondaryAction();
    highlight(false);
    return true;
}

void ToolButton::mouseDown(const NSEvent& event) {
    Runtime::assertMainThread("ToolButton.mouseDown(with:)");
    // A disabled button holds, clicks and sends nothing.
    if (!isEnabled())
        return;
    highlight(true);
    const CGPoint p = convertFromView(event.locationInWindow(), nullptr);
    auto w = window();
    // Waiting applies only to a first click that lands inside the bounds, so the second press of a
    // double click goes straight on.
    if (secondaryAction && w && event.clickCount() <= 1 && bounds().contains(p)) {
        // Held past the double-click interval: the secondary action, and the press ends.
        const auto released = w->nextEvent(NSEvent::mask(NSEvent::Type::leftMouseUp),
                                           RunLoop::main().now() + NSEvent::doubleClickInterval(),
                                           RunLoop::Mode::defaultMode, false);
        if (!released) {
            sendSecondaryAction();
            highlight(false);
            return;
        }
    }
    if (secondaryClick(event)) {
        highlight(false);
        return;
    }
    // A weak capture, so tracking does not keep the button alive; the highlight is cleared when
    // tracking finishes.
    std::weak_ptr<ToolButton> self = weakAs<ToolButton>();
    trackMouse(event, [self] {
        if (auto button = self.lock())
            button->highlight(false);
    });
}

void ToolButton::rightMouseDown(const NSEvent& event) {
    Runtime::assertMainThread("ToolButton.rightMouseDown(with:)");
    if (!isEnabled())
        return;
    // Anything other than a secondary click is handed to StyledButton; for a right-mouse-down,
    // secondaryClick always returns true.
    if (!secondaryClick(event))
        StyledButton::rightMouseDown(event);
}

} // namespace Tideglass

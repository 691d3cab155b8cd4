/*
 * Implements the back and corner buttons. Each button's makeCell supplies its own styled cell, and
 * that cell's constructors set a shadowless square bezel: a toggle for the back cell,
 * momentary-change for the corner cell. The corner button sends a mouse-down either to its
 * alternate menu or to ordinary tracking. The back button ties its hidden state to its alpha.
 * Every entry point asserts the main thread.
 */
#include "Controls/CornerButton.h"

namespace Tideglass {

// The text and image constructors make the same setup, so a cell behaves alike whichever content
// it starts with.
BackButtonCell::BackButtonCell(TextCell content) : StyledControl(std::move(content)) {
    Runtime::assertMainThread("BackButtonCell.init(textCell:)");
    setBezelStyle(NSBezelStyle::shadowlessSquare);
    setButtonType(NSButtonType::toggle);
}

BackButtonCell::BackButtonCell(ImageCell content) : StyledControl(std::move(content)) {
    Runtime::assertMainThread("BackButtonCell.init(imageCell:)");
    setBezelStyle(NSBezelStyle::shadowlessSquare);
    setButtonType(NSButtonType::toggle);
}

std::shared_ptr<NSCell> BackButton::makeCell() {
    Runtime::assertMainThread("BackButton.cellClass");
    return make<BackButtonCell>();
}

void BackButton::setAlphaValue(CGFloat value) {
    Runtime::assertMainThread("BackButton.alphaValue");
    // The base stores the alpha first; visibility is then brought in line with it.
    StyledButton::setAlphaValue(value);
    // Faded out completely, it also leaves hit-testing; any positive alpha brings it back.
    if (value > 0 && isHidden())
        setHidden(false);
    else if (value == 0 && !isHidden())
        setHidden(true);
}

std::shared_ptr<CornerButtonCellStyle> CornerButtonCell::makeStyle() {
    auto style = std::make_shared<CornerButtonCellStyle>();
    // The style keeps its defaults apart from the edge insets, which are zeroed.
    style->setEdgeInsets({});
    return style;
}

CornerButtonCell::CornerButtonCell(TextCell content) : StyledControl(std::move(content)) {
    Runtime::assertMainThread("CornerButtonCell.init(textCell:)");
    setBezelStyle(NSBezelStyle::shadowlessSquare);
    setButtonType(NSButtonType::momentaryChange);
}

CornerButtonCell::CornerButtonCell(ImageCell content) : StyledControl(std::move(content)) {
    Runtime::assertMainThread("CornerButtonCell.init(imageCell:)");
    setBezelStyle(NSBezelStyle::shadowlessSquare);
    setButtonType(NSButtonType::momentaryChange);
}

CornerButton::CornerButton(CGRect frame) : StyledButton(frame) {
    Runtime::assertMainThread("CornerButton.init(frame:)");
}

std::shared_ptr<NSCell> CornerButton::makeCell() {
    Runtime::assertMainThread("CornerButton.cellClass");
    return make<CornerButtonCell>();
}

void CornerButton::popUpAlternateMenu() {
    Runtime::assertMainThread("CornerButton.alternateMenu");
    // The highlight is set before popUp and cleared after popUp returns. For bounds (0, 0, 24, 20)
    // the menu opens at (0, 24).
    highlight(true);
    if (alternateMenu)
        alternateMenu->popUp(nullptr, {bounds().minX(), bounds().maxY() + 4}, sharedAs<NSView>());
    highlight(false);
}

bool CornerButton::showAlternateMenuForSecondaryClick(const NSEvent& event) {
    Runtime::assertMainThread("CornerButton.showAlternateMenuForSecondaryClick");
    // Returns false so that the caller can fall back to its own handling.
    if (!isSecondaryClick(event))
        return false;
    popUpAlternateMenu();
    return true;
}

void CornerButton::mouseDown(const NSEvent& event) {
    Runtime::assertMainThread("CornerButton.mouseDown(with:)");
    // A disabled button opens nothing and sends nothing.
    if (!isEnabled())
        return;
    // A nil view means the location is converted from window coordinates into the button's own.
    const CGPoint p = convertFromView(event.locationInWindow(), nullptr);
    // A double click, or a press outside the bounds, skips the direct pop-up and goes on to the
    // secondary-click check and tracking.
    if (alternateMenu && event.clickCount() < 2 && bounds().contains(p)) {
        popUpAlternateMenu();
        return;
    }
    if (showAlternateMenuForSecondaryClick(event))
        return;
    highlight(true);
    // Captured weakly, so tracking does not keep the button alive, and the un-highlight does
    // nothing once the button has gone.
    std::weak_ptr<CornerButton> self = weakAs<CornerButton>();
    trackMouse(event, [self] {
        if (auto button = self.lock())
            button->highlight(false);
    });
}

void CornerButton::rightMouseDown(const NSEvent& event) {
    Runtime::assertMainThread("CornerButton.rightMouseDown(with:)");
    if (!isEnabled())
        return;
    // Only a click that isSecondaryClick rejects reaches the inherited handler; a shown alternate
    // menu stops it.
    if (!showAlternateMenuForSecondaryClick(event))
        StyledButton::rightMouseDown(event);
}

} // namespace Tideglass

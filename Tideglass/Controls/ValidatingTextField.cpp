/*
 * Carries out ValidatingTextField's behaviour: setValid copies the flag into the cell so drawing
 * shows the invalid state, and both focus changes and text edits go through updateMessagePopover,
 * which hands the controller the current focus and message.
 */
#include "Controls/ValidatingTextField.h"

namespace Tideglass {

void ValidatingTextField::setValid(bool value) {
    Runtime::assertMainThread("ValidatingTextField.isValid");
    valid = value;
    // The cell keeps its own copy of the flag, so the field's flag alone would not change what is
    // drawn.
    if (auto c = cell())
        c->setValid(value);
    setNeedsDisplay(true);
}

std::optional<std::string> ValidatingTextField::toolTip() const {
    // An empty tool tip reads as none, so setting "" reads back as nullopt.
    return NSView::toolTip.empty() ? std::nullopt : std::optional(NSView::toolTip);
}

void ValidatingTextField::setToolTip(std::optional<std::string> toolTip) {
    NSView::toolTip = toolTip.value_or("");
}

std::shared_ptr<FirstResponderAwareTextField> ValidatingTextField::textField() const {
    // shared_from_this is const here, so constness is cast away before the downcast to the field's
    // own type.
    return std::dynamic_pointer_cast<FirstResponderAwareTextField>(
        std::const_pointer_cast<NSObject>(shared_from_this()));
}

bool ValidatingTextField::acceptsCell(const NSCell& cell) const {
    return dynamic_cast<const ValidatingTextFieldCell*>(&cell) != nullptr;
}

void ValidatingTextField::handleResponderStatusChanged(bool) {
    updateMessagePopover();
}

void ValidatingTextField::textDidChange(const Notification& notification) {
    StyledTextField::textDidChange(notification);
    updateMessagePopover();
}

void ValidatingTextField::updateMessagePopover() {
    Runtime::assertMainThread("ValidatingTextField.updateMessagePopover");
    Tideglass::updateMessagePopover(*controller, hasKeyboardFocus(*this), message_,
                                    sharedAs<NSView>(), this);
}

} // namespace Tideglass

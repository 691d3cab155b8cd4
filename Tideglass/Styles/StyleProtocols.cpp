/*
 * Implements the helpers declared beside the protocols. cellControlState and
 * enabledHighlightedState reduce a cell, or two flags, to a StyledControlState that always
 * contains default_. hasKeyboardFocus goes from a control to its window's first responder.
 * applySelectionState pushes a selected flag into Selectable subviews.
 */
#include "Styles/StyleProtocols.h"

#include "AppKit/NSText.h"
#include "AppKit/NSWindow.h"

namespace Tideglass {

StyledControlState cellControlState(const NSCell& cell) {
    StyledControlState state = StyledControlState::default_;
    // mixed is tested first, so a cell never gets both mixed and on.
    if (cell.state() == NSCell::StateValue::mixed)
        state.insert(StyledControlState::mixed);
    else if (cell.state() == NSCell::StateValue::on)
        state.insert(StyledControlState::on);
    if (!cell.isEnabled())
        state.insert(StyledControlState::disabled);
    // A pressed but disabled cell shows disabled alone, never highlighted.
    if (cell.isHighlighted() && cell.isEnabled())
        state.insert(StyledControlState::highlighted);
    if (auto selectable = dynamic_cast<const Selectable*>(&cell);
        selectable && selectable->isSelected())
        state.insert(StyledControlState::selected);
    if (auto validating = dynamic_cast<const Validating*>(&cell);
        validating && !validating->isValid())
        state.insert(StyledControlState::invalid);
    return state;
}

bool hasKeyboardFocus(const NSControl& control) {
    auto window = control.window();
    if (!window)
        return false;
    auto responder = window->firstResponder();
    if (!responder)
        return false;
    // While a control is being edited, the first responder is its field editor, so that editor is
    // compared with the control's currentEditor.
    if (auto text = std::dynamic_pointer_cast<NSText>(responder);
        text && text == control.currentEditor())
        return true;
    return responder.get() == static_cast<const NSResponder*>(&control);
}

void applySelectionState(NSView& view, bool selected, bool recursively) {
    for (const auto& subview : view.subviews()) {
        auto selectable = dynamic_cast<Selectable*>(subview.get());
        if (!selectable)
            continue;
        Runtime::assertMainThread("applySelectionState");
        selectable->setSelected(selected);
        // The nested call passes false, so the flag reaches grandchildren only through Selectable
        // children.
        if (recursively)
            applySelectionState(*subview, selected, false);
    }
}

StyledControlState enabledHighlightedState(bool enabled, bool highlighted) {
    StyledControlState state = StyledControlState::default_;
    if (!enabled)
        state.insert(StyledControlState::disabled);
    if (highlighted)
        state.insert(StyledControlState::highlighted);
    return state;
}

} // namespace Tideglass

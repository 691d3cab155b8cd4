/*
 * Implements the representable text field and its delegate coordinator. makeNSView builds and
 * configures the field with the coordinator as its delegate, and updateNSView gives the
 * coordinator the newest view and pushes outside binding changes into the field. The coordinator
 * carries edits the other way, recording each text it writes in lastWritten so the following
 * update finds no difference. The view and delegate callbacks assert they run on the main thread.
 */
#include "SwiftUISupport/QuarroStyledTextField.h"

#include "AppKitSupport/AppKitExtensions.h"

namespace Tideglass {

// A null style is replaced by a new default TextFieldCellStyle, so `style` is never null after
// construction.
QuarroStyledTextField::QuarroStyledTextField(std::optional<std::string> placeholder,
                                             SwiftUI::Binding<std::string> text,
                                             std::shared_ptr<TextFieldCellStyle> style,
                                             std::function<void(bool)> onEditingChanged)
    : placeholder(std::move(placeholder)), text(std::move(text)),
      style(style ? std::move(style) : std::make_shared<TextFieldCellStyle>()),
      onEditingChanged(std::move(onEditingChanged)) {}

std::shared_ptr<QuarroStyledTextFieldCoordinator> QuarroStyledTextField::makeCoordinator() const {
    // The coordinator keeps a copy of this view as `parent` until the next update replaces it.
    return make<Coordinator>(*this);
}

std::shared_ptr<StyledTextField> QuarroStyledTextField::makeNSView(Context& context) const {
    Runtime::assertMainThread("QuarroStyledTextField.makeNSView");
    auto field = make<StyledTextField>();
    field->setPlaceholderString(placeholder);
    field->translatesAutoresizingMaskIntoConstraints = false;
    field->allowsExpansionToolTips = true;
    // With the coordinator as delegate, the field's edits reach controlTextDidChange and
    // controlTextDidEndEditing.
    field->setDelegate(context.coordinator);
    applyEnvironment(*field, context.environment);
    return field;
}

void QuarroStyledTextField::updateNSView(StyledTextField& field, Context& context) const {
    Runtime::assertMainThread("QuarroStyledTextField.updateNSView");
    auto& coordinator = *context.coordinator;
    // Replaced first so that later keystrokes write into this update's binding and call this
    // update's callback.
    coordinator.parent = *this;
    // Writing the field's own text back while it is edited would reset the editor: only
    // a binding changed from elsewhere is written.
    const std::string value = text.get();
    // lastWritten starts empty, so the first update always writes the binding's value, even an
    // empty string.
    if (value != coordinator.lastWritten) {
        field.setStringValue(value);
        coordinator.lastWritten = value;
    }
    field.setPlaceholderString(placeholder);
    applyEnvironment(field, context.environment);
}

void QuarroStyledTextField::applyEnvironment(StyledTextField& field,
                                             const SwiftUI::EnvironmentValues& env) {
    field.setAllowsDefaultTighteningForTruncation(env.allowsTightening);
    // A missing line limit maps to 0.
    field.setMaximumNumberOfLines(env.lineLimit.value_or(0));
    field.setAlignment(nsTextAlignment(env.textAlignment));
    field.setLineBreakMode(nsLineBreakMode(env.truncationMode));
    field.setEnabled(env.isEnabled);
}

void QuarroStyledTextFieldCoordinator::controlTextDidChange(const Notification& notification) {
    Runtime::assertMainThread("QuarroStyledTextField.Coordinator.controlTextDidChange");
    // Notifications whose object is not an NSTextField are dropped without touching the binding.
    auto field = std::dynamic_pointer_cast<NSTextField>(notification.object);
    if (!field)
        return;
    // Recorded before the binding is set, so the next update finds the binding equal to it and
    // leaves the field and its caret alone.
    lastWritten = field->stringValue();
    parent.text.set(*lastWritten);
    if (parent.onEditingChanged)
        parent.onEditingChanged(true);
}

// Only reports the end of editing; the text already reached the binding through the change
// callbacks.
void QuarroStyledTextFieldCoordinator::controlTextDidEndEditing(const Notification&) {
    Runtime::assertMainThread("QuarroStyledTextField.Coordinator.controlTextDidEndEditing");
    if (parent.onEditingChanged)
        parent.onEditingChanged(false);
}

std::shared_ptr<QuarroStyledTextFieldCoordinator> QuarroStyledTextFieldCoordinator::plain() {
    // Ends the program; coordinators are made from a view through makeCoordinator instead.
    unimplementedInitializer("Tideglass.QuarroStyledTextField.Coordinator", "init()");
}

} // namespace Tideglass

/*
 * Makes the styled search field and keeps it in step with a string binding through a coordinator.
 * updateNSView refreshes the coordinator's copy of the wrapper and rewrites the field only when
 * the binding differs from lastWritten. filterContents records lastWritten before setting the
 * binding, so the update that the binding change causes sees an equal value and leaves the field
 * alone.
 */
#include "SwiftUISupport/StyledSearchFieldWrapper.h"

#include "AppKit/NSAppearance.h"
#include "Runtime/Runtime.h"

namespace Tideglass {

std::shared_ptr<StyledSearchFieldCoordinator> StyledSearchFieldWrapper::makeCoordinator() const {
    Runtime::assertMainThread("StyledSearchFieldWrapper.makeCoordinator");
    return make<StyledSearchFieldCoordinator>(*this);
}

std::shared_ptr<StyledSearchField> StyledSearchFieldWrapper::makeNSView(Context&) const {
    Runtime::assertMainThread("StyledSearchFieldWrapper.makeNSView");
    auto field = make<StyledSearchField>(CGRect{});
    field->setControlSize(NSControlSize::small);
    field->setFont(NSFont::systemFont(11));
    field->setPlaceholderString(placeholderString);
    field->bezelStyle = NSTextField::BezelStyle::rounded;
    field->appearance = NSAppearance::named(NSAppearanceName::darkAqua);
    field->setVerticallyCenter(false);
    return field;
}

void StyledSearchFieldWrapper::updateNSView(StyledSearchField& field, Context& context) const {
    Runtime::assertMainThread("StyledSearchFieldWrapper.updateNSView");
    auto& coordinator = *context.coordinator;
    coordinator.parent = *this;
    const std::string value = searchText.get();
    // lastWritten starts empty, so the first update always writes, even an empty string; if the
    // user has typed "ab" while the binding and lastWritten still hold "a", nothing is written and
    // the typed text stays.
    if (value != coordinator.lastWritten) {
        field.setStringValue(value);
        coordinator.lastWritten = value;
    }
    field.setTarget(context.coordinator);
    field.setAction(&StyledSearchFieldCoordinator::filterContents);
}

void StyledSearchFieldCoordinator::filterContents(NSObject* sender) {
    Runtime::assertMainThread("StyledSearchFieldWrapper.Coordinator.filterContents");
    auto* field = dynamic_cast<NSControl*>(sender);
    // A sender that is not a control changes nothing.
    if (!field)
        return;
    const std::string text = field->stringValue();
    lastWritten = text;
    parent.searchText.set(text);
}

std::shared_ptr<StyledSearchFieldCoordinator> StyledSearchFieldCoordinator::plain() {
    unimplementedInitializer("Tideglass.StyledSearchFieldWrapper.Coordinator", "init()");
}

} // namespace Tideglass

// Every entry point of the text fields, the search field, the combo box, the validating
// fields and the message pop-over is confined to the main thread: a call from another
// thread ends the program, naming the member, before it touches the control.

#include "Controls/FirstResponderAwareTextField.h"
#include "Controls/SimpleTextViewPopover.h"
#include "Controls/StyledComboBox.h"
#include "Controls/StyledSearchField.h"
#include "Controls/StyledTextField.h"
#include "Controls/ValidatingPropertiesField.h"
#include "Controls/ValidatingTextField.h"

#include "AppKit/NSText.h"
#include "TestSupport/OffTheMainThread.h"

#include <gtest/gtest.h>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

// A field (or cell) placed with an editor of its own: what edit / select place.
template <class Field> struct Placed {
    // Each Placed makes its own field at 160 by 22 points, so the cell calls below that take
    // bounds receive a real, non-empty rectangle.
    std::shared_ptr<Field> field = make<Field>(CGRect{0, 0, 160, 22});
    // A separate NSText serves as the editor handed to select, edit and
    // setUpFieldEditorAttributes; those calls need one to be given, and the check is expected to
    // fire before the editor is used.
    std::shared_ptr<NSText> editor = make<NSText>();
    // Returning itself lets a Placed stand where a shared_ptr does: dereferencing either one
    // yields the object that the case's action takes by reference, so one helper serves both kinds
    // of factory.
    Placed& operator*() { return *this; }
};

// Fifteen cases cover the styled text field's cell, from its construction to drawing and
// field-editor placement, then the field's own setters and its move to a window.
TEST(FieldsOffTheMainThreadDeathTest, TheTextFieldAndItsCellNameThemselves) {
    // The threadsafe style re-runs the test binary for each death case, which gtest needs once
    // other threads exist, as every case here starts one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A factory rather than one shared field: every case builds a fresh control, so no case
    // depends on another one's state.
    auto field = [] { return make<StyledTextField>(CGRect{0, 0, 160, 22}); };
    // Placed is returned by value; the factory result is then dereferenced through Placed's
    // operator*.
    auto placed = [] { return Placed<StyledTextField>(); };
    using Scene = Placed<StyledTextField>;
    // Each entry holds a description, an action expected to end the program, and the message it
    // must print. The message is matched as a regular expression, hence the escaped parentheses in
    // the member names.
    const MainThreadCase cases[] = {
        {"a cell made", [] { offTheMainThread([] { make<StyledTextFieldCell>(); }); },
         "StyledTextFieldCell.init\\(textCell:\\)"},
        {"the style applied",
         madeThenCalled(field, [](StyledTextField& f) { f.cell()->applyStyle(); }),
         "StyledTextFieldCell.applyStyle"},
        {"the background style set",
         madeThenCalled(field,
                        [](StyledTextField& f) {
                            // Any style value will do; the setter is what is checked. The expected
                            // name is the property, backgroundStyle, and not the setter, as with
                            // cell, isSelected and verticallyCenter further on.
                            f.cell()->setBackgroundStyle(NSBackgroundStyle::emphasized);
                        }),
         "StyledTextFieldCell.backgroundStyle"},
        {"the interior background style",
         madeThenCalled(field, [](StyledTextField& f) { f.cell()->interiorBackgroundStyle(); }),
         "StyledTextFieldCell.interiorBackgroundStyle"},
        {"the drawing rectangle",
         madeThenCalled(field,
                        [](StyledTextField& f) { f.cell()->drawingRectForBounds(f.bounds()); }),
         "StyledTextFieldCell.drawingRect\\(forBounds:\\)"},
        {"the title rectangle",
         madeThenCalled(field,
                        [](StyledTextField& f) { f.cell()->titleRectForBounds(f.bounds()); }),
         "StyledTextFieldCell.titleRect\\(forBounds:\\)"},
        {"the cell drawn",
         madeThenCalled(field, [](StyledTextField& f) { f.cell()->drawWithFrame(f.bounds(), f); }),
         "StyledTextFieldCell.draw\\(withFrame:in:\\)"},
        {"the interior drawn",
         madeThenCalled(field,
                        [](StyledTextField& f) { f.cell()->drawInteriorWithFrame(f.bounds(), f); }),
         "StyledTextFieldCell.drawInterior\\(withFrame:in:\\)"},
        {"an editor placed for selecting",
         madeThenCalled(placed,
                        [](Scene& s) {
                            // The trailing arguments are the emptiest the call accepts, because
                            // the program is expected to end before any of them matters.
                            s.field->cell()->selectWithFrame(s.field->bounds(), *s.field, *s.editor,
                                                             {}, 0, 0);
                        }),
         "StyledTextFieldCell.select\\(withFrame:\\)"},
        {"an editor placed for editing",
         madeThenCalled(placed,
                        [](Scene& s) {
                            // A null event is passed for the same reason; only the thread check is
                            // exercised.
                            s.field->cell()->editWithFrame(s.field->bounds(), *s.field, *s.editor,
                                                           {}, nullptr);
                        }),
         "StyledTextFieldCell.edit\\(withFrame:\\)"},
        {"an editor set up",
         madeThenCalled(placed,
                        [](Scene& s) { s.field->cell()->setUpFieldEditorAttributes(*s.editor); }),
         "StyledTextFieldCell.setUpFieldEditorAttributes"},
        {"the field's cell replaced",
         madeThenCalled(field, [](StyledTextField& f) { f.setCell(nullptr); }),
         "StyledTextField.cell"},
        {"the field's centring",
         madeThenCalled(field, [](StyledTextField& f) { f.setVerticallyCenter(false); }),
         "StyledTextField.verticallyCenter"},
        {"the field selected",
         madeThenCalled(field, [](StyledTextField& f) { f.setSelected(true); }),
         "StyledTextField.isSelected"},
        {"the field moved to no window",
         madeThenCalled(field, [](StyledTextField& f) { f.viewWillMoveToWindow(nullptr); }),
         "FirstResponderAwareTextField.viewWillMove\\(toWindow:\\)"},
    };
    // Every entry is run as its own death case against its own freshly made control.
    expectEachEndsOffTheMainThread(cases);
}

// The search field's cell and field, then the combo box's cell and box, each entry point named
// under the class that the expected message gives.
TEST(FieldsOffTheMainThreadDeathTest, TheSearchFieldAndTheComboBoxNameThemselves) {
    // The flag is set again in each test, so each one keeps the threadsafe style when it is run
    // alone under a filter.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The search field gets the same 160 by 22 frame as the text field.
    auto search = [] { return make<StyledSearchField>(CGRect{0, 0, 160, 22}); };
    // Placed works here unchanged because it only needs a Field type that make accepts with a
    // rectangle.
    auto placed = [] { return Placed<StyledSearchField>(); };
    using Scene = Placed<StyledSearchField>;
    // The combo box is made 24 points high rather than 22; its cases only need non-empty bounds
    // for the frame and drawing calls.
    auto combo = [] { return make<StyledComboBox>(CGRect{0, 0, 160, 24}); };
    // Two cases set a placeholder, one on the cell and one on the field, and each expects its own
    // class's placeholderString name.
    const MainThreadCase cases[] = {
        {"a search cell made", [] { offTheMainThread([] { make<StyledSearchFieldCell>(); }); },
         "StyledSearchFieldCell.init\\(textCell:\\)"},
        {"the placeholder set",
         madeThenCalled(search, [](StyledSearchField& f) { f.cell()->setPlaceholder("Search"); }),
         "StyledSearchFieldCell.placeholderString"},
        {"the search drawing rectangle",
         madeThenCalled(search,
                        [](StyledSearchField& f) { f.cell()->drawingRectForBounds(f.bounds()); }),
         "StyledSearchFieldCell.drawingRect\\(forBounds:\\)"},
        {"the search text rectangle",
         madeThenCalled(
             search, [](StyledSearchField& f) { f.cell()->searchTextRectForBounds(f.bounds()); }),
         "StyledSearchFieldCell.searchTextRect\\(forBounds:\\)"},
        {"the search cell drawn",
         madeThenCalled(search,
                        [](StyledSearchField& f) { f.cell()->drawWithFrame(f.bounds(), f); }),
         "StyledSearchFieldCell.draw\\(withFrame:in:\\)"},
        {"the search interior drawn",
         madeThenCalled(
             search, [](StyledSearchField& f) { f.cell()->drawInteriorWithFrame(f.bounds(), f); }),
         "StyledSearchFieldCell.drawInterior\\(withFrame:in:\\)"},
        {"a search editor placed for selecting",
         madeThenCalled(placed,
                        [](Scene& s) {
                            // As for the text field's cell, with an empty selection and an empty
                            // third argument.
                            s.field->cell()->selectWithFrame(s.field->bounds(), *s.field, *s.editor,
                                                             {}, 0, 0);
                        }),
         "StyledSearchFieldCell.select\\(withFrame:\\)"},
        {"a search editor placed for editing",
         madeThenCalled(placed,
                        [](Scene& s) {
                            // Editing is likewise started with no event.
                            s.field->cell()->editWithFrame(s.field->bounds(), *s.field, *s.editor,
                                                           {}, nullptr);
                        }),
         "StyledSearchFieldCell.edit\\(withFrame:\\)"},
        {"a search editor set up",
         madeThenCalled(placed,
                        [](Scene& s) { s.field->cell()->setUpFieldEditorAttributes(*s.editor); }),
         "StyledSearchFieldCell.setUpFieldEditorAttributes"},
        {"the search field's cell replaced",
         madeThenCalled(search, [](StyledSearchField& f) { f.setCell(nullptr); }),
         "StyledSearchField.cell"},
        {"the search field's centring",
         madeThenCalled(search, [](StyledSearchField& f) { f.setVerticallyCenter(false); }),
         "StyledSearchField.verticallyCenter"},
        {"the search field's bezel art",
         madeThenCalled(search, [](StyledSearchField& f) { f.cell()->styleBezelImage(); }),
         "StyledSearchFieldCell.styleBezelImage"},
        {"the search field's background style set",
         madeThenCalled(search,
                        [](StyledSearchField& f) {
                            // Again the setter is reported under the property name.
                            f.cell()->setBackgroundStyle(NSBackgroundStyle::emphasized);
                        }),
         "StyledSearchFieldCell.backgroundStyle"},
        {"the search field's interior background",
         madeThenCalled(search, [](StyledSearchField& f) { f.cell()->interiorBackgroundStyle(); }),
         "StyledSearchFieldCell.interiorBackgroundStyle"},
        {"the search field's placeholder",
         madeThenCalled(search, [](StyledSearchField& f) { f.setPlaceholderString("Find"); }),
         "StyledSearchField.placeholderString"},
        {"the search field's alignment insets",
         madeThenCalled(search, [](StyledSearchField& f) { f.alignmentRectInsets(); }),
         "StyledSearchField.alignmentRectInsets"},
        {"the search field drawn",
         madeThenCalled(search, [](StyledSearchField& f) { f.drawRect(f.bounds()); }),
         "StyledSearchField.draw\\(_:\\)"},
        {"the search field's size",
         madeThenCalled(search, [](StyledSearchField& f) { f.intrinsicContentSize(); }),
         "StyledSearchField.intrinsicContentSize"},
        {"a combo box cell made", [] { offTheMainThread([] { make<StyledComboBoxCell>(); }); },
         "StyledComboBoxCell.init\\(textCell:\\)"},
        {"the combo box's left frame",
         madeThenCalled(combo, [](StyledComboBox& b) { b.cell()->leftFrame(b.bounds()); }),
         "StyledComboBoxCell.leftFrame\\(in:\\)"},
        {"the combo box's bezel drawn",
         madeThenCalled(combo, [](StyledComboBox& b) { b.cell()->drawBezel(b.bounds(), b); }),
         "StyledComboBoxCell.drawBezel\\(withFrame:in:\\)"},
        {"the combo box's interior background",
         madeThenCalled(combo, [](StyledComboBox& b) { b.cell()->interiorBackgroundStyle(); }),
         "StyledComboBoxCell.interiorBackgroundStyle"},
        {"the combo box's title rectangle",
         madeThenCalled(combo, [](StyledComboBox& b) { b.cell()->titleRectForBounds(b.bounds()); }),
         "StyledComboBoxCell.titleRect\\(forBounds:\\)"},
        {"the combo box's cell drawn",
         madeThenCalled(combo, [](StyledComboBox& b) { b.cell()->drawWithFrame(b.bounds(), b); }),
         "StyledComboBoxCell.draw\\(withFrame:in:\\)"},
        {"the combo box's left art",
         madeThenCalled(combo, [](StyledComboBox& b) { b.cell()->leftImage(); }),
         "StyledComboBoxCell.leftImage"},
        {"the combo box's right art",
         madeThenCalled(combo, [](StyledComboBox& b) { b.cell()->rightImage(); }),
         "StyledComboBoxCell.rightImage"},
        {"the combo box's alignment insets",
         madeThenCalled(combo, [](StyledComboBox& b) { b.alignmentRectInsets(); }),
         "StyledComboBox.alignmentRectInsets"},
        {"the combo box's ring mask",
         madeThenCalled(combo, [](StyledComboBox& b) { b.focusRingMaskBounds(); }),
         "StyledComboBox.focusRingMaskBounds"},
        {"the combo box's size",
         madeThenCalled(combo, [](StyledComboBox& b) { b.intrinsicContentSize(); }),
         "StyledComboBox.intrinsicContentSize"},
    };
    // Search and combo cases run in order, each ending its own child process.
    expectEachEndsOffTheMainThread(cases);
}

// Covers the two validating fields and the pop-over with its controller.
TEST(FieldsOffTheMainThreadDeathTest, TheValidatingFieldsAndTheirPopOverNameThemselves) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The validating text field is made with a frame, like the styled fields.
    auto validating = [] { return make<ValidatingTextField>(CGRect{0, 0, 160, 22}); };
    // The properties field is made without a frame, yet its drawing case still passes its own
    // bounds.
    auto properties = [] { return make<ValidatingPropertiesField>(); };
    // Bundles what showing needs: a pop-over, a controller and a view to show relative to.
    struct Shown {
        // The pop-over and the controller are separate instances; the controller cases never touch
        // this pop-over.
        std::shared_ptr<SimpleTextViewPopover> popover = make<SimpleTextViewPopover>();
        std::shared_ptr<SimpleTextViewPopoverController> controller =
            make<SimpleTextViewPopoverController>();
        // A 40 by 20 view gives show a positioning rectangle and view.
        std::shared_ptr<NSView> view = make<NSView>(CGRect{0, 0, 40, 20});
        // Same role as Placed's operator*: it lets madeThenCalled dereference a Shown like a
        // pointer.
        Shown& operator*() { return *this; }
    };
    // Built afresh for every case that uses it.
    auto shown = [] { return Shown(); };
    // Here the expected names include validity as isValid and drawing as draw, without a parameter
    // list.
    const MainThreadCase cases[] = {
        {"a text field's validity",
         madeThenCalled(validating, [](ValidatingTextField& f) { f.setValid(false); }),
         "ValidatingTextField.isValid"},
        {"a text field's message shown",
         madeThenCalled(validating, [](ValidatingTextField& f) { f.updateMessagePopover(); }),
         "ValidatingTextField.updateMessagePopover"},
        {"a properties field's validity",
         madeThenCalled(properties, [](ValidatingPropertiesField& f) { f.setValid(false); }),
         "ValidatingPropertiesField.isValid"},
        {"a properties field selected",
         madeThenCalled(properties, [](ValidatingPropertiesField& f) { f.setSelected(true); }),
         "ValidatingPropertiesField.isSelected"},
        {"a properties field drawn",
         madeThenCalled(properties, [](ValidatingPropertiesField& f) { f.drawRect(f.bounds()); }),
         "ValidatingPropertiesField.draw"},
        {"a properties field's message shown",
         madeThenCalled(properties, [](ValidatingPropertiesField& f) { f.updateMessagePopover(); }),
         "ValidatingPropertiesField.updateMessagePopover"},
        {"a pop-over shown",
         madeThenCalled(
             shown, [](Shown& s) { s.popover->show(s.view->bounds(), s.view, NSRectEdge::maxY); }),
         "SimpleTextViewPopover.show"},
        {"a pop-over closed", madeThenCalled(shown, [](Shown& s) { s.popover->close(); }),
         "SimpleTextViewPopover.close"},
        {"a message shown",
         madeThenCalled(
             shown,
             [](Shown& s) { s.controller->showMessage("Too long", s.view, NSRectEdge::maxY); }),
         "SimpleTextViewPopoverController.showMessage"},
        {"a message closed",
         madeThenCalled(shown, [](Shown& s) { s.controller->closePopover(nullptr); }),
         "SimpleTextViewPopoverController.closePopover"},
    };
    // All ten cases must end the program with their member named.
    expectEachEndsOffTheMainThread(cases);
}

} // namespace

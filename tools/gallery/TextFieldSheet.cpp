// The control library's text fields, labels and validating fields, each in its states;
// the validating ones with their message pop-over.

#include "Controls/StyledTextField.h"
#include "Controls/StyledTextLabel.h"
#include "Controls/ValidatingPropertiesField.h"
#include "Controls/ValidatingTextField.h"
#include "Sheets.h"
#include "Styles/TideglassResources.h"
#include "SwiftUISupport/QuarroStyledTextField.h"
#include "TestSupport/ControlHarness.h"

#include <cctype>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace Gallery {

namespace {

// The 180-by-22 field sits in the middle of the 200-by-40 text-field cells: 10 + 180 + 10 makes
// the width and 9 + 22 + 9 the height.
const CGRect fieldFrame{10, 9, 180, 22};

// Builds a field of any of the library's text-field types, with the given text and frame. Every
// field gets the same placeholder, whether or not it has text, so cells differ only in their text
// and in what the caller sets afterwards.
template <class Field = StyledTextField>
std::shared_ptr<Field> field(const std::string& text, CGRect frame = fieldFrame) {
    auto f = make<Field>(frame);
    f->setStringValue(text);
    f->setPlaceholderString("Delay in ms");
    logsActions(*f);
    return f;
}

std::shared_ptr<NSView> disabled() {
    auto f = field("250");
    f->setEnabled(false);
    return f;
}

std::shared_ptr<NSView> plain() {
    auto f = field("Not bezeled");
    f->setBezeled(false);
    return f;
}

// Starts with a zero width and is sized only at the end. Each label is set up as not bezeled, not
// editable, not selectable and with no background.
template <class Label> std::shared_ptr<NSView> label(const std::string& text) {
    auto l = make<Label>(CGRect{10, 12, 0, 16});
    l->setStringValue(text);
    l->setBezeled(false);
    l->setEditable(false);
    l->setSelectable(false);
    l->setDrawsBackground(false); // a label on the page's ground, as labels are set up
    // Sized after the text is set, so the frame is taken from the text this label actually shows
    // rather than from the zero width it was made with.
    l->setFrameSize(l->intrinsicContentSize());
    return l;
}

// Valid while the text is a whole number of milliseconds from 1 to 2000; otherwise
// invalid with a message saying what it takes. Kept alive by its field.
class DelayValidator : public NSObject, public NSTextFieldDelegate {
  public:
    // The field keeps the validator as an associated object, so it lives as long as the field. The
    // immediate check judges the starting text before any keystroke, so a field made with "25000"
    // already shows as invalid.
    static void attach(const std::shared_ptr<ValidatingTextField>& field) {
        auto validator = make<DelayValidator>();
        field->setDelegate(validator);
        field->setAssociatedObject(key(), validator);
        check(*field);
    }
    // Re-checks on every edit. A notification from anything other than a ValidatingTextField fails
    // the cast and is ignored.
    void controlTextDidChange(const Notification& n) override {
        if (auto f = std::dynamic_pointer_cast<ValidatingTextField>(n.object))
            check(*f);
    }

  private:
    // The key is the address of a function-local static, so it is unique and stable for the whole
    // run. The char's value is never read.
    static const void* key() {
        static const char k = 0;
        return &k;
    }
    // "250" has 3 characters, all digits, and is within 1 to 2000, so it is valid with no message.
    // "25000" has 5 characters, more than the 4 allowed, so it is invalid. "0" is all digits but
    // below 1, so it is invalid. Empty text and anything with a sign or a point are also invalid.
    static void check(ValidatingTextField& f) {
        const std::string text = f.stringValue();
        bool digits = !text.empty() && text.size() <= 4;
        for (char c : text)
            digits = digits && std::isdigit(static_cast<unsigned char>(c));
        // std::stoi is reached only when the text is 1 to 4 digits, so it cannot throw or
        // overflow; the largest value it can see is 9999.
        const bool valid = digits && std::stoi(text) >= 1 && std::stoi(text) <= 2000;
        f.setValid(valid);
        f.setMessage(valid ? std::nullopt
                           : std::optional<std::string>("A whole number of ms, 1 to 2000"));
    }
};

// A validating field low in a tall cell, so that its pop-over shows above it.
const CGRect lowField{10, 58, 180, 22};

// The 58-point top and 22-point height bring the field's bottom to 80 in the 90-high cells.
std::shared_ptr<ValidatingTextField> validating(const std::string& text) {
    auto f = field<ValidatingTextField>(text, lowField);
    DelayValidator::attach(f);
    return f;
}

// Focused, with a keystroke that brings up its message.
void focusedAndTyped(ControlHarness& h) {
    // Wherever the "x" lands, the text now holds a non-digit. The change notification runs the
    // check, which marks the field invalid and sets its message.
    focusedControl(h);
    h.type("x");
}

// No validator is attached here. Validity and the message are set directly, so "1.70" stays
// invalid only because of the false passed in. Without an icon, a null image is passed.
std::shared_ptr<ValidatingPropertiesField> properties(bool icon, bool valid) {
    auto f = make<ValidatingPropertiesField>(
        icon ? TideglassResources::nsImage("organiser-icon-star-empty") : nullptr);
    f->setFrame(CGRect{10, 56, 120, 24});
    f->textField()->setStringValue(valid ? "0.50" : "1.70");
    f->setValid(valid);
    if (!valid)
        f->setMessage("0 to 1");
    return f;
}

// The properties field's text field focused (its message shows when it has one).
void propertiesFocused(ControlHarness& h) {
    // Focus goes to the inner text field, not to the composite control the harness holds.
    auto f = std::dynamic_pointer_cast<ValidatingPropertiesField>(heldControl(h));
    h.focus(f->textField());
}

// The declarative field over a state of its own, in a tree of views.
SwiftUI::AnyView declarative() {
    // The lambda copies the State. Each call reads the state's current text, so the log shows the
    // text as it is at that keystroke.
    SwiftUI::State<std::string> text("480");
    // Each keystroke and the end of an edit, in the log.
    auto edited = [text](bool editing) {
        GalleryActionLog::shared()->say(editing ? "declarative: editing \"" + text.get() + "\""
                                                : "declarative: edit ended");
    };
    return SwiftUI::AnyView(QuarroStyledTextField("Delay in ms", text.binding(), nullptr, edited)
                                .frame(180, 22)
                                .padding(9));
}

// 11 cells in 4 columns fill 3 rows. Cells given a fourth argument are posed after they are built.
GallerySheet textFields() {
    const CGSize size{200, 40};
    return {"text-fields",
            4,
            {
                controlCell("empty, placeholder", size, [] { return field(""); }),
                controlCell("with text", size, [] { return field("250"); }),
                controlCell("disabled", size, disabled),
                controlCell("not bezeled", size, plain),
                controlCell(
                    "focused", size, [] { return field("250"); }, focusedControl),
                controlCell(
                    "focused, window not key", size, [] { return field("250"); },
                    focusedInInactiveWindow),
                controlCell("width-resizing", size,
                            [] {
                                // Sized to its intrinsic content, so the width follows the text
                                // instead of the 180 points from fieldFrame.
                                auto f = field<WidthResizingTextField>("Grows with its text");
                                f->setFrameSize(f->intrinsicContentSize());
                                return f;
                            }),
                controlCell("text label", size, [] { return label<StyledTextLabel>("Feedback"); }),
                controlCell("table row label", size,
                            [] { return label<StyledTableRowLabel>("1234 ms"); }),
                controlCell("table group-row label", size,
                            [] { return label<StyledTableGroupRowLabel>("Delay lines"); }),
                GalleryCell{"declarative", declarative, size},
            }};
}

// Cells are 90 high, rather than the text-field cells' 40, so the pop-over has room above the low
// fields. 9 cells in 4 columns fill 3 rows.
GallerySheet validatingFields() {
    const CGSize size{200, 90};
    return {"validating-fields",
            4,
            {
                controlCell("valid", size, [] { return validating("250"); }),
                controlCell("invalid", size, [] { return validating("25000"); }),
                controlCell(
                    "invalid, focused: message", size, [] { return validating("25000"); },
                    focusedAndTyped),
                controlCell(
                    "valid, focused", size, [] { return validating("250"); }, focusedControl),
                controlCell("properties", size, [] { return properties(false, true); }),
                controlCell("properties, icon", size, [] { return properties(true, true); }),
                controlCell("properties, invalid", size, [] { return properties(true, false); }),
                controlCell(
                    "properties, focused", size, [] { return properties(true, true); },
                    propertiesFocused),
                controlCell(
                    "properties, invalid, focused: message", size,
                    [] { return properties(true, false); }, propertiesFocused),
            }};
}

// Builds this file's two sheets: text fields first, then validating fields.
const GalleryRegistration fields([] {
    return std::vector<GallerySheet>{textFields(), validatingFields()};
});

} // namespace

} // namespace Gallery

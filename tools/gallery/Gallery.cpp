// The registry of sheets, the AppKit cells and their poses, and the action log.

#include "Sheets.h"

#include "AppKit/NSButton.h"
#include "AppKit/NSPopUpButton.h"
#include "AppKit/NSSegmentedControl.h"
#include "AppKit/NSSlider.h"
#include "AppKit/NSTextField.h"
#include "AppKit/NSWindow.h"
#include "Controls/TrackingSlider.h"
#include "TestSupport/ControlHarness.h"

#include <algorithm>
#include <cstdio>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace Gallery {

namespace {
// A function-local static, so it is built on first use. Registrations made from other files'
// static initialisers therefore never reach an unconstructed vector, whatever order those files
// initialise in.
std::vector<std::function<std::vector<GallerySheet>()>>& registered() {
    static std::vector<std::function<std::vector<GallerySheet>()>> makers;
    return makers;
}
} // namespace

GalleryRegistration::GalleryRegistration(std::function<std::vector<GallerySheet>()> makeSheets) {
    registered().push_back(std::move(makeSheets));
}

std::vector<GallerySheet> gallerySheets() {
    std::vector<GallerySheet> all;
    // Each maker is called again on every call, so every call gets freshly built sheets.
    for (const auto& make : registered())
        for (auto& sheet : make())
            all.push_back(std::move(sheet));
    // A stable sort by name, so sheets with the same name keep their registration order.
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.name < b.name; });
    return all;
}

GalleryCell controlCell(std::string caption, CGSize size,
                        std::function<std::shared_ptr<NSView>()> make,
                        std::function<void(ControlHarness&)> pose) {
    // controlCell cells have no declarative view, only a control factory.
    return {std::move(caption), nullptr, size, std::move(pose), std::move(make)};
}

// The harness's window holds the control as the first subview of its content view. If there are
// none, this returns null, and each pose then does nothing.
std::shared_ptr<NSView> heldControl(const ControlHarness& h) {
    const auto& held = h.window->contentView()->subviews();
    return held.empty() ? nullptr : held.front();
}

void pressedControl(ControlHarness& h) {
    if (auto control = heldControl(h))
        h.press(h.centre(*control));
}

void focusedControl(ControlHarness& h) {
    if (auto control = heldControl(h))
        h.focus(control);
}

// Focus comes first and the window resigns key after it, so the control keeps focus in a window
// that is not key.
void focusedInInactiveWindow(ControlHarness& h) {
    focusedControl(h);
    h.window->resignKeyWindow();
}

const std::shared_ptr<GalleryActionLog>& GalleryActionLog::shared() {
    static const std::shared_ptr<GalleryActionLog> log = make<GalleryActionLog>();
    return log;
}

namespace {
// A control's value as the log shows it: a pop-up's item, a field's (or combo box's)
// text and a segmented control's segment in quotes, a slider's (or tracking
// slider's) number, a button's state.
std::string shownValue(NSObject* sender) {
    auto quoted = [](const std::string& text) { return " \"" + text + "\""; };
    // The order of these checks matters: NSPopUpButton is tested before NSButton because a pop-up
    // button is also an NSButton, and would otherwise log an on/off state instead of its item.
    if (auto* popUp = dynamic_cast<NSPopUpButton*>(sender))
        return quoted(popUp->titleOfSelectedItem());
    if (auto* button = dynamic_cast<NSButton*>(sender))
        return button->state() == NSCell::StateValue::on      ? " (on)"
               : button->state() == NSCell::StateValue::mixed ? " (mixed)"
                                                              : " (off)";
    if (auto* field = dynamic_cast<NSTextField*>(sender))
        return quoted(field->stringValue());
    if (auto* segmented = dynamic_cast<NSSegmentedControl*>(sender)) {
        const int i = segmented->selectedSegment();
        // A selected segment without a label shows its index instead. No selection shows "none".
        return quoted(i < 0 ? "none" : segmented->label(i).value_or(std::to_string(i)));
    }
    if (auto* slider = dynamic_cast<NSSlider*>(sender))
        return " " + galleryNumber(slider->doubleValue());
    if (auto* slider = dynamic_cast<TrackingSlider*>(sender))
        return " " + galleryNumber(slider->doubleValue());
    return "";
}
} // namespace

std::string galleryNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string shown = text;
    while (shown.back() == '0')
        shown.pop_back();
    if (shown.back() == '.')
        shown.pop_back();
    return shown == "-0" ? "0" : shown;
}

void GalleryActionLog::note(NSObject* sender, const std::string& what) {
    std::string line = what;
    if (auto* view = dynamic_cast<NSView*>(sender)) {
        std::string name = view->identifier;
        // If a view has no identifier, a button is named by its title. Other senders keep the
        // empty name.
        if (auto* button = dynamic_cast<NSButton*>(sender); name.empty() && button)
            name = button->title();
        line = name + ": " + what + shownValue(sender);
    }
    say(line);
}

// Every line is kept in `lines` and also passed to onLine when one is set.
void GalleryActionLog::say(const std::string& line) {
    lines.push_back(line);
    if (onLine)
        onLine(line);
}

void logsActions(NSControl& control) {
    control.setTarget(GalleryActionLog::shared());
    control.setAction(&GalleryActionLog::primary);
}

} // namespace Gallery

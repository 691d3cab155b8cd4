/*
 * Builds the framework's small buttons from catalogue face images and gives each one a drag
 * gesture with no minimum distance. ButtonFaces turns a button's selected and pressed state into
 * an asset name. Each body reads its parameter, picks a face and label, and hands them to
 * parameterPress or closurePress. parameterPress frames a press as begin, at most one change, then
 * end on the bound AudioParameter, with newValue deciding the value written. closurePress only
 * flips the face and calls a closure. A State<bool> from the ViewContext carries the pressed flag
 * between the gesture handlers and the next body.
 */
#include "Views/Buttons.h"

#include "AppKit/NSEvent.h"
#include "Runtime/Runtime.h"
#include "Utilities/Utilities.h"
#include "Views/OrreryResources.h"

#include <cmath>

using namespace SwiftUI;

namespace Orrery {

namespace ButtonFaces {

namespace {
// Every face comes as an up asset and a down asset that differ only by this suffix. For example,
// toggle(true, true) gives "modern-button-on-down".
std::string down(std::string name, bool pressed) {
    return pressed ? name + "-down" : name;
}
const char* colorName(ChaosButtonColor color) {
    switch (color) {
    case ChaosButtonColor::yellow:
        return "yellow";
    case ChaosButtonColor::blue:
        return "blue";
    case ChaosButtonColor::red:
        return "red";
    case ChaosButtonColor::white:
        return "white";
    }
    // Reached only when the enum holds a value that is none of the four enumerators; such a value
    // draws the yellow lit face.
    return "yellow";
}
} // namespace

// An unselected face is grey whatever the colour; the colour picks only the lit face. Selected,
// blue and pressed gives "chaos-button-grey-on-blue-down".
std::string chaosToggle(bool selected, ChaosButtonColor color, bool pressed) {
    return down(selected ? std::string("chaos-button-grey-on-") + colorName(color)
                         : "chaos-button-grey-off",
                pressed);
}

std::string chaosToggleNarrow(bool selected, bool pressed) {
    return down(selected ? "chaos-button-narrow-grey-on-yellow" : "chaos-button-narrow-grey-off",
                pressed);
}

std::string leftRightArrow(bool showsLeft, bool pressed) {
    return down(showsLeft ? "chaos-button-small-yellow-left" : "chaos-button-small-yellow-right",
                pressed);
}

std::string toggle(bool selected, bool pressed) {
    return down(selected ? "modern-button-on" : "modern-button", pressed);
}

std::string modeToggle(ToggleButtonStyle style, bool selected, bool pressed) {
    if (style == ToggleButtonStyle::modern)
        return toggle(selected, pressed);
    // The retro face lights only through the modern "on" art, and shows its own
    // pressed art only when selected.
    if (pressed)
        return selected ? "retro-button-down" : "retro-button";
    // Traced for the retro style. Unselected shows "retro-button" both up and pressed. Selected
    // shows "modern-button-on" up and "retro-button-down" pressed.
    return selected ? "modern-button-on" : "retro-button";
}

} // namespace ButtonFaces

namespace {

// Every write from these buttons names the user interface as its editor.
constexpr ParameterEditor ui = ParameterEditor::ui;
using EditState = ParameterEditorState;

// Half-open containment in the button's own rectangle.
bool inside(CGPoint p, CGSize size) {
    // With a 48 x 56 button, x = 47.5 counts and x = 48 does not. A point left of or above the
    // origin never counts.
    return p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height;
}

// The range check keeps the float-to-long conversion defined: NaN, the infinities and magnitudes
// of 1e9 or more select no index. Truncation goes toward zero, so 2.7 selects 2 and -0.5 selects
// 0, not -1.
bool isIndex(float value, int index) {
    return std::isfinite(value) && std::fabs(value) < 1e9f &&
           static_cast<long>(std::trunc(value)) == index;
}

// The upper-cased value string at `index`, empty when there is none.
std::string valueStringLabel(const AudioParameter& param, int index) {
    return uppercased(safe(param.valueStrings, index).value_or(""));
}

AnyView face(const std::string& name, CGSize size) {
    return orreryImage(name).frame(size);
}

AnyView chaosLabel(const std::string& text, CGFloat offsetY, bool pressed) {
    return orreryFont(Text(text), OrreryFont::dosisMedium, 13)
        .offset(0, offsetY)
        .foregroundColor(orreryColor(pressed ? "chaosToggleTextPressed" : "chaosToggleText"));
}

AnyView rocketLabel(const std::string& text, CGFloat size, const ColorValue& color) {
    return orreryFont(Text(text), OrreryFont::rocket, size).foregroundColor(color).offset(0, 2);
}

AnyView asButton(AnyView content, DragGesture gesture) {
    return content.accessibilityAddTraits(AccessibilityTraits::isButton)
        .gesture(gesture, GestureMask::all);
}

// The press protocol of the parameter buttons: begin with the current value on the
// first event; on a release inside, one change to `newValue`; always an end, with
// the value the press leaves. A press cut short ends like a release outside.
AnyView parameterPress(AnyView content, ParameterBinding param, CGSize size, State<bool> isPressed,
                       std::function<float(const AudioParameter&)> newValue) {
    // Runs on each movement of the drag, not only the first.
    auto changed = [param, isPressed](const DragGesture::Value&) {
        Runtime::assertMainThread("parameter button press");
        // The pressed flag turns later calls into no-ops, so one press writes a single begin
        // however far the mouse moves.
        if (*isPressed)
            return;
        isPressed = true;
        auto p = param.get();
        // The begin carries the value as it is at the press, which the host may have changed since
        // the face was drawn.
        p->setValue(p->value.peek(), ui, EditState::beginInteractive);
    };
    auto ended = [param, isPressed, size, newValue](const DragGesture::Value& v) {
        Runtime::assertMainThread("parameter button release");
        isPressed = false;
        auto p = param.get();
        // Read at the release. A value the host wrote during the press is therefore what a release
        // outside closes with, and what newValue sees on a release inside.
        float closing = p->value.peek();
        if (inside(v.location, size)) {
            closing = newValue(*p);
            p->setValue(closing, ui, EditState::change);
        }
        // Written on every release, inside or not, so the host's gesture always closes. For
        // example, a toggle at 0 released outside writes begin 0 and then end 0.
        p->setValue(closing, ui, EditState::endInteractive);
    };
    // Fires when the gesture is cut short, as when the view leaves the tree mid-press. A press
    // that already ended has cleared the flag, so it writes nothing twice.
    auto cancelled = [param, isPressed] {
        if (!*isPressed)
            return;
        isPressed = false;
        auto p = param.get();
        // No change is written: the value the press found, or the one the host set since, stays.
        p->setValue(p->value.peek(), ui, EditState::endInteractive);
    };
    return asButton(std::move(content),
                    DragGesture(0).onChanged(changed).onEnded(ended).onCancelled(cancelled));
}

// A press that only calls back: pressed face while down, `released(optionHeld)` on a
// release inside.
AnyView closurePress(AnyView content, CGSize size, State<bool> isPressed,
                     std::function<void(bool)> released) {
    auto changed = [isPressed](const DragGesture::Value&) {
        Runtime::assertMainThread("button press");
        isPressed = true;
    };
    auto ended = [isPressed, size, released](const DragGesture::Value& v) {
        Runtime::assertMainThread("button release");
        isPressed = false;
        // The flags are read at the release and masked to Option alone, so Option with Shift still
        // passes true. A null closure leaves only the face change.
        if (inside(v.location, size) && released)
            released((NSEvent::currentModifierFlags() & NSEvent::option) != 0);
    };
    // A cut-short press only restores the up face; it never calls the closure.
    auto cancelled = [isPressed] { isPressed = false; };
    return asButton(std::move(content),
                    DragGesture(0).onChanged(changed).onEnded(ended).onCancelled(cancelled));
}

// Only exactly 0 becomes 1. Every other value becomes 0, including 1, 0.5, 0.25 and -0.5.
float flipped(const AudioParameter& p) {
    return p.value.peek() == 0 ? 1.0f : 0.0f;
}

} // namespace

AnyView ChaosButton::body(ViewContext& ctx) const {
    State<bool> isPressed = ctx.state(false);
    AnyView label = orreryFont(Text(buttonText), OrreryFont::dosisMedium, 13)
                        .offset(0, -4)
                        .foregroundColor(orreryColor("ChaosYellowText"));
    AnyView content = ZStack(
        Alignment::center(),
        face(*isPressed ? "chaos-button-yellow-down" : "chaos-button-yellow", buttonSize), label);
    // The closure keeps its own copy of onPressed, skips it when it is null and drops the Option
    // flag.
    auto action = onPressed;
    return closurePress(content, buttonSize, isPressed, [action](bool) {
        if (action)
            action();
    });
}

AnyView ChaosToggleButton::body(ViewContext& ctx) const {
    State<bool> isPressed = ctx.state(false);
    auto p = param.get();
    // This read decides only the face. The value written on release comes from valueIndex alone.
    const bool selected = isIndex(p->value.get(), valueIndex);
    AnyView label = image ? image->opacity(*isPressed ? 0.7 : 1.0).offset(0, -2)
                          : chaosLabel(valueStringLabel(*p, valueIndex), -6, *isPressed);
    AnyView content =
        ZStack(Alignment::center(),
               face(ButtonFaces::chaosToggle(selected, color, *isPressed), buttonSize), label);
    // A release inside writes the index even when it is already selected, so it never deselects.
    // At 2 with index 2 the writes are begin 2, change 2, end 2.
    const int index = valueIndex;
    return parameterPress(content, param, buttonSize, isPressed,
                          [index](const AudioParameter&) { return float(index); });
}

AnyView ChaosToggleButtonNarrow::body(ViewContext& ctx) const {
    State<bool> isPressed = ctx.state(false);
    // Only exactly 1 lights the face, while the release flips through flipped. A value of 0.5
    // therefore shows the off face, and a release inside writes 0.
    const bool selected = param.get()->value.get() == 1.0f;
    AnyView label = buttonText ? chaosLabel(*buttonText, -2, *isPressed) : AnyView(EmptyView());
    AnyView content =
        ZStack(Alignment::center(),
               face(ButtonFaces::chaosToggleNarrow(selected, *isPressed), buttonSize), label);
    return parameterPress(content, param, buttonSize, isPressed, flipped);
}

AnyView ImageButton::body(ViewContext& ctx) const {
    State<bool> isPressed = ctx.state(false);
    // The whole image swaps while the mouse is down and is drawn at the image's own size.
    // buttonSize bounds only the release, so art larger or smaller than 48 x 56 does not move that
    // rectangle.
    return closurePress(*isPressed ? downImage : image, buttonSize, isPressed, onPressed);
}

AnyView LeftRightArrowButton::body(ViewContext& ctx) const {
    State<bool> isPressed = ctx.state(false);
    // Uses exact equality with leftValue, but the release still flips between 0 and 1 whatever
    // leftValue is. With leftValue 1 and a value of 0, the arrow points right and a release inside
    // writes 1.
    const bool showsLeft = param.get()->value.get() == leftValue;
    return parameterPress(face(ButtonFaces::leftRightArrow(showsLeft, *isPressed), buttonSize),
                          param, buttonSize, isPressed, flipped);
}

AnyView ModeToggleButton::body(ViewContext& ctx) const {
    State<bool> isPressed = ctx.state(false);
    auto p = param.get();
    const bool selected = isIndex(p->value.get(), valueIndex);
    // Selected takes the caller's colour in either style. Unselected uses "buttonText" on the
    // modern face and "background" on the retro one.
    ColorValue textColor = selected ? ColorValue(buttonTextColor)
                           : buttonStyle == ToggleButtonStyle::modern
                               ? ColorValue(orreryColor("buttonText"))
                               : ColorValue(orreryColor("background"));
    AnyView content =
        ZStack(Alignment::center(),
               face(ButtonFaces::modeToggle(buttonStyle, selected, *isPressed), buttonSize),
               rocketLabel(valueStringLabel(*p, valueIndex), buttonFontSize, textColor));
    const int index = valueIndex;
    return parameterPress(content, param, buttonSize, isPressed,
                          [index](const AudioParameter&) { return float(index); });
}

AnyView ParameterHoldButton::body(ViewContext& ctx) const {
    State<bool> isGestureActive = ctx.state(false);
    // The art follows the value, not the press: only exactly 1 shows pressedImage. A host that
    // writes 0 mid-press brings the up art back while the mouse is still down.
    const bool held = param.get()->value.get() == 1.0f;
    AnyView content = VStack(HorizontalAlignment::center(), Image(held ? pressedImage : image));
    auto p = param;
    auto changed = [p, isGestureActive](const DragGesture::Value&) {
        Runtime::assertMainThread("hold button press");
        if (*isGestureActive)
            return;
        isGestureActive = true;
        // The hold opens at 0 and changes to 1 whatever the value was. A press on a button already
        // held at 1 therefore writes begin 0, then change 1.
        p.get()->setValue(0, ui, EditState::beginInteractive);
        p.get()->setValue(1, ui, EditState::change);
    };
    // Shared by the end and the cancel. A release anywhere, or a press cut short, returns the
    // value to 0 with a change and then an end. The flag keeps a second call from writing again.
    auto release = [p, isGestureActive] {
        if (!*isGestureActive)
            return;
        isGestureActive = false;
        p.get()->setValue(0, ui, EditState::change);
        p.get()->setValue(0, ui, EditState::endInteractive);
    };
    return asButton(content, DragGesture(0)
                                 .onChanged(changed)
                                 .onEnded([release](const DragGesture::Value&) {
                                     Runtime::assertMainThread("hold button release");
                                     release();
                                 })
                                 .onCancelled(release));
}

AnyView ToggleButton::body(ViewContext& ctx) const {
    State<bool> isPressed = ctx.state(false);
    auto p = param.get();
    // Only exactly 1 is selected. A value of 1.5 on a wider range shows the off face, and flipped
    // writes 0 for it.
    const bool selected = p->value.get() == 1.0f;
    ColorValue textColor =
        selected ? ColorValue(buttonTextColor) : ColorValue(orreryColor("buttonText"));
    AnyView content =
        ZStack(Alignment::center(), face(ButtonFaces::toggle(selected, *isPressed), buttonSize),
               rocketLabel(nameOverride.value_or(uppercased(p->name)), buttonFontSize, textColor));
    return parameterPress(content, param, buttonSize, isPressed, flipped);
}

} // namespace Orrery

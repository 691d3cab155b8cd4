/*
 * Turns a button's label and pressed state into the look of three button styles. The view layer
 * calls each makeBody with the label and whether the mouse is down. The modern and settings styles
 * put the label over a face image from the catalogue. The update style draws a rounded pill behind
 * padded text. Every makeBody checks that it runs on the main thread.
 */
#include "Views/ButtonStyles.h"

#include "Runtime/Runtime.h"
#include "Views/Buttons.h"
#include "Views/OrreryResources.h"

using namespace SwiftUI;

namespace Orrery {

AnyView ModernButtonStyle::makeBody(const ButtonStyleConfiguration& configuration) const {
    Runtime::assertMainThread("ModernButtonStyle");
    // The face lies behind the label's stack, so it takes the label's width.
    AnyView face = orreryImage(ButtonFaces::toggle(isOn, configuration.isPressed))
                       .resizable(EdgeInsets{}, Image::ResizingMode::stretch);
    // Only the selected state takes the caller's colour; the pressed state changes the face, never
    // the text.
    AnyView label =
        configuration.label
            .foregroundColor(isOn ? ColorValue(color) : ColorValue(orreryColor("buttonText")))
            .offset(0, 2);
    // No width is given, so the stack is as wide as the offset label and 27 points high. The face,
    // as its background, is stretched with zero insets to fill that rectangle.
    return ZStack(Alignment::center(), label).frame(std::nullopt, 27).background(face);
}

AnyView SettingsButtonStyle::makeBody(const ButtonStyleConfiguration& configuration) const {
    Runtime::assertMainThread("SettingsButtonStyle");
    AnyView face =
        orreryImage(configuration.isPressed ? "settings-button-down" : "settings-button");
    AnyView label = configuration.label.foregroundColor(orreryColor("buttonText"))
                        .offset(0, font == OrreryFont::rocket ? 2 : 0);
    return ZStack(Alignment::center(), face, label);
}

AnyView UpdateButtonStyle::makeBody(const ButtonStyleConfiguration& configuration) const {
    Runtime::assertMainThread("UpdateButtonStyle");
    // The padding comes before the background, so the pill spans the text plus 4 points at each
    // side and 2 at the top. The opacity applies to text and pill together.
    return orreryFont(configuration.label, OrreryFont::rocket, 13)
        .foregroundColor(orreryColor("background"))
        .padding(Edge::horizontal, 4)
        .padding(Edge::top, 2)
        .background(RoundedRectangle(CGSize{4, 4}, RoundedCornerStyle::continuous)
                        .fill(orreryColor("updateBackground")))
        .opacity(configuration.isPressed ? 0.8 : 1.0);
}

} // namespace Orrery

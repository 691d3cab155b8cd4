/*
 * Builds the content of the single window and the resources it draws on. The resource bundle, both
 * colours and the help URL are function-local statics, made once on first use and shared
 * afterwards. body stacks the shader band with the title over it, two localised text blocks and
 * the version line, the logo, and two buttons. The buttons call the static openHelp and
 * openWebsite, which hand fixed URLs to the workspace. Texts are looked up in the main bundle,
 * while colours come from the resource bundle.
 */
#include "ContentView.h"

#include "AppKit/NSWorkspace.h"
#include "AppKit/ResourceBundle.h"
#include "AppKitSupport/FoundationExtensions.h"
#include "Foundation/Bundle.h"
#include "Styles/TideglassResources.h"
#include "SwiftUISupport/ButtonStyles.h"
#include "Utilities/OrreryFont.h"
#include "Utilities/Utilities.h"
#include "Views/OrreryResources.h"

using namespace Orrery;
using namespace QuarroShaders;
using namespace Tideglass;

namespace Emberfall {

using namespace SwiftUI;

const std::shared_ptr<Bundle>& ResourceBundleClass::bundle() {
    // The lookup gets the bundle name together with the address of this very function; it runs
    // once, and later calls return the same pointer by reference.
    static const std::shared_ptr<Bundle> found = findResourceBundle(
        "Emberfall_Emberfall", reinterpret_cast<const void*>(&ResourceBundleClass::bundle));
    return found;
}

namespace EmberfallColors {
const ColorResource& background() {
    // Made once per process; every caller receives a reference to the same resource object.
    static const ColorResource resource{"background", Emberfall::ResourceBundleClass::bundle()};
    return resource;
}
const ColorResource& buttonText() {
    static const ColorResource resource{"buttonText", Emberfall::ResourceBundleClass::bundle()};
    return resource;
}
} // namespace EmberfallColors

const URL& helpWelcomeURL() {
    // Only the host is taken from companySite(), so the scheme is https and the path is fixed
    // whatever that URL carries.
    static const URL url =
        *URLComponents{"https", companySite().host(), std::nullopt, "/help/emberfall/welcome/"}
             .url();
    return url;
}

std::shared_ptr<MetalShaderViewController> ContentViewShader::makeNSViewController(Context&) const {
    // Each controller gets a fresh 300 × 300 view; the three strings select the shader library and
    // its vertex and fragment functions.
    return make<MetalShaderViewController>(make<NSView>(CGRect{0, 0, 300, 300}), "Main",
                                           "audioWaveformVertexShader",
                                           "audioWaveformFragmentShader");
}

void ContentViewShader::updateNSViewController(MetalShaderViewController& controller,
                                               Context&) const {
    // On the first updates the MetalKit view may not exist yet; the redraw request is then
    // skipped.
    if (controller.metalKitView)
        controller.metalKitView->setNeedsDisplay(true);
}

namespace {

const char* product = "Emberfall";

std::string localized(const std::string& key) {
    // Keys are resolved in the main bundle, not in the resource bundle that holds the colours.
    return Bundle::main()->localizedString(key);
}
// A localised text with the product name in the place of its one argument.
std::string withProduct(const std::string& key) {
    std::string text = localized(key);
    // Only the first "%@" is replaced, so "%@ is available as an Audio Unit." begins with the
    // product name; a text without the marker comes back unchanged.
    if (size_t at = text.find("%@"); at != std::string::npos)
        text.replace(at, 2, product);
    return text;
}

AnyView styledText(const std::string& first, const std::string& second, CGFloat size,
                   Font::Weight weight, const char* identifier) {
    // Two centred lines, 1 point apart, sharing one font, one colour and one accessibility
    // identifier that the tests look up.
    return VStack(HorizontalAlignment::center(), CGFloat(1), Text(first), Text(second))
        .font(Font::system(size, weight, Font::Design::rounded))
        .foregroundStyle(Color(EmberfallColors::buttonText()))
        .accessibilityIdentifier(identifier);
}

// The product name over the band, white with three purple shadows, each applied to
// what the one before made.
AnyView title() {
    auto shade = [](double opacity) {
        // Every shadow uses the same colour; only the opacity passed in differs.
        return ColorValue(CGColor::rgb(0.0485, 0.0245, 0.1257, 1, CGColorSpace::displayP3))
            .withOpacity(opacity);
    };
    return Text(product)
        .modifier(CustomFontModifier{OrreryFont::rocket, 36})
        .foregroundStyle(Color::white())
        .shadow(shade(0.4), 0, 0, 1)
        .shadow(shade(0.4), 1, 0, 2)
        .shadow(shade(0.3), 4, 0, 4)
        .accessibilityIdentifier("title");
}

} // namespace

std::string ContentView::versionString(const Bundle& bundle) {
    // A missing value becomes empty text, so version 1.2 with build 34 gives "1.2 (34)", and a
    // bundle with neither gives " ()".
    return shortVersion(bundle).value_or("") + " (" + version(bundle).value_or("") + ")";
}

std::string ContentView::versionString() {
    // The overload taking a bundle lets tests supply one; the app itself uses the main bundle.
    return versionString(*Bundle::main());
}

void ContentView::openHelp() {
    NSWorkspace::shared()->open(helpWelcomeURL());
}

void ContentView::openWebsite() {
    NSWorkspace::shared()->open(companySite());
}

AnyView ContentView::body() const {
    // Copied into the lambda so each button label is as wide as this view's buttonWidth.
    const CGFloat width = buttonWidth;
    auto buttonLabel = [width](const std::string& titleKey) {
        return Text(localized(titleKey)).frame(width, std::nullopt);
    };
    auto versionText = Text(versionString())
                           .font(Font::system(12, Font::Weight::medium, Font::Design::rounded))
                           .foregroundStyle(Color(EmberfallColors::buttonText()))
                           .accessibilityIdentifier("version");
    // The band is fixed at 300 points high; the two Spacers share the height left over, keeping
    // the text group and logo between the band and the buttons, which sit 14 points above the
    // bottom edge. The instruction sentence is joined from three pieces around the product name,
    // each piece localised separately.
    return VStack(HorizontalAlignment::center(), CGFloat(0),
                  ZStack(Alignment::center(), ContentViewShader().accessibilityIdentifier("band"),
                         title())
                      .frame(std::nullopt, 300),
                  Spacer(),
                  VStack(HorizontalAlignment::center(), CGFloat(16),
                         styledText(withProduct("%@ is available as an Audio Unit."),
                                    localized("Keep this app in your applications folder."), 15,
                                    Font::Weight::bold, "availability"),
                         styledText(localized("To use ") + product + localized(", insert it as"),
                                    localized("a plugin on an instrument track."), 12,
                                    Font::Weight::medium, "instructions"),
                         versionText)
                      .padding(16),
                  TGImages::korvaneLogoBig()
                      .foregroundStyle(Color(EmberfallColors::buttonText()))
                      .accessibilityIdentifier("logo"),
                  Spacer(),
                  HStack(VerticalAlignment::center(), CGFloat(16),
                         Button(openHelp, buttonLabel("Help"))
                             .buttonStyle(KorvaneButtonStyle())
                             .accessibilityIdentifier("help"),
                         Button(openWebsite, buttonLabel("Korvane Website"))
                             .buttonStyle(KorvaneButtonStyle())
                             .accessibilityIdentifier("website"))
                      .padding(Edge::bottom, 14))
        .ignoresSafeArea();
}

} // namespace Emberfall

/*
 * Finds the extension's resource bundle once and builds each named colour and image from it on
 * first use, caching it in a function-local static, which C++ initialises only once even under
 * concurrent calls. It also holds the app's link helpers and the update button's style.
 */
#include "Views/EmberfallAssets.h"

#include "AppKit/NSWorkspace.h"
#include "AppKit/ResourceBundle.h"
#include "Foundation/Bundle.h"
#include "Runtime/Runtime.h"
#include "Utilities/Utilities.h"
#include "Views/OrreryResources.h"

using namespace Orrery;

namespace EmberfallExtension {

using namespace SwiftUI;

const std::shared_ptr<Bundle>& ResourceBundleClass::bundle() {
    // Searched on the first call only; every later call returns the same pointer.
    static const std::shared_ptr<Bundle> found =
        findResourceBundle("EmberfallExtension_EmberfallExtension",
                           reinterpret_cast<const void*>(&ResourceBundleClass::bundle));
    return found;
}

namespace EmberfallAssets {

namespace {
// Every resource is paired with the same bundle, so all assets resolve against the extension's
// resources.
template <class Resource> Resource make(const char* name) {
    return Resource{name, EmberfallExtension::ResourceBundleClass::bundle()};
}
} // namespace

// Each accessor the macro defines returns a reference to its own static, built on the first call.
#define EMBERFALL_COLOR(function, name)                                                            \
    const ColorResource& function() {                                                              \
        static const ColorResource resource = make<ColorResource>(name);                           \
        return resource;                                                                           \
    }
#define EMBERFALL_IMAGE(function, name)                                                            \
    const ImageResource& function() {                                                              \
        static const ImageResource resource = make<ImageResource>(name);                           \
        return resource;                                                                           \
    }

EMBERFALL_COLOR(meterFilled, "meterFilled")
EMBERFALL_COLOR(meterLimit, "meterLimit")
EMBERFALL_COLOR(meterUnfilled, "meterUnfilled")
EMBERFALL_COLOR(values, "values")
EMBERFALL_IMAGE(background, "background")
EMBERFALL_IMAGE(korvaneLogo, "korvane-logo")
EMBERFALL_IMAGE(headerPreset, "header-preset")
EMBERFALL_IMAGE(headerPresetPrevious, "header-preset-previous")
EMBERFALL_IMAGE(headerPresetNext, "header-preset-next")
EMBERFALL_IMAGE(headerPresetRevert, "header-preset-revert")
EMBERFALL_IMAGE(gridDot, "grid-dot")
EMBERFALL_IMAGE(gridDotDown, "grid-dot-down")
EMBERFALL_IMAGE(morphNote, "morph-note")
EMBERFALL_IMAGE(morphMs, "morph-ms")

#undef EMBERFALL_COLOR
#undef EMBERFALL_IMAGE

} // namespace EmberfallAssets

namespace EmberfallLinks {

const URL& updateRequest() {
    // Parsed once and kept for the life of the process.
    static const URL url = *URL::string("emberfall://openAndUpdate");
    return url;
}

const URL& pluginCatalogue() {
    // The site's address ends in "/": the path is joined on, not glued to it.
    static const URL url = companySite().appendingPathComponent("plugins", true);
    return url;
}

void open(const URL& url) {
    // Workspace calls are made on the main thread; the result of the open is ignored.
    Runtime::assertMainThread("EmberfallLinks::open");
    (void)NSWorkspace::shared()->open(url);
}

} // namespace EmberfallLinks

AnyView EmberfallUpdateButtonStyle::makeBody(const ButtonStyleConfiguration& configuration) const {
    Runtime::assertMainThread("EmberfallUpdateButtonStyle");
    const Color blue = orreryPluginBlue();
    // The label uses a light font in the plugin blue inside a 30%-opacity rounded outline and dims
    // to 80% while pressed; contentShape makes the whole padded rectangle clickable, gaps
    // included.
    return orreryFont(configuration.label, OrreryFont::dosisLight, 13)
        .foregroundColor(blue)
        .padding(Edge::horizontal, 6)
        .padding(Edge::vertical, 4)
        .background(
            RoundedRectangle(4, RoundedCornerStyle::continuous).stroke(blue.opacity(0.3), 1))
        .opacity(configuration.isPressed ? 0.8 : 1.0)
        .contentShape(Rectangle());
}

} // namespace EmberfallExtension

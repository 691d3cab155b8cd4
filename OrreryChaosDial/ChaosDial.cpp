/*
 * Draws the grey chaos dial by giving the shared dial builder a closure that maps a frame number
 * to an image from this module's resource bundle, which is looked up once and then reused.
 */
#include "ChaosDial.h"

#include "AppKit/ResourceBundle.h"
#include "Utilities/Utilities.h"
#include "Views/OrreryResources.h"

using namespace Orrery;

using namespace SwiftUI;

namespace OrreryChaosDial {

const std::shared_ptr<Bundle>& chaosDialBundle() {
    // A function-local static, so the lookup runs on the first call only and later calls return
    // the same pointer.
    static const std::shared_ptr<Bundle> bundle = findResourceBundle(
        "Orrery_OrreryChaosDial", reinterpret_cast<const void*>(&chaosDialBundle));
    return bundle;
}

Image chaosDialFrame(ModernDialColor, int index) {
    // The colour argument is not read: every frame comes from the grey strip.
    return Image("knobs/chaos-dial-grey_" + paddedIndexString(index), chaosDialBundle());
}

AnyView ChaosDial::body() const {
    const ModernDialColor skin = color;
    return dial([skin](int frame) { return AnyView(chaosDialFrame(skin, frame)); }, chaosDialKnob,
                orreryPluginGrey(), OrreryFont::dosisMedium);
}

} // namespace OrreryChaosDial

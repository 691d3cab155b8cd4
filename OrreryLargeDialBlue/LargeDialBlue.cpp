/*
 * Supplies the blue skin's frame images by pairing its frame-name prefix with its own module's
 * resource bundle.
 */
#include "LargeDialBlue.h"

#include "AppKit/ResourceBundle.h"

namespace OrreryLargeDialBlue {

const std::shared_ptr<Bundle>& largeDialBlueBundle() {
    // The static local means the bundle is looked up on the first call only; later calls return
    // the same pointer.
    static const std::shared_ptr<Bundle> bundle = findResourceBundle(
        "Orrery_OrreryLargeDialBlue", reinterpret_cast<const void*>(&largeDialBlueBundle));
    return bundle;
}

SwiftUI::Image LargeDialBlue::image(int index) const {
    return OrreryLargeDial::dialFrameImage("knobs/chaos-dial-large-blue_", index,
                                           largeDialBlueBundle());
}

} // namespace OrreryLargeDialBlue

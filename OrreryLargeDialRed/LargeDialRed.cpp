/*
 * Supplies the red skin's frame images by pairing its frame-name prefix with its own module's
 * resource bundle.
 */
#include "LargeDialRed.h"

#include "AppKit/ResourceBundle.h"

namespace OrreryLargeDialRed {

const std::shared_ptr<Bundle>& largeDialRedBundle() {
    // The static local means the bundle is looked up on the first call only; later calls return
    // the same pointer.
    static const std::shared_ptr<Bundle> bundle = findResourceBundle(
        "Orrery_OrreryLargeDialRed", reinterpret_cast<const void*>(&largeDialRedBundle));
    return bundle;
}

SwiftUI::Image LargeDialRed::image(int index) const {
    return OrreryLargeDial::dialFrameImage("knobs/chaos-dial-large-red_", index,
                                           largeDialRedBundle());
}

} // namespace OrreryLargeDialRed

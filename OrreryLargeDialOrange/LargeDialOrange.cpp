/*
 * Supplies the orange skin's frame images by pairing its frame-name prefix with its own module's
 * resource bundle.
 */
#include "LargeDialOrange.h"

#include "AppKit/ResourceBundle.h"

namespace OrreryLargeDialOrange {

const std::shared_ptr<Bundle>& largeDialOrangeBundle() {
    // The static local means the bundle is looked up on the first call only; later calls return
    // the same pointer.
    static const std::shared_ptr<Bundle> bundle = findResourceBundle(
        "Orrery_OrreryLargeDialOrange", reinterpret_cast<const void*>(&largeDialOrangeBundle));
    return bundle;
}

SwiftUI::Image LargeDialOrange::image(int index) const {
    return OrreryLargeDial::dialFrameImage("knobs/chaos-dial-large-orange_", index,
                                           largeDialOrangeBundle());
}

} // namespace OrreryLargeDialOrange

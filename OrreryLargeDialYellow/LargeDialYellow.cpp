/*
 * Supplies the yellow skin's frame images by pairing its frame-name prefix with its own module's
 * resource bundle.
 */
#include "LargeDialYellow.h"

#include "AppKit/ResourceBundle.h"

namespace OrreryLargeDialYellow {

const std::shared_ptr<Bundle>& largeDialYellowBundle() {
    // The static local means the bundle is looked up on the first call only; later calls return
    // the same pointer.
    static const std::shared_ptr<Bundle> bundle = findResourceBundle(
        "Orrery_OrreryLargeDialYellow", reinterpret_cast<const void*>(&largeDialYellowBundle));
    return bundle;
}

SwiftUI::Image LargeDialYellow::image(int index) const {
    return OrreryLargeDial::dialFrameImage("knobs/chaos-dial-large-yellow_", index,
                                           largeDialYellowBundle());
}

} // namespace OrreryLargeDialYellow

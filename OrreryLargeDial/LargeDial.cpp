/*
 * Loads a skin's frame image from its bundle, named as the prefix followed by the two-digit frame
 * number.
 */
#include "LargeDial.h"

#include "Utilities/Utilities.h"

using namespace Orrery;

namespace OrreryLargeDial {

std::string LargeDialColor::indexString(int index) {
    return paddedIndexString(index);
}

SwiftUI::Image dialFrameImage(const std::string& prefix, int index,
                              const std::shared_ptr<Bundle>& bundle) {
    return SwiftUI::Image(prefix + LargeDialColor::indexString(index), bundle);
}

} // namespace OrreryLargeDial

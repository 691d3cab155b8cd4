#pragma once
// The blue skin of the large dial: frames "knobs/chaos-dial-large-blue_01" to "_51"
// of the bundle "Orrery_OrreryLargeDialBlue.bundle". Thread: main.

#include "LargeDial.h"

namespace OrreryLargeDialBlue {

struct LargeDialBlue final : OrreryLargeDial::LargeDialColor {
    SwiftUI::Image image(int index) const override;
};

// The module's resource bundle, found once; the program ends when it is missing.
const std::shared_ptr<Bundle>& largeDialBlueBundle();

} // namespace OrreryLargeDialBlue

/*
 * Defines the call of Styles::clear, answering with NSColor::clear().
 */
#include "Styles/Styles.h"

#include "AppKit/NSColor.h"

namespace Tideglass {

const std::shared_ptr<NSColor>& ClearColor::operator()() const {
    return NSColor::clear();
}

} // namespace Tideglass

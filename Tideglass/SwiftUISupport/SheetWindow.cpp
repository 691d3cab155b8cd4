/*
 * Builds the sheet window with a fixed style and the application's current appearance, and lets a
 * cancel end it through its sheet parent; each entry point asserts the main thread.
 */
#include "SwiftUISupport/SheetWindow.h"

#include "AppKit/NSApplication.h"

namespace Tideglass {

std::shared_ptr<SheetWindow> SheetWindow::withSize(CGSize size) {
    Runtime::assertMainThread("SheetWindow.init(size:)");
    // The frame starts at the origin and only its size comes from the caller; the final true is
    // the defer argument of the window initialiser.
    auto window = make<SheetWindow>(CGRect{{0, 0}, size}, uint64_t(0x8008),
                                    NSBackingStoreType::buffered, true);
    window->preventsApplicationTerminationWhenModal = false;
    window->appearance = NSApplication::shared().effectiveAppearance();
    return window;
}

bool SheetWindow::canBecomeKeyWindow() const {
    Runtime::assertMainThread("SheetWindow.canBecomeKeyWindow");
    return true;
}

void SheetWindow::cancelOperation(NSObject*) {
    Runtime::assertMainThread("SheetWindow.cancelOperation");
    if (auto parent = sheetParent())
        parent->endSheet(*this);
}

} // namespace Tideglass

/*
 * Builds and shows windows whose content is a declarative view. build wraps the view in a
 * HostingViewController, puts a WindowState into its environment and creates a plain or sheet
 * window around it. WindowState then reports the hosting window to observing views.
 * showWindowCentered defers centring to the main queue so that properlyCenter sees the laid-out
 * frame.
 */
#include "AppKitSupport/WindowController.h"

#include "AppKitSupport/WindowPlacement.h"
#include "Dispatch/Dispatch.h"
#include "SwiftUISupport/SheetWindow.h"

namespace Tideglass {

namespace {
// Names this source in main-thread assertion failures.
constexpr const char* where = "Tideglass/NSWindowController+SwiftUI";
}

std::shared_ptr<NSWindow> WindowState::parentWindow() const {
    // Registers the read with the registrar, so an observing view is updated when setParentWindow
    // later changes the window.
    registrar.access(&window);
    return window.lock();
}

void WindowState::setParentWindow(const std::shared_ptr<NSWindow>& newWindow) {
    // An unchanged window sends no change notification; a window that has gone away locks to null
    // and compares equal to a null argument.
    if (window.lock() == newWindow)
        return;
    window = newWindow;
    registrar.didChange(&window);
}

void HostingViewController::setSizingOptions(unsigned options) {
    Runtime::assertMainThread(where);
    sizingOptions = options;
    // The preferred size is taken from the fitting size only here, when the options are set; this
    // method does not refresh it on later content changes.
    if (options & NSHostingSizingPreferredContentSize)
        preferredContentSize = hosting->view()->fittingSize();
}

void HostingViewController::loadView() {
    auto view = hosting->view();
    // A hosting view that still has a zero frame is first given its fitting size, so the
    // controller's view does not start at zero size.
    if (view->frame().size == CGSize{})
        view->setFrameSize(view->fittingSize());
    setView(view);
}

std::shared_ptr<WindowController> WindowController::build(SwiftUI::AnyView rootView,
                                                          std::optional<std::string> frameName,
                                                          unsigned sizingOptions,
                                                          Configure configure, bool sheet) {
    Runtime::assertMainThread(where);
    auto state = std::make_shared<WindowState>();
    auto controller = make<HostingViewController>(rootView.environment(state));
    controller->setSizingOptions(sizingOptions);
    std::shared_ptr<NSWindow> window;
    if (sheet) {
        window = NSWindow::withContentViewController<SheetWindow>(controller);
        window->preventsApplicationTerminationWhenModal = false;
    } else {
        window = NSWindow::withContentViewController(controller);
    }
    if (configure)
        configure(*window); // not kept
    auto windowController = make<WindowController>(window);
    if (frameName)
        windowController->setWindowFrameAutosaveName(*frameName);
    // The window is handed to the state last, after configure and the autosave name, once the
    // window controller holds it; the state keeps it only weakly.
    state->setParentWindow(window);
    return windowController;
}

void WindowController::showWindowCentered(NSObject* sender) {
    Runtime::assertMainThread(where);
    showWindow(sender);
    // Captured weakly, so the queued block does not keep the controller alive; if the controller
    // or its window is gone by then, nothing is centred.
    std::weak_ptr<WindowController> self = sharedAs<WindowController>();
    DispatchQueue::main().async([self] {
        Runtime::assertMainThread(where);
        auto controller = self.lock();
        if (controller && controller->window())
            properlyCenter(*controller->window());
    });
}

} // namespace Tideglass

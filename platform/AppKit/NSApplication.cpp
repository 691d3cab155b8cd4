/*
 * Runs the application object: a main-thread singleton that routes actions, keeps the presented
 * windows and the event being handled, and drives launch, the run loop and termination.
 * finishLaunching posts the will and did notifications around setting launched, and URLs that
 * arrive before then wait in pendingURLs until its end. run launches first, then hands control to
 * an installed eventLoop or spins the main run loop until terminate sets terminating.
 */
#include "AppKit/NSApplication.h"

#include "AppKit/NSDocumentController.h"
#include "AppKit/NSScreen.h"
#include "AppKit/NSWindow.h"
#include "AppKit/StandardAboutPanel.h"
#include "Foundation/RunLoop.h"

#include <utility>

NSApplication& NSApplication::shared() {
    Runtime::assertMainThread("NSApplication.shared");
    // Built on the first call and kept for the rest of the program; every later call returns the
    // same object.
    static std::shared_ptr<NSApplication> app = make<NSApplication>();
    return *app;
}

bool NSApplication::sendAction(const NSAction& action, const std::shared_ptr<NSObject>& target,
                               NSObject* sender) {
    Runtime::assertMainThread("NSApplication.sendAction");
    if (!action)
        return false;
    // An explicit target gets the only try, and its answer is returned with no fallback. Without
    // one, the key window's chain is tried from its first responder, then the application, then
    // the shared document controller, stopping at the first that handles it.
    if (target)
        return action.sendTo(*target, sender);
    if (auto window = keyWindow())
        for (auto r = window->firstResponder(); r; r = r->nextResponder())
            if (action.sendTo(*r, sender))
                return true;
    if (action.sendTo(*this, sender))
        return true;
    return action.sendTo(NSDocumentController::shared(), sender);
}

std::shared_ptr<NSScreen> NSScreen::main() {
    Runtime::assertMainThread("NSScreen.main");
    auto window = NSApplication::shared().keyWindow();
    // With no key window there is no main screen, and null is returned.
    return window ? window->screen : nullptr;
}

std::shared_ptr<NSAppearance> NSApplication::effectiveAppearance() const {
    return appearance ? appearance : NSAppearance::named(NSAppearanceName::darkAqua);
}

// exchange installs the event as current and keeps the one it replaced, so nested scopes put each
// outer event back as they end.
NSApplication::CurrentEventScope::CurrentEventScope(const NSEvent& event)
    : outer(std::exchange(NSApplication::shared().current, event)) {}

NSApplication::CurrentEventScope::~CurrentEventScope() {
    NSApplication::shared().current = std::move(outer);
}

void NSApplication::finishLaunching() {
    Runtime::assertMainThread("NSApplication.finishLaunching");
    if (launched)
        return;
    auto self = sharedAs<NSObject>();
    Notification will{willFinishLaunchingNotification, self, {}};
    NotificationCenter::defaultCenter().post(will);
    if (auto d = delegate.lock())
        d->applicationWillFinishLaunching(will);
    // Set between the two phases, so openURLs from a will-finish observer is still queued, while
    // from a did-finish one it is delivered at once.
    launched = true;
    Notification did{didFinishLaunchingNotification, self, {}};
    NotificationCenter::defaultCenter().post(did);
    if (auto d = delegate.lock())
        d->applicationDidFinishLaunching(did);
    // exchange empties the queue before delivery, so queued URLs are delivered once.
    if (!pendingURLs.empty())
        openURLs(std::exchange(pendingURLs, {}));
}

void NSApplication::openURLs(const std::vector<URL>& urls) {
    Runtime::assertMainThread("NSApplication.openURLs");
    if (urls.empty())
        return;
    if (!launched) {
        pendingURLs.insert(pendingURLs.end(), urls.begin(), urls.end());
        return;
    }
    if (auto d = delegate.lock())
        d->applicationOpenURLs(*this, urls);
}

void NSApplication::presentWindow(const std::shared_ptr<NSWindow>& window) {
    Runtime::assertMainThread("NSApplication.presentWindow");
    if (!window)
        return;
    // Expired entries and an earlier entry for the same window are removed, so a window presented
    // again appears once, at the end.
    std::erase_if(shown, [&](const auto& w) { return w.expired() || w.lock() == window; });
    shown.push_back(window);
    if (presenter_)
        presenter_(window);
    window->makeKeyAndOrderFront(nullptr);
}

std::vector<std::shared_ptr<NSWindow>> NSApplication::windows() const {
    std::vector<std::shared_ptr<NSWindow>> live;
    for (const auto& w : shown)
        if (auto window = w.lock(); window && window->isVisible())
            live.push_back(window);
    return live;
}

void NSApplication::orderFrontStandardAboutPanel(NSObject*) {
    Runtime::assertMainThread("NSApplication.orderFrontStandardAboutPanel");
    if (!about)
        about = makeStandardAboutPanel();
    presentWindow(about);
}

void NSApplication::run() {
    Runtime::assertMainThread("NSApplication.run");
    finishLaunching();
    if (eventLoop) {
        eventLoop(*this);
        return;
    }
    while (!terminating)
        RunLoop::main().runUntil([this] { return terminating; }, 1);
}

void NSApplication::terminate(NSObject*) {
    Runtime::assertMainThread("NSApplication.terminate");
    // terminating is set before anything is posted, so a terminate call from an observer or the
    // delegate returns here at once.
    if (terminating)
        return;
    terminating = true;
    Notification n{willTerminateNotification, sharedAs<NSObject>(), {}};
    NotificationCenter::defaultCenter().post(n);
    if (auto d = delegate.lock())
        d->applicationWillTerminate(n);
    if (terminationRequested)
        terminationRequested();
}

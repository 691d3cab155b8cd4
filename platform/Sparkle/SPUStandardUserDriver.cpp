/*
 * Shows the updater's messages in one reusable dialog window. Each show() call rebuilds the
 * content: a view that draws the headline and detail, and an OK button wired to a Closer that
 * hides the window. The public show methods choose only the words; a headline with an empty detail
 * is drawn the same way.
 */
#include "Sparkle/SPUStandardUserDriver.h"

#include "AppKit/NSApplication.h"
#include "AppKit/NSButton.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSWindow.h"
#include "Foundation/Bundle.h"

namespace {

// The dialog's size, shared by the window, the content view and the text layout.
constexpr CGFloat width = 340, height = 130;

class MessageView : public NSView {
  public:
    MessageView(CGRect frame, std::string headline, std::string detail)
        : NSView(frame), headline(std::move(headline)), detail(std::move(detail)) {}
    // Flipped, so the text offsets count down from the top: the headline at 18, the detail at 42.
    bool isFlipped() const override { return true; }
    void drawRect(CGRect) override {
        auto context = NSGraphicsContext::current();
        if (!context)
            return;
        // Both lines wrap to the width less a 20-point margin on each side, three lines at most.
        CGTextOptions wrapped;
        wrapped.width = width - 40;
        wrapped.maximumLines = 3;
        context->cgContext().drawText(headline, CGFont::system(13, CGFont::bold),
                                      CGColor::rgb(0.95, 0.93, 0.89), {20, 18, width - 40, 20},
                                      wrapped);
        context->cgContext().drawText(detail, CGFont::system(11), CGColor::rgb(0.75, 0.72, 0.67),
                                      {20, 42, width - 40, 44}, wrapped);
    }
    std::string headline, detail;
};

// The dialog's window: Escape closes it, as a dialog's cancel does.
class DialogWindow : public NSWindow {
  public:
    using NSWindow::NSWindow;
    // Hides the window without destroying it, so showUpdateInFocus can bring it back.
    void cancelOperation(NSObject*) override { orderOut(); }
};

// Closes the dialog when its button is pressed.
class Closer : public NSObject {
  public:
    explicit Closer(std::weak_ptr<NSWindow> window) : window(std::move(window)) {}
    void close(NSObject*) {
        if (auto w = window.lock())
            w->orderOut();
    }
    // Weak, so the button's target does not keep the window alive.
    std::weak_ptr<NSWindow> window;
};

std::string applicationName() {
    const PropertyListValue* v = Bundle::main()->object("CFBundleName");
    // Falls back when the main bundle has no string CFBundleName.
    return v && v->string() ? *v->string() : "The application";
}

} // namespace

void SPUStandardUserDriver::show(std::string headline, std::string detail) {
    headline_ = std::move(headline);
    detail_ = std::move(detail);
    // The window is made on the first message only; later messages replace its content.
    if (!window_) {
        window_ = make<DialogWindow>(CGRect{0, 0, width, height},
                                     uint64_t(NSWindow::titled | NSWindow::closable));
        window_->title = "Software Update";
        window_->identifier = "software-update";
        window_->backgroundColor = NSColor::rgb(0.09, 0.082, 0.075);
    }
    auto content = make<MessageView>(CGRect{0, 0, width, height}, headline_, detail_);
    // The button's right edge is at 320 and its bottom at 114, leaving 20 and 16 points of margin
    // in the 340 by 130 window.
    auto button = make<NSButton>(CGRect{width - 100, height - 40, 80, 24});
    button->setTitle("OK");
    button->keyEquivalent = "\r"; // the default button
    auto closer = make<Closer>(window_);
    button->setTarget(closer);
    button->setAction(NSAction(&Closer::close));
    button->setAssociatedObject(this, closer);
    content->addSubview(button);
    window_->setContentView(content);
    // Space presses OK too: it has the keyboard focus.
    window_->makeFirstResponder(button);
    // Presented on every message, which also brings back a window that was closed.
    NSApplication::shared().presentWindow(window_);
}

void SPUStandardUserDriver::showUserInitiatedUpdateCheck() {
    show("Checking for updates…", "");
}

void SPUStandardUserDriver::showUpdateFound(const std::string& version) {
    show("A new version of " + applicationName() + " is available!",
         "Version " + version + " is available. Download it from the maker's web site.");
}

void SPUStandardUserDriver::showUpdateNotFound() {
    show("You're up to date!", applicationName() + " is the newest version available.");
}

void SPUStandardUserDriver::showUpdaterError(const std::string& message) {
    show("Update check failed", message);
}

void SPUStandardUserDriver::showUpdateInFocus() {
    // Before any message there is no window, and nothing is shown.
    if (window_)
        NSApplication::shared().presentWindow(window_);
}

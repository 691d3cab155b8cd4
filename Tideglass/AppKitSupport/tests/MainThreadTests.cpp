// The extensions to windows, controls, menus, alerts and drags are confined to the main
// thread: a call from another thread ends the program, naming the extension, before it
// touches anything. One case for each function that checks, as they share their names.

#include "AppKitSupport/Alerts.h"
#include "AppKitSupport/MenuDescriptions.h"
#include "AppKitSupport/NSControlActions.h"
#include "AppKitSupport/WindowController.h"
#include "AppKitSupport/WindowPlacement.h"
#include "AppKitSupport/Xibless.h"

#include "AppKit/NSButton.h"
#include "TestSupport/OffTheMainThread.h"

#include <gtest/gtest.h>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

// A view and a controller built without a nib; Panel makes loadView public so one case can call it
// directly.
struct Blank : XiblessView {};
struct Panel : XiblessVC<Blank> {
    using XiblessVC<Blank>::loadView;
};

TEST(ExtensionsOffTheMainThreadDeathTest, EachFunctionNamesItsExtensionAndEndsTheProgram) {
    // Threadsafe death tests re-execute the binary, which suits cases whose child process starts a
    // thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Factories rather than ready objects, so each case builds its own window.
    auto window = [] { return make<NSWindow>(CGRect{0, 0, 400, 300}); };
    // A window and a view in another window, to be placed over.
    struct Over {
        std::shared_ptr<NSWindow> window = make<NSWindow>(CGRect{0, 0, 200, 100});
        std::shared_ptr<NSWindow> host = make<NSWindow>(CGRect{0, 0, 600, 400});
        std::shared_ptr<NSView> view = make<NSView>(CGRect{0, 0, 300, 200});
        // Installs the view as the host's content view, so it belongs to a window other than the
        // one being placed.
        Over() { host->setContentView(view); }
        // Lets an Over be dereferenced like the shared pointers the other factories return.
        Over& operator*() { return *this; }
    };
    auto over = [] { return Over(); };
    auto controller = [] { return WindowController::withRootView(SwiftUI::Text("a")); };
    // Each message is a regular expression matched against the output; the plus signs are escaped.
    const MainThreadCase cases[] = {
        {"an alert made", [] { offTheMainThread([] { makeAlert("A", "B"); }); },
         "Tideglass/NSAlert"},
        {"a window centred", madeThenCalled(window, [](NSWindow& w) { properlyCenter(w); }),
         "Tideglass/NSWindow\\+Centering"},
        {"a window centred across",
         madeThenCalled(window, [](NSWindow& w) { properlyCenterHorizontally(w, 100); }),
         "Tideglass/NSWindow\\+Centering"},
        {"a window centred over a view",
         madeThenCalled(over, [](Over& o) { centerFrame(*o.window, *o.view, false); }),
         "Tideglass/NSWindow\\+Centering"},
        {"a window shaken", madeThenCalled(window, [](NSWindow& w) { shake(w); }),
         "Tideglass/NSWindow\\+Shake"},
        {"a menu item made from its description",
         [] { offTheMainThread([] { TGMenuItem{}.asMenuItem(); }); }, "Tideglass/TGMenuItem"},
        {"a closure made a control's action",
         [] {
             // The button is made on the main thread; only setAction runs on the other thread, so
             // the expected message is the one that names the action extension.
             auto b = make<NSButton>(CGRect{0, 0, 60, 20});
             offTheMainThread(
                 [&] { setAction<NSButton>(b, [](const std::shared_ptr<NSButton>&) {}); });
         },
         "Tideglass/NSControl\\+Action"},
        {"a control's publisher",
         [] {
             auto b = make<NSButton>(CGRect{0, 0, 60, 20});
             // Likewise, only the publisher lookup runs off the main thread.
             offTheMainThread([&] { controlEventPublisher(b); });
         },
         "Tideglass/NSControl\\+Combine"},
        {"a view made without a nib", [] { offTheMainThread([] { make<Blank>(); }); },
         "Tideglass/NSViewController\\+Xibless"},
        {"a controller made without a nib", [] { offTheMainThread([] { make<Panel>(); }); },
         "Tideglass/NSViewController\\+Xibless"},
        {"a controller's view loaded",
         madeThenCalled([] { return make<Panel>(); }, [](Panel& p) { p.loadView(); }),
         "Tideglass/NSViewController\\+Xibless"},
        {"a hosting controller's sizing",
         madeThenCalled(
             [] { return make<HostingViewController>(SwiftUI::AnyView(SwiftUI::Text("a"))); },
             [](HostingViewController& c) { c.setSizingOptions(NSHostingSizingNone); }),
         "Tideglass/NSWindowController\\+SwiftUI"},
        {"a window controller made",
         [] { offTheMainThread([] { WindowController::withRootView(SwiftUI::Text("a")); }); },
         "Tideglass/NSWindowController\\+SwiftUI"},
        {"a window shown centred",
         madeThenCalled(controller, [](WindowController& c) { c.showWindowCentered(nullptr); }),
         "Tideglass/NSWindowController\\+SwiftUI"},
    };
    expectEachEndsOffTheMainThread(cases);
}

} // namespace

/*
 * Creates the update machinery when the app value is built and declares the window scene with its
 * menu. The constructor's order matters: the helper must exist before the controller that names it
 * as delegate, the updater is then started, and only afterwards does the delegate receive the
 * helper, so checks started by URL and by menu reach the same controller.
 */
#include "EmberfallApp.h"

#include "AppKit/NSApplication.h"
#include "ContentView.h"

namespace Emberfall {

using namespace SwiftUI;

EmberfallApp::EmberfallApp(std::shared_ptr<SPUUserDriver> userDriver,
                           std::shared_ptr<Bundle> hostBundle) {
    sparkleHelper = make<SparkleHelper>();
    // The false argument leaves the controller unstarted, so startUpdater below is the only start.
    sparkleHelper->updaterController = make<SPUStandardUpdaterController>(
        false, sparkleHelper, nullptr, std::move(userDriver), std::move(hostBundle));
    sparkleHelper->updaterController->startUpdater();
    appDelegate.wrappedValue()->sparkleHelper = sparkleHelper;
}

WindowScene EmberfallApp::body() const {
    // The lambda keeps its own copy of the shared pointer, so the menu item holds the helper alive
    // on its own.
    auto helper = sparkleHelper;
    return Window("Emberfall", "main",
                  ContentView{.buttonWidth = 180}
                      .frame(CGFloat(400), CGFloat(572))
                      .background(Color(EmberfallColors::background()).ignoresSafeArea())
                      .preferredColorScheme(ColorScheme::dark))
        .windowStyle(HiddenTitleBarWindowStyle())
        .windowResizability(WindowResizability::contentSize)
        .commands({CommandGroup::replacing(
            CommandGroupPlacement::appInfo,
            {CommandItem::button(
                 "About", [] { NSApplication::shared().orderFrontStandardAboutPanel(nullptr); }),
             CommandItem::divider(), CommandItem::button("Check for Updates\u2026", [helper] {
                 // Tested on every click, because the controller can be removed later, as the
                 // tests do.
                 if (helper->updaterController)
                     helper->updaterController->checkForUpdates(nullptr);
             })})});
}

} // namespace Emberfall

/*
 * Builds and shows modal alerts. makeAlert checks for the main thread and sets both texts; the two
 * show functions build on it, add their buttons in order and run the alert modally. The
 * confirmation calls its callback only when the first button, the confirm one, is the response and
 * a callback was given.
 */
#include "AppKitSupport/Alerts.h"

namespace Tideglass {

std::shared_ptr<NSAlert> makeAlert(const std::string& message, const std::string& informativeText) {
    // Every alert passes through here, so every show function is checked for the main thread as
    // well.
    Runtime::assertMainThread("Tideglass/NSAlert");
    auto alert = make<NSAlert>();
    alert->messageText = message;
    alert->informativeText = informativeText;
    return alert;
}

void showBasicModalAlert(const std::string& message, const std::string& informativeText,
                         const std::string& buttonTitle) {
    auto alert = makeAlert(message, informativeText);
    alert->addButton(buttonTitle);
    // Blocks until the alert is dismissed; the response is ignored.
    alert->runModal();
}

void showConfirmationAlert(const std::string& message, const std::string& informativeText,
                           const std::string& confirmTitle,
                           const std::function<void()>& onActionConfirmed) {
    auto alert = makeAlert(message, informativeText);
    alert->addButton(confirmTitle);
    alert->addButton("Cancel");
    // An empty std::function is skipped rather than called, so a null callback only shows the
    // alert.
    if (alert->runModal() == NSAlertResponse::firstButtonReturn && onActionConfirmed)
        onActionConfirmed();
}

} // namespace Tideglass

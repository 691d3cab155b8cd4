/*
 * Implements the focus tracking. viewWillMoveToWindow replaces the window subscription, and each
 * delivery goes through responderChanged. responderChanged sends and calls the hook only when the
 * status differs from the last one published. The destructor finishes the publisher.
 */
#include "Controls/FirstResponderAwareTextField.h"

#include "AppKit/NSWindow.h"

namespace Tideglass {

FirstResponderAwareTextField::~FirstResponderAwareTextField() {
    publisher.send(Subscribers::Completion::finished);
}

void FirstResponderAwareTextField::viewWillMoveToWindow(
    const std::shared_ptr<NSWindow>& newWindow) {
    Runtime::assertMainThread("FirstResponderAwareTextField.viewWillMove(toWindow:)");
    // The old window's subscription goes, whether or not there is a new one.
    windowListenerCancellables.clear();
    if (!newWindow)
        return;
    std::weak_ptr<FirstResponderAwareTextField> weak = sharedAs<FirstResponderAwareTextField>();
    newWindow->firstResponderPublisher()
        .receive(DispatchQueue::main())
        .sink([weak](const std::weak_ptr<NSResponder>& responder) {
            Runtime::assertMainThread("FirstResponderAwareTextField.firstResponder sink");
            if (auto field = weak.lock())
                field->responderChanged(responder.lock());
        })
        .store(windowListenerCancellables);
}

void FirstResponderAwareTextField::responderChanged(const std::shared_ptr<NSResponder>& responder) {
    const auto editor = currentEditor();
    const bool status =
        responder && (responder.get() == static_cast<NSResponder*>(this) || responder == editor);
    // Repeated deliveries of the same status, such as two in a row for the editor, publish only
    // once.
    if (status == published)
        return;
    // Stored before sending, so a subscriber reading publishedFirstResponderStatus during the send
    // already sees the new value.
    published = status;
    publisher.send({sharedAs<NSTextField>(), status});
    handleResponderStatusChanged(status);
}

} // namespace Tideglass

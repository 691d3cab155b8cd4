/*
 * Carries out the controller's part of the extension: the view model exists from construction,
 * createAudioUnit builds the unit on the main thread and joins the unit's render echoes and
 * parameter tree to that view model, and the view hooks later host the editor and pass it the
 * window. The controller keeps the unit and the view model alive, while the unit's echo callback
 * only refers back to the controller weakly.
 */
#include "AudioUnitViewController.h"

#include "EmberfallAudioUnit.h"
#include "Settings.h"

#include "Views/MainView.h"

#include "AppKit/NSWindow.h"
#include "Dispatch/Dispatch.h"
#include "SwiftUI/NSHostingView.h"
#include "Views/AnchorToAllSides.h"

using namespace Orrery;

namespace EmberfallExtension {

AudioUnitViewController::AudioUnitViewController() : viewModel(Settings::create()) {}

std::shared_ptr<AUAudioUnit>
AudioUnitViewController::createAudioUnit(const AudioComponentDescription& description,
                                         AUError* error) {
    // On the main thread the body runs at once: a synchronous dispatch of the main
    // queue to itself would never start.
    if (Runtime::isMainThread())
        return createOnMainThread(description, error);
    // The main queue runs the lambda while this thread blocks, and sync hands back the lambda's
    // result, so callers on every thread get the same unit pointer.
    return DispatchQueue::main().sync([&] { return createOnMainThread(description, error); });
}

std::shared_ptr<AUAudioUnit>
AudioUnitViewController::createOnMainThread(const AudioComponentDescription& description,
                                            AUError* error) {
    auto created = AUAudioUnit::instantiate<EmberfallAudioUnit>(description, 0, error);
    // A failed instantiation leaves unit, the view model and the callbacks untouched, so a
    // controller whose creation failed still holds its earlier unit, if it had one.
    if (!created)
        return nullptr;
    unit = created;
    viewModel->configureAudioUnit(created);
    // The callback is stored inside the unit, and the controller owns the unit; capturing a strong
    // pointer would make each keep the other alive, so the callback locks a weak one and drops
    // echoes once the controller is gone.
    std::weak_ptr<AudioUnitViewController> weakSelf = weakAs<AudioUnitViewController>();
    created->setOnParamValueUpdate([weakSelf](AUParameterAddress address, AUValue value) {
        if (auto self = weakSelf.lock())
            self->viewModel->applyRenderEcho(address, value);
    });
    viewModel->setupParameterTreeListeners();
    return created;
}

void AudioUnitViewController::viewDidLoad() {
    AUViewController::viewDidLoad();
    hosting = make<SwiftUI::NSHostingController>(MainView().environment(viewModel));
    view()->addSubview(hosting->view());
    anchorToAllSidesOf(hosting->view(), view());
    setPreferredContentSize(preferredSize);
}

void AudioUnitViewController::viewDidAppear() {
    AUViewController::viewDidAppear();
    std::shared_ptr<NSWindow> window = view()->window();
    viewModel->pluginWindow = window;
    // A view that is not in a window yet gives a null window, and both fields are then cleared
    // instead of calling through null.
    viewModel->pluginMainResponder = window ? window->firstResponder() : nullptr;
}

} // namespace EmberfallExtension

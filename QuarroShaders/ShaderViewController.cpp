/*
 * Implements the controller lifecycle that the view controllers share. didInit installs the given
 * view. viewWillAppear builds the MTKView and the renderer once per appearance, viewDidAppear
 * unpauses and registers for key-window notifications, and viewDidDisappear tears the view and
 * renderer down. Both key-window handlers go through isOwnWindow, so only this controller's window
 * opens or closes the renderer's clock pause and pauses the view. MetalShaderViewController
 * supplies the factory that viewWillAppear calls.
 */
#include "ShaderViewController.h"

#include "AppKit/NSWindow.h"
#include "AppKitSupport/AppKitExtensions.h"
#include "MetalShaderRenderer.h"

using namespace Tideglass;

namespace QuarroShaders {

void ShaderViewController::didInit() {
    NSViewController::didInit();
    // givenView is moved from here, so it is empty afterwards.
    setView(std::move(givenView));
}

ShaderViewController::~ShaderViewController() {
    // Drops the registrations that viewDidAppear made under this controller's address.
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

void ShaderViewController::viewWillAppear() {
    Runtime::assertMainThread("ShaderViewController.viewWillAppear");
    NSViewController::viewWillAppear();
    // An existing view means this appearance is already set up; viewDidDisappear clears it, so the
    // next appearance builds a new one.
    if (metalKitView)
        return;
    const auto& container = view();
    metalKitView = make<MTKView>(container->bounds(), MTLCreateSystemDefaultDevice());
    container->addSubview(metalKitView);
    anchorToAllSidesOf(*metalKitView, container, NSEdgeInsets{0, 0, 0, 0});
    metalKitView->setAutoResizeDrawable(true);
    metalKitView->enableSetNeedsDisplay = true;
    metalKitView->setColorPixelFormat(MTLPixelFormat::rgba16Float);
    metalKitView->setColorspace(CGColorSpace::extendedLinearSRGB);
    metalKitView->setPreferredFramesPerSecond(60);
    try {
        // A throwing factory (no device, no queue, unknown function) leaves renderer null, but the
        // view is still added and pinned.
        renderer = makeRenderer(*metalKitView);
    } catch (const std::exception&) {
        renderer = nullptr; // the band stays empty; the window is otherwise unaffected
    }
    // With a null renderer the view has no delegate and so draws nothing.
    metalKitView->setDelegate(renderer);
    auto window = container->window();
    // The layer's delegate answers layerShouldInheritContentsScale with true, so later window
    // scale changes reach the layer.
    metalKitView->layer()->setContentsScale(window ? window->backingScaleFactor() : 1.0);
    metalKitView->layer()->delegate = sharedAs<ShaderViewController>();
    // Runs only when a renderer exists, so a subclass can apply its kept state to that renderer.
    if (renderer)
        rendererWasMade();
}

void ShaderViewController::viewDidAppear() {
    Runtime::assertMainThread("ShaderViewController.viewDidAppear");
    NSViewController::viewDidAppear();
    if (metalKitView)
        metalKitView->setPaused(false);
    auto self = sharedAs<ShaderViewController>();
    auto& center = NotificationCenter::defaultCenter();
    // Once per controller: a registration per appearance would only repeat the calls.
    center.removeObserver(static_cast<const void*>(this));
    // No object filter is given, so every window's notifications arrive; the handlers filter them
    // with isOwnWindow.
    center.addObserver(self, &ShaderViewController::handleDidBecomeKey,
                       NSWindow::didBecomeKeyNotification);
    center.addObserver(self, &ShaderViewController::handleDidResignKey,
                       NSWindow::didResignKeyNotification);
}

void ShaderViewController::viewDidDisappear() {
    Runtime::assertMainThread("ShaderViewController.viewDidDisappear");
    NSViewController::viewDidDisappear();
    if (metalKitView) {
        metalKitView->setPaused(true);
        metalKitView->removeFromSuperview();
    }
    // Dropping both makes the next viewWillAppear create a new view and a new renderer whose clock
    // starts at 0.
    metalKitView = nullptr;
    renderer = nullptr;
}

bool ShaderViewController::isOwnWindow(const Notification& notification) const {
    auto window = std::dynamic_pointer_cast<NSWindow>(notification.object);
    // Before the view is loaded there is no own window, so every notification is refused; view()
    // is non-const, hence the cast.
    auto own = isViewLoaded() ? const_cast<ShaderViewController*>(this)->view()->window() : nullptr;
    // A notification without a window object, or a controller outside any window, never matches.
    return window && own && window == own;
}

void ShaderViewController::handleDidResignKey(const Notification& notification) {
    Runtime::assertMainThread("ShaderViewController.handleDidResignKey");
    if (!isOwnWindow(notification))
        return;
    // The clock pause opens even when the view is missing, and the view is paused even when there
    // is no renderer.
    if (renderer)
        renderer->willPause();
    if (metalKitView)
        metalKitView->setPaused(true);
}

void ShaderViewController::handleDidBecomeKey(const Notification& notification) {
    Runtime::assertMainThread("ShaderViewController.handleDidBecomeKey");
    if (!isOwnWindow(notification))
        return;
    if (renderer)
        renderer->willResume();
    if (metalKitView)
        metalKitView->setPaused(false);
}

std::shared_ptr<ShaderRendererBase> MetalShaderViewController::makeRenderer(MTKView& view) {
    // Forwards the three stored names; a throwing constructor is caught in viewWillAppear.
    return make<MetalShaderRenderer>(view, rendererName, vertxShaderName, fragmentShaderName);
}

} // namespace QuarroShaders

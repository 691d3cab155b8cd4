/*
 * Ties a CAMetalLayer to the view's bounds, window and the main run loop. The drawable size is
 * bounds times the layer's contentsScale, and the scale tracks the window's backing scale through
 * a notification observer. While the view is unpaused, in a window and given a positive fps, a
 * repeating common-mode timer calls draw(). draw() hands the frame to the delegate and drops the
 * per-frame drawable. drawRect() converts the layer's presented contents to an image once per
 * present and draws it into the bounds. The layer callbacks, the timer and the observer all hold
 * the view weakly.
 */
#include "MetalKit/MTKView.h"

#include <cmath>

#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSWindow.h"
#include "Foundation/RunLoop.h"
#include "MetalKit/MTKCompositor.h"

MTKView::MTKView(CGRect frame, std::shared_ptr<MTLDevice> device) : NSView(frame) {
    layer_ = make<CAMetalLayer>();
    layer_->device = std::move(device);
}

MTKView::~MTKView() {
    // The timer's block holds the view only weakly, but the run loop would keep firing the timer
    // until it is invalidated.
    if (timer)
        timer->invalidate();
}

void MTKView::didInit() {
    NSView::didInit();
    std::weak_ptr<MTKView> weak = sharedAs<MTKView>();
    // The layer is owned by the view, so capturing the view strongly here would form a cycle.
    layer_->onPresent = [weak] {
        if (auto view = weak.lock()) {
            // A frame's drawable is shown once; the next frame takes another.
            view->frameDrawable.reset();
            // Calls the base class directly, so a present causes a redisplay without setting
            // drawRequested; going through MTKView's override would ask for yet another draw.
            view->NSView::setNeedsDisplay(true);
        }
    };
    layer_->onContentsScaleChange = [weak] {
        if (auto view = weak.lock())
            view->updateDrawableSize();
    };
    // Sizes the first drawable; a 40 by 30 frame at scale 1 gives 40 by 30.
    updateDrawableSize();
}

void MTKView::setPreferredFramesPerSecond(int framesPerSecond) {
    Runtime::assertMainThread("MTKView.preferredFramesPerSecond");
    fps = framesPerSecond;
    if (timer)
        timer->invalidate(), timer.reset();
    updateTimer();
}

void MTKView::setPaused(bool pause) {
    Runtime::assertMainThread("MTKView.isPaused");
    paused = pause;
    updateTimer();
}

void MTKView::setAutoResizeDrawable(bool resize) {
    autoResize = resize;
    updateDrawableSize();
}

void MTKView::setDrawableSize(CGSize size) {
    Runtime::assertMainThread("MTKView.drawableSize");
    // Equal sizes return here, so the delegate hears only about real changes.
    if (size.width == layer_->drawableSize.width && size.height == layer_->drawableSize.height)
        return;
    layer_->drawableSize = size;
    if (auto d = delegate())
        d->drawableSizeWillChange(*this, size);
}

void MTKView::updateDrawableSize() {
    if (!autoResize)
        return;
    const CGFloat scale = layer_->contentsScale();
    // For example, bounds of 50 by 20 at scale 2 give a 100 by 40 drawable.
    setDrawableSize(
        {std::round(bounds().size.width * scale), std::round(bounds().size.height * scale)});
}

void MTKView::frameSizeDidChange(CGSize) {
    updateDrawableSize();
}

void MTKView::updateTimer() {
    // All three conditions must hold; an fps of 0 or less also keeps the interval 1.0 / fps from
    // being computed.
    const bool run = !paused && window() && fps > 0;
    if (!run) {
        if (timer)
            timer->invalidate(), timer.reset();
        return;
    }
    // A running timer is left alone, whatever fps now is.
    if (timer)
        return;
    std::weak_ptr<MTKView> weak = sharedAs<MTKView>();
    timer = Timer::withInterval(1.0 / fps, true, [weak](Timer&) {
        if (auto view = weak.lock()) {
            ++view->timerDraws;
            view->draw();
        }
    });
    // Common modes, so frames keep coming while the loop runs in event-tracking mode.
    RunLoop::main().add(timer, RunLoop::Mode::common);
}

void MTKView::followWindowScale() {
    auto w = window();
    if (!w)
        return;
    // A backing layer that nobody else is the delegate of answers to its view, which
    // always takes the window's scale: an MTKView left alone draws at full resolution.
    if (layer_->delegate.expired())
        layer_->setContentsScale(w->backingScaleFactor());
    else
        layer_->inheritContentsScale(*w, w->backingScaleFactor());
}

void MTKView::viewDidMoveToWindow() {
    // Drops the previous window's observer before any new one is added; with no window it stays
    // reset, and updateTimer stops the timer.
    windowScaleObserver.reset();
    if (auto w = window()) {
        std::weak_ptr<MTKView> weak = sharedAs<MTKView>();
        windowScaleObserver = NotificationCenter::defaultCenter().addObserver(
            NSWindow::didChangeBackingPropertiesNotification, w, [weak](const Notification&) {
                if (auto view = weak.lock())
                    view->followWindowScale();
            });
        // Applies the scale at once, rather than waiting for the first notification.
        followWindowScale();
    }
    updateTimer();
}

std::shared_ptr<CAMetalDrawable> MTKView::currentDrawable() {
    Runtime::assertMainThread("MTKView.currentDrawable");
    // The first call in a frame asks the layer; later calls reuse that drawable until draw() or a
    // present resets it. When the layer gives none, the next call asks again.
    if (!frameDrawable)
        frameDrawable = layer_->nextDrawable();
    return frameDrawable;
}

std::optional<MTLRenderPassDescriptor> MTKView::currentRenderPassDescriptor() {
    auto drawable = currentDrawable();
    if (!drawable)
        return std::nullopt;
    MTLRenderPassDescriptor pass;
    pass.colorAttachments[0].texture = drawable->texture();
    pass.colorAttachments[0].loadAction = MTLLoadAction::clear;
    pass.colorAttachments[0].storeAction = MTLStoreAction::store;
    pass.colorAttachments[0].clearColor = clearColor;
    return pass;
}

void MTKView::draw() {
    Runtime::assertMainThread("MTKView.draw");
    auto d = delegate();
    // inDraw stops a draw() made from inside the delegate's own draw.
    if (!d || inDraw)
        return;
    inDraw = true;
    d->drawInMTKView(*this);
    inDraw = false;
    // Dropped even if the delegate never presented it, so the next frame starts with a fresh
    // drawable.
    frameDrawable.reset();
}

void MTKView::setNeedsDisplay(bool needs) {
    // Without enableSetNeedsDisplay this only redisplays the last presented contents.
    if (needs && enableSetNeedsDisplay)
        drawRequested = true;
    NSView::setNeedsDisplay(needs);
}

void MTKView::drawRect(CGRect) {
    // A view shown for the first time draws its first frame, as the platform's does.
    if (drawRequested || (layer_->presentCount() == 0 && delegate())) {
        drawRequested = false;
        draw();
    }
    const auto& contents = layer_->contents();
    auto context = NSGraphicsContext::current();
    if (!contents || !context)
        return;
    // Re-converts only after a new present; shownPresent starts at ~0ul, so the first present
    // always counts as new.
    if (shownPresent != layer_->presentCount() || !shown) {
        shown = MTKCompositor::image(*contents, layer_->colorspace);
        shownPresent = layer_->presentCount();
    }
    context->cgContext().drawImage(*shown, bounds());
}

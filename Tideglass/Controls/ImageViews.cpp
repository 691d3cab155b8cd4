/*
 * Implements the clickable image view and the styled flipped view. The clickable view creates its
 * click recogniser the first time it is asked for and adds it during init. Each recognised click
 * is sent on `clicked`. The press and release overrides change alpha after the image view's own
 * handling, and `dimmed` records that a dim happened so the release can undo it. The flipped
 * view's class style is one function-local static shared by every instance, and init reads it once
 * for the layer colour.
 */
#include "Controls/ImageViews.h"

#include "AppKit/CALayer.h"
#include "AppKitSupport/NSControlActions.h"

namespace Tideglass {

// ---- ClickableImageView

void ClickableImageView::didInit() {
    Runtime::assertMainThread("ClickableImageView.init(frame:)");
    NSImageView::didInit();
    addGestureRecognizer(clickGestureRecognizer());
}

// The recogniser is made on the first call and cached, so didInit and any later caller get the
// same instance.
const std::shared_ptr<NSClickGestureRecognizer>& ClickableImageView::clickGestureRecognizer() {
    if (!clickRecognizer) {
        clickRecognizer = make<NSClickGestureRecognizer>(weakAs<NSObject>(),
                                                         &ClickableImageView::handleClickGesture);
        // The recogniser does not hold back the primary button's events, so mouseDown reaches the
        // view at once and the dim starts on the press.
        clickRecognizer->delaysPrimaryMouseButtonEvents = false;
    }
    return clickRecognizer;
}

void ClickableImageView::handleClickGesture(NSObject*) {
    Runtime::assertMainThread("ClickableImageView.handleClickGesture");
    clicked.send(std::monostate{});
}

void ClickableImageView::mouseDown(const NSEvent& event) {
    Runtime::assertMainThread("ClickableImageView.mouseDown(with:)");
    NSImageView::mouseDown(event);
    if (isEnabled()) {
        setAlphaValue(0.5);
        dimmed = true;
    }
}

void ClickableImageView::mouseUp(const NSEvent& event) {
    Runtime::assertMainThread("ClickableImageView.mouseUp(with:)");
    NSImageView::mouseUp(event);
    // `dimmed` covers a view that is disabled between press and release: isEnabled is then false,
    // but the alpha must still go back to 1.
    if (isEnabled() || dimmed) {
        setAlphaValue(1.0);
        dimmed = false;
    }
}

void ClickableImageView::makeFirstResponderOnClick(
    const std::map<std::shared_ptr<ClickableImageView>, std::shared_ptr<NSControl>>& controlPairs,
    AnyCancellableSet& cancellables) {
    Runtime::assertMainThread("ClickableImageView.makeFirstResponderOnClick");
    // Each pair gets its own subscription, and all of them are stored in `cancellables`, so
    // clearing that set ends them all.
    for (const auto& [imageView, control] : controlPairs)
        makeFirstResponder(imageView->clicked, control).store(cancellables);
}

// ---- StyledFlippedView

namespace {
// Created on the first call and kept for the process, so every StyledFlippedView reads the same
// style until setClassStyle replaces it.
std::shared_ptr<BaseStyle>& flippedViewStyle() {
    static std::shared_ptr<BaseStyle> style = std::make_shared<BaseStyle>();
    return style;
}
} // namespace

std::shared_ptr<BaseStyle> StyledFlippedView::classStyle() {
    return flippedViewStyle();
}

void StyledFlippedView::setClassStyle(std::shared_ptr<BaseStyle> style) {
    Runtime::assertMainThread("StyledFlippedView.style");
    flippedViewStyle() = std::move(style);
}

void StyledFlippedView::didInit() {
    Runtime::assertMainThread("StyledFlippedView.init(frame:)");
    NSView::didInit();
    setWantsLayer(true);
    translatesAutoresizingMaskIntoConstraints = false;
    // The colour is read only here, so a style set later colours only views made after it. With no
    // colour, the layer's background is left untouched.
    if (auto colour = classStyle()->backgroundColor())
        layer()->backgroundColor = colour->cgColor();
}

} // namespace Tideglass

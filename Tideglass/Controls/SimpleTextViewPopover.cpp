/*
 * Builds the message pop-over and its controller. Init styles a borderless text field that cannot
 * be edited, pins it to all sides of a container that becomes the content view, and then sets the
 * pin constants from the style's padding. fitToText re-pins the field and sizes the panel to the
 * text, so it must run after the string changes. The controller records the positioning view
 * itself and then shows through showWithoutRemembering. updateMessagePopover chooses between
 * showing, refitting in place and closing.
 */
#include "Controls/SimpleTextViewPopover.h"

#include "AppKitSupport/AppKitExtensions.h"

namespace Tideglass {

SimpleTextViewPopover::SimpleTextViewPopover() : textField(make<NSTextField>()) {}

void SimpleTextViewPopover::didInit() {
    Runtime::assertMainThread("SimpleTextViewPopover.init");
    const auto style = this->style();
    if (auto name = style->appearanceName())
        appearance = NSAppearance::named(*name);
    animates = true;
    behavior = Behavior::applicationDefined;

    textField->setFont(style->font());
    textField->setTextColor(style->textColor());
    textField->setBordered(false);
    textField->setBezeled(false);
    textField->setDrawsBackground(false);
    textField->setEditable(false);
    textField->setSelectable(false);
    textField->setFocusRingType(NSFocusRingType::none);

    auto container = make<NSView>();
    container->translatesAutoresizingMaskIntoConstraints = false;
    container->addSubview(textField);
    // The pins start with zero margins; applyPadding then finds them among the text field's
    // constraints by first attribute and rewrites their constants.
    anchorToAllSidesOf(*textField, container, {});
    auto controller = make<NSViewController>();
    controller->setView(container);
    contentViewController = controller;
    applyPadding();
}

void SimpleTextViewPopover::applyPadding() {
    const CGSize padding = style()->padding();
    // Matching is by first attribute only, so each leading, trailing, top or bottom constraint of
    // the field is rewritten. Example: padding 8×4 gives leading 8, trailing −8, top 4, bottom −4.
    for (const auto& c : textField->constraints()) {
        switch (c->firstAttribute()) {
        case NSLayoutAttribute::leading:
            c->constant = padding.width;
            break;
        case NSLayoutAttribute::trailing:
            c->constant = -padding.width;
            break;
        case NSLayoutAttribute::top:
            c->constant = padding.height;
            break;
        case NSLayoutAttribute::bottom:
            c->constant = -padding.height;
            break;
        default:
            break;
        }
    }
    // Marks the container for layout so the new constants take effect.
    if (auto container = textField->superview())
        container->setNeedsLayout(true);
}

void SimpleTextViewPopover::show(CGRect relativeTo, const std::shared_ptr<NSView>& view,
                                 NSRectEdge edge) {
    Runtime::assertMainThread("SimpleTextViewPopover.show");
    // Stored weakly before showing; close clears it.
    positioningView = view;
    NSPopover::show(relativeTo, view, edge);
}

void SimpleTextViewPopover::close() {
    Runtime::assertMainThread("SimpleTextViewPopover.close");
    positioningView.reset();
    NSPopover::close();
}

namespace {
// The panel around the text shown now: its size plus twice the style's padding, the text
// pinned one padding in.
void fitToText(SimpleTextViewPopover& popover) {
    const CGSize padding = popover.style()->padding();
    // The text size is read after the string is set, so it measures the new message. Example: text
    // 120×16 with padding 8×4 gives a 136×24 panel.
    const CGSize text = popover.contentTextField()->intrinsicContentSize();
    popover.applyPadding();
    popover.setContentSize({text.width + 2 * padding.width, text.height + 2 * padding.height});
}
} // namespace

SimpleTextViewPopoverController::SimpleTextViewPopoverController()
    : popover_(make<SimpleTextViewPopover>()) {}

void SimpleTextViewPopoverController::showMessage(const std::optional<std::string>& message,
                                                  const std::shared_ptr<NSView>& view,
                                                  NSRectEdge edge) {
    Runtime::assertMainThread("SimpleTextViewPopoverController.showMessage");
    popover_->contentTextField()->setStringValue(message.value_or(""));
    fitToText(*popover_);
    // Recorded here because showWithoutRemembering bypasses the show override that would otherwise
    // store the view.
    popover_->setCurrentPositioningView(view);
    // Positioned against the view's whole bounds.
    popover_->showWithoutRemembering(view->bounds(), view, edge);
}

void SimpleTextViewPopoverController::closePopover(NSObject* sender) {
    Runtime::assertMainThread("SimpleTextViewPopoverController.closePopover");
    popover_->performClose(sender);
}

void updateMessagePopover(SimpleTextViewPopoverController& controller, bool focused,
                          const std::optional<std::string>& message,
                          const std::shared_ptr<NSView>& view, NSObject* sender) {
    const auto& popover = controller.popover();
    // A focused field with a message either shows the panel or refits it. In every other case an
    // open panel closes, and a closed one stays closed.
    if (focused && message) {
        if (popover->isShown()) {
            // In place, but fitted to the new text: a longer message is never cut off.
            popover->contentTextField()->setStringValue(*message);
            // Refitting in place leaves the panel beside its current view, and `view` is not used
            // on this path.
            fitToText(*popover);
        } else
            controller.showMessage(message, view, NSRectEdge::maxY);
    } else if (popover->isShown()) {
        controller.closePopover(sender);
    }
}

} // namespace Tideglass

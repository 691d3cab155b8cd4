/*
 * Builds the properties panel's text field view. It wraps a text field, and when given an image,
 * puts a tracking slider icon before it. The view draws its own bezel art and focus ring in
 * drawRect. The field's first-responder changes update the selected flag, the message popover and
 * the drawing. The valid flag chooses the text colour, the bezel art and the ring colour.
 * setUpTextField must run after the subviews are added in didInit, and the field must be owned by
 * a shared view, since its sink captures one weakly.
 */
#include "Controls/ValidatingPropertiesField.h"

#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSLayoutConstraint.h"
#include "AppKit/NSTextView.h"
#include "AppKit/NSWindow.h"
#include "AppKitSupport/AppKitExtensions.h"
#include "AppKitSupport/NSControlActions.h"
#include "Controls/FocusRing.h"
#include "Styles/Styles.h"
#include "Styles/TideglassResources.h"

namespace Tideglass {

namespace {
// Horizontal layout with an icon: the icon spans 3 to 17 points from the leading edge, the field
// starts 8 points later at 25, and it ends 3 points before the trailing edge.
constexpr CGFloat iconLeading = 3, iconWidth = 14, iconHeight = 24, iconGap = 8, trailing = 3;
// Alpha of the fill drawn inside the focus ring.
constexpr CGFloat ringFillAlpha = 0.3;

// The text field's cell: its line centred in the field's height (a field without an
// icon is as high as the bezel, and a plain cell would set the text against its top),
// and the text selected in the palette's selection colours, as in the library's other
// fields.
class PropertiesTextCell : public NSTextFieldCell {
  public:
    CGRect titleRectForBounds(CGRect bounds) const override {
        CGRect r = NSTextFieldCell::titleRectForBounds(bounds);
        NSStringAttributes line;
        line.font = font();
        // The height of one line in the cell's font, measured with a single "0".
        const CGFloat h = NSAttributedString("0", line).size().height;
        if (h < r.height()) {
            // For example, a 20-point title rect and a 12-point line move down by 4 and shrink to
            // 12. If the line is as tall as the rect or taller, the rect is left as it is.
            r.origin.y += (r.height() - h) * 0.5;
            r.size.height = h;
        }
        return r;
    }
    NSText& setUpFieldEditorAttributes(NSText& editor) override {
        NSText& result = NSTextFieldCell::setUpFieldEditorAttributes(editor);
        // The colours are applied only when the field editor is a text view.
        if (auto* view = dynamic_cast<NSTextView*>(&result)) {
            view->selectedTextAttributes.color = Styles::TextInput::selectedTextColor();
            view->selectedTextAttributes.backgroundColor = Styles::TextInput::selectedBackground();
        }
        return result;
    }
};
} // namespace

ValidatingPropertiesField::ValidatingPropertiesField(std::shared_ptr<NSImage> trackingSliderIcon)
    : NSView(CGRect{}), field(::make<FirstResponderAwareTextField>()),
      controller(::make<SimpleTextViewPopoverController>()) {
    if (trackingSliderIcon) {
        icon_ = ::make<TrackingSlider>();
        icon_->setImage(std::move(trackingSliderIcon));
        // Continuous, so every drag step on the icon sends its action, not only the end of the
        // drag.
        icon_->setContinuous(true);
    }
}

void ValidatingPropertiesField::didInit() {
    NSView::didInit();
    Runtime::assertMainThread("ValidatingPropertiesField.init");
    if (!icon_) {
        addSubview(field);
        // Without an icon, the field is pinned to every side of the view and sets its size.
        anchorToAllSidesOf(*field, sharedAs<NSView>(), {});
    } else {
        // Autoresizing masks are turned off, otherwise they would add constraints that conflict
        // with the ones below.
        icon_->translatesAutoresizingMaskIntoConstraints = false;
        field->translatesAutoresizingMaskIntoConstraints = false;
        addSubview(icon_);
        addSubview(field);
        // The field has no top or bottom constraint: its height comes from its own size, centred
        // vertically like the icon.
        NSLayoutConstraint::activate({
            icon_->leadingAnchor().constraint(leadingAnchor(), iconLeading),
            icon_->centerYAnchor().constraint(centerYAnchor()),
            icon_->widthAnchor().constraint(iconWidth),
            icon_->heightAnchor().constraint(iconHeight),
            field->leadingAnchor().constraint(icon_->trailingAnchor(), iconGap),
            field->trailingAnchor().constraint(trailingAnchor(), -trailing),
            field->centerYAnchor().constraint(centerYAnchor()),
        });
        // A click on the icon focuses the text field, making its window key first.
        makeFirstResponder(icon_->clicked, field).store(cancellables);
    }
    setUpTextField();
}

std::shared_ptr<ValidatingPropertiesField> ValidatingPropertiesField::withFrame(CGRect) {
    unimplementedInitializer("Tideglass.ValidatingPropertiesField", "init(frame:)");
}

std::shared_ptr<ValidatingPropertiesField> ValidatingPropertiesField::fromArchive() {
    fatalError("init(coder:) has not been implemented");
}

void ValidatingPropertiesField::setUpTextField() {
    // The new cell edits and selects, as the one a field made in code comes with.
    auto cell = ::make<PropertiesTextCell>();
    cell->setEditable(true);
    cell->setSelectable(true);
    field->setCell(cell);
    // The view draws the bezel: a field made in code has one of its own, which would
    // show inside it.
    field->setBordered(false);
    field->setBezeled(false);
    field->setDrawsBackground(false);
    field->setFocusRingType(NSFocusRingType::none);
    // 10-point system font.
    field->setFont(NSFont::systemFont(10));
    applyTextColor();
    std::weak_ptr<ValidatingPropertiesField> weak = sharedAs<ValidatingPropertiesField>();
    field->firstResponderPublisher()
        .sink([weak](const std::pair<std::shared_ptr<NSTextField>, bool>& change) {
            Runtime::assertMainThread("ValidatingPropertiesField.firstResponder");
            auto self = weak.lock();
            if (!self)
                return;
            // This sets the flag directly rather than through setSelected, then does the same
            // popover update and redraw.
            self->selected = change.second;
            self->updateMessagePopover();
            self->setNeedsDisplay(true);
        })
        .store(cancellables);
}

void ValidatingPropertiesField::applyTextColor() {
    // Error colour while invalid, normal text colour otherwise.
    field->setTextColor(valid ? Styles::TextInput::textColor()
                              : Styles::TextInput::errorTextColor());
}

void ValidatingPropertiesField::setValid(bool value) {
    Runtime::assertMainThread("ValidatingPropertiesField.isValid");
    valid = value;
    applyTextColor();
    // The bezel and ring depend on it: show the new state at once.
    setNeedsDisplay(true);
}

void ValidatingPropertiesField::setSelected(bool value) {
    Runtime::assertMainThread("ValidatingPropertiesField.isSelected");
    // The popover is updated from the field's keyboard focus and the current message.
    selected = value;
    updateMessagePopover();
    setNeedsDisplay(true);
}

std::optional<std::string> ValidatingPropertiesField::toolTip() const {
    // An empty tool tip reads as none.
    return NSView::toolTip.empty() ? std::nullopt : std::optional(NSView::toolTip);
}

void ValidatingPropertiesField::setToolTip(std::optional<std::string> toolTip) {
    // Setting none stores an empty string.
    NSView::toolTip = toolTip.value_or("");
}

void ValidatingPropertiesField::drawRect(CGRect dirtyRect) {
    Runtime::assertMainThread("ValidatingPropertiesField.draw");
    // Without a current graphics context, nothing is drawn, including the inherited drawing.
    if (!NSGraphicsContext::current())
        return;
    const CGRect r = bezelRect();
    // While selected, the bezel is always the normal art, and validity shows only in the ring
    // colour. While not selected, the error art marks an invalid value.
    if (selected) {
        const auto ring = valid ? TideglassResources::nsColor("Highlight/System")
                                : Styles::Control::errorFocusRingColor();
        TGImagesAK::tguiTextfield()->draw(r, NSCompositingOperation::sourceOver, 1.0);
        drawFocusRing(ring, ring->withAlphaComponent(ringFillAlpha));
    } else {
        const auto art = valid ? TGImagesAK::tguiTextfield() : TGImagesAK::tguiTextfieldError();
        art->draw(r, NSCompositingOperation::sourceOver, 1.0);
    }
    // The inherited drawing comes after the bezel and ring, so it draws over them.
    NSView::drawRect(dirtyRect);
}

void ValidatingPropertiesField::drawFocusRing(const std::shared_ptr<NSColor>& color,
                                              const std::shared_ptr<NSColor>& backgroundColor) {
    // The library's ring path insets by 1 more: 2 inside r in all.
    auto path = libraryFocusRingPath(bezelRect().insetBy(1, 1));
    // With a null background colour, the ring is only stroked.
    if (backgroundColor) {
        backgroundColor->setFill();
        path->fill();
    }
    color->setStroke();
    path->stroke();
}

void ValidatingPropertiesField::updateMessagePopover() {
    Runtime::assertMainThread("ValidatingPropertiesField.updateMessagePopover");
    // The shared helper decides whether to show the message popover, using the field's keyboard
    // focus and message_, anchored to this view.
    Tideglass::updateMessagePopover(*controller, hasKeyboardFocus(*field), message_,
                                    sharedAs<NSView>(), this);
}

} // namespace Tideglass

/*
 * Draws and measures a text field cell from its class style (font, per-state colours, padding,
 * bezel image and focus-ring colour) and places the field editor in the cell's title rect.
 * editWithFrame and selectWithFrame raise the editing and selecting flags only around the
 * superclass call. While a flag is up, drawingRectForBounds returns the bare bounds.
 * drawInteriorWithFrame leaves the text to the field editor while it is active. The field accepts
 * only its own cell kind and copies its verticallyCenter and selection into the cell. It derives
 * its alignment insets, baselines and intrinsic size from the cell's title rect and bezel image.
 */
#include "Controls/StyledTextField.h"

#include <cmath>

#include "AppKit/NSBezierPath.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSWindow.h"
#include "AppKitSupport/AppKitExtensions.h"
#include "Controls/FocusRing.h"
#include "Styles/Styles.h"

namespace Tideglass {

// MARK: - The cell

void StyledTextFieldCell::didInit() {
    // The superclass setup runs first, so the style's values are the last ones written.
    NSTextFieldCell::didInit();
    Runtime::assertMainThread("StyledTextFieldCell.init(textCell:)");
    // AppKit's ring is turned off because drawWithFrame draws the library's own ring.
    setFocusRingType(NSFocusRingType::none);
    applyStyle();
}

void StyledTextFieldCell::applyStyle() {
    Runtime::assertMainThread("StyledTextFieldCell.applyStyle");
    const auto style = this->style();
    setFont(style->font());
    setTextColor(style->textColor(controlState()));
    setBackgroundColor(style->textBackgroundColor(controlState()));
    // This goes through the override below, so the text colour is set again from the style.
    setBackgroundStyle(style->backgroundStyle());
}

void StyledTextFieldCell::setBackgroundStyle(NSBackgroundStyle backgroundStyle) {
    Runtime::assertMainThread("StyledTextFieldCell.backgroundStyle");
    NSTextFieldCell::setBackgroundStyle(backgroundStyle);
    // Any change of background style, such as a row becoming selected, re-derives the text colour
    // from the style. This overwrites a colour set directly.
    setTextColor(styleTextColor());
}

NSBackgroundStyle StyledTextFieldCell::interiorBackgroundStyle() const {
    Runtime::assertMainThread("StyledTextFieldCell.interiorBackgroundStyle");
    return style()->interiorBackgroundStyle();
}

CGRect paddedTextRect(CGRect bounds, NSEdgeInsets p) {
    // For example, bounds (0, 0, 100, 22) with padding top 3, left 4, bottom 3, right 4 give (4,
    // 3, 92, 16). integral then rounds the rect out to whole points.
    return CGRect{bounds.minX() + p.left, bounds.minY() + p.bottom,
                  bounds.width() - (p.left + p.right), bounds.height() - (p.top + p.bottom)}
        .integral();
}

NSAttributedString styledCellText(const NSCell& cell, const std::string& text,
                                  std::shared_ptr<NSFont> font, std::shared_ptr<NSColor> color) {
    NSStringAttributes attributes;
    attributes.font = std::move(font);
    attributes.color = std::move(color);
    attributes.alignment = cell.alignment();
    attributes.lineBreakMode = cell.lineBreakMode();
    // Tightening is off, so letter spacing is never squeezed before a line truncates.
    attributes.allowsDefaultTighteningForTruncation = false;
    return NSAttributedString(text, attributes);
}

NSAttributedString
StyledTextFieldCell::attributedString(const std::string& text,
                                      const std::shared_ptr<NSColor>& color) const {
    // The cell's font wins over the style's. A null colour falls back to the state's text colour.
    return styledCellText(*this, text, font() ? font() : style()->font(),
                          color ? color : styleTextColor());
}

CGRect StyledTextFieldCell::drawingRectForBounds(CGRect bounds) const {
    Runtime::assertMainThread("StyledTextFieldCell.drawingRect(forBounds:)");
    // The flags are true only inside editWithFrame or selectWithFrame. An unbezeled, unbordered
    // cell gets no padding either.
    if (editing || selecting || !(isBezeled() || isBordered()))
        return bounds;
    return paddedTextRect(bounds, style()->padding());
}

CGRect StyledTextFieldCell::titleRectForBounds(CGRect bounds) const {
    Runtime::assertMainThread("StyledTextFieldCell.titleRect(forBounds:)");
    CGRect r = NSTextFieldCell::titleRectForBounds(bounds);
    if (!verticallyCenter)
        return r;
    // The text's height, centred: y + (height − text height) × 0.5.
    const CGSize size = attributedStringValue().size();
    // For example, a rect height of 16 with text 14 high moves y up by 1 and sets the height to
    // 14. Text taller than the rect gives a negative offset.
    r.origin.y += (r.height() - size.height) * 0.5;
    r.size.height = size.height;
    return r;
}

void StyledTextFieldCell::drawWithFrame(CGRect frame, NSView& controlView) {
    Runtime::assertMainThread("StyledTextFieldCell.draw(withFrame:in:)");
    auto current = NSGraphicsContext::current();
    // Without a current context nothing is drawn, not even the focus ring or the text.
    if (!current)
        return;
    if (drawsBackground()) {
        CGContext& context = current->cgContext();
        context.saveGState();
        // Upright artwork in a flipped control.
        if (controlView.isFlipped()) {
            // Flips around the frame's height so the art is upright. restoreGState undoes the
            // transform.
            context.translateBy(0, frame.height());
            context.scaleBy(1, -1);
        }
        const auto image = styleBezelImage();
        if ((isBezeled() || isBordered()) && image) {
            // A template image is rendered in the control text colour before drawing.
            const auto art = renderedIfTemplate(image, *NSColor::controlTextColor());
            NSColor::clear()->setFill();
            // The frame, widened by 2 points to the left and right, is filled with clear colour
            // before the art is drawn over it.
            NSBezierPath::fillRect(frame.insetBy(-2, 0));
            art->draw(frame, NSCompositingOperation::sourceOver, 1.0);
        } else if (backgroundColor()) {
            backgroundColor()->setFill();
            NSBezierPath::fillRect(frame);
        }
        context.restoreGState();
    }
    // The text field's ring sits 2 points in, on the inner side of its well's edge: one
    // point here and the shared rule's one.
    if (auto* control = dynamic_cast<NSControl*>(&controlView))
        drawLibraryFocusRing(*control, focusRingMaskBounds(frame, controlView).insetBy(1, 1),
                             styleFocusRingColor());
    drawInteriorWithFrame(frame, controlView);
}

void StyledTextFieldCell::drawInteriorWithFrame(CGRect frame, NSView& controlView) {
    Runtime::assertMainThread("StyledTextFieldCell.drawInterior(withFrame:in:)");
    // Also returns while the cell shows first-responder state, not only during edit or select.
    if (showsFirstResponder() || editing || selecting)
        return; // the field editor draws the text
    const std::string value = stringValue();
    NSAttributedString text;
    // A non-empty value wins. An empty value with no placeholder draws nothing.
    if (!value.empty())
        text = attributedString(value, nullptr);
    else if (placeholderString())
        text = attributedString(*placeholderString(), Styles::TextInput::placeholderTextColor());
    else
        return;
    CGRect r = titleRectForBounds(frame);
    const auto window = controlView.window();
    // Without a window the scale is taken as 1.
    const CGFloat scale = window ? window->backingScaleFactor() : 1;
    // For example, at scale 2 an unbezeled cell's text moves 0.5 point left, one device pixel.
    r.origin.x += isBezeled() || isBordered() ? 2 : -1 / scale;
    // A cell that wraps is allowed its maximum number of lines; otherwise only one line is drawn.
    text.draw(r, wraps() ? maximumNumberOfLines() : 1);
}

void StyledTextFieldCell::selectWithFrame(CGRect frame, NSView& controlView, NSText& editor,
                                          std::weak_ptr<NSObject> delegate, std::size_t start,
                                          std::size_t length) {
    Runtime::assertMainThread("StyledTextFieldCell.select(withFrame:)");
    // The title rect is computed before the flag is raised, so it is padded. The editor is then
    // placed inside it.
    const CGRect title = titleRectForBounds(frame);
    // While the flag is up, any drawing-rect query the superclass makes on the already padded rect
    // returns it unpadded, so it is not padded twice.
    selecting = true;
    NSTextFieldCell::selectWithFrame(title, controlView, editor, std::move(delegate), start,
                                     length);
    selecting = false;
}

void StyledTextFieldCell::editWithFrame(CGRect frame, NSView& controlView, NSText& editor,
                                        std::weak_ptr<NSObject> delegate, const NSEvent* event) {
    Runtime::assertMainThread("StyledTextFieldCell.edit(withFrame:)");
    const CGRect title = titleRectForBounds(frame);
    editing = true;
    NSTextFieldCell::editWithFrame(title, controlView, editor, std::move(delegate), event);
    editing = false;
}

NSText& StyledTextFieldCell::setUpFieldEditorAttributes(NSText& editor) {
    Runtime::assertMainThread("StyledTextFieldCell.setUpFieldEditorAttributes");
    // The superclass sets the editor up first; the style's values then overwrite its font and
    // colours.
    NSText& result = NSTextFieldCell::setUpFieldEditorAttributes(editor);
    // An editor that is not an NSTextView is returned as the superclass left it.
    if (auto* view = dynamic_cast<NSTextView*>(&result)) {
        const auto style = this->style();
        view->font = style->font();
        // With the editor's background off, the cell's bezel shows through while editing.
        view->drawsBackground = false;
        view->backgroundColor = style->textBackgroundColor();
        view->textColor = style->textColor();
        // The caret takes the text colour.
        view->insertionPointColor = style->textColor();
        view->selectedTextAttributes.color = style->selectedTextColor();
        view->selectedTextAttributes.backgroundColor = style->selectedBackgroundColor();
    }
    return result;
}

// MARK: - The field

std::shared_ptr<StyledTextField> StyledTextField::withVerticalPadding(CGRect frame,
                                                                      CGFloat verticalPadding) {
    auto field = make<StyledTextField>(frame);
    // verticalInset is read only by alignmentRectInsets, and only while the field is bezeled or
    // bordered.
    field->verticalInset = verticalPadding;
    return field;
}

void StyledTextField::didInit() {
    FirstResponderAwareTextField::didInit();
    Runtime::assertMainThread("StyledTextField.init(frame:)");
    focusRingClearingWorkaround(*this);
}

bool StyledTextField::acceptsCell(const NSCell& cell) const {
    // Subclasses narrow this to their own cell class.
    return dynamic_cast<const StyledTextFieldCell*>(&cell) != nullptr;
}

void StyledTextField::setCell(std::shared_ptr<NSCell> newCell) {
    Runtime::assertMainThread("StyledTextField.cell");
    // A null cell passes the check.
    if (newCell && !acceptsCell(*newCell))
        fatalError(std::string("Tideglass: a ") + cellClassName() +
                   " is the only cell this text field takes");
    FirstResponderAwareTextField::setCell(std::move(newCell));
}

void StyledTextField::setVerticallyCenter(bool value) {
    Runtime::assertMainThread("StyledTextField.verticallyCenter");
    // Stored even when there is no cell, so the getter still reports the requested value.
    center = value;
    if (auto c = cell())
        c->verticallyCenter = value;
    setNeedsDisplay(true);
}

bool StyledTextField::isSelected() const {
    auto c = cell();
    // Without a cell the field reports not selected, and setSelected does nothing.
    return c && c->isSelected();
}

void StyledTextField::setSelected(bool selected) {
    Runtime::assertMainThread("StyledTextField.isSelected");
    if (auto c = cell())
        c->setSelected(selected);
}

NSEdgeInsets StyledTextField::alignmentRectInsets() const {
    // For example, a verticalInset of 3 gives insets {3, 2, 3, 2}.
    if (isBezeled() || isBordered())
        return {verticalInset, 2, verticalInset, 2};
    return FirstResponderAwareTextField::alignmentRectInsets();
}

CGFloat StyledTextField::firstBaselineOffsetFromTop() const {
    auto c = cell();
    if (!c)
        return FirstResponderAwareTextField::firstBaselineOffsetFromTop();
    const CGRect b = bounds();
    const CGRect t = c->titleRectForBounds(b);
    const NSEdgeInsets insets = alignmentRectInsets();
    // For example, in a flipped field with bounds (0, 0, 100, 22), a title rect spanning y 3 to 19
    // and a top inset of 3, the offset is 0 + 19 − 3 = 16.
    return isFlipped() ? b.minY() + t.maxY() - insets.top : b.maxY() - t.minY() + insets.top;
}

CGFloat StyledTextField::lastBaselineOffsetFromBottom() const {
    auto c = cell();
    if (!c)
        return FirstResponderAwareTextField::lastBaselineOffsetFromBottom();
    const CGRect b = bounds();
    const CGRect t = c->titleRectForBounds(b);
    const NSEdgeInsets insets = alignmentRectInsets();
    // With the same numbers flipped, the offset is 22 − 19 + 3 = 6.
    return isFlipped() ? b.maxY() - t.maxY() + insets.bottom : b.minY() + t.minY() - insets.bottom;
}

CGSize StyledTextField::intrinsicContentSize() const {
    CGSize size = FirstResponderAwareTextField::intrinsicContentSize();
    auto c = cell();
    // Without a cell, or unbezeled and unbordered, the superclass's size is used.
    if (!c || !(isBezeled() || isBordered()))
        return size;
    if (auto image = c->styleBezelImage()) {
        // Each dimension is raised separately, so the size never falls below the bezel image's.
        size.width = std::max(size.width, image->size().width);
        size.height = std::max(size.height, image->size().height);
    }
    return size;
}

} // namespace Tideglass

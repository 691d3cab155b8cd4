/*
 * Implements the styled search field and its cell. The cell keeps its own placeholder text and two
 * flags, editing and selecting, that are set only while the base edit or select runs. During that
 * call drawingRectForBounds returns the bounds unchanged, and drawing skips the text the field
 * editor shows. Geometry starts from searchTextRectForBounds, which places the text between the
 * search icon and the cancel button. Drawing puts the bezel art under a flip transform, then the
 * interior on top. The field accepts only this cell type, forwards centring and the placeholder to
 * it, and sizes itself and draws its focus ring from the cell class's style.
 */
#include "Controls/StyledSearchField.h"

#include <cmath>

#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSTextView.h"
#include "AppKitSupport/AppKitExtensions.h"
#include "Controls/FocusRing.h"
#include "Controls/StyledTextField.h"
#include "Runtime/Runtime.h"
#include "Styles/Styles.h"

namespace Tideglass {

// MARK: - The cell

void StyledSearchFieldCell::didInit() {
    // The base initialiser runs first, so the settings below override its defaults.
    NSSearchFieldCell::didInit();
    Runtime::assertMainThread("StyledSearchFieldCell.init(textCell:)");
    setFocusRingType(NSFocusRingType::none);
    setTextColor(style()->textColor(controlState()));
    // This is the class's own override, which sets the text colour again for the current state.
    setBackgroundStyle(style()->backgroundStyle());
    if (searchButtonCell())
        searchButtonCell()->setImagePosition(NSCellImagePosition::imageOnly);
}

void StyledSearchFieldCell::setPlaceholder(std::optional<std::string> placeholder) {
    Runtime::assertMainThread("StyledSearchFieldCell.placeholderString");
    // Stored separately because drawInteriorWithFrame draws the placeholder from this copy, not
    // from the base's.
    internalPlaceholderString = placeholder;
    setPlaceholderString(placeholder);
    if (placeholder)
        setPlaceholderAttributedString(
            attributedString(*placeholder, Styles::TextInput::placeholderTextColor()));
    else
        setPlaceholderAttributedString(std::nullopt); // else the old one would still be drawn
}

std::shared_ptr<NSImage> StyledSearchFieldCell::styleBezelImage() const {
    Runtime::assertMainThread("StyledSearchFieldCell.styleBezelImage");
    if (showsSearchIcon)
        return classStyle()->bezelImage(controlState());
    // A plain text-field style is constructed on each call, so the art without the icon follows
    // the state too.
    return TextFieldCellStyle().bezelImage(controlState());
}

void StyledSearchFieldCell::setBackgroundStyle(NSBackgroundStyle backgroundStyle) {
    Runtime::assertMainThread("StyledSearchFieldCell.backgroundStyle");
    NSSearchFieldCell::setBackgroundStyle(backgroundStyle);
    // The text colour depends on the control state, so it is re-read after every background-style
    // change.
    setTextColor(style()->textColor(controlState()));
}

NSBackgroundStyle StyledSearchFieldCell::interiorBackgroundStyle() const {
    Runtime::assertMainThread("StyledSearchFieldCell.interiorBackgroundStyle");
    return style()->interiorBackgroundStyle();
}

NSAttributedString
StyledSearchFieldCell::attributedString(const std::string& text,
                                        const std::shared_ptr<NSColor>& color) const {
    // A null colour means the state's text colour from the style.
    return styledCellText(*this, text, style()->font(),
                          color ? color : style()->textColor(controlState()));
}

CGRect StyledSearchFieldCell::drawingRectForBounds(CGRect bounds) const {
    Runtime::assertMainThread("StyledSearchFieldCell.drawingRect(forBounds:)");
    // The edit and select calls already pass the search-text rect, so while they run the frame is
    // used as given.
    if (editing || selecting || !(isBezeled() || isBordered()))
        return bounds;
    return paddedTextRect(bounds, style()->padding());
}

CGRect StyledSearchFieldCell::searchTextRectForBounds(CGRect bounds) const {
    Runtime::assertMainThread("StyledSearchFieldCell.searchTextRect(forBounds:)");
    const CGRect s = NSSearchFieldCell::searchTextRectForBounds(bounds);
    const CGRect cancel = cancelButtonRectForBounds(bounds);
    // Example: a search button ending at 30 and a cancel button starting at 150 give x = 20 and
    // width = 132. With no cancel button (zero rect), the width is the base's.
    const CGFloat x = showsSearchIcon ? searchButtonRectForBounds(bounds).maxX() - 10 : 4;
    const CGFloat width = cancel == CGRect{} ? s.width() : cancel.minX() + 2 - x;
    CGRect r{x, s.minY(), width, s.height()};
    if (verticallyCenter) {
        // Example: y 3 and height 16 give midY 11. A text 14 high then moves y to 4. In a flipped
        // view a negative y is made positive.
        r.origin.y = r.midY() - 0.5 * attributedStringValue().size().height;
        auto view = controlView();
        if (view && view->isFlipped())
            r.origin.y = std::abs(r.origin.y);
    }
    return r.integral();
}

void StyledSearchFieldCell::drawWithFrame(CGRect frame, NSView& view) {
    Runtime::assertMainThread("StyledSearchFieldCell.draw(withFrame:in:)");
    auto context = NSGraphicsContext::current();
    if (context) {
        // Saving and restoring confines the flip to the art, so the interior is drawn in the
        // view's own coordinates.
        NSGraphicsContext::saveGraphicsState();
        if (view.isFlipped()) {
            // Upside down over the frame, so the art stays upright.
            context->cgContext().translateBy(0, frame.height());
            context->cgContext().scaleBy(1, -1);
        }
        // Template art is tinted with the control text colour. A cell that is neither bezeled nor
        // bordered draws no art.
        if (auto art = styleBezelImage(); art && (isBezeled() || isBordered()))
            renderedIfTemplate(art, *NSColor::controlTextColor())
                ->draw(frame, NSCompositingOperation::sourceOver, 1.0);
        NSGraphicsContext::restoreGraphicsState();
    }
    drawInteriorWithFrame(frame, view);
}

void StyledSearchFieldCell::drawInteriorWithFrame(CGRect frame, NSView& view) {
    Runtime::assertMainThread("StyledSearchFieldCell.drawInterior(withFrame:in:)");
    const bool hasText = !stringValue().empty();
    // While the field editor shows the text (first responder, editing or selecting), the cell
    // draws none, so the text does not appear twice.
    if (!(showsFirstResponder() || editing || selecting)) {
        std::optional<NSAttributedString> text;
        // The value takes precedence; the placeholder is drawn only when the value is empty.
        if (hasText)
            text = attributedString(stringValue(), nullptr);
        else if (internalPlaceholderString)
            text = attributedString(*internalPlaceholderString,
                                    Styles::TextInput::placeholderTextColor());
        if (text) {
            CGRect r = searchTextRectForBounds(frame);
            if (isBezeled() || isBordered())
                r = r.offsetBy(2, 1);
            text->draw(r, 1);
        }
    }
    // The cancel button is drawn whenever there is text, even while editing.
    if (cancelButtonCell() && hasText)
        cancelButtonCell()->drawWithFrame(cancelButtonRectForBounds(frame), view);
}

namespace {
// What the field editor draws over the field: no background of its own.
void clearBackground(NSText& editor) {
    editor.drawsBackground = false;
    editor.backgroundColor = NSColor::clear();
}
} // namespace

void StyledSearchFieldCell::selectWithFrame(CGRect frame, NSView& view, NSText& editor,
                                            std::weak_ptr<NSObject> delegate, std::size_t start,
                                            std::size_t length) {
    Runtime::assertMainThread("StyledSearchFieldCell.select(withFrame:)");
    const CGRect text = searchTextRectForBounds(frame);
    // The flags are set only for the base call, and the editor is placed in the search-text rect.
    // The background is cleared after the base has set the editor up.
    selecting = true;
    NSSearchFieldCell::selectWithFrame(text, view, editor, std::move(delegate), start, length);
    selecting = false;
    clearBackground(editor);
}

void StyledSearchFieldCell::editWithFrame(CGRect frame, NSView& view, NSText& editor,
                                          std::weak_ptr<NSObject> delegate, const NSEvent* event) {
    Runtime::assertMainThread("StyledSearchFieldCell.edit(withFrame:)");
    const CGRect text = searchTextRectForBounds(frame);
    editing = true;
    NSSearchFieldCell::editWithFrame(text, view, editor, std::move(delegate), event);
    editing = false;
    clearBackground(editor);
}

NSText& StyledSearchFieldCell::setUpFieldEditorAttributes(NSText& editor) {
    Runtime::assertMainThread("StyledSearchFieldCell.setUpFieldEditorAttributes");
    NSText& result = NSSearchFieldCell::setUpFieldEditorAttributes(editor);
    // Only an NSTextView editor gets the style's colours; any other editor is returned as the base
    // left it.
    if (auto* view = dynamic_cast<NSTextView*>(&result)) {
        const auto style = this->style();
        clearBackground(*view);
        view->textColor = style->textColor();
        // The caret takes the same colour as the text.
        view->insertionPointColor = style->textColor();
        view->selectedTextAttributes.color = style->selectedTextColor();
        view->selectedTextAttributes.backgroundColor = style->selectedBackgroundColor();
    }
    return result;
}

// MARK: - The field

void StyledSearchField::didInit() {
    NSSearchField::didInit();
    Runtime::assertMainThread("StyledSearchField.init(frame:)");
    focusRingClearingWorkaround(*this);
}

void StyledSearchField::setCell(std::shared_ptr<NSCell> newCell) {
    Runtime::assertMainThread("StyledSearchField.cell");
    // A null cell is replaced by a new styled cell from makeCell; any other class stops the
    // program here.
    if (newCell && !dynamic_cast<StyledSearchFieldCell*>(newCell.get()))
        fatalError("Tideglass: a StyledSearchFieldCell is the only cell this search field takes");
    NSSearchField::setCell(newCell ? std::move(newCell) : makeCell());
}

void StyledSearchField::setVerticallyCenter(bool value) {
    Runtime::assertMainThread("StyledSearchField.verticallyCenter");
    // The value is stored even without a cell, so verticallyCenter() reports it either way.
    center = value;
    if (auto c = cell())
        c->verticallyCenter = value;
    setNeedsDisplay();
}

void StyledSearchField::setPlaceholderString(std::optional<std::string> placeholder) {
    Runtime::assertMainThread("StyledSearchField.placeholderString");
    if (auto c = cell())
        c->setPlaceholder(std::move(placeholder));
    else
        NSSearchField::setPlaceholderString(std::move(placeholder));
    setNeedsDisplay();
}

NSEdgeInsets StyledSearchField::alignmentRectInsets() const {
    Runtime::assertMainThread("StyledSearchField.alignmentRectInsets");
    // The insets come from the class style, not the instance's style.
    return cell() ? StyledSearchFieldCell::classStyle()->alignmentRectInsets()
                  : NSSearchField::alignmentRectInsets();
}

CGSize StyledSearchField::intrinsicContentSize() const {
    Runtime::assertMainThread("StyledSearchField.intrinsicContentSize");
    CGSize size = NSSearchField::intrinsicContentSize();
    auto c = cell();
    auto art = c ? c->styleBezelImage() : nullptr;
    // Example: base size 120×22, art 100×28 and insets of 2 on every side give 116×24.
    if (!isBezeled() || !art)
        return size;
    const NSEdgeInsets insets = alignmentRectInsets();
    return {std::max(size.width, art->size().width) - (insets.left + insets.right),
            std::max(size.height, art->size().height) - (insets.top + insets.bottom)};
}

void StyledSearchField::drawRect(CGRect dirtyRect) {
    Runtime::assertMainThread("StyledSearchField.draw(_:)");
    NSSearchField::drawRect(dirtyRect);
    // The ring is drawn after the base, so it lies on top, and only with a styled cell.
    if (auto c = cell())
        drawLibraryFocusRing(
            *this, focusRingMaskBounds(),
            StyledSearchFieldCell::classStyle()->focusRingColor(c->controlState()));
}

} // namespace Tideglass

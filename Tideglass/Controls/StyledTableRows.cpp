/*
 * Draws and tracks selection for table rows and their cell views. A row works out its selection
 * corners on each draw by asking its table whether the rows above and below are selected, then
 * fills that shape clipped to the dirty rectangle. A selection change, or an added subview, is
 * pushed down to the selectable subviews. Cell views store their own flag, recolour their text
 * field from it, and clear the field whenever a new object value arrives. The row identifier is a
 * single process-wide string guarded by a mutex.
 */
#include "Controls/StyledTableRows.h"

#include <mutex>

#include "AppKit/NSBezierPath.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSTableView.h"
#include "AppKitSupport/Geometry.h"

namespace Tideglass {

// MARK: - Row views

CornerRadii selectionCornerRadii(bool above, bool below, CGFloat radius) {
    // Example: radius 3 with the row above selected and the row below not gives top corners 0 and
    // bottom corners 3; the first two fields take the top value and the last two the bottom.
    const CGFloat top = above ? 0 : radius, bottom = below ? 0 : radius;
    return {top, top, bottom, bottom};
}

namespace {
std::mutex identifierLock;
std::string& rowIdentifier() {
    // A function-local static, so the default exists before its first use; every read and write
    // goes through identifierLock.
    static std::string identifier = "StyledTableRowView";
    return identifier;
}
} // namespace

std::string StyledTableRowView::userInterfaceIdentifier() {
    std::lock_guard guard(identifierLock);
    return rowIdentifier();
}

void StyledTableRowView::setUserInterfaceIdentifier(std::string identifier) {
    std::lock_guard guard(identifierLock);
    rowIdentifier() = std::move(identifier);
}

StyledControlState StyledTableRowView::controlState() const {
    StyledControlState state = StyledControlState::default_;
    if (isSelected())
        state.insert(StyledControlState::selected);
    return state;
}

CornerRadii StyledTableRowView::selectionCorners() const {
    auto table = std::dynamic_pointer_cast<NSTableView>(superview());
    if (!table)
        return selectionCornerRadii(false, false, selectionCornerRadius);
    // Neighbours are looked up by row index on every call, so the corners follow the table's
    // selection at the moment of drawing.
    const long row = table->rowForView(*this);
    return selectionCornerRadii(table->isRowSelected(row - 1), table->isRowSelected(row + 1),
                                selectionCornerRadius);
}

void StyledTableRowView::setSelected(bool s) {
    Runtime::assertMainThread("StyledTableRowView.isSelected");
    // The platform's setter runs first, so the isSelected call below already reads the new value.
    NSTableRowView::setSelected(s);
    setNeedsDisplay(true);
    applySelectionState(*this, isSelected(), true);
}

void StyledTableRowView::didAddSubview(NSView&) {
    // A subview added after the selection changed still receives the current selection.
    applySelectionState(*this, isSelected(), true);
}

void StyledTableRowView::drawSelection(CGRect dirtyRect) {
    Runtime::assertMainThread("StyledTableRowView.drawSelection");
    auto table = std::dynamic_pointer_cast<NSTableView>(superview());
    if (selectionHighlightStyle == NSTableViewSelectionHighlightStyle::none || !table)
        return NSTableRowView::drawSelection(dirtyRect);
    // The row's own shape, so that any part of it redrawn is the part of one shape.
    const CGRect r = bounds().insetBy(selectionHorizontalInset, 0);
    const CornerRadii corners = selectionCorners();
    // Between two selected rows a plain rectangle (filled as one), else the corners.
    const bool square = corners.topLeft == 0 && corners.topRight == 0 && corners.bottomRight == 0 &&
                        corners.bottomLeft == 0;
    auto shape = square ? NSBezierPath::rect(r) : roundedRectPath(r, corners);
    NSGraphicsContext::saveGraphicsState();
    // restoreGraphicsState undoes this clip and the fill colour, so neither reaches later drawing.
    NSBezierPath::rect(dirtyRect)->addClip();
    rowBackgroundColor()->setFill();
    shape->fill();
    NSGraphicsContext::restoreGraphicsState();
}

// MARK: - Cell views

StyledControlState StyledTableCellView::controlState() const {
    StyledControlState state = StyledControlState::default_;
    if (selected)
        state.insert(StyledControlState::selected);
    return state;
}

void StyledTableCellView::setSelected(bool s) {
    Runtime::assertMainThread("StyledTableCellView.isSelected");
    // Stored first, because the text colour comes from the style for the state, and the state
    // reads this flag.
    selected = s;
    if (textField)
        textField->setTextColor(styleTextColor());
    applySelectionState(*this, selected, true);
}

void StyledTableCellView::setObjectValue(std::any value) {
    Runtime::assertMainThread("StyledTableCellView.objectValue");
    NSTableCellView::setObjectValue(std::move(value));
    // Each new value empties the text field right after the base stores it; the size is
    // invalidated because it depends on the field's width.
    prepareForReuse();
    invalidateIntrinsicContentSize();
}

void StyledTableCellView::prepareForReuse() {
    Runtime::assertMainThread("StyledTableCellView.prepareForReuse");
    NSTableCellView::prepareForReuse();
    if (!textField)
        return;
    textField->setStringValue("");
    textField->setTextColor(styleTextColor());
}

CGSize StyledTableCellView::intrinsicContentSize() const {
    if (!textField)
        return NSTableCellView::intrinsicContentSize();
    const NSEdgeInsets insets = alignmentRectInsets();
    // Example: a field at x 20 and 100 wide, with left and right alignment insets of 4 each, gives
    // width 112; the height is reported as noIntrinsicMetric.
    return {textField->frame().minX() + textField->intrinsicContentSize().width -
                (insets.left + insets.right),
            noIntrinsicMetric};
}

std::shared_ptr<NSButton> StyledTableCellView::disclosureButton() const {
    auto parent = superview();
    if (!parent)
        return nullptr;
    // The siblings of this cell view are searched, not its own subviews; the first button tagged
    // 1000 wins, and nullptr is returned when there is none or no superview.
    for (const auto& view : parent->subviews())
        if (auto button = std::dynamic_pointer_cast<NSButton>(view);
            button && button->tag() == 1000)
            return button;
    return nullptr;
}

} // namespace Tideglass

/*
 * Provides the pieces a table view is built from: header cells that draw a column title, columns
 * that hold a width, visibility and header cell and retile their table when changed, the header
 * view that lays out and draws those cells over the table's columns, and row views that paint
 * their background and selection. Columns and the header view reach the table only through a
 * reference the table sets, so on their own they draw and lay out nothing.
 */
#include "AppKit/NSTableParts.h"

#include "AppKit/NSBezierPath.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSTableView.h"

// MARK: - Header cells

void NSTableHeaderCell::drawWithFrame(CGRect frame, NSView&) {
    // Without a current graphics context there is nothing to draw into.
    if (!NSGraphicsContext::current())
        return;
    NSColor::controlBackgroundColor()->setFill();
    NSBezierPath::fillRect(frame);
    const NSAttributedString title = attributedStringValue();
    const CGFloat height = title.size().height;
    // The title is inset 4 points on each side and centred vertically on its measured height.
    title.draw({frame.minX() + 4, frame.midY() - height / 2, frame.width() - 8, height}, 1);
    NSColor::separatorColor()->setStroke();
    // A separator half a point inside the right edge, running the cell's full height.
    NSBezierPath::strokeLine({frame.maxX() - 0.5, frame.minY()},
                             {frame.maxX() - 0.5, frame.maxY()});
}

// The highlight flag is not used; the cell is drawn as normal.
void NSTableHeaderCell::highlight(bool, CGRect frame, NSView& controlView) {
    drawWithFrame(frame, controlView);
}

// Copies the title, image, text and background settings onto another header cell; copy() applies
// it to a fresh cell.
void NSTableHeaderCell::copySettings(NSTableHeaderCell& into) const {
    into.setAttributedStringValue(attributedStringValue());
    into.setImage(image());
    into.setFont(font());
    into.setAlignment(alignment());
    into.setLineBreakMode(lineBreakMode());
    into.setTextColor(textColor());
    into.setBackgroundColor(backgroundColor());
    into.setDrawsBackground(drawsBackground());
    into.setBackgroundStyle(backgroundStyle());
}

std::shared_ptr<NSTableHeaderCell> NSTableHeaderCell::copy() const {
    auto cell = make<NSTableHeaderCell>();
    copySettings(*cell);
    return cell;
}

// MARK: - Columns

NSTableColumn::NSTableColumn(std::string identifier) : id(std::move(identifier)) {}

void NSTableColumn::didInit() {
    header = make<NSTableHeaderCell>();
}

void NSTableColumn::setWidth(CGFloat width) {
    // Negative widths become 0; the owning table, if still alive, re-lays out its columns.
    width_ = std::max<CGFloat>(0, width);
    if (auto t = table.lock())
        t->tile();
}

void NSTableColumn::setHidden(bool hide) {
    hidden = hide;
    if (auto t = table.lock())
        t->tile();
}

std::string NSTableColumn::title() const {
    auto cell = headerCell();
    return cell ? cell->stringValue() : std::string();
}

void NSTableColumn::setTitle(const std::string& title) {
    if (auto cell = headerCell())
        cell->setStringValue(title);
}

void NSTableColumn::setHeaderCell(std::shared_ptr<NSTableHeaderCell> cell) {
    Runtime::assertMainThread("NSTableColumn.headerCell");
    header = std::move(cell);
    // Only the header view needs redrawing, because the column's width and place are unchanged.
    if (auto t = table.lock())
        if (auto h = t->headerView())
            h->setNeedsDisplay(true);
}

// MARK: - The header view

void NSTableHeaderView::setTableView(std::shared_ptr<NSTableView> tableView) {
    table = tableView;
    setNeedsDisplay(true);
}

CGRect NSTableHeaderView::headerRectOfColumn(long column) const {
    auto t = tableView();
    if (!t)
        return {};
    const CGRect c = t->rectOfColumn(column);
    // The column's horizontal span taken from the table, at y 0 and the header's full height; the
    // rectangle is empty when no table is set or the column is hidden or out of range.
    return {c.minX(), 0, c.width(), bounds().height()};
}

long NSTableHeaderView::columnAtPoint(CGPoint point) const {
    auto t = tableView();
    // The table's column lookup reads only x, so y is replaced by 0.
    return t ? t->columnAtPoint({point.x, 0}) : -1;
}

void NSTableHeaderView::drawRect(CGRect) {
    auto t = tableView();
    if (!t)
        return;
    const auto& columns = t->tableColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Hidden columns are skipped, matching the empty rectangle rectOfColumn gives them.
        if (columns[i]->isHidden())
            continue;
        if (auto cell = columns[i]->headerCell())
            cell->drawWithFrame(headerRectOfColumn(long(i)), *this);
    }
}

// MARK: - Row views

void NSTableRowView::setSelected(bool s) {
    selected = s;
    setNeedsDisplay(true);
}

void NSTableRowView::drawBackground(CGRect dirtyRect) {
    if (!backgroundColor)
        return;
    backgroundColor->setFill();
    NSBezierPath::fillRect(dirtyRect);
}

void NSTableRowView::drawSelection(CGRect dirtyRect) {
    NSColor::selectedContentBackgroundColor()->setFill();
    // Clipped to the row's bounds so the highlight stays inside the row.
    NSBezierPath::fillRect(bounds().intersection(dirtyRect));
}

void NSTableRowView::drawRect(CGRect dirtyRect) {
    drawBackground(dirtyRect);
    // Selection is painted over the background and is skipped for the none style.
    if (isSelected() && selectionHighlightStyle != NSTableViewSelectionHighlightStyle::none)
        drawSelection(dirtyRect);
}

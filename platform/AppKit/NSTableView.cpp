/*
 * Implements a view-based table: it asks a data source for the row count and values and a delegate
 * for row views, cell views and selection permission, builds one row view per row holding a cell
 * view per visible column, and lays rows out at a fixed height with columns placed side by side.
 * reloadData rebuilds everything, returning old cell views to a pool keyed by identifier that
 * makeViewWithIdentifier draws from, while tile re-lays out existing rows and cells after column,
 * size or header changes. Selection is a set of row indices changed through changeSelection, which
 * updates row views, tells the delegate and posts a notification; clicks and arrow keys drive it.
 */
#include "AppKit/NSTableView.h"

#include <algorithm>
#include <cmath>

#include "AppKit/NSBezierPath.h"
#include "AppKit/NSScrollView.h"
#include "AppKit/NSWindow.h"

void NSTableView::didInit() {
    NSControl::didInit();
    // Every table starts with a header view, set through setHeaderView so it is linked back to
    // this table.
    setHeaderView(make<NSTableHeaderView>());
}

// MARK: - Columns and header

void NSTableView::addTableColumn(std::shared_ptr<NSTableColumn> column) {
    Runtime::assertMainThread("NSTableView.addTableColumn");
    if (!column)
        return;
    // The weak back-reference lets the column's width and visibility setters retile this table.
    column->table = weakAs<NSTableView>();
    columns.push_back(std::move(column));
    tile();
}

void NSTableView::removeTableColumn(const std::shared_ptr<NSTableColumn>& column) {
    Runtime::assertMainThread("NSTableView.removeTableColumn");
    auto it = std::find(columns.begin(), columns.end(), column);
    if (it == columns.end())
        return;
    (*it)->table.reset();
    columns.erase(it);
    tile();
}

long NSTableView::columnWithIdentifier(const std::string& identifier) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i]->identifier() == identifier)
            return long(i);
    return -1;
}

void NSTableView::setHeaderView(std::shared_ptr<NSTableHeaderView> newHeader) {
    Runtime::assertMainThread("NSTableView.headerView");
    // The old header is detached only when it is being replaced by a different one.
    if (header && header != newHeader)
        header->setTableView(nullptr);
    header = std::move(newHeader);
    if (header)
        header->setTableView(sharedAs<NSTableView>());
    // The enclosing scroll view, if any, is retiled as well as the table.
    if (auto scroll = enclosingScrollView())
        scroll->tile();
    tile();
}

void NSTableView::setSelectionHighlightStyle(NSTableViewSelectionHighlightStyle style) {
    highlightStyle = style;
    // Existing rows take the new style at once; rows made later copy it in makeRows.
    for (auto& row : rows)
        row->selectionHighlightStyle = style;
    setNeedsDisplay(true);
}

// MARK: - Geometry

CGRect NSTableView::rectOfRow(long row) const {
    if (row < 0 || row >= numberOfRows())
        return {};
    // Rows stack from y 0 at a fixed height: with rowHeight 20, row 3 is at y 60.
    return {0, CGFloat(row) * rowHeight, bounds().width(), rowHeight};
}

CGRect NSTableView::rectOfColumn(long column) const {
    // Hidden or out-of-range columns have no rectangle.
    if (column < 0 || column >= long(columns.size()) || columns[std::size_t(column)]->isHidden())
        return {};
    CGFloat x = 0;
    // x is the sum of the widths of the visible columns before this one: widths 100, 50 (hidden)
    // and 80 put column 2 at x 100.
    for (long i = 0; i < column; ++i)
        if (!columns[std::size_t(i)]->isHidden())
            x += columns[std::size_t(i)]->width();
    return {x, 0, columns[std::size_t(column)]->width(), bounds().height()};
}

long NSTableView::rowAtPoint(CGPoint point) const {
    if (point.x < 0 || point.x >= bounds().width())
        return -1;
    // With rowHeight 20, y 45 falls in row 2; points outside the table's width or past the last
    // row give −1.
    const long row = long(std::floor(point.y / rowHeight));
    return point.y >= 0 && row < numberOfRows() ? row : -1;
}

long NSTableView::columnAtPoint(CGPoint point) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const CGRect r = rectOfColumn(long(i));
        if (!columns[i]->isHidden() && point.x >= r.minX() && point.x < r.maxX())
            return long(i);
    }
    return -1;
}

long NSTableView::rowForView(const NSView& view) const {
    // Walks up from the view through its superviews until one of them is a row view, so any view
    // nested inside a row answers that row.
    for (const NSView* v = &view; v; v = v->superview().get())
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].get() == v)
                return long(i);
    return -1;
}

std::shared_ptr<NSTableRowView> NSTableView::rowViewAtRow(long row, bool) const {
    return row >= 0 && row < long(rows.size()) ? rows[std::size_t(row)] : nullptr;
}

std::shared_ptr<NSView> NSTableView::viewAtColumn(long column, long row, bool) const {
    auto rowView = rowViewAtRow(row);
    if (!rowView)
        return nullptr;
    // Cell views are framed in their row view's coordinates, so matching by frame finds the view
    // for this column; a table cell view at that frame is preferred over any other subview placed
    // there.
    const CGRect place = cellFrame(column, row);
    for (const auto& sub : rowView->subviews())
        if (sub->frame() == place && std::dynamic_pointer_cast<NSTableCellView>(sub))
            return sub;
    for (const auto& sub : rowView->subviews())
        if (sub->frame() == place)
            return sub;
    return nullptr;
}

CGRect NSTableView::cellFrame(long column, long) const {
    const CGRect c = rectOfColumn(column);
    // Row-relative: y is 0 because the frame lies inside the row view, and the row argument is not
    // used.
    return {c.minX(), 0, c.width(), rowHeight};
}

// MARK: - Rows

long NSTableView::countRows() {
    auto source = lockAs<NSTableViewDataSource>(dataSource);
    // A negative count from the data source is treated as 0, as is having no data source.
    return source ? std::max(0L, source->numberOfRowsInTableView(*this)) : 0;
}

std::shared_ptr<NSView> NSTableView::cellView(NSTableColumn* column, long row) {
    auto d = lockAs<NSTableViewDelegate>(delegate);
    return d ? d->viewForTableColumn(*this, column, row) : nullptr;
}

std::shared_ptr<NSTableRowView> NSTableView::makeRowView(long row) {
    auto d = lockAs<NSTableViewDelegate>(delegate);
    return d ? d->rowViewForRow(*this, row) : nullptr;
}

bool NSTableView::isGroupRow(long row) {
    auto d = lockAs<NSTableViewDelegate>(delegate);
    return d && d->isGroupRow(*this, row);
}

std::any NSTableView::objectValue(NSTableColumn* column, long row) {
    auto source = lockAs<NSTableViewDataSource>(dataSource);
    return source ? source->objectValueForTableColumn(*this, column, row) : std::any();
}

std::shared_ptr<NSView> NSTableView::makeViewWithIdentifier(const std::string& identifier,
                                                            const std::shared_ptr<NSObject>&) {
    Runtime::assertMainThread("NSTableView.makeView");
    // Pooled views are handed out last in, first out, and are reset through prepareForReuse when
    // they are table cell views.
    if (auto it = reusable.find(identifier); it != reusable.end() && !it->second.empty()) {
        auto view = it->second.back();
        it->second.pop_back();
        if (auto cell = std::dynamic_pointer_cast<NSTableCellView>(view))
            cell->prepareForReuse();
        return view;
    }
    if (auto it = factories.find(identifier); it != factories.end()) {
        auto view = it->second();
        // The identifier is stamped on new views so reloadData can return them to the pool under
        // it.
        if (view)
            view->identifier = identifier;
        return view;
    }
    // Without a pooled view or a registered factory, no view is made.
    return nullptr;
}

void NSTableView::registerViewFactory(const std::string& identifier,
                                      std::function<std::shared_ptr<NSView>()> factory) {
    factories[identifier] = std::move(factory);
}

void NSTableView::reloadData() {
    Runtime::assertMainThread("NSTableView.reloadData");
    // The views of the old rows wait to be handed out again.
    for (auto& row : rows) {
        auto children = row->subviews();
        for (auto& child : children) {
            child->removeFromSuperview();
            // Views with an empty identifier are dropped instead of pooled.
            if (!child->identifier.empty())
                reusable[child->identifier].push_back(child);
        }
        row->removeFromSuperview();
    }
    rows.clear();
    cells.clear();
    rowCount = countRows();
    std::set<long> kept;
    // Selected rows at or past the new row count are dropped; lower indices stay selected.
    for (long r : selection)
        if (r < rowCount)
            kept.insert(r);
    selection = kept;
    // tile runs before makeRows so the table's frame already fits the new row count; with no rows
    // yet, only sizes change.
    tile();
    makeRows();
}

void NSTableView::makeRows() {
    for (long row = 0; row < numberOfRows(); ++row) {
        auto rowView = makeRowView(row);
        // When the delegate returns no row view, a plain one is used.
        if (!rowView)
            rowView = make<NSTableRowView>();
        rowView->setFrame(rectOfRow(row));
        rowView->selectionHighlightStyle = highlightStyle;
        rowView->isGroupRowStyle = isGroupRow(row);
        rows.push_back(rowView);
        cells.emplace_back();
        addSubview(rowView);
        // A group row holds a single view spanning the whole row, asked for with a null column.
        if (rowView->isGroupRowStyle) {
            if (auto view = cellView(nullptr, row)) {
                view->setFrame(rowView->bounds());
                rowView->addSubview(view);
            }
        } else {
            for (std::size_t c = 0; c < columns.size(); ++c) {
                if (columns[c]->isHidden())
                    continue;
                auto view = cellView(columns[c].get(), row);
                if (!view)
                    continue;
                view->setFrame(cellFrame(long(c), row));
                // The column index is kept with each cell view so tile can reposition or hide it
                // when columns change.
                cells.back().emplace_back(long(c), view);
                if (auto cell = std::dynamic_pointer_cast<NSTableCellView>(view))
                    if (auto value = objectValue(columns[c].get(), row); value.has_value())
                        cell->setObjectValue(std::move(value));
                rowView->addSubview(view);
            }
        }
        // didMakeRow runs after the row's views are in place and before its selection state is
        // applied.
        didMakeRow(*rowView, row);
        rowView->setSelected(isRowSelected(row));
    }
}

void NSTableView::tile() {
    CGFloat width = 0;
    for (const auto& c : columns)
        if (!c->isHidden())
            width += c->width();
    // The table is resized only inside a clip view, to its content or the visible area, whichever
    // is larger: columns totalling 300 and 5 rows of 20 in a 400 by 200 clip give 400 by 200.
    if (auto clip = std::dynamic_pointer_cast<NSClipView>(superview())) {
        const CGSize room = clip->bounds().size;
        const CGSize size{std::max(width, room.width),
                          std::max(CGFloat(numberOfRows()) * rowHeight, room.height)};
        if (!(size == frame().size))
            setFrameSize(size);
    }
    if (header)
        header->setFrameSize({std::max(width, bounds().width()), header->frame().height()});
    for (std::size_t row = 0; row < rows.size(); ++row) {
        rows[row]->setFrame(rectOfRow(long(row)));
        // Cell views follow their columns (a hidden column's are hidden).
        for (const auto& [column, weak] : cells[row])
            if (auto view = weak.lock()) {
                // A column index past the current columns counts as hidden.
                const bool shown =
                    column < long(columns.size()) && !columns[std::size_t(column)]->isHidden();
                view->setHidden(!shown);
                if (shown)
                    view->setFrame(cellFrame(column, long(row)));
            }
    }
    setNeedsDisplay(true);
}

void NSTableView::layout() {
    NSControl::layout();
    tile();
}

// MARK: - Selection

void NSTableView::selectRowIndexes(const std::set<long>& newRows, bool extending) {
    Runtime::assertMainThread("NSTableView.selectRowIndexes");
    // Without extending, the new selection starts empty; out-of-range indices in newRows are
    // skipped.
    std::set<long> next = extending ? selection : std::set<long>{};
    long last = extending ? lastSelected : -1;
    for (long r : newRows)
        if (r >= 0 && r < numberOfRows()) {
            next.insert(r);
            // The set iterates in ascending order, so the anchor ends as the largest valid new
            // index.
            last = r;
        }
    changeSelection(std::move(next), last);
}

void NSTableView::changeSelection(std::set<long> next, long last) {
    // The anchor is kept when still selected, else it becomes the largest selected row, else −1;
    // it is updated even when the set itself did not change.
    lastSelected = next.empty() ? -1 : (next.count(last) ? last : *next.rbegin());
    // An unchanged selection sends no notification.
    if (next == selection)
        return;
    selection = std::move(next);
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r]->isSelected() != isRowSelected(long(r)))
            rows[r]->setSelected(isRowSelected(long(r)));
    setNeedsDisplay(true);
    Notification n{selectionDidChangeNotification, sharedAs<NSObject>(), {}};
    // The delegate hears of the change before the notification is posted to observers.
    if (auto d = lockAs<NSTableViewDelegate>(delegate))
        d->tableViewSelectionDidChange(n);
    NotificationCenter::defaultCenter().post(n);
}

// MARK: - Events and drawing

void NSTableView::drawRect(CGRect dirtyRect) {
    if (!backgroundColor)
        return;
    backgroundColor->setFill();
    NSBezierPath::fillRect(dirtyRect);
}

void NSTableView::mouseDown(const NSEvent& event) {
    Runtime::assertMainThread("NSTableView.mouseDown");
    auto self = sharedAs<NSTableView>();
    // A click makes the table first responder so arrow keys reach keyDown.
    if (auto w = window(); w && w->firstResponder() != self)
        w->makeFirstResponder(self);
    const CGPoint p = convertFromView(event.locationInWindow(), nullptr);
    // The clicked row and column are recorded before any selection change; each is −1 when the
    // point lies outside every row or visible column.
    clicked = rowAtPoint(p);
    clickedCol = columnAtPoint(p);
    const uint64_t flags = event.modifierFlags();
    if (clicked >= 0) {
        auto d = lockAs<NSTableViewDelegate>(delegate);
        // Without a delegate every row may be selected.
        if (!d || d->shouldSelectRow(*this, clicked)) {
            std::set<long> next{clicked};
            if (allowsMultipleSelection && (flags & NSEvent::command)) {
                next = selection;
                // Command toggles the clicked row within the existing selection.
                if (!next.erase(clicked))
                    next.insert(clicked);
            } else if (allowsMultipleSelection && (flags & NSEvent::shift) && lastSelected >= 0) {
                next = selection;
                // Shift adds the range between the anchor and the clicked row: with anchor 2, a
                // click on 5 adds rows 2 to 5 to what was selected.
                for (long r = std::min(lastSelected, clicked); r <= std::max(lastSelected, clicked);
                     ++r)
                    next.insert(r);
            }
            changeSelection(std::move(next), clicked);
        }
    } else if (allowsEmptySelection) {
        changeSelection({}, -1);
    }
    // An action is sent after any selection change, even when nothing was selected; a double-click
    // with a double action set sends that one instead, to the cell's target.
    if (event.clickCount() >= 2 && doubleAction)
        sendAction(doubleAction, cell()->target());
    else
        sendAction();
}

void NSTableView::rightMouseDown(const NSEvent& event) {
    const CGPoint p = convertFromView(event.locationInWindow(), nullptr);
    // Records the clicked row and column for the right click before the control handles it.
    clicked = rowAtPoint(p);
    clickedCol = columnAtPoint(p);
    NSControl::rightMouseDown(event);
}

void NSTableView::keyDown(const NSEvent& event) {
    const auto key = event.specialKey();
    const bool up = key == NSEventSpecialKey::upArrow, down = key == NSEventSpecialKey::downArrow;
    // Keys other than the up and down arrows, and any key on an empty table, go to the control.
    if (!(up || down) || numberOfRows() == 0)
        return NSControl::keyDown(event);
    const long from = selectedRow();
    // With no selection, down starts at the first row and up at the last; otherwise it moves one
    // step, clamped to the table, so up from row 0 stays at 0.
    const long to = from < 0 ? (down ? 0 : numberOfRows() - 1)
                             : std::clamp(from + (down ? 1 : -1), 0L, numberOfRows() - 1);
    const bool extend = allowsMultipleSelection && (event.modifierFlags() & NSEvent::shift);
    // Shift extends only when multiple selection is allowed; the target row also becomes the
    // anchor.
    selectRowIndexes({to}, extend);
}
